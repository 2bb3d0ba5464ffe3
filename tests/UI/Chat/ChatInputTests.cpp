// The chat input bar: its modes and how it moves over the keyboard and the boards, the field
// growing to three lines, sending, emoticon codes added and deleted whole, the emoticon board's
// pages and taps, and press-to-talk through the recorder with its overlay and time limits.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDImage.h"
#include "SDK/Messenger/Kit/AudioRecordManager.h"
#include "SDK/Messenger/Kit/KVAudioRecorder.h"
#include "UI/Chat/RidoIMEmoticonView.h"
#include "UI/Chat/RidoIMInputView.h"
#include "UI/Kit/EmoticonFactory.h"
#include "UI/Kit/ZDViewController.h"
#include "base/NotificationCenter.h"
#include "base/Bundle.h"
#include "support/Golden.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/ProgressHUD.h"
#include "ui/Snapshot.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

// The chat screen as the bar sees it.
class Screen : public ZDViewController, public RidoIMInputViewDelegate {
public:
    void inputViewDidEndInput(RidoIMInputView&, const std::string& text) override { texts.push_back(text); }
    bool inputViewDidEndTalk(RidoIMInputView&, const base::Data& amr, const base::Data&, double duration) override {
        talks.push_back({amr.size(), duration});
        return true;
    }
    void inputViewWillExpand(RidoIMInputView&, double height) override { layout.push_back("expand " + fmt(height)); }
    void inputViewWillUnexpand(RidoIMInputView&, double top) override { layout.push_back("unexpand " + fmt(top)); }
    void inputViewWillChangeHeight(RidoIMInputView&, double d) override { heightChanges.push_back(d); }
    static std::string fmt(double v) { return std::to_string(static_cast<int>(v)); }

    std::vector<std::string> texts;
    std::vector<std::pair<size_t, double>> talks;
    std::vector<std::string> layout;
    std::vector<double> heightChanges;
};

class ChatInputTest : public testing::Test {
protected:
    void SetUp() override {
        EmoticonFactory::shareInstance()->loadResources();
        window->makeKeyAndVisible();
        window->setRootViewController(screen);
        root = screen->view();
        ASSERT_EQ(root->bounds().size.height, 480);
        bar->delegate = screen;
        bar->attachParentView(root);
        bar->addKeyboardNotification();
        env.runUntilIdle();
    }
    void tap(const std::shared_ptr<ui::Button>& button) {
        button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        env.fastForwardBy(0.5);
    }
    double barTop() const { return bar->frame().origin.y; }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create({0, 0, 320, 480});
    std::shared_ptr<Screen> screen = ZDViewController::create<Screen>();
    std::shared_ptr<ui::View> root;
    std::shared_ptr<RidoIMInputView> bar = RidoIMInputView::create({0, 480 - 44, 320, 44});
};

