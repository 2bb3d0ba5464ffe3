#include "UI/ShakeGift/ShareShakeGiftView.h"

#include <cmath>

#include "Assist/ZDImage.h"
#include "Logic/Engine/ZDShareGiftResponses.h"
#include "SDK/Gateway/ZAPI.h"
#include "base/JsonRead.h"
#include "base/Timer.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"

namespace {

std::shared_ptr<ui::ImageView> splitPicture(const ui::Rect& frame, const std::string& name) {
    auto view = ui::ImageView::create(frame);
    view->setImage(ZDImage::imageNamed(name));
    view->setBackgroundColor(ui::Color::clear());
    return view;
}

std::shared_ptr<ui::Label> splitLabel(const ui::Rect& frame, double size, uint32_t colour, ui::TextAlignment alignment) {
    auto label = ui::Label::create(frame);
    label->setFont(ui::Font::systemFont(size));
    label->setTextColor(ui::Color::hex(colour));
    label->setBackgroundColor(ui::Color::clear());
    label->setTextAlignment(alignment);
    return label;
}

}  // namespace

ShakenUser ShakenUser::initWithData(const base::Json& entry) {
    ShakenUser user;
    user.nick = base::jsonOptionalString(entry, "nick");
    user.icon = base::jsonInt(entry, "icon");
    user.win = base::jsonBool(entry, "win");
    return user;
}

std::shared_ptr<ui::Image> shakeAvatarImage(int32_t icon) {
    if (icon < 0 || icon > 7) return nullptr;
    return ZDImage::imageNamed("shake_usericon_" + std::to_string(icon));
}

// A tile.

std::shared_ptr<ShareFriendsView> ShareFriendsView::create(const ui::Rect& frame, const std::optional<ShakenUser>& user) {
    auto tile = std::make_shared<ShareFriendsView>();
    tile->initWithFrame(frame);
    tile->setBackgroundColor(ui::Color::clear());
    tile->userHeadIcon = ui::ImageView::create({0, 0, 81, 81});
    tile->userHeadIcon->setImage(shakeAvatarImage(user ? user->icon : 0));
    tile->addSubview(tile->userHeadIcon);
    if (user && user->nick) {
        tile->nickLabel = splitLabel({0, frame.size.height - 20, 81, 15}, 13, 0x8B4A27, ui::TextAlignment::Center);
        tile->nickLabel->setText(*user->nick);
        tile->addSubview(tile->nickLabel);
    }
    return tile;
}

void ShareFriendsView::setHongbaoReceived() {
    auto badge = splitPicture({60, 55, 0, 0}, "hongbao_received");
    addSubview(badge);
    ui::View::animateWithDuration(0.4, 5.0, ui::AnimationOptions::None, [badge] { badge->setFrame({40, 35, 36, 45}); });
}

void ShareFriendsView::setMyIcon() { addSubview(splitPicture({33, -14, 14, 16}, "share_myplace")); }

// The grid.

std::shared_ptr<ShareFriendsSetView> ShareFriendsSetView::create(const ui::Rect& frame, const base::Json& guys) {
    auto grid = std::make_shared<ShareFriendsSetView>();
    grid->initWithFrame(frame);
    grid->friendsInfo = guys;
    grid->initMainView();
    grid->setBackgroundColor(ui::Color::clear());
    return grid;
}

void ShareFriendsSetView::initMainView() {
    for (const auto& tile : friendsViewInfo) tile->removeFromSuperview();
    friendsViewInfo.clear();
    if (!friendsInfo.is_array()) return;
    const std::string me = ZAPI::userNick();
    double x = 28, y = 14;
    int at = 0;
    for (const auto& entry : friendsInfo) {
        const ShakenUser user = ShakenUser::initWithData(entry);
        auto tile = ShareFriendsView::create({x, y, 81, 100}, user);
        if (user.nick && *user.nick == me) tile->setMyIcon();
        tile->tag = kTileTagBase + at;
        addSubview(tile);
        friendsViewInfo.push_back(tile);
        ++at;
        if (at % 3 == 0) {
            x = 28;
            y += 100;
        } else {
            x += 95;
        }
    }
}

void ShareFriendsSetView::updateContent(const base::Json& guys) {
    for (const auto& sub : subviews()) sub->removeFromSuperview();
    friendsInfo = guys;
    initMainView();
}

// The board.

