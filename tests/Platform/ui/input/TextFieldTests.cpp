// Text fields: typing through the delegate's veto, events and notifications of a change,
// secure entry, the return key and the clear button; and a text view's typing.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "base/Utf16.h"
#include "ui/Button.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/TouchDriver.h"

namespace {

using ui::Keyboard;
using ui::TextField;
using ui::TextRange;

using Log = std::vector<std::string>;

std::string describeRange(TextRange r) {
    return "{" + std::to_string(r.location) + "," + std::to_string(r.length) + "}";
}

// Limits the text to `maxLength` UTF-16 units, or refuses everything; logs each question.
struct LimitDelegate : ui::TextFieldDelegate {
    size_t maxLength = 100;
    bool refuseAll = false;
    std::optional<bool> answerReturn;
    bool resignOnReturn = false;
    Log asked;
    std::optional<bool> textFieldShouldChangeCharactersInRange(TextField& f, TextRange range,
                                                               const std::string& replacement) override {
        asked.push_back(describeRange(range) + replacement);
        if (refuseAll)
            return false;
        size_t newLength = base::utf16Length(f.text()) - range.length + base::utf16Length(replacement);
        return newLength <= maxLength;
    }
    std::optional<bool> textFieldShouldReturn(TextField& f) override {
        asked.push_back("return");
        if (resignOnReturn)
            f.resignFirstResponder();
        return answerReturn;
    }
};

class TextFieldTest : public testing::Test {
protected:
    void SetUp() override {
        window = inputtest::visibleWindow();
        field = TextField::create({20, 100, 200, 30});
        field->setDelegate(delegate);
        window->addSubview(field);
        field->addTarget(nullptr, [this](ui::Control&, unsigned events) {
            if (events & ui::ControlEventEditingChanged)
                events_.push_back("changed");
            if (events & ui::ControlEventEditingDidEndOnExit)
                events_.push_back("endOnExit");
        }, ui::ControlEventAllEditingEvents);
        token = base::NotificationCenter::defaultCenter().addObserverForName(
            ui::TextFieldTextDidChangeNotification, nullptr, [this](const base::Notification& n) {
                if (n.object.get() == field.get())
                    ++changeNotifications;
            });
    }
    void TearDown() override { base::NotificationCenter::defaultCenter().removeObserver(token); }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<TextField> field;
    std::shared_ptr<LimitDelegate> delegate = std::make_shared<LimitDelegate>();
    Log events_;
    int changeNotifications = 0;
    base::NotificationCenter::Token token = 0;
};

TEST_F(TextFieldTest, DelegateDecidesEachChange) {
    enum class Action { Type, Paste, Delete };
    struct Case {
        const char* name;
        std::string initial;
        std::optional<TextRange> selection;  // unset: the caret at the end
        Action action;
        std::string input;
        size_t maxLength;
        bool refuseAll;
        std::string expected;
        Log asked;
    };
    const std::vector<Case> cases = {
        {"typing stops at the limit", "", {}, Action::Type, "1234567", 5, false, "12345",
         {"{0,0}1", "{1,0}2", "{2,0}3", "{3,0}4", "{4,0}5", "{5,0}6", "{5,0}7"}},
        {"a refusal keeps the text", "abc", {}, Action::Type, "d", 100, true, "abc", {"{3,0}d"}},
        {"a paste over the limit is refused whole", "12", {}, Action::Paste, "34567", 5, false, "12", {"{2,0}34567"}},
        {"typing replaces the selection", "1234", TextRange{1, 2}, Action::Type, "9", 100, false, "194", {"{1,2}9"}},
        {"ranges count UTF-16 units", "中文", TextRange{1, 0}, Action::Type, "x", 100, false, "中x文", {"{1,0}x"}},
        {"delete takes a whole surrogate pair", "a\xF0\x9F\x98\x80", {}, Action::Delete, "", 100, false, "a", {"{1,2}"}},
        {"delete at the start asks nothing", "ab", TextRange{0, 0}, Action::Delete, "", 100, false, "ab", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        field->resignFirstResponder();
        field->setText(c.initial);
        delegate->maxLength = c.maxLength;
        delegate->refuseAll = c.refuseAll;
        delegate->asked.clear();
        events_.clear();
        changeNotifications = 0;
        ASSERT_TRUE(field->becomeFirstResponder());
        if (c.selection)
            field->setSelectedRange(*c.selection);
        switch (c.action) {
        case Action::Type: Keyboard::typeText(c.input); break;
        case Action::Paste: field->insertText(c.input); break;
        case Action::Delete: Keyboard::deleteBackward(); break;
        }
        EXPECT_EQ(field->text(), c.expected);
        EXPECT_EQ(delegate->asked, c.asked);
        // Every change that happened, and only those, was reported.
        auto changes = static_cast<size_t>(std::count(events_.begin(), events_.end(), "changed"));
        EXPECT_EQ(static_cast<int>(changes), changeNotifications);
        EXPECT_EQ(changes == 0, field->text() == c.initial);
    }
}

TEST_F(TextFieldTest, SecureEntryNeverShowsTheSecret) {
    field->setSecureTextEntry(true);
    field->setPlaceholder("Password");
    EXPECT_NE(window->describe().find("\"Password\""), std::string::npos) << "an empty field shows its placeholder";
    ASSERT_TRUE(field->becomeFirstResponder());
    Keyboard::typeText("s3cr\xC3\xA9t");
    EXPECT_EQ(field->text(), "s3cr\xC3\xA9t");
    std::string dump = window->describe();
    EXPECT_EQ(dump.find("s3cr"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\""), std::string::npos)
        << "one bullet per character: " << dump;
    field->setSecureTextEntry(false);
    EXPECT_NE(window->describe().find("s3cr"), std::string::npos);
}

TEST_F(TextFieldTest, ReturnKeyAsksTheDelegate) {
    ASSERT_TRUE(field->becomeFirstResponder());
    Keyboard::typeText("ab");
    events_.clear();

    delegate->answerReturn = false;
    Keyboard::pressReturn();
    EXPECT_EQ(events_, Log{});
    EXPECT_EQ(field->text(), "ab") << "return types no line break";

    // Without a target for end-on-exit the field keeps the keyboard; with one it gives it up.
    field->removeTarget(nullptr, ui::ControlEventEditingDidEndOnExit);
    delegate->answerReturn = true;
    Keyboard::pressReturn();
    EXPECT_TRUE(field->isEditing());

    auto target = std::make_shared<int>(0);
    field->addTarget(target, [this](ui::Control&, unsigned) { events_.push_back("endOnExit"); },
                     ui::ControlEventEditingDidEndOnExit);
    Keyboard::pressReturn();
    ASSERT_FALSE(events_.empty());
    EXPECT_EQ(events_.front(), "endOnExit");
    EXPECT_FALSE(field->isEditing());

    ASSERT_TRUE(field->becomeFirstResponder());
    field->removeTarget(target.get());
    delegate->resignOnReturn = true;
    Keyboard::pressReturn();
    EXPECT_FALSE(field->isEditing());
    env.runUntilIdle();
    EXPECT_FALSE(Keyboard::isVisible());
    EXPECT_EQ(std::count(delegate->asked.begin(), delegate->asked.end(), "return"), 4);
}

TEST_F(TextFieldTest, ClearButtonShowsWhileEditingWithTextAndClears) {
    field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    field->setText("hello");
    EXPECT_TRUE(field->clearButton()->isHidden());
    ASSERT_TRUE(field->becomeFirstResponder());
    ASSERT_FALSE(field->clearButton()->isHidden());
    window->layoutIfNeeded();
    field->layoutIfNeeded();
    ui::Rect button = field->clearButton()->convertRectToView(field->clearButton()->bounds(), nullptr);
    ui::TouchDriver(window).tap(button.center());
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(events_, Log{"changed"});
    EXPECT_EQ(changeNotifications, 1);
    EXPECT_TRUE(field->clearButton()->isHidden()) << "no text, no clear button";
}

// A text view grows its content with its text and reports typed changes.
struct TextViewLog : ui::TextViewDelegate {
    Log calls;
    std::optional<bool> textViewShouldChangeTextInRange(ui::TextView&, TextRange range, const std::string& text) override {
        calls.push_back("should" + describeRange(range) + (text == "\n" ? "\\n" : text));
        return text != "!";
    }
    void textViewDidChange(ui::TextView& v) override { calls.push_back("didChange:" + v.text()); }
};

TEST_F(TextFieldTest, TextViewTypesLinesAndGrowsItsContent) {
    auto textView = ui::TextView::create({0, 200, 320, 60});
    auto log = std::make_shared<TextViewLog>();
    textView->setDelegate(log);
    window->addSubview(textView);
    double emptyHeight = textView->contentSize().height;

    ui::TouchDriver(window).tap({100, 230});
    ASSERT_TRUE(textView->isEditing());
    Keyboard::typeText("a!");
    Keyboard::pressReturn();
    EXPECT_EQ(log->calls, (Log{"should{0,0}a", "didChange:a", "should{1,0}!", "should{1,0}\\n", "didChange:a\n"}));
    for (int i = 0; i < 5; ++i)
        Keyboard::typeText("line\n");
    EXPECT_GT(textView->contentSize().height, emptyHeight * 3);
    EXPECT_GT(textView->contentOffset().y, 0) << "the caret was scrolled into view";
    EXPECT_EQ(textView->selectedRange(), (TextRange{base::utf16Length(textView->text()), 0}));
}

// A placeholder wider than the field ends at a whole character with "…", never cut through a
// glyph; one that fits is drawn whole.
TEST_F(TextFieldTest, LongPlaceholderEndsAtAWholeCharacterWithAnEllipsis) {
    struct Case {
        std::string placeholder;
        bool truncated;
    };
    const Case cases[] = {
        {"在青瓷坊 升级版 釉下彩马克杯中搜索", true},
        {"在😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀中搜索", true},  // pairs of UTF-16 units
        {"在周末清仓中搜索", false},
    };
    for (const auto& c : cases) {
        auto field = TextField::create({0, 0, 150, 32});
        field->setPlaceholder(c.placeholder);
        const auto layout = field->placeholderLayout();
        const double width = field->placeholderRectForBounds(field->bounds()).width();
        ASSERT_EQ(layout.lines().size(), 1u) << c.placeholder;
        const auto& runs = layout.lines()[0].runs;
        ASSERT_FALSE(runs.empty()) << c.placeholder;
        EXPECT_EQ(layout.isTruncated(), c.truncated) << c.placeholder;
        EXPECT_EQ(runs.back().isEllipsis, c.truncated) << c.placeholder;
        EXPECT_LE(layout.size().width, width) << c.placeholder;
        size_t kept = 0;
        for (const auto& run : runs)
            if (!run.isEllipsis) kept = std::max(kept, run.range.location + run.range.length);
        // The kept characters are a prefix whose end is a character boundary of the text.
        const std::string prefix = base::utf16Substring(c.placeholder, 0, kept);
        EXPECT_EQ(c.placeholder.compare(0, prefix.size(), prefix), 0) << c.placeholder;
        EXPECT_EQ(base::utf16Length(prefix), kept) << c.placeholder << " cut inside a character";
        if (!c.truncated) {
            EXPECT_EQ(prefix, c.placeholder);
        }
    }
}

}  // namespace
