// The virtual phone's keyboard as a person sees and taps it: drawn over the app where the app is
// told it stands while a field edits, gone when it ends; its keys, tapped through the device
// page's input, type into the field (Chinese and Latin layouts, the numbers page, shift,
// delete, return) and the app under it feels none of those taps.
#include "device/KeyboardPanel.h"

#include <gtest/gtest.h>

#include "device/InputMapper.h"
#include "device/Screen.h"
#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/Keyboard.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextField.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

using Json = base::Json;
using device::KeyboardPanel;

class KeyboardPanelTest : public testing::Test {
protected:
    KeyboardPanelTest() {
        KeyboardPanel::reset();
        window->makeKeyAndVisible();
        window->addSubview(pad);
        pad->addSubview(field);
        // Everything under the keyboard would take a tap.
        pad->addGestureRecognizer(ui::TapGestureRecognizer::create([this](ui::GestureRecognizer&) { ++appTaps; }));
    }
    ~KeyboardPanelTest() override { KeyboardPanel::reset(); }

    std::optional<KeyboardPanel::Key> key(const std::string& label) {
        for (const auto& k : KeyboardPanel::keys())
            if (k.label == label) return k;
        return std::nullopt;
    }
    // A click on the key's middle on the device page (2 pixels a point).
    void tap(const std::string& label) {
        auto k = key(label);
        ASSERT_TRUE(k) << label;
        const double x = k->frame.midX() * 2, y = k->frame.midY() * 2;
        std::string error;
        ASSERT_TRUE(mapper.apply(Json{{"type", "down"}, {"x", x}, {"y", y}}, &error)) << label << error;
        env.fastForwardBy(0.05);
        ASSERT_TRUE(mapper.apply(Json{{"type", "up"}, {"x", x}, {"y", y}}, &error)) << label << error;
        env.fastForwardBy(0.05);
    }
    void edit() {
        ASSERT_TRUE(field->becomeFirstResponder());
        env.fastForwardBy(ui::Keyboard::kAnimationDuration);
        ASSERT_TRUE(ui::Keyboard::isVisible());
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create(ui::Window::screenBounds());
    std::shared_ptr<ui::View> pad = ui::View::create(ui::Window::screenBounds());
    std::shared_ptr<ui::TextField> field = ui::TextField::create({20, 40, 200, 30});
    int appTaps = 0;
    device::InputMapper mapper{2};
};

TEST_F(KeyboardPanelTest, ItStandsWhereTheAppIsToldAndGoesWhenEditingEnds) {
    EXPECT_TRUE(KeyboardPanel::keys().empty());
    const ui::Rect board = ui::Keyboard::shownFrame();
    EXPECT_FALSE(KeyboardPanel::covers(board.center()));

    edit();
    const auto keys = KeyboardPanel::keys();
    ASSERT_FALSE(keys.empty());
    for (const auto& k : keys) EXPECT_TRUE(board.contains(k.frame)) << k.label;
    // Four rows: ten letters on the first, the space bar and return on the last.
    EXPECT_EQ(keys.front().label, "q");
    EXPECT_TRUE(key("p") && key("a") && key("m") && key("⌫") && key("⇧"));
    EXPECT_TRUE(key("空格") && key("换行") && key("，") && key("。") && key("英"));
    // Every point of the keyboard belongs to a key, the gaps to the nearest one.
    EXPECT_EQ(KeyboardPanel::keyAt({board.x() + 1, board.y() + 1})->label, "q");
    EXPECT_EQ(KeyboardPanel::keyAt({board.maxX() - 1, board.maxY() - 1})->label, "换行");

    field->resignFirstResponder();
    env.fastForwardBy(ui::Keyboard::kAnimationDuration);
    EXPECT_FALSE(ui::Keyboard::isVisible());
    EXPECT_TRUE(KeyboardPanel::keys().empty());
    EXPECT_FALSE(KeyboardPanel::keyAt(board.center()));
}

TEST_F(KeyboardPanelTest, TappedKeysTypeIntoTheFieldAndTheAppUnderThemFeelsNothing) {
    edit();
    for (const char* label : {"n", "i", "⇧", "H", "a", "o", "⌫", "o", "，", "空格"}) tap(label);
    EXPECT_EQ(field->text(), "niHao， ");  // shift holds for one letter
    EXPECT_TRUE(key("a") && !key("A"));
    EXPECT_EQ(appTaps, 0);

    // The numbers page has the layout's punctuation; its own key goes back to the letters.
    tap("123");
    ASSERT_TRUE(KeyboardPanel::showsNumbers());
    for (const char* label : {"1", "2", "？", "¥"}) tap(label);
    tap("拼音");
    EXPECT_FALSE(KeyboardPanel::showsNumbers());

    // The Latin layout: Latin letters and punctuation, its other keys named as the phone speaks.
    tap("英");
    EXPECT_EQ(KeyboardPanel::layout(), KeyboardPanel::Layout::Latin);
    EXPECT_TRUE(key("空格") && key("换行") && key("中"));
    EXPECT_FALSE(key("space") || key("return"));
    EXPECT_FALSE(key("，"));
    tap("123");
    for (const char* label : {"?", "$"}) tap(label);
    tap("ABC");
    tap("空格");
    EXPECT_EQ(field->text(), "niHao， 12？¥?$ ");

    // A press that slides off its key types nothing.
    const auto w = *key("w"), e = *key("e");
    ASSERT_TRUE(mapper.apply(Json{{"type", "down"}, {"x", w.frame.midX() * 2}, {"y", w.frame.midY() * 2}}));
    ASSERT_TRUE(mapper.apply(Json{{"type", "move"}, {"x", e.frame.midX() * 2}, {"y", e.frame.midY() * 2}}));
    ASSERT_TRUE(mapper.apply(Json{{"type", "up"}, {"x", e.frame.midX() * 2}, {"y", e.frame.midY() * 2}}));
    EXPECT_EQ(field->text(), "niHao， 12？¥?$ ");

    // Return ends the editing of a field that ends on it, and the keyboard goes.
    field->addTarget(nullptr, [&](ui::Control&, unsigned) { field->resignFirstResponder(); },
                     ui::ControlEventEditingDidEndOnExit);
    tap("换行");
    env.fastForwardBy(ui::Keyboard::kAnimationDuration);
    EXPECT_FALSE(ui::Keyboard::isVisible());
    // A tap where the keyboard stood reaches the app again.
    const ui::Point middle = ui::Keyboard::shownFrame().center();
    ASSERT_TRUE(mapper.apply(Json{{"type", "down"}, {"x", middle.x * 2}, {"y", middle.y * 2}}));
    env.fastForwardBy(0.05);
    ASSERT_TRUE(mapper.apply(Json{{"type", "up"}, {"x", middle.x * 2}, {"y", middle.y * 2}}));
    env.fastForwardBy(0.5);
    EXPECT_EQ(appTaps, 1);
}

TEST_F(KeyboardPanelTest, TheFieldsSettingsNameTheReturnKeyAndPasswordsAndAddressesGetLatin) {
    const struct {
        ui::KeyboardType type;
        bool secure;
        ui::ReturnKeyType returnKey;
        const char* returnLabel;
        const char* space;
        bool switches;  // the layout key is there
    } cases[] = {
        {ui::KeyboardType::Default, false, ui::ReturnKeyType::Send, "发送", "空格", true},
        {ui::KeyboardType::Default, false, ui::ReturnKeyType::Search, "搜索", "空格", true},
        {ui::KeyboardType::Default, true, ui::ReturnKeyType::Done, "完成", "空格", false},
        {ui::KeyboardType::Default, true, ui::ReturnKeyType::Go, "前往", "空格", false},
        {ui::KeyboardType::EmailAddress, false, ui::ReturnKeyType::Done, "完成", "空格", false},
        {ui::KeyboardType::URL, false, ui::ReturnKeyType::Default, "换行", "空格", false},
    };
    for (const auto& c : cases) {
        field->keyboardType = c.type;
        field->setSecureTextEntry(c.secure);
        field->returnKeyType = c.returnKey;
        edit();
        EXPECT_TRUE(key(c.returnLabel)) << c.returnLabel;
        EXPECT_TRUE(key(c.space)) << c.returnLabel;
        EXPECT_EQ(bool(key("英")), c.switches) << c.returnLabel;
        field->resignFirstResponder();
        env.fastForwardBy(ui::Keyboard::kAnimationDuration);
    }
    // The phone's own choice stays: a Latin-only field leaves it Chinese for the next one.
    EXPECT_EQ(KeyboardPanel::layout(), KeyboardPanel::Layout::Chinese);
}

// Number fields get the number pad: digits only, with "+" for phone numbers and "." for
// amounts; its keys type digits and delete, and a text field after it has letters again.
TEST_F(KeyboardPanelTest, NumberFieldsGetTheNumberPad) {
    const struct {
        ui::KeyboardType type;
        const char* extra;  // the key beside the 0, if any
    } cases[] = {
        {ui::KeyboardType::NumberPad, nullptr},
        {ui::KeyboardType::PhonePad, "+"},
        {ui::KeyboardType::DecimalPad, "."},
    };
    for (const auto& c : cases) {
        field->setText("");
        field->keyboardType = c.type;
        edit();
        std::vector<std::string> labels;
        for (const auto& k : KeyboardPanel::keys()) labels.push_back(k.label);
        std::vector<std::string> want{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
        if (c.extra) want.push_back(c.extra);
        want.push_back("0");
        want.push_back("⌫");
        EXPECT_EQ(labels, want) << int(c.type);
        // Every key is inside the keyboard, none over another.
        const auto keys = KeyboardPanel::keys();
        for (size_t i = 0; i < keys.size(); ++i) {
            EXPECT_TRUE(ui::Keyboard::frame().contains(keys[i].frame.origin)) << keys[i].label;
            for (size_t j = i + 1; j < keys.size(); ++j)
                EXPECT_FALSE(keys[i].frame.intersects(keys[j].frame)) << keys[i].label << keys[j].label;
        }
        tap("1");
        tap("3");
        tap("8");
        tap("⌫");
        tap("0");
        EXPECT_EQ(field->text(), "130") << int(c.type);
        EXPECT_EQ(appTaps, 0);
        field->resignFirstResponder();
        env.fastForwardBy(ui::Keyboard::kAnimationDuration);
    }
    field->keyboardType = ui::KeyboardType::Default;
    edit();
    EXPECT_TRUE(key("q"));
    EXPECT_TRUE(key("空格"));
}

// Pixels of the keyboard's grey in its strip along the bottom of the screen.
int keyboardGrey(const ui::Image& screen) {
    const ui::Bitmap pixels = screen.bitmap();
    const ui::Rect board = ui::Keyboard::shownFrame();
    int grey = 0;
    for (int y = int(board.y() * 2) + 2; y < int(board.maxY() * 2); y += 3)
        for (int x = 0; x < int(board.maxX() * 2); x += 3) {
            const ui::Rgba p = pixels.pixel(x, y);
            grey += p.r > 195 && p.r < 225 && p.b > p.r && p.b - p.r < 20 ? 1 : 0;
        }
    return grey;
}

TEST_F(KeyboardPanelTest, TheScreenShowsItOverTheAppOnlyWhileShown) {
    pad->setBackgroundColor(ui::Color::rgba(1, 0.5, 0.5));
    auto before = device::captureScreen(2);
    ASSERT_TRUE(before);
    EXPECT_EQ(keyboardGrey(*before), 0);
    edit();
    auto shown = device::captureScreen(2);
    ASSERT_TRUE(shown);
    EXPECT_GT(keyboardGrey(*shown), 500);
    // Above the keyboard the app is drawn as before.
    EXPECT_EQ(shown->bitmap().pixel(4, 200), before->bitmap().pixel(4, 200));
}

}  // namespace