TEST_F(ChatInputTest, BoardsAndKeyboardMoveTheBarAndSwitchModes) {
    EXPECT_EQ(bar->inputTextView()->frame(), ui::Rect(78, 6, 202, 34));
    EXPECT_TRUE(bar->talkBtn()->isHidden());

    tap(bar->toggleBtn());  // the emoticon board comes up
    EXPECT_EQ(bar->inputMode(), RidoIMInputView::kInputModeEmoticon);
    EXPECT_TRUE(bar->isInputExpanded());
    ASSERT_TRUE(bar->emoticonView());
    EXPECT_EQ(bar->emoticonView()->frame().origin.y, 480 - 216);
    EXPECT_EQ(barTop(), 480 - 216 - 44);
    EXPECT_EQ(screen->layout, std::vector<std::string>{"expand 216"});

    // A keyboard going away while a board replaces it leaves the bar where it is.
    base::NotificationCenter::defaultCenter().postNotificationName(ui::KeyboardWillHideNotification, nullptr,
                                                                   base::Json::object());
    env.fastForwardBy(0.5);
    EXPECT_EQ(barTop(), 480 - 216 - 44);

    tap(bar->picBtn());  // board to panel
    EXPECT_EQ(bar->inputMode(), RidoIMInputView::kInputModeAccessory);
    EXPECT_FALSE(bar->emoticonView()->superview());
    ASSERT_TRUE(bar->accessoryView());
    EXPECT_EQ(bar->accessoryView()->frame().origin.y, 480 - 216);
    EXPECT_EQ(barTop(), 480 - 216 - 44);

    tap(bar->toggleBtn());  // panel to board
    EXPECT_EQ(bar->inputMode(), RidoIMInputView::kInputModeEmoticon);
    EXPECT_FALSE(bar->accessoryView()->superview());

    bar->tryDeactive();
    env.fastForwardBy(0.5);
    EXPECT_EQ(bar->inputMode(), RidoIMInputView::kInputModeText);
    EXPECT_FALSE(bar->isInputExpanded());
    EXPECT_EQ(bar->emoticonView()->frame().origin.y, 480);
    EXPECT_EQ(barTop(), 480 - 44);
    EXPECT_EQ(screen->layout.back(), "unexpand 436");

    tap(bar->toggleBtn2());  // talk
    EXPECT_EQ(bar->inputMode(), RidoIMInputView::kInputModeTalk);
    EXPECT_FALSE(bar->talkBtn()->isHidden());
    tap(bar->toggleBtn());  // talk is left for the board
    EXPECT_EQ(bar->inputMode(), RidoIMInputView::kInputModeEmoticon);
    EXPECT_TRUE(bar->talkBtn()->isHidden());

    // From the board back to the keyboard: the bar sits on the keyboard.
    tap(bar->toggleBtn());
    EXPECT_EQ(bar->inputMode(), RidoIMInputView::kInputModeText);
    ASSERT_TRUE(ui::Keyboard::isVisible());
    EXPECT_TRUE(bar->isInputExpanded());
    EXPECT_EQ(barTop(), 480 - 44 - ui::Keyboard::shownFrame().size.height);

    bar->tryDeactive();  // the keyboard goes down, and the bar with it
    env.fastForwardBy(0.5);
    EXPECT_FALSE(ui::Keyboard::isVisible());
    EXPECT_EQ(barTop(), 480 - 44);
}

// A switch shows its close (or keyboard) picture only while its panel is up: tapped again, the
// keyboard takes the panel's place and the switch shows its own picture again.
TEST_F(ChatInputTest, ASwitchsPictureGoesBackWhenTheKeyboardTakesItsPanelsPlace) {
    const auto picture = [](const std::shared_ptr<ui::Button>& button) {
        auto image = button->imageForState(ui::ControlStateNormal);
        return image ? ZDImage::imageName(*image) : std::string();
    };
    const struct {
        std::shared_ptr<ui::Button> button;
        const char* open;
        const char* closed;
    } switches[] = {{bar->picBtn(), "darev_icon_dodered_addapp_shut_nor", "darev_icon_dodered_addapp_nor"},
                    {bar->toggleBtn(), "darev_icon_dodered_keyboard_nor", "darev_icon_dodered_emotion_nor"}};
    for (const auto& c : switches) {
        SCOPED_TRACE(c.closed);
        tap(c.button);
        EXPECT_EQ(picture(c.button), c.open);
        tap(c.button);
        ASSERT_TRUE(ui::Keyboard::isVisible());
        EXPECT_EQ(bar->inputMode(), RidoIMInputView::kInputModeText);
        EXPECT_EQ(picture(c.button), c.closed);
        bar->tryDeactive();
        env.fastForwardBy(0.5);
        EXPECT_EQ(picture(c.button), c.closed);
    }
}

TEST_F(ChatInputTest, TheFieldGrowsToThreeLinesAndBack) {
    const ui::Rect box = bar->inputBackView()->frame();
    ASSERT_EQ(box, ui::Rect(77, 6, 203, 32));
    bar->inputTextView()->setText(std::string(200, 'w'));
    EXPECT_EQ(bar->inputTextView()->frame().size.height, 70);
    EXPECT_EQ(barTop(), 480 - 44 - 36);
    EXPECT_EQ(bar->frame().size.height, 80);
    EXPECT_EQ(bar->inputBackView()->frame().origin.y, 5);
    EXPECT_EQ(bar->inputBackView()->frame().size.height, 32 + 36 + 4);
    double total = 0;
    for (double d : screen->heightChanges) total += d;
    EXPECT_EQ(total, -36);

    bar->inputTextView()->setText("w");
    EXPECT_EQ(bar->inputTextView()->frame().size.height, 34);
    EXPECT_EQ(barTop(), 480 - 44);
    EXPECT_EQ(bar->inputBackView()->frame(), box);
}

