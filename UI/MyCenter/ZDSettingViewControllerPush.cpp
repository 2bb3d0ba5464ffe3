// The settings page's push hours and push upload, and the binding of a microblog account.
#include "UI/MyCenter/ZDSettingViewController.h"

#include <cstdio>
#include <utility>

#include "Logic/Engine/ZDLogicEngine_Push.h"
#include "SDK/Gateway/UIDeviceVADODIdentifierAddition.h"
#include "UI/Kit/ZDSegmentedControl.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Microblog/SinaWeibo.h"
#include "UI/MyCenter/ZDSettingManager.h"
#include "base/AppSettings.h"
#include "base/Bundle.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/Sandbox.h"
#include "base/TextEncoding.h"
#include "net/HttpRequest.h"
#include "net/UrlParts.h"
#include "ui/Window.h"

namespace setting_push {

constexpr char kTokenFile[] = "token.txt";

// The microblog's open API, over https (plain http only to this machine, for the sandbox).
std::optional<std::string> weiboApiBase() {
    const base::Json settings = base::AppSettings::value("myCenter");
    const std::string base = settings.is_object() ? settings.value("weiboApiBase", std::string()) : std::string();
    const net::UrlParts parts = net::splitUrl(base);
    if (parts.scheme == "https" || (parts.scheme == "http" && net::isLoopbackHost(parts.host))) return base;
    return std::nullopt;
}

}  // namespace setting_push

void ZDSettingViewController::uploadPushSettings(bool enable) {
    std::optional<std::string> oldToken;
    if (auto bytes = base::readFile(base::appendPath(base::Sandbox::library(), setting_push::kTokenFile))) {
        const std::string raw(bytes->begin(), bytes->end());
        oldToken = base::decodeText(raw, "UTF-8").value_or(base::decodeText(raw, "UTF-16").value_or(std::string()));
    }
    ZDLogicEngine_Push::sharedEngine()->uploadPushOldToken(
        oldToken, std::string(), enable, true, UIDeviceVADODIdentifierAddition::deviceIdentifierOrInstallId(), ZDSettingManager::getPushStartTime(),
        ZDSettingManager::getPushEndTime(), std::static_pointer_cast<ZDSettingViewController>(sharedFromThis()));
}

void ZDSettingViewController::pushStatusChanged(bool on) {
    ZDSettingManager::setPushStatus(on);
    uploadPushSettings(on);
}

void ZDSettingViewController::showPushTimeSpanPicker() {
    auto self = std::static_pointer_cast<ZDSettingViewController>(sharedFromThis());
    if (!pushSheet_) {
        pushSheet_ = ui::ActionSheet::create("", self);
        pushPicker_ = ui::PickerView::create({0, 40, 320, 216});
        pushPicker_->setShowsSelectionIndicator(true);
        pushPicker_->setDataSource(self);
        pushPicker_->setDelegate(self);
        pushPicker_->selectRow(ZDSettingManager::getPushStartTime(), 0, false);
        pushPicker_->selectRow(ZDSettingManager::getPushEndTime(), 1, false);
        pushSheet_->addSubview(pushPicker_);
        auto done = ZDSegmentedControl::withItems({base::Bundle::localizedString("common_complete")});
        done->momentary = true;
        done->setFrame({260, 7, 50, 30});
        done->setTintColor(ui::Color::black());
        done->addTarget(self, [this](ui::Control&, unsigned) { dismissPushActionSheet(); }, ui::ControlEventValueChanged);
        pushSheet_->addSubview(done);
        pushDoneButton_ = done;
    }
    if (auto window = ui::Window::keyWindow()) pushSheet_->showInView(window);
    ui::Rect bounds = pushSheet_->bounds();
    bounds.size = {320, 485};
    pushSheet_->setBounds(bounds);
}

void ZDSettingViewController::dismissPushActionSheet() {
    if (pushSheet_) pushSheet_->dismissWithClickedButtonIndex(0, true);
    uploadPushSettings(ZDSettingManager::getPushStatus());
}

int ZDSettingViewController::numberOfComponentsInPickerView(ui::PickerView&) { return 2; }

int ZDSettingViewController::pickerViewNumberOfRowsInComponent(ui::PickerView&, int) { return 24; }

std::optional<std::string> ZDSettingViewController::pickerViewTitleForRow(ui::PickerView&, int row, int) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:00", row);
    return std::string(text);
}

void ZDSettingViewController::pickerViewDidSelectRow(ui::PickerView&, int row, int component) {
    // Start and end are stored as picked: a window over midnight is a window too.
    if (component == 0)
        ZDSettingManager::setPushStartTime(row);
    else
        ZDSettingManager::setPushEndTime(row);
    if (tableView_) tableView_->reloadData();
}

// --- the microblog account ------------------------------------------------------------------

void ZDSettingViewController::sinaAccountChanged(bool on) {
    auto self = std::static_pointer_cast<ZDSettingViewController>(sharedFromThis());
    auto weibo = SinaWeibo::shareInstance();
    weibo->weiboDel = self;
    if (on) {
        ZDShellServices::shared().setCurShareController(self);
        weibo->sinaWeiboLogin();
    } else {
        ZDSettingManager::setSinaWeiboAccount("");
    }
    if (tableView_) tableView_->reloadData();
}

void ZDSettingViewController::loadSinaWeiboInfo(const std::string& userId, const std::string& token) {
    const auto base = setting_push::weiboApiBase();
    if (!base || userId.empty() || token.empty()) return;
    // The token travels in a header, so it reaches no address, log or history.
    auto request = net::HttpRequest::create(*base + "/2/users/show.json?uid=" + base::percentEncode(userId));
    request->addRequestHeader("Authorization", "Bearer " + token);
    std::weak_ptr<ZDSettingViewController> weak = std::static_pointer_cast<ZDSettingViewController>(sharedFromThis());
    request->completionBlock = [weak](net::HttpRequest& finished) {
        auto screen = weak.lock();
        if (!screen || finished.responseStatusCode() != 200) return;
        const auto text = finished.responseString();
        if (!text) return;
        const base::Json reply = base::Json::parse(*text, nullptr, false);
        const std::string name = reply.is_object() ? base::jsonString(reply, "name") : std::string();
        if (name.empty()) return;
        ZDSettingManager::setSinaWeiboAccount(name);
        if (screen->tableView_) screen->tableView_->reloadData();
    };
    profileRequest_ = request;
    request->startAsynchronous();
}

void ZDSettingViewController::sinaWeiboLoginCompleted(const std::string& accountName) {
    ZDSettingManager::setSinaWeiboAccount(accountName);
    if (tableView_) tableView_->reloadData();
}

void ZDSettingViewController::sinaWeiboLoginCancelled() {
    if (tableView_) tableView_->reloadData();
}