std::shared_ptr<ShareShakeGiftView> ShareShakeGiftView::create(const ui::Rect& frame, int style, const base::Json& guys) {
    auto board = std::make_shared<ShareShakeGiftView>();
    board->initWithFrame(frame);
    board->guysData = guys;
    if (style == 0) board->initShareSendView();
    else if (style == 1) board->initShareReceiveView();
    return board;
}

std::shared_ptr<ShareShakeGiftView> ShareShakeGiftView::create(
    const ui::Rect& frame, int style, std::shared_ptr<ZDLogicEngine_ShareGiftReceiveLoopResponse> reply) {
    auto board = std::make_shared<ShareShakeGiftView>();
    board->initWithFrame(frame);
    board->rData = std::move(reply);
    if (style == 0) board->initShareSendView();
    else if (style == 1) board->initShareReceiveView();
    return board;
}

ShareShakeGiftView::~ShareShakeGiftView() {
    if (animationTimer) animationTimer->invalidate();
    if (falldowAnimationTimer) falldowAnimationTimer->invalidate();
}

void ShareShakeGiftView::initShareSendView() {
    const double H = frame().size.height;
    friendsSetView = ShareFriendsSetView::create({0, 0, 320, 350}, guysData);
    addSubview(friendsSetView);
    auto bar = ui::View::create({0, H - 80, 320, 80});
    bar->setBackgroundColor(ui::Color::patternImage(ZDImage::imageNamed("shake_bg")));
    bar->autoresizingMask = ui::Autoresizing::FlexibleTopMargin;
    addSubview(bar);
    std::weak_ptr<ShareShakeGiftView> weak = std::static_pointer_cast<ShareShakeGiftView>(shared_from_this());
    sendButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    sendButton->setFrame({87, H - 61, 144, 42});
    sendButton->setBackgroundColor(ui::Color::clear());
    sendbuttonBg = splitPicture({0, 0, 144, 42}, "shake_botton_send");
    sendButton->addSubview(sendbuttonBg);
    sendButton->accessibilityIdentifier = "split-send";
    sendButton->autoresizingMask = ui::Autoresizing::FlexibleTopMargin;
    sendButton->addTarget(nullptr, [weak](ui::Control&, unsigned) {
        if (auto board = weak.lock()) board->sendButtonPress();
    }, ui::ControlEventTouchUpInside);
    addSubview(sendButton);
    reShakeButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    reShakeButton->setFrame({240, H - 61, 75, 42});
    reShakeButton->autoresizingMask = ui::Autoresizing::FlexibleTopMargin;
    reShakeButton->setBackgroundColor(ui::Color::clear());
    reShakeButtonBg = splitPicture({0, 0, 75, 42}, "shake_botton_reshake");
    reShakeButton->addSubview(reShakeButtonBg);
    reShakeButton->accessibilityIdentifier = "split-reshake";
    reShakeButton->addTarget(nullptr, [weak](ui::Control&, unsigned) {
        if (auto board = weak.lock()) board->reShakeButtonPress();
    }, ui::ControlEventTouchUpInside);
    addSubview(reShakeButton);
    initMyHeadIconView();
}

void ShareShakeGiftView::initMyHeadIconView() {
    const double H = frame().size.height;
    sendIconImageView = splitPicture({37, H - 68, 42, 43}, "shake_sharered_my");
    auto inHand = splitPicture({22, H - 58, 21, 24}, "shake_shakered_inhand");
    auto nick = splitLabel({37, H - 23, 115, 12}, 11, 0xFFFFFF, ui::TextAlignment::Left);
    nick->setText(ZAPI::userNick());
    for (const std::shared_ptr<ui::View>& view : {std::static_pointer_cast<ui::View>(sendIconImageView),
                                                  std::static_pointer_cast<ui::View>(inHand), std::static_pointer_cast<ui::View>(nick)}) {
        view->autoresizingMask = ui::Autoresizing::FlexibleTopMargin;
        addSubview(view);
    }
}

