#include "UI/ShakeGift/ShareShakeGiftViewController.h"

#include <algorithm>

#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/ZDLogicEngine_ShareGift.h"
#include "Logic/Engine/ZDShareGiftResponses.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/ZDGuideMaskView.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/VIP/VIPText.h"
#include "base/AppSettings.h"
#include "base/Bundle.h"
#include "base/JsonRead.h"
#include "base/Timer.h"
#include "Assist/UIDeviceEX.h"
#include "ui/Window.h"
#include "ui/Color.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace {

constexpr char kSplitGuideKey[] = "AppearedFeatureShakeRedShare310";
constexpr char kSplitShareFormat[] =
    "我用vEdoru在#尊达盛促游园会#吻品牌赢红包，摇一摇，一个红包可以变成好多个，自己红包还翻倍！想要红包，快来加入吧！%@";

// The campaign page shared with a win, on the mobile site the settings name.
std::string splitCampaignPage() {
    const base::Json settings = base::AppSettings::value("myCenter");
    std::string host = "m.darev.example";
    if (settings.is_object() && settings.contains("mobileSiteHost") && settings["mobileSiteHost"].is_string())
        host = settings["mobileSiteHost"].get<std::string>();
    return "http://" + host + "/channel/act/131111.php";
}

struct CommitRefusal {
    const char* code;
    const char* tip;
    bool sendOff, reShakeOff, failTrack;
};

constexpr CommitRefusal kCommitRefusals[] = {
    {"F001", "活动时间未开始", true, true, false},
    {"SPLIT_003", "种子红包ID 不存在，或者不是种子红包,或者不属于当前用户", true, true, false},
    {"SPLIT_004", "红包已经过期", true, true, true},
    {"SPLIT_005", "种子红包已经使用过", true, true, false},
    {"-1", "系统异常，请重试", false, true, true},
    {"-2", "所有小伙伴全都已经退出，请重新摇一摇！", true, false, false},
    {"-3", "裂变已经过期，请重新摇一摇", true, false, false},
};

}  // namespace

std::shared_ptr<ShareShakeGiftViewController> ShareShakeGiftViewController::initWithStyle(int style, const base::Json& guys,
                                                                                          int64_t redId) {
    auto screen = ZDViewController::create<ShareShakeGiftViewController>();
    screen->edgesForExtendedLayout = ui::RectEdgeNone;  // the board starts under the navigation bar
    screen->style = style;
    screen->guysData = guys.is_array() ? guys : base::Json::array();
    screen->redId = redId;
    return screen;
}

std::shared_ptr<ShareShakeGiftViewController> ShareShakeGiftViewController::initWithStyle(
    int style, std::shared_ptr<ZDLogicEngine_ShareGiftReceiveLoopResponse> receiveData, int32_t lon, int32_t lat,
    int32_t accuracy) {
    auto screen = ZDViewController::create<ShareShakeGiftViewController>();
    screen->edgesForExtendedLayout = ui::RectEdgeNone;  // the board starts under the navigation bar
    screen->style = style;
    screen->rData = std::move(receiveData);
    screen->lon = lon;
    screen->lat = lat;
    screen->acc = accuracy;
    return screen;
}

std::shared_ptr<ShareShakeGiftViewController> ShareShakeGiftViewController::initWithStyle(
    int style, std::shared_ptr<ZDLogicEngine_ShareGiftReceiveLoopResponse> receiveData) {
    return initWithStyle(style, std::move(receiveData), 0, 0, 0);
}

ShareShakeGiftViewController::~ShareShakeGiftViewController() { stopTimers(); }

std::shared_ptr<ShareShakeGiftViewController> ShareShakeGiftViewController::self() {
    return std::static_pointer_cast<ShareShakeGiftViewController>(shared_from_this());
}

void ShareShakeGiftViewController::viewDidLoad() {
    std::weak_ptr<ShareShakeGiftViewController> weak = self();
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    navigationItem()->setLeftBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        base::Bundle::localizedString("common_back"), theme.imgNavBackBtnNormal, theme.imgNavBackBtnDown, self(), [weak] {
            if (auto screen = weak.lock()) screen->actionBack();
        }));
    setTitle("红包裂变中");
    ZDViewController::viewDidLoad();
    creatMainView();
    view()->setBackgroundColor(ui::Color::patternImage(ZDImage::imageNamed("shake_share_bg.jpg")));
    if (lat != 0 && rData) scheduleReceivePoll(static_cast<float>(rData->nextChk) / 1000.0f);
}

