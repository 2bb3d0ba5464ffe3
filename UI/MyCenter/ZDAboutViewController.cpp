#include "UI/MyCenter/ZDAboutViewController.h"

#include <cstdio>
#include <utility>

#include "Assist/UIColorEX.h"
#include "Assist/ZDImage.h"
#include "UI/Web/ZDWebViewController.h"
#include "base/AppSettings.h"
#include "base/Bundle.h"
#include "base/FileManager.h"
#include "net/Reachability.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"

namespace about_screen {

struct Target {
    int aid;
    const char* key;
    const char* online;
    const char* file;
};
constexpr Target kTargets[] = {
    {1, "AboutLegalName", "/vedoru_legal.html", "legal"},
    {2, "AboutAgreementName", "/vedoru_agreement.html", "agreement"},
    {3, "AboutDididiZadizName", "/vedoru_about.html", "about"},
};

std::string mobileSite() {
    const base::Json settings = base::AppSettings::value("myCenter");
    std::string host = "m.darev.example";
    if (settings.is_object() && settings.contains("mobileSiteHost") && settings["mobileSiteHost"].is_string())
        host = settings["mobileSiteHost"].get<std::string>();
    return "https://" + host;
}

}  // namespace about_screen

std::vector<AboutModel> AboutManager::initAboutModels() {
    std::vector<AboutModel> models;
    for (const auto& target : about_screen::kTargets)
        models.push_back({target.aid, base::Bundle::localizedString(target.key)});
    return models;
}

std::string AboutManager::pageURL(int aid, bool online) {
    for (const auto& target : about_screen::kTargets) {
        if (target.aid != aid) continue;
        if (online) return about_screen::mobileSite() + target.online;
        const std::string path = base::Bundle::pathForResource(target.file, "html");
        return path.empty() ? std::string() : "file://" + path;
    }
    return {};
}

std::string AboutManager::versionLine() {
    int counter = 0;
    const std::string path = base::Bundle::pathForResource("buildCounter", "txt");
    if (auto contents = base::readFile(path)) {
        try {
            counter = std::stoi(std::string(contents->begin(), contents->end()));
        } catch (...) {
            counter = 0;
        }
    }
    char build[16];
    std::snprintf(build, sizeof build, "%04d", counter);
    return "V" + base::Bundle::version() + "Build" + build;
}

std::shared_ptr<ZDAboutViewController> ZDAboutViewController::create() {
    auto screen = ZDViewController::create<ZDAboutViewController>();
    screen->edgesForExtendedLayout = ui::RectEdgeNone;
    screen->hidesBottomBarWhenPushed = true;
    screen->aboutList_ = AboutManager::initAboutModels();
    return screen;
}

void ZDAboutViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    view()->setBackgroundColor(UIColorEX::colorWithHexValue(0xEFEFF4));
    setTitle(base::Bundle::localizedString("More_about_title"));
    auto self = std::static_pointer_cast<ZDAboutViewController>(sharedFromThis());
    tableView_ = ui::TableView::create({10, 0, view()->bounds().width() - 20, view()->bounds().height()});
    tableView_->setBackgroundColor(ui::Color::clear());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);

    // The header: the rounded icon, the name and the version line.
    auto header = ui::View::create({0, 0, tableView_->frame().size.width, 87});
    header->setBackgroundColor(ui::Color::clear());
    auto icon = ui::ImageView::create({0, 15, 60, 60});
    icon->setImage(ZDImage::imageNamed("Icon-60"));
    icon->layer()->setCornerRadius(8);
    icon->layer()->setMasksToBounds(true);
    header->addSubview(icon);
    auto name = ui::Label::create({70, 14, 200, 20});
    name->setText("尊达");
    name->setFont(ui::Font::systemFont(16));
    name->setTextColor(UIColorEX::colorWithHexValue(0x1A1A1A));
    name->setBackgroundColor(ui::Color::clear());
    header->addSubview(name);
    versionLabel_ = ui::Label::create({70, 35, 200, 15});
    versionLabel_->setText(AboutManager::versionLine());
    versionLabel_->setFont(ui::Font::systemFont(12));
    versionLabel_->setTextColor(UIColorEX::colorWithHexValue(0x9E9E9E));
    versionLabel_->setBackgroundColor(ui::Color::clear());
    header->addSubview(versionLabel_);
    tableView_->setTableHeaderView(header);
    view()->addSubview(tableView_);
    tableView_->reloadData();
}

int ZDAboutViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(aboutList_.size());
}

std::shared_ptr<ui::TableViewCell> ZDAboutViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                        const ui::IndexPath& path) {
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "contentCell");
    cell->setBackgroundColor(ui::Color::whiteColor());
    if (path.row < 0 || static_cast<size_t>(path.row) >= aboutList_.size()) return cell;
    auto title = ui::Label::create({20, 0, table.bounds().width() - 40, 44});
    title->setText(aboutList_[static_cast<size_t>(path.row)].name);
    title->setFont(ui::Font::systemFont(16));
    title->setTextColor(UIColorEX::colorWithHexValue(0x1A1A1A));
    title->setBackgroundColor(ui::Color::clear());
    cell->contentView()->addSubview(title);
    auto line = ui::View::create({0, 43.5, table.bounds().width(), 0.5});
    line->setBackgroundColor(ui::Color::rgba(0.8, 0.8, 0.8));
    cell->contentView()->addSubview(line);
    return cell;
}

void ZDAboutViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || static_cast<size_t>(path.row) >= aboutList_.size()) return;
    const AboutModel& row = aboutList_[static_cast<size_t>(path.row)];
    const bool online = net::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus() !=
                        net::NetworkStatus::NotReachable;
    const std::string url = AboutManager::pageURL(row.aid, online);
    if (url.empty()) return;
    auto page = ZDWebViewController::initWithURL(url);
    page->setTitle(row.name);
    if (auto navigation = navigationController()) navigation->pushViewController(page, true);
}
