#include "UI/MyCenter/ZDSettingViewController.h"

#include <cstdio>

#include "Logic/Engine/ZDLogicEngine_Push.h"
#include "UI/MyCenter/ZDAboutViewController.h"
#include "UI/MyCenter/ZDFeedbackViewController.h"
#include "UI/MyCenter/ZDSettingViews.h"
#include "base/AppSettings.h"
#include "base/Application.h"
#include "base/NotificationCenter.h"

#include "Assist/UIColorEX.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "SDK/Gateway/KVLoginEngine.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Kit/ZDNavigationController.h"
#include "UI/Login/LoginWrapper.h"
#include "UI/MyCenter/ZDAddressListViewController.h"
#include "UI/MyCenter/ZDSettingManager.h"
#include "base/Bundle.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Switch.h"
#include "ui/TableViewCell.h"

namespace setting_screen {

std::string text(const char* key) { return base::Bundle::localizedString(key); }

}  // namespace setting_screen

std::shared_ptr<ZDSettingViewController> ZDSettingViewController::create() {
    return ZDViewController::create<ZDSettingViewController>();
}

void ZDSettingViewController::init() {
    ZDViewController::init();
    edgesForExtendedLayout = ui::RectEdgeNone;
    hidesBottomBarWhenPushed = true;
    SettingManager::installAllSettings();
    settingGroups_ = SettingManager::settingGroups();
    // An outside scheme is about to open: the push hours are closed and sent as they are.
    std::weak_ptr<ZDSettingViewController> weak = std::static_pointer_cast<ZDSettingViewController>(sharedFromThis());
    base::NotificationCenter::defaultCenter().addObserver(sharedFromThis(), "_ZDWillOpenSchemeNotification_", nullptr,
                                                          [weak](const base::Notification&) {
                                                              if (auto page = weak.lock()) page->dismissPushActionSheet();
                                                          });
}

ZDSettingViewController::~ZDSettingViewController() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    ZDLogicEngine_Push::sharedEngine()->cancelRequest(this);
    if (profileRequest_) profileRequest_->clearDelegatesAndCancel();
}

void ZDSettingViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    view()->setBackgroundColor(UIColorEX::colorWithHexValue(0xEFEFF4));
    navigationItem()->setTitle(setting_screen::text("More_setting_title"));
    tableView_ = ui::TableView::create(view()->bounds());
    tableView_->autoresizingMask = ui::Autoresizing::FlexibleHeight;
    tableView_->setBackgroundColor(ui::Color::clear());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setContentInset({0, 0, 20, 0});
    auto self = std::static_pointer_cast<ZDSettingViewController>(sharedFromThis());
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
    view()->addSubview(tableView_);
    if (ZAPI::isLoggedIn()) {
        auto footer = ui::View::create({0, 0, tableView_->bounds().width(), 50});
        btnLogout_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
        btnLogout_->setFrame({10, 10, tableView_->bounds().width() - 20, 40});
        btnLogout_->setBackgroundColor(UIColorEX::colorWithHexValue(0xD00000));
        btnLogout_->layer()->setCornerRadius(4);
        btnLogout_->setTitle("退出登录", ui::ControlStateNormal);
        btnLogout_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
        btnLogout_->addTarget(sharedFromThis(), [this](ui::Control&, unsigned) { btnLogoutClick(); },
                              ui::ControlEventTouchUpInside);
        footer->addSubview(btnLogout_);
        tableView_->setTableFooterView(footer);
    }
}

const SettingGroupModel* ZDSettingViewController::groupAt(int section) const {
    return section >= 0 && static_cast<size_t>(section) < settingGroups_.size() ? &settingGroups_[section] : nullptr;
}

std::optional<int> ZDSettingViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(settingGroups_.size());
}

int ZDSettingViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    const SettingGroupModel* group = groupAt(section);
    if (!group) return 0;
    // The sharing group is the logged-in shopper's only.
    if (group->gid == SettingManager::kShareGroup && !ZAPI::isLoggedIn()) return 0;
    return 1 + static_cast<int>(group->childrenModels.size());
}