void ShareShakeGiftView::initShareReceiveView() {
    friendsSetView = ShareFriendsSetView::create({0, 100, 320, 350}, rData && rData->companyInfo ? *rData->companyInfo : base::Json::array());
    addSubview(friendsSetView);
    auto bar = ui::View::create({0, 0, 320, 80});
    bar->setBackgroundColor(ui::Color::patternImage(ZDImage::imageNamed("shake_bgdown")));
    addSubview(bar);
    std::weak_ptr<ShareShakeGiftView> weak = std::static_pointer_cast<ShareShakeGiftView>(shared_from_this());
    reShakeButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    reShakeButton->setFrame({228, 19, 75, 42});
    reShakeButton->setBackgroundColor(ui::Color::clear());
    reShakeButtonBg = splitPicture({0, 0, 75, 42}, "shake_botton_reshake");
    reShakeButton->addSubview(reShakeButtonBg);
    reShakeButton->accessibilityIdentifier = "split-reshake";
    reShakeButton->addTarget(nullptr, [weak](ui::Control&, unsigned) {
        if (auto board = weak.lock()) board->reShakeButtonPress();
    }, ui::ControlEventTouchUpInside);
    addSubview(reShakeButton);
    initSenderHeadIconView();
    waitingTips = splitPicture({112, 192, 96, 96}, "zd_icon_waiting_circle");
    auto turn = ui::BasicAnimation::create("transform.rotation.z");
    turn->fromValue = ui::AnimationValue(0.0);
    turn->toValue = ui::AnimationValue(2 * M_PI);
    turn->duration = 4;  // a quarter turn a second, without end
    turn->repeatCount = 2147483648.0;
    waitingTips->layer()->addAnimation(turn, "animation");
    addSubview(waitingTips);
    waitingTipsBg = splitPicture({118, 198, 84, 84}, "zd_icon_waiting_spliting");
    addSubview(waitingTipsBg);
}

void ShareShakeGiftView::initSenderHeadIconView() {
    sendIconImageView = ui::ImageView::create({132, 8, 42, 42});
    sendIconImageView->setImage(shakeAvatarImage(6));
    addSubview(sendIconImageView);
    addSubview(splitPicture({117, 18, 21, 24}, "shake_shakered_inhand"));
    auto nick = splitLabel({132, 48, 115, 15}, 11, 0xFFFFFF, ui::TextAlignment::Left);
    nick->setText(rData ? rData->parentNick.value_or("") : std::string());
    addSubview(nick);
}

void ShareShakeGiftView::sendRed(const base::Json& list) {
    if (!list.is_array() || !friendsSetView) return;
    size_t at = 0;
    for (const auto& entry : list) {
        if (base::jsonBool(entry, "win") && at < friendsSetView->friendsViewInfo.size())
            friendsSetView->friendsViewInfo[at]->setHongbaoReceived();
        ++at;
    }
}

void ShareShakeGiftView::updateGuys(const ZDLogicEngine_ShareGiftReceiveLoopResponse& reply) {
    if (friendsSetView) friendsSetView->updateContent(reply.companyInfo.value_or(base::Json::array()));
}

void ShareShakeGiftView::setSendButtonFalse() {
    if (!sendButton) return;
    sendbuttonBg->setImage(ZDImage::imageNamed("shake_botton_unsend"));
    sendButton->setEnabled(false);
}

void ShareShakeGiftView::setReShakeButtonFlase() {
    if (!reShakeButton) return;
    reShakeButtonBg->setImage(ZDImage::imageNamed("shake_botton_unreshake"));
    reShakeButton->setEnabled(false);
}

void ShareShakeGiftView::hideWaitingTips() {
    if (waitingTips) waitingTips->setHidden(true);
    if (waitingTipsBg) waitingTipsBg->setHidden(true);
}

void ShareShakeGiftView::stopAnimationPlay() {
    didShowAnim = false;
    for (const auto& picture : annimationArray) picture->removeFromSuperview();
    annimationArray.clear();
}

void ShareShakeGiftView::sendButtonPress() {
    loopTimes = 0;
    scheduleWave(animationTimer, &ShareShakeGiftView::requestSendRedLoop);
    if (auto del = delegate.lock()) del->pressSendButton();
}

void ShareShakeGiftView::reShakeButtonPress() {
    if (auto del = delegate.lock()) del->pressReShakeButton();
}

void ShareShakeGiftView::playReceiveRedAnimation() {
    loopTimes = 0;
    scheduleWave(animationTimer, &ShareShakeGiftView::requestReceiveRedLoop);
    hideWaitingTips();
}

void ShareShakeGiftView::scheduleWave(std::shared_ptr<base::Timer>& slot, void (ShareShakeGiftView::*wave)()) {
    if (slot) slot->invalidate();
    std::weak_ptr<ShareShakeGiftView> weak = std::static_pointer_cast<ShareShakeGiftView>(shared_from_this());
    slot = base::Timer::scheduled(kWaveInterval, false, [weak, wave](base::Timer&) {
        if (auto board = weak.lock()) (board.get()->*wave)();
    });
}

