// The red-packet split on the phone: the result card's texts, the board's flights and grid,
// the shake screen's detection and search against the sandbox over HTTP, and the split
// screen's commit refusals and what it does after the shopper has left it.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Engine/ZDShareGiftResponses.h"
#include "UI/Kit/ZDGuideMaskView.h"
#include "UI/ShakeGift/ShakeGiftTipsView.h"
#include "UI/ShakeGift/ShakeGiftViewController.h"
#include "UI/ShakeGift/ShareShakeGiftView.h"
#include "UI/ShakeGift/ShareShakeGiftViewController.h"
#include "base/Motion.h"
#include "base/RunLoop.h"
#include "base/SystemSound.h"
#include "base/UserDefaults.h"
#include "net/HttpEngine.h"
#include "sandbox/AppServerRoad.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

std::vector<std::string> cardLines(const ShakeGiftTipsView& card) {
    std::vector<std::string> lines;
    if (!card.tipsBoard) return lines;
    for (const auto& view : card.tipsBoard->subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(view))
            lines.push_back(label->text() + "@" + std::to_string(static_cast<int>(label->frame().origin.y)));
    return lines;
}

TEST(SplitCard, ResultTextsByType) {
    test::TestEnvironment env;
    const base::Json nobodyWon = {{{"nick", "a"}, {"win", false}}, {{"nick", "b"}, {"win", false}}};
    const base::Json threeWon = {{{"nick", "a"}, {"win", true}, {"value", "1.00"}},
                                 {{"nick", "b"}, {"win", true}, {"value", "2.00"}},
                                 {{"nick", "c"}, {"win", true}, {"value", "3.00"}}};
    struct Case {
        int type;
        base::Json list;
        std::vector<std::string> lines;
        bool share;
    } cases[] = {
        // The second line follows whether a companion won, not only whether there were any.
        {0, nobodyWon, {"你又得到一个20.00元红包！@35", "但小伙伴们这次没有得到红包@55"}, true},
        {0, threeWon, {"你又得到一个20.00元红包！@35", "小伙伴们也得到了红包@55", "a得了1.00元@73", "b得了2.00元@91", "c得了3.00元@109"}, true},
        {1, threeWon, {"小伙伴们得到了红包@35", "a得了1.00元@55", "b得了2.00元@73", "c得了3.00元@91"}, false},
        {2, base::Json::array(), {"裂变完成，@35", "但你和小伙伴都没有得到红包～@55"}, false},
        {3, base::Json::array(), {"获得一个小伙伴裂变的20.00元红包，@45", "快去拥抱一下吧！@65"}, true},
        {4, base::Json::array(), {"裂变完成，@35", "这次没中，要振作！@55"}, false},
    };
    for (const auto& c : cases) {
        auto card = ShakeGiftTipsView::create({0, 0, 320, 504});
        card->setTipsTypeAndText(c.type, c.list, "20.00");
        EXPECT_EQ(cardLines(*card), c.lines) << c.type;
        EXPECT_EQ(card->shareButtonView != nullptr, c.share) << c.type;
        ASSERT_TRUE(card->returnButton);
        EXPECT_EQ(card->returnButton->frame().origin.x, c.share ? 10 : 88) << c.type;
    }
    auto odd = ShakeGiftTipsView::create({0, 0, 320, 504});
    odd->setTipsTypeAndText(7, base::Json::array(), "1");
    EXPECT_FALSE(odd->returnButton);
    EXPECT_FALSE(odd->tipsBoard->superview());
    EXPECT_TRUE(odd->maskButton);
}