std::optional<double> ZDSettingViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (path.row == 0) return path.section == 0 || path.section == 2 ? 0 : 46;
    return 44;
}

std::shared_ptr<ui::TableViewCell> ZDSettingViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                          const ui::IndexPath& path) {
    const SettingGroupModel* group = groupAt(path.section);
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "");
    cell->setBackgroundColor(ui::Color::clear());
    const double width = table.bounds().width();
    if (!group) return cell;
    if (path.row == 0) {
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        if (group->name.empty()) return cell;
        auto title = ui::Label::create({10, 15, width, 31});
        title->setText(group->name);
        title->setFont(ui::Font::systemFont(16));
        title->setBackgroundColor(ui::Color::clear());
        cell->contentView()->addSubview(title);
        return cell;
    }
    const SettingModel& model = group->childrenModels[static_cast<size_t>(path.row - 1)];
    auto settingCell = ZDSettingTableCell::create("");
    settingCell->setBackgroundColor(ui::Color::clear());
    cell = settingCell;
    auto title = ZDSettingContentView::create({0, 0, width, 44});
    title->setTitle(model.name);
    if (!model.image.empty()) title->setImage(ZDImage::imageNamed(model.image));
    cell->contentView()->addSubview(title);
    // The row's place in its group draws its line: inset for first and middle rows, full for
    // last and only rows.
    auto setType = [&](int type) {
        settingCell->normalView->setType(type);
        settingCell->selectedView->setType(type);
    };
    switch (group->gid) {
    case SettingManager::kImageQualityGroup: setType(path.row == 1 ? 0 : 1); break;
    case SettingManager::kPushGroup: setType(path.row == 1 ? 0 : 2); break;
    case SettingManager::kShareGroup: setType(0); break;
    case SettingManager::kSupportGroup: setType(path.row == 1 ? 0 : path.row == 4 ? 2 : 1); break;
    default: setType(3); break;
    }
    auto accessoryLabel = [&](const std::string& shown, double size, uint32_t colour) {
        auto label = ui::Label::create({0, 0, 0, 44});
        label->setText(shown);
        label->setFont(ui::Font::systemFont(size));
        label->setTextColor(UIColorEX::colorWithHexValue(colour));
        label->setBackgroundColor(ui::Color::clear());
        label->sizeToFit();
        cell->setAccessoryView(label);
    };
    switch (group->gid) {
    case SettingManager::kAddressGroup: {
        auto arrow = ui::ImageView::create({0, 0, 8, 11});
        arrow->setImage(ZDImage::imageNamed("darev_icon_profile_arrowright"));
        cell->setAccessoryView(arrow);
        break;
    }
    case SettingManager::kImageQualityGroup:
        if (path.row == ZDSettingManager::getImageQuality() + 1) {
            currentSelected_ = path.row;
            accessoryLabel("✓", 17, 0xB00000);
        }
        break;
    case SettingManager::kPushGroup:
        if (path.row == 1) {
            auto toggle = ui::Switch::create();
            toggle->setOn(ZDSettingManager::getPushStatus());
            toggle->addTarget(sharedFromThis(), [this](ui::Control& control, unsigned) {
                pushStatusChanged(static_cast<ui::Switch&>(control).isOn());
            }, ui::ControlEventValueChanged);
            cell->setAccessoryView(toggle);
        } else {
            accessoryLabel(pushWindowText(), 17, 0x888888);
        }
        break;
    case SettingManager::kShareGroup: {
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        const std::string account = ZDSettingManager::getSinaWeiboAccount();
        if (!account.empty()) title->setTitle(account);
        auto toggle = ui::Switch::create();
        toggle->setOn(!account.empty());
        toggle->addTarget(sharedFromThis(), [this](ui::Control& control, unsigned) {
            sinaAccountChanged(static_cast<ui::Switch&>(control).isOn());
        }, ui::ControlEventValueChanged);
        cell->setAccessoryView(toggle);
        break;
    }
    case SettingManager::kSupportGroup:
        if (path.row == 3) accessoryLabel(model.detail, 16, 0x1A1A1A);
        break;
    default: break;
    }
    return cell;
}