void ShareShakeGiftView::requestSendRedLoop() {
    loopTimes += 1;
    for (int index = 0; index < 3; ++index) playHongbaoAnimation(0, index);
    if (loopTimes < 4) {
        scheduleWave(animationTimer, &ShareShakeGiftView::requestSendRedLoop);
        return;
    }
    if (animationTimer) animationTimer->invalidate();
    animationTimer.reset();
    loopTimes2 = 0;
    scheduleWave(falldowAnimationTimer, &ShareShakeGiftView::requestFalldownRedLoop);
}

void ShareShakeGiftView::requestReceiveRedLoop() {
    loopTimes += 1;
    for (int index = 0; index < 3; ++index) playHongbaoAnimation(1, index);
    if (loopTimes < 4) {
        scheduleWave(animationTimer, &ShareShakeGiftView::requestReceiveRedLoop);
        return;
    }
    if (animationTimer) animationTimer->invalidate();
    animationTimer.reset();
    loopTimes = 0;
    loopTimes2 = 0;
    scheduleWave(falldowAnimationTimer, &ShareShakeGiftView::requestFalldownRedLoop);
}

void ShareShakeGiftView::requestFalldownRedLoop() {
    loopTimes2 += 1;
    for (int index = 0; index < 5; ++index) playHongbaoAnimation(2, index);
    if (loopTimes2 < 4) {
        scheduleWave(falldowAnimationTimer, &ShareShakeGiftView::requestFalldownRedLoop);
        return;
    }
    if (falldowAnimationTimer) falldowAnimationTimer->invalidate();
    falldowAnimationTimer.reset();
    loopTimes2 = 0;
}

ShareShakeGiftView::Flight ShareShakeGiftView::flight(int kind, int index, double H) {
    if (kind == 2) {
        const bool longer = index > 4 || index == 1 || index == 3;
        const int row = std::min(index, 4);
        static const Flight kFall[] = {
            {"shake_falldown1", {20, -48, 33, 45}, {20, 0, 33, 45}, 0.1, 0},
            {"shake_falldown2", {80, -76, 45, 57}, {80, 0, 45, 57}, 0.8, 0},
            {"shake_falldown3", {150, -76, 32, 45}, {150, 0, 32, 45}, 0.5, 0},
            {"shake_falldown4", {210, -76, 40, 53}, {210, 0, 40, 53}, 0.7, 0},
            {"shake_falldown5", {280, -62, 32, 45}, {280, 0, 32, 45}, 0.3, 0},
        };
        Flight f = kFall[row < 0 ? 0 : row];
        f.end.origin.y = H;
        f.duration = f.delay + (longer ? 1.8 : 1.4);
        return f;
    }
    const int row = (index == 3 || index == 6 || index == 0) ? 0 : (index == 4 || index == 7 || index == 1) ? 1 : 2;
    if (kind == 0) {
        static const Flight kSend[] = {
            {"shake_red_send1-1", {50, 0, 60, 86}, {0, -80, 60, 86}, 0.1, 0},
            {"shake_red_send1-2", {130, 0, 43, 76}, {130, -80, 43, 76}, 0.5, 0},
            {"shake_red_send1-3", {200, 0, 72, 94}, {260, -80, 72, 94}, 0.7, 0},
        };
        Flight f = kSend[row];
        f.start.origin.y = H;
        f.duration = f.delay + 0.6;
        return f;
    }
    static const Flight kReceive[] = {
        {"shake_receive_red1", {50, -48, 56, 76}, {0, 0, 56, 76}, 0.1, 0},
        {"shake_receive_red2", {130, -76, 43, 76}, {130, 0, 55, 80}, 0.7, 0},
        {"shake_receive_red3", {200, -85, 70, 85}, {270, 0, 70, 85}, 0.4, 0},
    };
    Flight f = kReceive[row];
    f.end.origin.y = H;
    f.duration = f.delay + 1.4;
    return f;
}

void ShareShakeGiftView::playHongbaoAnimation(int kind, int index) {
    if (!didShowAnim) return;
    const Flight f = flight(kind, index, frame().size.height);
    auto picture = splitPicture(f.start, f.picture);
    addSubview(picture);
    annimationArray.push_back(picture);
    std::weak_ptr<ui::ImageView> weak = picture;
    const ui::Rect end = f.end;
    ui::View::animateWithDuration(
        f.duration, f.delay, ui::AnimationOptions::None,
        [picture, end] { picture->setFrame(end); },
        [weak](bool) {
            if (auto flown = weak.lock()) flown->removeFromSuperview();
        });
}