TEST_F(ChatInputTest, ReturnAndTheBoardsSendButtonSendTheTextAndClearIt) {
    bar->inputTextView()->becomeFirstResponder();
    env.fastForwardBy(0.5);
    ASSERT_TRUE(ui::Keyboard::typeText("hello"));
    ASSERT_TRUE(ui::Keyboard::pressReturn());
    EXPECT_EQ(screen->texts, std::vector<std::string>{"hello"});
    EXPECT_EQ(bar->inputTextView()->text(), "");
    ASSERT_TRUE(ui::Keyboard::pressReturn());  // nothing to send
    EXPECT_EQ(screen->texts.size(), 1u);

    tap(bar->toggleBtn());
    bar->onSelectEmoticon("/:D");
    ASSERT_TRUE(bar->emoticonView()->sendBtn());
    EXPECT_FALSE(bar->emoticonView()->sendBtn()->isHidden());
    tap(bar->emoticonView()->sendBtn());
    EXPECT_EQ(screen->texts, (std::vector<std::string>{"hello", "/:D"}));
    EXPECT_EQ(bar->inputTextView()->text(), "");
}

TEST_F(ChatInputTest, DeleteTakesAWholeEmoticonCodeOnlyWhenItEndsTheText) {
    bar->inputTextView()->setText("ok");
    bar->onSelectEmoticon("/:heart");
    EXPECT_EQ(bar->inputTextView()->text(), "ok/:heart");
    bar->onDeleteEmoticon();
    EXPECT_EQ(bar->inputTextView()->text(), "ok");

    bar->onSelectEmoticon("/:heart");
    bar->inputTextView()->setText(bar->inputTextView()->text() + "x");  // typed after the code
    bar->onDeleteEmoticon();
    EXPECT_EQ(bar->inputTextView()->text(), "ok/:heart") << "only the typed letter";
    bar->onDeleteEmoticon();
    EXPECT_EQ(bar->inputTextView()->text(), "ok") << "the code ends the text again: it goes whole";

    // A code whose end was typed over is no longer whole: one character goes.
    bar->onSelectEmoticon("/:D");
    bar->inputTextView()->setText("ok/:");
    bar->onDeleteEmoticon();
    EXPECT_EQ(bar->inputTextView()->text(), "ok/");
    bar->inputTextView()->setText("");
    bar->onDeleteEmoticon();  // nothing to delete
    EXPECT_EQ(bar->inputTextView()->text(), "");
}

TEST(EmoticonBoardTapTest, PagesAndTapsMapToCodesOrNothing) {
    EXPECT_EQ(RidoIMEmoticonView::pagesForCount(41), 3);
    EXPECT_EQ(RidoIMEmoticonView::pagesForCount(40), 3);
    EXPECT_EQ(RidoIMEmoticonView::pagesForCount(6), 1);
    using Target = RidoIMEmoticonView::TapTarget;
    struct Case { ui::Point at; size_t count; std::optional<Target> expected; };
    for (const Case& c : {
             Case{{330, 60}, 41, Target{false, 27}},   // page 1, column 0, row 1
             Case{{20, 20}, 41, Target{false, 0}},
             Case{{9 + 6 * 45 + 10, 2 * 47 + 20}, 41, Target{true, 0}},  // the delete key
             Case{{640 + 9 + 45 + 5, 20}, 41, std::nullopt},  // page 2 holds only emoticon 40
             Case{{640 + 20, 20}, 41, Target{false, 40}},
             Case{{640 + 20, 20}, 40, std::nullopt},  // the third page holds only its delete key
             Case{{318, 20}, 41, std::nullopt},       // right of the seventh column
             Case{{100, 150}, 41, std::nullopt},      // below the third row
             Case{{-5, -5}, 41, Target{false, 0}},
         }) {
        EXPECT_EQ(RidoIMEmoticonView::tapTarget(c.at, c.count), c.expected) << c.at.x << "," << c.at.y << " of " << c.count;
    }
}

class BoardDelegate : public RidoIMEmoticonViewDelegate {
public:
    void onSelectEmoticon(const std::string& code) override { picked.push_back(code); }
    void onDeleteEmoticon() override { picked.push_back("<del>"); }
    std::vector<std::string> picked;
};

