// The board of a red-packet split in progress: the grid of the companions' avatars, the
// shopper's own (sending) or the sender's (receiving) avatar, the send and shake-again
// buttons, the receiver's spinning waiting sign, and the little red packets that fly over the
// board while a split is carried out. The board draws and animates; it calls no service: the
// split screen tells it what happened, and it reports its two buttons.
//
// Contract: main thread only; views made with their create() factories. Wave timers fire on
// the main loop (0.4 s apart); stopAnimationPlay ends every flight for good. Delegates are
// held weakly.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "ui/View.h"

namespace base {
class Timer;
}
namespace ui {
class Button;
class Image;
class ImageView;
class Label;
}  // namespace ui
class ZDLogicEngine_ShareGiftReceiveLoopResponse;

// One companion as the grid shows it; icon 0 to 7 picks a built-in avatar.
struct ShakenUser {
    std::optional<std::string> nick;
    int32_t icon = 0;
    bool win = false;
    static ShakenUser initWithData(const base::Json& entry);
};

// The built-in avatar picture of a number; none outside 0 to 7.
std::shared_ptr<ui::Image> shakeAvatarImage(int32_t icon);

class ShareFriendsView : public ui::View {
public:
    static std::shared_ptr<ShareFriendsView> create(const ui::Rect& frame, const std::optional<ShakenUser>& user);
    std::string className() const override { return "ShareFriendsView"; }
    // The received badge, grown after 5 s in 0.4 s.
    void setHongbaoReceived();
    // The marker over the shopper's own place.
    void setMyIcon();
    std::shared_ptr<ui::ImageView> userHeadIcon;
    std::shared_ptr<ui::Label> nickLabel;
};

class ShareFriendsSetView : public ui::View {
public:
    static constexpr int kTileTagBase = 54300;
    static std::shared_ptr<ShareFriendsSetView> create(const ui::Rect& frame, const base::Json& guys);
    std::string className() const override { return "ShareFriendsSetView"; }
    void updateContent(const base::Json& guys);
    base::Json friendsInfo;
    std::vector<std::shared_ptr<ShareFriendsView>> friendsViewInfo;

private:
    void initMainView();
};

class ShareShakeGiftViewDelegate {
public:
    virtual ~ShareShakeGiftViewDelegate() = default;
    virtual void pressSendButton() = 0;
    virtual void pressReShakeButton() = 0;
};

class ShareShakeGiftView : public ui::View {
public:
    static constexpr double kWaveInterval = 0.4;
    // Style 0 sends with the group's list; style 1 receives with the check reply.
    static std::shared_ptr<ShareShakeGiftView> create(const ui::Rect& frame, int style, const base::Json& guysData);
    static std::shared_ptr<ShareShakeGiftView> create(const ui::Rect& frame, int style,
                                                      std::shared_ptr<ZDLogicEngine_ShareGiftReceiveLoopResponse> rData);
    ~ShareShakeGiftView() override;
    std::string className() const override { return "ShareShakeGiftView"; }

    // The grid's tile i gets the received badge for each entry i that won.
    void sendRed(const base::Json& list);
    void updateGuys(const ZDLogicEngine_ShareGiftReceiveLoopResponse& reply);
    void playReceiveRedAnimation();
    void setSendButtonFalse();
    void setReShakeButtonFlase();
    void hideWaitingTips();
    void stopAnimationPlay();
    // One flight: kind 0 sending burst, 1 receiving burst, 2 falling packet.
    void playHongbaoAnimation(int kind, int index);
    void sendButtonPress();
    void reShakeButtonPress();

    base::Json guysData;
    std::shared_ptr<ZDLogicEngine_ShareGiftReceiveLoopResponse> rData;
    std::weak_ptr<ShareShakeGiftViewDelegate> delegate;
    std::shared_ptr<ShareFriendsSetView> friendsSetView;
    std::shared_ptr<ui::Button> sendButton, reShakeButton;
    std::shared_ptr<ui::ImageView> sendbuttonBg, reShakeButtonBg, sendIconImageView, waitingTips, waitingTipsBg;
    bool didShowAnim = true;
    std::vector<std::shared_ptr<ui::ImageView>> annimationArray;
    std::shared_ptr<base::Timer> animationTimer, falldowAnimationTimer;
    int loopTimes = 0, loopTimes2 = 0;

    // A flight's picture, frames and times (the table of the board's flights).
    struct Flight {
        std::string picture;
        ui::Rect start, end;
        double delay = 0, duration = 0;
    };
    static Flight flight(int kind, int index, double boardHeight);

private:
    void initShareSendView();
    void initShareReceiveView();
    void initMyHeadIconView();
    void initSenderHeadIconView();
    void scheduleWave(std::shared_ptr<base::Timer>& slot, void (ShareShakeGiftView::*wave)());
    void requestSendRedLoop();
    void requestReceiveRedLoop();
    void requestFalldownRedLoop();
};