TEST(SplitBoard, FlightsGridAndStopping) {
    test::TestEnvironment env;
    const struct {
        int kind, index;
        const char* picture;
        double delay, duration;
    } flights[] = {{0, 0, "shake_red_send1-1", 0.1, 0.7}, {0, 4, "shake_red_send1-2", 0.5, 1.1},
                   {0, 6, "shake_red_send1-1", 0.1, 0.7}, {1, 2, "shake_receive_red3", 0.4, 1.8},
                   {2, 1, "shake_falldown2", 0.8, 2.6}, {2, 2, "shake_falldown3", 0.5, 1.9},
                   {2, 9, "shake_falldown5", 0.3, 2.1}};
    for (const auto& f : flights) {
        const auto flight = ShareShakeGiftView::flight(f.kind, f.index, 440);
        EXPECT_EQ(flight.picture, f.picture) << f.kind << "," << f.index;
        EXPECT_DOUBLE_EQ(flight.delay, f.delay) << f.kind << "," << f.index;
        EXPECT_DOUBLE_EQ(flight.duration, f.duration) << f.kind << "," << f.index;
    }

    base::Json four = base::Json::array();
    for (int at = 0; at < 4; ++at) four.push_back({{"nick", "n" + std::to_string(at)}, {"icon", at == 3 ? 9 : at}, {"win", at == 1}});
    auto board = ShareShakeGiftView::create({0, 0, 320, 440}, 0, four);
    const auto& tiles = board->friendsSetView->friendsViewInfo;
    ASSERT_EQ(tiles.size(), 4u);
    EXPECT_EQ(tiles[2]->frame().origin, (ui::Point{218, 14}));
    EXPECT_EQ(tiles[3]->frame().origin, (ui::Point{28, 114}));
    EXPECT_EQ(tiles[3]->tag, 54303);
    EXPECT_FALSE(tiles[3]->userHeadIcon->image());  // avatar 9 does not exist
    base::Json longer = four;
    longer.push_back({{"win", true}});
    board->sendRed(longer);  // the fifth entry has no tile and is skipped

    board->sendButtonPress();
    env.fastForwardBy(0.45);
    EXPECT_EQ(board->annimationArray.size(), 3u);
    board->stopAnimationPlay();
    EXPECT_TRUE(board->annimationArray.empty());
    env.fastForwardBy(4);
    EXPECT_TRUE(board->annimationArray.empty());
}

class SplitScreens : public testing::Test {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        window->setRootViewController(navigation);
        sandbox.logIn("shopper");
    }
    std::shared_ptr<ShakeGiftViewController> openShake(int64_t bonusId) {
        auto screen = ShakeGiftViewController::create();
        screen->bonusId = bonusId;
        navigation->pushViewController(screen, false);
        env.fastForwardBy(0.1);
        return screen;
    }
    size_t calls(const std::string& api) { return sandbox.appRoad().calls(api).size(); }
    // Lets the phone's clock run (timers fire) and replies arrive, until the condition holds or
    // `seconds` of the phone's time have passed. The clock moves on once no transfer is under
    // way, so every reply is handled at the time it was asked for.
    bool passUntil(const std::function<bool()>& done, double seconds = 20) {
        for (double passed = 0; passed <= seconds; passed += 0.1) {
            if (!env.runUntil([&] { return done() || !net::HttpEngine::shared().busy(); })) return false;
            if (done()) return true;
            env.fastForwardBy(0.1);
        }
        return done();
    }
    void script(const std::string& api, const base::Json& data) {
        sandbox.appRoad().script(api, {.body = sandbox::AppServerRoad::replyBody(0, "ok", data)});
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::ViewController> root = ui::ViewController::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::withRootViewController(root);
};

TEST_F(SplitScreens, AShakeAboveTheThresholdOpensOneSearch) {
    auto screen = openShake(0);
    base::MotionManager::feedUserAcceleration({1.8, -1.8, 0});
    env.fastForwardBy(0.5);
    EXPECT_EQ(calls("hdc.beg"), 0u);
    base::MotionManager::feedUserAcceleration({0, 0, -1.81});
    base::MotionManager::feedUserAcceleration({2.5, 0, 0});  // while the call is out: nothing more
    ASSERT_TRUE(env.runUntil([&] { return calls("hdc.beg") == 1; }));
    EXPECT_EQ(screen->shakeView->textTipsfir->text(), "正在寻找周围的小伙伴......");
    const auto sounds = base::playedSystemSounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), base::kSystemSoundIDVibrate), sounds.end());
    // The shake's own sound is in the package, so it is heard too.
    const auto played = base::playedSounds();
    EXPECT_TRUE(std::any_of(played.begin(), played.end(), [](const auto& sound) { return sound.name == "shake_red.caf"; }));
    // The sandbox knows nobody around: after its wait the search ends, and a shake starts over.
    ASSERT_TRUE(passUntil([&] { return !screen->isShake; }, 60));
    EXPECT_EQ(screen->shakeView->textTipsfir->text(), "喵！周围暂时没人，");
    EXPECT_FALSE(screen->shakeView->shakeErrorTips->isHidden());
    base::MotionManager::feedUserAcceleration({0, 3, 0});
    ASSERT_TRUE(env.runUntil([&] { return calls("hdc.beg") == 2; }));
}