TEST_F(ChatInputTest, TheBoardPagesThroughTheTableAndTapsPickItsCodes) {
    tap(bar->toggleBtn());
    auto board = bar->emoticonView();
    ASSERT_TRUE(board);
    ASSERT_TRUE(env.runUntil([&] { return board->emoticonsView()->image() != nullptr; }));
    const auto codes = EmoticonFactory::shareInstance()->getAllEmoticonCodeSymbol();
    // The package's set fills more than two pages, the last one in part.
    ASSERT_GT(codes.size(), 2u * RidoIMEmoticonView::kPerPage);
    ASSERT_LT(codes.size(), 3u * RidoIMEmoticonView::kPerPage - 1);
    EXPECT_EQ(board->emoticonCount(), static_cast<int>(codes.size()));
    EXPECT_EQ(board->scrollView()->contentSize(), ui::Size(320.0 * 3, 146));
    EXPECT_EQ(board->emoticonsView()->frame(), ui::Rect(0, 0, 320.0 * 3, 146));
    const auto& dots = board->pageControl();
    EXPECT_FALSE(dots->isHidden());
    EXPECT_EQ(dots->dumpText(), "1/3");
    EXPECT_EQ(dots->center(), ui::Point(160, 216 - 62));

    // Real taps on the strip reach the bar: the second emoticon, then the delete key.
    ui::TouchDriver touches(window);
    // The window point of a place of the page shown.
    auto place = [&](int column, int row) {
        const double page = board->scrollView()->contentOffset().x;
        return board->emoticonsView()->convertPointToView({page + 9 + column * 45 + 10, row * 47 + 20.0}, nullptr);
    };
    auto tapAt = [&](ui::Point p) {
        touches.tap(p);
        env.fastForwardBy(0.5);
    };
    tapAt(place(1, 0));
    EXPECT_EQ(bar->inputTextView()->text(), codes[1]);
    tapAt(place(6, 2));
    EXPECT_EQ(bar->inputTextView()->text(), "");

    // A swipe to the left turns one page: its dots follow, and its faces are picked by their
    // own codes, the delete key on it still deletes.
    const double boardTop = board->convertPointToView({0, 0}, nullptr).y;
    // Swipes left and lets the board settle on page `page` (counted from 0).
    auto swipeLeftTo = [&](int page) {
        touches.swipe({260, boardTop + 70}, {60, boardTop + 70});
        env.fastForwardBy(2);  // the swipe's touches, then the paging animation
        auto scroll = board->scrollView();
        ASSERT_FALSE(scroll->isDragging() || scroll->isDecelerating());
        ASSERT_EQ(scroll->contentOffset().x, 320.0 * page);
    };
    swipeLeftTo(1);
    EXPECT_EQ(dots->dumpText(), "2/3");
    tapAt(place(2, 0));
    EXPECT_EQ(bar->inputTextView()->text(), codes[22]);
    tapAt(place(3, 1));
    EXPECT_EQ(bar->inputTextView()->text(), codes[22] + codes[30]);
    tapAt(place(6, 2));
    EXPECT_EQ(bar->inputTextView()->text(), codes[22]) << "the last code goes whole";
    auto image = ui::snapshotView(*root, 2);
    ASSERT_TRUE(image);
    test::expectMatchesGolden(*image, __FILE__, "emoticon_board_page2", 8);

    // The last page: its last face, and an empty place that picks nothing; no page beyond it.
    swipeLeftTo(2);
    EXPECT_EQ(dots->dumpText(), "3/3");
    const int last = static_cast<int>(codes.size()) - 1 - 2 * RidoIMEmoticonView::kPerPage;
    tapAt(place(last % 7, last / 7));
    EXPECT_EQ(bar->inputTextView()->text(), codes[22] + codes.back());
    tapAt(place(5, 2));
    EXPECT_EQ(bar->inputTextView()->text(), codes[22] + codes.back());
    swipeLeftTo(2);
    EXPECT_EQ(dots->dumpText(), "3/3");
}

// --- press to talk --------------------------------------------------------------------------

