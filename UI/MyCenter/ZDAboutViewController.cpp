#include "UI/MyCenter/ZDAboutViewController.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "Assist/UIColorEX.h"
#include "Assist/UIDeviceEX.h"
#include "Assist/UIImageEX.h"
#include "Assist/ZDImage.h"
#include "UI/Web/ZDWebViewController.h"
#include "base/AppSettings.h"
#include "base/Bundle.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "net/Reachability.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageView.h"
#include "ui/TextLayout.h"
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
    // A marketplace of the settings serves the mobile site's root under its "mobile" road.
    const base::Json endpoints = base::AppSettings::value("sandboxEndpoints");
    std::string road = base::jsonString(base::jsonObject(endpoints, "roads"), "mobile");
    if (!road.empty()) {
        if (road.back() == '/') road.pop_back();
        return road;
    }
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

// --- the views ------------------------------------------------------------------------------

std::shared_ptr<ZDAboutBgView> ZDAboutBgView::create(const ui::Rect& frame) {
    auto view = std::shared_ptr<ZDAboutBgView>(new ZDAboutBgView());
    view->setFrame(frame);
    view->setBackgroundColor(ui::Color::clear());
    return view;
}

std::shared_ptr<ui::Image> ZDAboutBgView::getImage() const {
    if (type_ < 0 || type_ > 3) return nullptr;
    return ZDImage::imageNamed("darev_bg_more_bg" + std::to_string(type_ + 1) + "_normal.png");
}

std::shared_ptr<ui::Image> ZDAboutBgView::getPressImage() const {
    if (type_ < 0 || type_ > 3) return nullptr;
    return ZDImage::imageNamed("darev_bg_more_bg" + std::to_string(type_ + 1) + "_down.png");
}

void ZDAboutBgView::setType(int type) {
    type_ = type;
    setNeedsDisplay();
}

void ZDAboutBgView::setIsPressed(bool pressed) {
    isPressed_ = pressed;
    setNeedsDisplay();
}

void ZDAboutBgView::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
    if (auto picture = isPressed_ ? getPressImage() : getImage()) context.drawImage(*picture, bounds());
}

std::shared_ptr<ZDAboutContentView> ZDAboutContentView::create(const ui::Rect& frame) {
    auto view = std::shared_ptr<ZDAboutContentView>(new ZDAboutContentView());
    view->setFrame(frame);
    view->setBackgroundColor(ui::Color::clear());
    view->titleLabel = ui::Label::create();
    view->titleLabel->setFont(ui::Font::systemFont(16));
    view->titleLabel->setTextColor(UIColorEX::colorWithHexValue(0x1A1A1A));
    view->titleLabel->shadowColor = ui::Color::whiteColor();
    view->titleLabel->shadowOffset = {0, 1};
    view->titleLabel->setBackgroundColor(ui::Color::clear());
    view->addSubview(view->titleLabel);
    return view;
}

void ZDAboutContentView::setTitle(const std::string& title) {
    titleLabel->setText(title);
    const ui::Size size = titleLabel->sizeThatFits({1000, 1000});
    titleLabel->setFrame({20, (bounds().height() - size.height) / 2, size.width, size.height});
}

std::shared_ptr<ZDAboutTableCell> ZDAboutTableCell::create(const std::string& reuseIdentifier) {
    auto cell = std::shared_ptr<ZDAboutTableCell>(new ZDAboutTableCell());
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->setBackgroundColor(ui::Color::clear());
    cell->normalView = ZDAboutBgView::create(cell->bounds());
    cell->selectedView = ZDAboutBgView::create(cell->bounds());
    cell->selectedView->setIsPressed(true);
    cell->setBackgroundView(cell->normalView);
    cell->setSelectedBackgroundView(cell->selectedView);
    return cell;
}

std::shared_ptr<ZDAboutHeaderView> ZDAboutHeaderView::create(const ui::Rect& frame) {
    auto view = std::shared_ptr<ZDAboutHeaderView>(new ZDAboutHeaderView());
    view->setFrame(frame);
    view->setBackgroundColor(ui::Color::clear());
    return view;
}

void ZDAboutHeaderView::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
    const bool modern = DeviceSystemMajorVersion() >= 7;
    const double x0 = modern ? 3 : 0;
    if (auto picture = ZDImage::imageNamed(modern ? "Icon-60" : "Icon-57")) {
        auto icon = UIImageEX::iconImageWithWidth(picture, picture->size().width, UIDeviceEX::isRetinaScreen() ? 16 : 8);
        if (icon) context.drawImage(*icon, ui::Rect{0, 15, 57 + x0, 57 + x0});
    }
    context.save();
    context.setShadow({0, 1}, 1, ui::Color::whiteColor());
    ui::drawText(context, "尊达", {67 + x0, 14, 200, 20}, ui::Font::systemFont(16), UIColorEX::colorWithHexValue(0x1A1A1A));
    context.restore();
    ui::drawText(context, AboutManager::versionLine(), {67 + x0, 35, 220, 16}, ui::Font::systemFont(12),
                 UIColorEX::colorWithHexValue(0x9E9E9E));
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

    headerView_ = ZDAboutHeaderView::create({0, 0, tableView_->frame().size.width, 87});
    tableView_->setTableHeaderView(headerView_);
    view()->addSubview(tableView_);
    tableView_->reloadData();
}

int ZDAboutViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(aboutList_.size());
}

std::shared_ptr<ui::TableViewCell> ZDAboutViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                        const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<ZDAboutTableCell>(table.dequeueReusableCellWithIdentifier("contentCell"));
    std::shared_ptr<ZDAboutContentView> content;
    if (!cell) {
        cell = ZDAboutTableCell::create("contentCell");
        content = ZDAboutContentView::create({0, 0, table.bounds().width(), 44});
        content->tag = 1;
        cell->contentView()->addSubview(content);
    } else {
        content = std::dynamic_pointer_cast<ZDAboutContentView>(cell->contentView()->viewWithTag(1));
    }
    // First, middle, then last for the rest.
    const int type = std::min(path.row, 2);
    cell->normalView->setType(type);
    cell->selectedView->setType(type);
    if (content && path.row >= 0 && static_cast<size_t>(path.row) < aboutList_.size())
        content->setTitle(aboutList_[static_cast<size_t>(path.row)].name);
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