// The phone shaken once, as the device page's Shake does: one search, and once it has found
// nobody the page stays quiet (the phone is still again), however long it stays open.
TEST_F(SplitScreens, OneShakeOfThePhoneIsOneSearch) {
    auto screen = openShake(0);
    base::Accelerometer::setPhoneMotion(base::PhoneMotion::Shake);
    ASSERT_TRUE(passUntil([&] { return calls("hdc.beg") == 1; }, 1));
    ASSERT_TRUE(passUntil([&] { return !screen->isShake; }, 60));
    EXPECT_EQ(base::Accelerometer::phoneMotion(), base::PhoneMotion::Still);
    const size_t sounds = base::playedSounds().size();
    env.fastForwardBy(45);
    ASSERT_TRUE(env.runUntil([] { return !net::HttpEngine::shared().busy(); }));
    EXPECT_EQ(calls("hdc.beg"), 1u);
    EXPECT_EQ(base::playedSounds().size(), sounds);
    // Shaken again: a second search.
    base::Accelerometer::setPhoneMotion(base::PhoneMotion::Shake);
    ASSERT_TRUE(passUntil([&] { return calls("hdc.beg") == 2; }, 1));
}

TEST_F(SplitScreens, AnOpeningReplyWithNothingToWaitForEndsTheSearch) {
    auto screen = openShake(10);
    script("hdc.share", {{"code", "0"}});  // no "nextChk"
    screen->requestGuysShake();
    ASSERT_TRUE(env.runUntil([&] { return calls("hdc.share") == 1 && !screen->isShake; }));
    EXPECT_EQ(screen->shakeView->textTipsfir->text(), "喵！周围暂时没人，");
    env.fastForwardBy(5);
    EXPECT_EQ(calls("hdc.shareCheck"), 0u);
    // A failure names the login only for -407.
    sandbox.appRoad().script("hdc.share", {.body = sandbox::AppServerRoad::replyBody(-407, "no", nullptr)});
    screen->requestGuysShake();
    ASSERT_TRUE(env.runUntil([&] { return !screen->isShake && calls("hdc.share") == 2; }));
    env.runUntilIdle();
    EXPECT_EQ(screen->shakeView->textTipsfir->text(), "您还未登录，请先登录");
}

TEST_F(SplitScreens, ComingBackIntoViewHearsShakesAgain) {
    auto screen = openShake(0);
    navigation->pushViewController(ui::ViewController::create(), false);
    env.fastForwardBy(0.5);
    EXPECT_FALSE(screen->motionManager);
    navigation->popViewControllerAnimated(false);
    env.fastForwardBy(0.5);
    ASSERT_TRUE(screen->motionManager);
    EXPECT_TRUE(screen->motionManager->isDeviceMotionActive());
    base::MotionManager::feedUserAcceleration({2, 0, 0});
    ASSERT_TRUE(env.runUntil([&] { return calls("hdc.beg") == 1; }));
}

TEST_F(SplitScreens, ASendersGroupCommitRefusalsAndGoingBack) {
    auto shake = openShake(10);
    script("hdc.share", {{"code", "0"}, {"nextChk", 500}});
    script("hdc.shareCheck", {{"code", "0"}, {"nextChk", -1}, {"companyInfo", {{{"nick", "friend"}, {"icon", 2}}}}});
    shake->requestGuysShake();
    ASSERT_TRUE(passUntil([&] { return std::dynamic_pointer_cast<ShareShakeGiftViewController>(navigation->topViewController()) != nullptr; }));
    auto split = std::static_pointer_cast<ShareShakeGiftViewController>(navigation->topViewController());
    EXPECT_FALSE(shake->motionManager);
    ASSERT_EQ(split->shareView->friendsSetView->friendsViewInfo.size(), 1u);

    // "-1": send again, but no shaking again.
    script("hdc.shareCommit", {{"code", "-1"}});
    split->pressSendButton();
    ASSERT_TRUE(env.runUntil([&] { return !split->shareView->reShakeButton->isEnabled(); }));
    EXPECT_TRUE(split->shareView->sendButton->isEnabled());
    script("hdc.shareCommit", {{"code", "-2"}});
    split->pressSendButton();
    ASSERT_TRUE(env.runUntil([&] { return !split->shareView->sendButton->isEnabled(); }));
    EXPECT_EQ(calls("hdc.shareCommit"), 2u);

    // Back: the cancel reaches the server and the shake screen is ready again.
    split->actionBack();
    ASSERT_TRUE(env.runUntil([&] { return calls("hdc.shareCancel") == 1; }));
    env.fastForwardBy(1);
    EXPECT_EQ(navigation->topViewController(), shake);
    EXPECT_FALSE(shake->isShake);
    ASSERT_TRUE(shake->motionManager);
    EXPECT_EQ(shake->shakeView->textTipsfir->text(), "摇一摇寻找周围的小伙伴");
}