void ShareShakeGiftViewController::creatMainView() {
    if (shareView) shareView->removeFromSuperview();
    // The screen less the status and navigation bars (the navigation bar alone before 7).
    const ui::Size screen = ui::Window::screenBounds().size;
    const ui::Rect frame{0, 0, screen.width, screen.height - (DeviceSystemMajorVersion() < 7 ? 44 : 64)};
    if (style == 1)
        shareView = ShareShakeGiftView::create(frame, 1, rData);
    else
        shareView = ShareShakeGiftView::create(frame, 0, guysData);
    shareView->setBackgroundColor(ui::Color::hex(0xFFDC47));
    shareView->delegate = self();
    view()->insertSubviewAtIndex(shareView, 0);
}

void ShareShakeGiftViewController::viewDidAppear(bool animated) {
    ZDViewController::viewDidAppear(animated);
    if (redId != 0) ZDGuideMaskView::presentGuideView(kSplitGuideKey, "shake_guide", 179.0 / 255.0, true);
}

void ShareShakeGiftViewController::viewDidDisappear(bool animated) {
    ZDViewController::viewDidDisappear(animated);
    // Off the navigation stack for good: no poll and no card for a screen no one sees.
    auto navigation = navigationController();
    if (!navigation) stopTimers();
}

void ShareShakeGiftViewController::stopTimers() {
    for (auto* timer : {&LoopTimer, &waitForShowResult, &returnTimer_}) {
        if (*timer) (*timer)->invalidate();
        timer->reset();
    }
}

void ShareShakeGiftViewController::scheduleReceivePoll(double seconds) {
    if (LoopTimer) LoopTimer->invalidate();
    std::weak_ptr<ShareShakeGiftViewController> weak = self();
    LoopTimer = base::Timer::scheduled(std::max(0.0, seconds), false, [weak](base::Timer&) {
        if (auto screen = weak.lock()) screen->requestReceiveLoop();
    });
}

void ShareShakeGiftViewController::requestReceiveLoop() {
    if (left_) return;
    ZDLogicEngine_ShareGiftReceiveLoop::sharedEngine()->getShareGiftReceiveLoop(lon, lat, acc, shareGiftTimestamp(), self());
}

void ShareShakeGiftViewController::pressSendButton() {
    ZDLogicEngine_ShareGiftSendCommit::sharedEngine()->getShareGiftSendCommit(redId, shareGiftTimestamp(), self());
    UserTrackManagerV2::ctrlClicked("Button_StartSplitBonus", UTPage(*this));
}

void ShareShakeGiftViewController::requestCancel() {
    if (redId != 0)
        // Sent for no screen: the server hears that the sender left even when this screen goes first.
        ZDLogicEngine_ShareGiftSendCancel::sharedEngine()->getShareGiftSendCancel(redId, shareGiftTimestamp(), nullptr);
}

void ShareShakeGiftViewController::pressReShakeButton() {
    auto keep = self();
    requestCancel();
    left_ = true;
    stopTimers();
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    if (auto del = delegate.lock()) del->pressReShakeButton();
    UserTrackManagerV2::ctrlClicked(redId != 0 ? "Button_Reshake_Sender" : "Button_Reshake_Receiver", UTPage(*this));
}

void ShareShakeGiftViewController::actionBack() { pressReShakeButton(); }

void ShareShakeGiftViewController::returnShake() {
    auto keep = self();
    left_ = true;
    stopTimers();
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    if (auto del = delegate.lock()) del->pressReShakeButton();
}

void ShareShakeGiftViewController::pressReturnButton() {
    auto keep = self();
    left_ = true;
    stopTimers();
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(false);
    if (auto del = delegate.lock()) del->pressReturnButton();
}

