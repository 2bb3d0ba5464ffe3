// First responders and the simulated keyboard: who gets the keyboard, the notifications it
// posts with their frames, and moving between fields.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/TouchDriver.h"

namespace {

using inputtest::KeyboardRecorder;
using ui::Keyboard;
using ui::Rect;
using ui::TextField;

using Log = std::vector<std::string>;

// Logs the editing calls of the fields it serves as "<tag>.<call>"; can refuse to end.
struct LoggingDelegate : ui::TextFieldDelegate {
    Log* log = nullptr;
    bool refuseEnd = false;
    std::optional<bool> textFieldShouldEndEditing(TextField& f) override {
        log->push_back(std::to_string(f.tag) + ".shouldEnd");
        return !refuseEnd;
    }
    void textFieldDidBeginEditing(TextField& f) override { log->push_back(std::to_string(f.tag) + ".didBegin"); }
    void textFieldDidEndEditing(TextField& f) override { log->push_back(std::to_string(f.tag) + ".didEnd"); }
};

class FirstResponderTest : public testing::Test {
protected:
    void SetUp() override {
        window = inputtest::visibleWindow();
        delegate->log = &log;
        for (int i = 0; i < 2; ++i) {
            auto field = TextField::create({20, 100.0 + 50 * i, 200, 30});
            field->tag = i + 1;
            field->setDelegate(delegate);
            window->addSubview(field);
            fields.push_back(field);
        }
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<LoggingDelegate> delegate = std::make_shared<LoggingDelegate>();
    std::vector<std::shared_ptr<TextField>> fields;
    Log log;
};

TEST_F(FirstResponderTest, KeyboardShowsWithItsFramesAndHidesAfterTheLastResign) {
    KeyboardRecorder keyboard;
    const Rect shown(0, 568 - 216, 320, 216);
    const Rect below(0, 568, 320, 216);

    ui::TouchDriver(window).tap({100, 115});  // a tap on the first field
    ASSERT_TRUE(fields[0]->isFirstResponder());
    EXPECT_TRUE(fields[0]->isEditing());
    ASSERT_EQ(keyboard.names(), (Log{ui::KeyboardWillChangeFrameNotification, ui::KeyboardWillShowNotification}));
    EXPECT_EQ(keyboard.notes[1].begin, below);
    EXPECT_EQ(keyboard.notes[1].end, shown);
    EXPECT_EQ(keyboard.notes[1].duration, 0.25);
    EXPECT_TRUE(Keyboard::isVisible());

    env.fastForwardBy(0.25);
    ASSERT_EQ(keyboard.names(), (Log{ui::KeyboardWillChangeFrameNotification, ui::KeyboardWillShowNotification,
                                     ui::KeyboardDidChangeFrameNotification, ui::KeyboardDidShowNotification}));
    EXPECT_EQ(keyboard.notes[3].end, shown);

    keyboard.notes.clear();
    EXPECT_TRUE(fields[0]->resignFirstResponder());
    EXPECT_FALSE(fields[0]->isEditing());
    EXPECT_TRUE(keyboard.notes.empty()) << "the keyboard hides at the end of the run-loop turn";
    env.runUntilIdle();
    ASSERT_EQ(keyboard.names(), (Log{ui::KeyboardWillChangeFrameNotification, ui::KeyboardWillHideNotification}));
    EXPECT_EQ(keyboard.notes[1].begin, shown);
    EXPECT_EQ(keyboard.notes[1].end, below);
    EXPECT_FALSE(Keyboard::isVisible());
    env.fastForwardBy(0.25);
    ASSERT_FALSE(keyboard.notes.empty());
    EXPECT_EQ(keyboard.names().back(), ui::KeyboardDidHideNotification);
    EXPECT_EQ(Keyboard::typeText("x"), false) << "nothing to type into";
}

TEST_F(FirstResponderTest, MovingBetweenFieldsKeepsTheKeyboardUp) {
    ASSERT_TRUE(fields[0]->becomeFirstResponder());
    env.fastForwardBy(1);
    KeyboardRecorder keyboard;
    log.clear();

    ASSERT_TRUE(fields[1]->becomeFirstResponder());
    env.fastForwardBy(1);
    EXPECT_TRUE(keyboard.notes.empty());
    EXPECT_EQ(log, (Log{"1.shouldEnd", "1.didEnd", "2.didBegin"}));
    EXPECT_FALSE(fields[0]->isFirstResponder());
    EXPECT_EQ(ui::Responder::firstResponderOfWindow(window.get()), fields[1]);

    Keyboard::typeText("ok");
    EXPECT_EQ(fields[1]->text(), "ok");
    EXPECT_EQ(fields[0]->text(), "");
}

TEST_F(FirstResponderTest, RefusalToEndKeepsTheStatusUnlessForced) {
    ASSERT_TRUE(fields[0]->becomeFirstResponder());
    delegate->refuseEnd = true;
    EXPECT_FALSE(fields[1]->becomeFirstResponder());
    EXPECT_TRUE(fields[0]->isFirstResponder());
    EXPECT_FALSE(window->endEditing(false));
    EXPECT_TRUE(fields[0]->isEditing());

    log.clear();
    EXPECT_TRUE(window->endEditing(true));
    EXPECT_EQ(log, (Log{"1.didEnd"})) << "a forced end does not ask";
    EXPECT_EQ(ui::Responder::firstResponderOfWindow(window.get()), nullptr);
}

TEST_F(FirstResponderTest, LeavingTheWindowEndsEditingAndHidesTheKeyboard) {
    ASSERT_TRUE(fields[0]->becomeFirstResponder());
    delegate->refuseEnd = true;
    fields[0]->removeFromSuperview();
    EXPECT_FALSE(fields[0]->isEditing());
    EXPECT_FALSE(fields[0]->becomeFirstResponder()) << "no window, no first responder";
    env.runUntilIdle();
    EXPECT_FALSE(Keyboard::isVisible());
}

TEST_F(FirstResponderTest, DisabledFieldsAndReadOnlyTextViewsDoNotTakeTheKeyboard) {
    fields[0]->setEnabled(false);
    ui::TouchDriver(window).tap({100, 115});
    EXPECT_FALSE(fields[0]->isFirstResponder());

    auto textView = ui::TextView::create({0, 300, 320, 100});
    window->addSubview(textView);
    textView->setEditable(false);
    EXPECT_FALSE(textView->becomeFirstResponder());
    textView->setEditable(true);
    EXPECT_TRUE(textView->becomeFirstResponder());
    EXPECT_TRUE(Keyboard::isVisible());
}

TEST(KeyboardUserInfo, FramesTravelAsRectObjects) {
    base::Json info = {{ui::KeyboardFrameEndUserInfoKey, ui::jsonFromRect({0, 352.5, 320, 216})}};
    EXPECT_EQ(ui::keyboardFrameFromUserInfo(info), Rect(0, 352.5, 320, 216));
    EXPECT_EQ(ui::keyboardFrameFromUserInfo(info, ui::KeyboardFrameBeginUserInfoKey), Rect());
    EXPECT_EQ(ui::keyboardFrameFromUserInfo(nullptr), Rect());
    EXPECT_EQ(ui::rectFromJson(base::Json{{"x", 1}, {"y", 2}}), std::nullopt);
}

}  // namespace