// The sender's one-time guide lies over the screen's foot: its words stay above the send and
// shake-again buttons, so the picture's rows beside them are the plain dim.
TEST_F(SplitScreens, TheSendersGuideKeepsItsWordsAboveTheButtons) {
    base::UserDefaults::standard()->removeObjectForKey("AppearedFeatureShakeRedShare310");
    auto split = ShareShakeGiftViewController::initWithStyle(0, base::Json::array({{{"nick", "shopper"}}}), 10);
    navigation->pushViewController(split, false);
    env.fastForwardBy(1);
    std::shared_ptr<ZDGuideMaskView> guide;
    for (const auto& view : window->subviews())
        if (auto mask = std::dynamic_pointer_cast<ZDGuideMaskView>(view)) guide = mask;
    ASSERT_TRUE(guide && guide->image());
    ASSERT_TRUE(split->shareView && split->shareView->sendButton);
    const auto& send = *split->shareView->sendButton;
    const double buttonTop = send.convertRectToView(send.bounds(), nullptr).minY();
    const ui::Size size = guide->image()->size();
    const double pictureTop = guide->frame().maxY() - size.height;
    const ui::Bitmap picture = guide->image()->bitmap();
    const double scale = picture.width / size.width;
    const int firstRow = static_cast<int>((buttonTop - pictureTop) * scale);
    ASSERT_GE(firstRow, 0);
    ASSERT_LT(firstRow, picture.height);
    const ui::Rgba dim = picture.pixel(0, firstRow);
    int marked = 0;
    for (int y = firstRow; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) marked += picture.pixel(x, y) == dim ? 0 : 1;
    EXPECT_EQ(marked, 0);
}

TEST_F(SplitScreens, AReceiverWhoLeavesIsPolledNoMore) {
    auto reply = std::make_shared<ZDLogicEngine_ShareGiftReceiveLoopResponse>();
    reply->initWithDictionary({{"data", {{"nextChk", 1000}, {"companyInfo", {{{"nick", "shopper"}}}}, {"parentNick", "sender"}}}});
    auto split = ShareShakeGiftViewController::initWithStyle(1, reply, 121473700, 31230400, 50);
    navigation->pushViewController(split, false);
    script("hdc.begCheck", {{"code", "0"}, {"nextChk", 1000}, {"companyInfo", {{{"nick", "shopper"}}}}});
    ASSERT_TRUE(passUntil([&] { return calls("hdc.begCheck") == 1; }));
    ASSERT_TRUE(passUntil([&] { return split->title() == "红包裂变完成"; }, 1));
    split->pressReShakeButton();
    env.fastForwardBy(10);
    EXPECT_EQ(calls("hdc.begCheck"), 1u);
    EXPECT_EQ(calls("hdc.shareCancel"), 0u);  // the receiving style sends no cancel
}

TEST_F(SplitScreens, TheReceiversResultComesFromTheirOwnUid) {
    auto reply = std::make_shared<ZDLogicEngine_ShareGiftReceiveLoopResponse>();
    reply->initWithDictionary({{"data", {{"nextChk", 500}, {"companyInfo", base::Json::array()}}}});
    auto split = ShareShakeGiftViewController::initWithStyle(1, reply, 1, 1, 1);
    navigation->pushViewController(split, false);
    // Listed as a winner under another uid than the reply's: the losing card.
    script("hdc.begCheck", {{"code", "0"}, {"nextChk", -1}, {"uid", 7}, {"value", "0"},
                            {"companyInfo", {{{"nick", "me"}, {"uid", 8}, {"win", true}, {"value", "3.00"}}}}});
    ASSERT_TRUE(passUntil([&] { return split->shakeResultTips != nullptr; }));
    env.fastForwardBy(ShareShakeGiftViewController::kResultDelay - 1);
    EXPECT_FALSE(split->shakeResultTips->superview());
    env.fastForwardBy(1.5);
    ASSERT_TRUE(split->shakeResultTips->superview());
    EXPECT_EQ(cardLines(*split->shakeResultTips).back(), "这次没中，要振作！@55");
}

}  // namespace
