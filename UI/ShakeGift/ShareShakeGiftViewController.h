// The screen of a red-packet split in progress. Sending (style 0): the sender sees the group
// the service formed and presses send to commit the split. Receiving (style 1): the receiver
// sees the sender and the group and waits, polling the service when it has a location, until
// the sender has committed or the split has ended. When it is over the board flies its red
// packets and marks the winners, and the result card comes up after kResultDelay seconds;
// from it the shopper leaves the campaign or shares the win on the microblog.
//
// Leaving the screen (back, shake again, the card, the return after an ended split) stops its
// poll and its result timer: nothing is polled or shown for a screen no longer on display.
//
// Contract: main thread only; made with the create factories; the delegate (the shake
// screen) is held weakly.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "UI/Kit/ZDViewController.h"
#include "UI/Microblog/SinaWeibo.h"
#include "UI/ShakeGift/ShakeGiftTipsView.h"
#include "UI/ShakeGift/ShareShakeGiftView.h"
#include "base/Json.h"
#include "ui/ActionSheet.h"

namespace base {
class Timer;
}
class ZDLogicEngine_ShareGiftReceiveLoopResponse;

class ShareShakeGiftViewViewDelegate {
public:
    virtual ~ShareShakeGiftViewViewDelegate() = default;
    virtual void pressReturnButton() = 0;
    virtual void pressReShakeButton() = 0;
};

class ShareShakeGiftViewController : public ZDViewController,
                                     public ShareShakeGiftViewDelegate,
                                     public ShakeGiftTipsViewDelegate,
                                     public SinaWeiboDelegate,
                                     public ui::ActionSheetDelegate {
public:
    static constexpr double kResultDelay = 6.0;
    static constexpr double kEndedReturnDelay = 5.0;

    static std::shared_ptr<ShareShakeGiftViewController> initWithStyle(int style, const base::Json& guysData, int64_t redId);
    static std::shared_ptr<ShareShakeGiftViewController> initWithStyle(
        int style, std::shared_ptr<ZDLogicEngine_ShareGiftReceiveLoopResponse> receiveData, int32_t lon, int32_t lat,
        int32_t accuracy);
    static std::shared_ptr<ShareShakeGiftViewController> initWithStyle(
        int style, std::shared_ptr<ZDLogicEngine_ShareGiftReceiveLoopResponse> receiveData);
    ~ShareShakeGiftViewController() override;
    std::string className() const override { return "ShareShakeGiftViewController"; }
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void actionBack();
    void pressSendButton() override;
    void pressReShakeButton() override;
    void pressReturnButton() override;
    void shareButton() override;
    void actionSheetClickedButtonAtIndex(ui::ActionSheet&, int buttonIndex) override;
    void sinaWeiboLoginCompleted(const std::string&) override {}
    void sinaWeiboLoginCancelled() override {}

    void zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponseError>& error) override;

    // The user's own entry: the first whose "uid" equals `uid` and that won.
    static bool checkUserWin(const base::Json& list, int64_t uid);
    static std::optional<std::string> checkUserValue(const base::Json& list, int64_t uid);
    static bool checkCompanyWin(const base::Json& list);
    void showErrorTips(const std::string& code);

    int style = 1;
    int64_t redId = 0;
    base::Json guysData = base::Json::array();
    std::shared_ptr<ZDLogicEngine_ShareGiftReceiveLoopResponse> rData;
    int32_t lon = 0, lat = 0, acc = 0;
    std::shared_ptr<base::Timer> LoopTimer, waitForShowResult;
    std::shared_ptr<ShareShakeGiftView> shareView;
    std::shared_ptr<ShakeGiftTipsView> shakeResultTips;
    std::weak_ptr<ZDViewController> extViewController;
    std::weak_ptr<ShareShakeGiftViewViewDelegate> delegate;

private:
    void requestReceiveLoop();
    void scheduleReceivePoll(double seconds);
    void startResultDelay();
    void requestCancel();
    void returnShake();
    void stopTimers();
    void receiverChecked(const std::shared_ptr<ZDLogicEngine_ShareGiftReceiveLoopResponse>& reply);
    void makeResultCard(int type, const base::Json& list, const std::optional<std::string>& value);
    std::shared_ptr<ShareShakeGiftViewController> self();
    void creatMainView();
    std::shared_ptr<base::Timer> returnTimer_;
    bool left_ = false;  // the screen has left the navigation stack
};