std::string ZDSettingViewController::pushWindowText() {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:00-%02d:00", ZDSettingManager::getPushStartTime(),
                  ZDSettingManager::getPushEndTime());
    return text;
}

void ZDSettingViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    const SettingGroupModel* group = groupAt(path.section);
    if (!group || path.row == 0) return;
    if (group->gid == SettingManager::kAddressGroup) {
        // The addresses are the logged-in shopper's: the login box comes first when needed.
        std::weak_ptr<ZDSettingViewController> weak = std::static_pointer_cast<ZDSettingViewController>(sharedFromThis());
        LoginWrapper::ensureLoginedWithHandler([weak] {
            auto page = weak.lock();
            auto navigation = page ? page->navigationController() : nullptr;
            if (navigation)
                navigation->pushViewController(ZDAddressListViewController::initWithType(ZDAddressListViewController::kTypeManage),
                                               true);
        });
    } else if (group->gid == SettingManager::kImageQualityGroup && path.row >= 1 && path.row <= 3 && path.row != currentSelected_) {
        ZDSettingManager::setImageQuality(path.row - 1);
        currentSelected_ = path.row;
        table.reloadData();
    } else if (group->gid == SettingManager::kPushGroup && path.row == 2) {
        showPushTimeSpanPicker();
    } else if (group->gid == SettingManager::kSupportGroup) {
        openSupportRow(path.row, group->childrenModels[static_cast<size_t>(path.row - 1)]);
    } else if (group->gid == SettingManager::kCacheGroup) {
        // The result is told as it is: a cache that could not all be removed is not "cleared".
        auto tips = ZDTipsManager::sharedManager();
        tips->postLoading(setting_screen::text("common_loading"), 30);
        if (ZDURLCache::sharedCache()->clearDiskCache())
            tips->postSuccess(setting_screen::text("Clear_cache_finished"));
        else
            tips->postError(setting_screen::text("Clear_cache_failed"));
    }
}

void ZDSettingViewController::openSupportRow(int row, const SettingModel& model) {
    auto navigation = navigationController();
    switch (row) {
    case 1:
        if (navigation) navigation->pushViewController(ZDAboutViewController::create(), true);
        break;
    case 2:
        if (navigation) navigation->pushViewController(ZDFeedbackViewController::create(), true);
        break;
    case 3:
        // The system offers the call for a telephone address.
        if (!model.detail.empty()) base::Application::shared()->openURL("tel://" + model.detail);
        break;
    case 4: {
        const base::Json settings = base::AppSettings::value("myCenter");
        const std::string page = settings.is_object() ? settings.value("appStoreRatingURL", std::string()) : std::string();
        if (!page.empty()) base::Application::shared()->openURL(page);
        break;
    }
    default: break;
    }
}

void ZDSettingViewController::btnLogoutClick() {
    if (!ZAPI::isLoggedIn()) return;
    KVLoginEngine::sharedInstance()->logoutDelayNotify();
    tableView_->setTableFooterView(nullptr);
    btnLogout_.reset();
    tableView_->reloadData();
    auto login = MyDarevLoginViewController::create();
    login->setDelegate(std::static_pointer_cast<ZDSettingViewController>(sharedFromThis()));
    presentViewController(ZDNavigationController::withRootViewController(login), true);
}

void ZDSettingViewController::myDarevLoginViewControllerLoginSuccess(MyDarevLoginViewController&) {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(false);
}

void ZDSettingViewController::myDarevLoginViewControllerLoginCancelled(MyDarevLoginViewController&) {
    auto navigation = navigationController();
    dismissViewController(true);
    if (navigation) navigation->popViewControllerAnimated(false);
}