void ShareShakeGiftViewController::shareButton() {
    auto sheet = ui::ActionSheet::create("", self(), base::Bundle::localizedString("common_cancel"), std::nullopt,
                                         {base::Bundle::localizedString("detail_share_sina")});
    sheet->showInView(shakeResultTips ? std::static_pointer_cast<ui::View>(shakeResultTips) : view());
    UserTrackManagerV2::ctrlClicked(redId != 0 ? "Button_Bonus_SendBonusSucc" : "Button_Bonus_ReceiveBonusSucc",
                                    UTPage(*this));
}

void ShareShakeGiftViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) {
    if (buttonIndex == sheet.cancelButtonIndex()) return;
    if (sheet.buttonTitleAtIndex(buttonIndex) != base::Bundle::localizedString("detail_share_sina")) return;
    auto weibo = SinaWeibo::shareInstance();
    weibo->weiboDel = self();
    weibo->publishWeibo(vipFormat(kSplitShareFormat, {splitCampaignPage()}), ZDImage::imageNamed("share_shake_weibo.jpg", true),
                        0, "");
}

bool ShareShakeGiftViewController::checkUserWin(const base::Json& list, int64_t uid) {
    if (!list.is_array()) return false;
    for (const auto& entry : list)
        if (base::jsonInt64(entry, "uid") == uid && base::jsonBool(entry, "win")) return true;
    return false;
}

std::optional<std::string> ShareShakeGiftViewController::checkUserValue(const base::Json& list, int64_t uid) {
    if (!list.is_array()) return std::nullopt;
    for (const auto& entry : list)
        if (base::jsonInt64(entry, "uid") == uid && base::jsonBool(entry, "win"))
            return base::jsonOptionalString(entry, "value");
    return std::nullopt;
}

bool ShareShakeGiftViewController::checkCompanyWin(const base::Json& list) {
    if (!list.is_array()) return false;
    for (const auto& entry : list)
        if (base::jsonBool(entry, "win")) return true;
    return false;
}

void ShareShakeGiftViewController::makeResultCard(int type, const base::Json& list, const std::optional<std::string>& value) {
    if (shakeResultTips) shakeResultTips->removeFromSuperview();
    shakeResultTips = ShakeGiftTipsView::create(view()->bounds());
    shakeResultTips->setTipsTypeAndText(type, list, value);
    shakeResultTips->delegate = self();
}

void ShareShakeGiftViewController::startResultDelay() {
    if (waitForShowResult) waitForShowResult->invalidate();
    std::weak_ptr<ShareShakeGiftViewController> weak = self();
    waitForShowResult = base::Timer::scheduled(kResultDelay, false, [weak](base::Timer&) {
        auto screen = weak.lock();
        if (screen && screen->shakeResultTips && !screen->left_) screen->view()->addSubview(screen->shakeResultTips);
    });
}

void ShareShakeGiftViewController::receiverChecked(const std::shared_ptr<ZDLogicEngine_ShareGiftReceiveLoopResponse>& reply) {
    setTitle("红包裂变完成");
    const bool group = reply->companyInfo.has_value();
    if (reply->nextChk == -1 && !group) {
        if (LoopTimer) LoopTimer->invalidate();
        LoopTimer.reset();
        shareView->hideWaitingTips();
        const std::string code = reply->code.value_or("");
        if (code == "-2" || code == "-3") {
            ZDTipsManager::sharedManager()->postMessage(
                code == "-2" ? "红包发送方已经退出，本次裂变提前终止" : "等待时间过长，本次裂变已取消", kEndedReturnDelay);
            std::weak_ptr<ShareShakeGiftViewController> weak = self();
            if (returnTimer_) returnTimer_->invalidate();
            returnTimer_ = base::Timer::scheduled(kEndedReturnDelay, false, [weak](base::Timer&) {
                if (auto screen = weak.lock()) screen->returnShake();
            });
        } else {
            makeResultCard(4, base::Json::array(), reply->value);
            view()->addSubview(shakeResultTips);
        }
        return;
    }
    if (!group) {
        makeResultCard(4, base::Json::array(), reply->value);
        view()->addSubview(shakeResultTips);
        shareView->hideWaitingTips();
        return;
    }
    const base::Json& list = *reply->companyInfo;
    if (reply->nextChk == -1) {
        if (LoopTimer) LoopTimer->invalidate();
        LoopTimer.reset();
        shareView->updateGuys(*reply);
        startResultDelay();
        shareView->sendRed(list);
        shareView->playReceiveRedAnimation();
        if (checkUserWin(list, reply->uid))
            makeResultCard(3, list, checkUserValue(list, reply->uid));
        else
            makeResultCard(4, list, reply->value);
        return;
    }
    shareView->updateGuys(*reply);
    scheduleReceivePoll(static_cast<double>(reply->nextChk) / 1000.0);
}