class TalkTest : public ChatInputTest {
protected:
    void SetUp() override {
        ChatInputTest::SetUp();
        tap(bar->toggleBtn2());
        ASSERT_FALSE(bar->talkBtn()->isHidden());
    }
    void press() {
        bar->talkBtn()->sendActionsForControlEvents(ui::ControlEventTouchDown);
        ASSERT_TRUE(env.runUntil([&] { return bar->isRecordTimerRunning(); }));
    }
    bool overlayShown() const { return bar->recordingHUD() && bar->recordingHUD()->superview() == root; }
};

TEST_F(TalkTest, HoldAndReleaseSendsTheRecording) {
    press();
    EXPECT_TRUE(overlayShown());
    EXPECT_EQ(bar->recordingHUD()->labelText(), base::Bundle::localizedString("PZ_SPEAK"));
    EXPECT_EQ(bar->talkBtn()->titleForState(ui::ControlStateNormal), base::Bundle::localizedString("PZ_RELAESE_SPEAK"));
    auto image = ui::snapshotView(*root, 2);
    ASSERT_TRUE(image);
    test::expectMatchesGolden(*image, __FILE__, "recording_overlay", 8);

    env.fastForwardBy(2.1);
    bar->talkBtn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_TRUE(env.runUntil([&] { return !screen->talks.empty(); }));
    EXPECT_GT(screen->talks[0].first, 6u) << "AMR data";
    EXPECT_NEAR(screen->talks[0].second, 2, 0.3);
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(bar->talkBtn()->titleForState(ui::ControlStateNormal), base::Bundle::localizedString("PZ_PUSH_SPEAK"));
    EXPECT_FALSE(messenger::AudioRecordManager::shareAudioRecordManager()->delegate());
}

TEST_F(TalkTest, DraggingOffTheButtonEndsAndSends) {
    press();
    env.fastForwardBy(1.5);
    bar->talkBtn()->sendActionsForControlEvents(ui::ControlEventTouchDragExit);
    ASSERT_TRUE(env.runUntil([&] { return !screen->talks.empty(); }));
    EXPECT_FALSE(overlayShown());
}

TEST_F(TalkTest, SixtySecondsEndAndSendWithoutARelease) {
    press();
    env.fastForwardBy(60.5);
    ASSERT_TRUE(env.runUntil([&] { return !screen->talks.empty(); }));
    EXPECT_NEAR(screen->talks[0].second, 60, 0.5);
    EXPECT_FALSE(overlayShown());
    EXPECT_FALSE(bar->isRecordTimerRunning());
    EXPECT_EQ(bar->talkBtn()->titleForState(ui::ControlStateNormal), base::Bundle::localizedString("PZ_PUSH_SPEAK"));
}

TEST_F(TalkTest, TooShortShowsANoticeForASecondAndAHalfAndSendsNothing) {
    press();
    env.fastForwardBy(0.5);
    bar->talkBtn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_TRUE(env.runUntil([&] { return bar->tooShortHUD() != nullptr; }));
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(bar->tooShortHUD()->labelText(), base::Bundle::localizedString("PZ_SPEAK_TOO_SHORT"));
    auto notice = bar->tooShortHUD();
    env.fastForwardBy(1.0);
    EXPECT_EQ(notice->superview(), root);
    env.fastForwardBy(1.0);
    EXPECT_FALSE(notice->superview()) << "gone after 1.5 s";
    EXPECT_TRUE(screen->talks.empty());
}

// The overlay appeared but the recorder had not confirmed the start when the finger lifted:
// the recording is cancelled and the overlay must not stay.
TEST_F(TalkTest, AReleaseBeforeTheStartIsConfirmedRemovesTheOverlay) {
    auto recorder = messenger::AudioRecordManager::shareKVAudioRecorder();
    bar->talkBtn()->sendActionsForControlEvents(ui::ControlEventTouchDown);
    bar->recorderOperationWillExecute(*recorder, messenger::kRecordOperationStart);
    ASSERT_TRUE(overlayShown());
    bar->talkBtn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_FALSE(overlayShown());
    env.fastForwardBy(2);
    EXPECT_FALSE(overlayShown());
    EXPECT_FALSE(bar->isRecordTimerRunning());
    EXPECT_TRUE(screen->talks.empty());
    EXPECT_FALSE(messenger::AudioRecordManager::isRecordProcessing()) << "the recording was cancelled";
}

}  // namespace