void ShareShakeGiftViewController::showErrorTips(const std::string& code) {
    const CommitRefusal* refusal = nullptr;
    for (const auto& r : kCommitRefusals)
        if (code == r.code) refusal = &r;
    if (refusal) {
        if (refusal->sendOff) shareView->setSendButtonFalse();
        if (refusal->reShakeOff) shareView->setReShakeButtonFlase();
        if (refusal->failTrack) UserTrackManagerV2::ctrlClicked("Result_Split_Fail", UTPage(*this));
    }
    shareView->hideWaitingTips();
    shareView->stopAnimationPlay();
    if (refusal) ZDTipsManager::sharedManager()->postMessage(refusal->tip, 5);
    else ZDTipsManager::sharedManager()->cleanUp(false);
}

void ShareShakeGiftViewController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>& data) {
    if (!data || left_) return;
    if (data->publicCMDID == ShareGiftCommand::kReceiveLoop) {
        auto reply = std::make_shared<ZDLogicEngine_ShareGiftReceiveLoopResponse>();
        reply->initWithDictionary(data->responseData);
        receiverChecked(reply);
    } else if (data->publicCMDID == ShareGiftCommand::kSendCommit) {
        setTitle("红包裂变完成");
        ZDLogicModel_ShareGiftSendCommitResponse reply;
        reply.initWithDictionary(data->responseData);
        if (reply.code.value_or("") != "0") {
            showErrorTips(reply.code.value_or(""));
            return;
        }
        const base::Json list = reply.companyInfo.value_or(base::Json::array());
        shareView->sendRed(list);
        const int type = reply.win ? 0 : checkCompanyWin(list) ? 1 : 2;
        makeResultCard(type, list, reply.value);
        UserTrackManagerV2::ctrlClicked(type == 2 ? "Result_Split_Nobody_Win" : "Result_Split_Somebody_Win", UTPage(*this));
        startResultDelay();
        shareView->setSendButtonFalse();
        shareView->setReShakeButtonFlase();
    }
}

void ShareShakeGiftViewController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&,
                                                     const std::shared_ptr<ZDResponseError>& error) {
    if (!error || left_) return;
    setTitle("红包裂变");
    std::string tip;
    if (error->errorCode == -502) tip = "活动时间已结束";
    else if (error->errorCode == -501) tip = "活动时间未开始";
    else switch (error->publicCMDID) {
        case ShareGiftCommand::kSend:
        case ShareGiftCommand::kSendLoop: tip = "发送红包失败"; break;
        case ShareGiftCommand::kSendCancel: tip = "取消发送红包失败"; break;
        case ShareGiftCommand::kSendCommit:
            tip = "喵，暂时开小差，再试一下吧";
            UserTrackManagerV2::ctrlClicked("Result_Split_Fail", UTPage(*this));
            break;
        case ShareGiftCommand::kReceive:
        case ShareGiftCommand::kReceiveLoop: tip = "接受红包失败"; break;
        case ShareGiftCommand::kReceiveCancel: tip = "取消接受红包失败"; break;
        default: break;
        }
    // A failed poll ends the polling: no further check is scheduled.
    if (error->publicCMDID == ShareGiftCommand::kReceiveLoop && LoopTimer) {
        LoopTimer->invalidate();
        LoopTimer.reset();
    }
    if (shareView) shareView->hideWaitingTips();
    if (tip.empty()) ZDTipsManager::sharedManager()->cleanUp(false);
    else ZDTipsManager::sharedManager()->postMessage(tip, 5);
}
