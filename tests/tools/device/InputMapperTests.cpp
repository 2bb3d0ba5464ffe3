// The device page's input as the phone's touches, scrolls and keys.
#include "device/InputMapper.h"

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/ScrollView.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextField.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

using Json = base::Json;

Json at(const char* type, double x, double y) { return Json{{"type", type}, {"x", x}, {"y", y}}; }
// The same, stamped with the page's clock (milliseconds).
Json at(const char* type, double x, double y, double t) {
    return Json{{"type", type}, {"x", x}, {"y", y}, {"t", t}};
}

class InputMapperTest : public testing::Test {
protected:
    InputMapperTest() {
        window->makeKeyAndVisible();
        window->addSubview(pad);
    }

    // Plays events `step` seconds apart on the virtual clock, as a person's mouse does.
    void play(const std::vector<Json>& events, double step) {
        for (const auto& event : events) {
            std::string error;
            ASSERT_TRUE(mapper.apply(event, &error)) << event.dump() << ": " << error;
            env.fastForwardBy(step);
        }
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create(ui::Window::screenBounds());
    std::shared_ptr<ui::View> pad = ui::View::create({0, 0, 320, 300});
    std::vector<std::string> lateErrors;
    device::InputMapper mapper{2, [this](const std::string& error) { lateErrors.push_back(error); }};  // 2 px a point
};

TEST_F(InputMapperTest, ADragIsAPanWithTheTranslationInPoints) {
    std::vector<ui::GestureState> states;
    ui::Point translation;
    auto pan = ui::PanGestureRecognizer::create([&](ui::GestureRecognizer& recognizer) {
        states.push_back(recognizer.state());
        translation = static_cast<ui::PanGestureRecognizer&>(recognizer).translationInView(pad.get());
    });
    pad->addGestureRecognizer(pan);

    play({at("down", 100, 200), at("move", 140, 230), at("move", 200, 280), at("move", 260, 320),
          at("up", 260, 320)},
         0.03);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front(), ui::GestureState::Began);
    EXPECT_EQ(states.back(), ui::GestureState::Ended);
    EXPECT_DOUBLE_EQ(translation.x, 80);  // (260 - 100) px at two pixels a point
    EXPECT_DOUBLE_EQ(translation.y, 60);
}

TEST_F(InputMapperTest, AQuickClickIsATapAndAHeldOneALongPress) {
    int taps = 0, longPresses = 0;
    pad->addGestureRecognizer(ui::TapGestureRecognizer::create([&](ui::GestureRecognizer&) { ++taps; }));
    auto hold = ui::LongPressGestureRecognizer::create([&](ui::GestureRecognizer& recognizer) {
        if (recognizer.state() == ui::GestureState::Began)
            ++longPresses;
    });
    pad->addGestureRecognizer(hold);

    play({at("down", 300, 300), at("up", 300, 300)}, 0.08);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(longPresses, 0);

    env.fastForwardBy(1);  // no double tap
    play({at("down", 300, 300)}, 1.0);
    play({at("up", 300, 300)}, 0.1);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(longPresses, 1);

    // A move or a release with no button held touches nothing.
    play({at("move", 10, 10), at("up", 10, 10)}, 0.1);
    EXPECT_EQ(taps, 1);
}

TEST_F(InputMapperTest, TheWheelScrollsTheScrollViewUnderThePointerWithinItsContent) {
    auto scroll = ui::ScrollView::create({0, 300, 320, 200});
    scroll->setContentSize({320, 600});
    auto row = ui::View::create({0, 0, 320, 44});
    scroll->addSubview(row);
    window->addSubview(scroll);

    ASSERT_TRUE(mapper.apply(Json{{"type", "wheel"}, {"x", 100}, {"y", 640}, {"dx", 0}, {"dy", 120}}));
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 60);
    ASSERT_TRUE(mapper.apply(Json{{"type", "wheel"}, {"x", 100}, {"y", 640}, {"dx", 0}, {"dy", 5000}}));
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 400);  // the bottom of the content
    ASSERT_TRUE(mapper.apply(Json{{"type", "wheel"}, {"x", 100}, {"y", 640}, {"dx", 0}, {"dy", -9000}}));
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);

    std::string error;
    EXPECT_FALSE(mapper.apply(Json{{"type", "wheel"}, {"x", 100}, {"y", 100}, {"dx", 0}, {"dy", 50}}, &error));
    EXPECT_EQ(error, "nothing to scroll there");
}

TEST_F(InputMapperTest, KeysGoToTheFocusedField) {
    std::string error;
    EXPECT_FALSE(mapper.apply(Json{{"type", "text"}, {"text", "a"}}, &error));
    EXPECT_EQ(error, "no text field has the keyboard");

    auto field = ui::TextField::create({20, 40, 200, 30});
    pad->addSubview(field);
    bool returned = false;
    field->addTarget(nullptr, [&](ui::Control&, unsigned) { returned = true; }, ui::ControlEventEditingDidEndOnExit);
    // A click on the field gives it the keyboard, as a tap does.
    play({at("down", 100, 110), at("up", 100, 110)}, 0.05);
    ASSERT_TRUE(field->isFirstResponder());

    play({Json{{"type", "text"}, {"text", "买手机"}}, Json{{"type", "key"}, {"key", "Backspace"}},
          Json{{"type", "text"}, {"text", "壳 ok"}}, Json{{"type", "key"}, {"key", "Enter"}}},
         0.01);
    EXPECT_EQ(field->text(), "买手壳 ok");
    EXPECT_TRUE(returned);

    EXPECT_FALSE(mapper.apply(Json{{"type", "key"}, {"key", "Tab"}}, &error));
    EXPECT_FALSE(mapper.apply(Json{{"type", "swipe"}}, &error));
    EXPECT_EQ(error, "unknown event type \"swipe\"");
}

struct Together : ui::GestureRecognizerDelegate {
    std::optional<bool> gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
        ui::GestureRecognizer&, ui::GestureRecognizer&) override {
        return true;
    }
};

// The page's mouse made an upward drag of 60 points in 160 ms; the main loop, busy drawing a
// frame, gets all of it at once. The phone must still see a swipe at the mouse's speed, and
// the release where the mouse stopped must not take the drag's speed away.
TEST_F(InputMapperTest, ADragArrivingInABurstKeepsTheMousesSpeed) {
    int swipes = 0;
    auto swipe = ui::SwipeGestureRecognizer::create([&](ui::GestureRecognizer&) { ++swipes; });
    swipe->direction = ui::SwipeDirectionUp;
    pad->addGestureRecognizer(swipe);
    ui::Point velocity;
    std::vector<double> times;
    auto pan = ui::PanGestureRecognizer::create([&](ui::GestureRecognizer& recognizer) {
        times.push_back(base::Clock::monotonic());
        velocity = static_cast<ui::PanGestureRecognizer&>(recognizer).velocityInView(pad.get());
    });
    auto together = std::make_shared<Together>();
    pan->delegate = together;
    pad->addGestureRecognizer(pan);

    const double start = base::Clock::monotonic();
    std::vector<Json> burst{at("down", 300, 500, 10000)};
    for (int step = 1; step <= 10; ++step)
        burst.push_back(at("move", 300, 500 - 12 * step, 10000 + 16 * step));
    // Released where it stopped, a moment later, as a mouse button is.
    burst.push_back(at("up", 300, 380, 10190));
    for (const auto& event : burst)
        ASSERT_TRUE(mapper.apply(event));
    EXPECT_EQ(swipes, 0);  // nothing after the touch-down is due yet
    env.fastForwardBy(0.2);

    EXPECT_EQ(swipes, 1);
    ASSERT_FALSE(times.empty());
    EXPECT_NEAR(times.back() - start, 0.19, 0.001);  // the release came when the mouse's did
    EXPECT_NEAR(velocity.y, -6 / 0.016, 1);          // 6 points every 16 ms, upwards
    EXPECT_DOUBLE_EQ(velocity.x, 0);
}

// Events wait behind those not yet due, in order: text typed just after a click reaches the
// field the click focused; a refusal of an event that waited is reported when it comes. The
// observer hears each event when it is applied, not when it is queued.
TEST_F(InputMapperTest, EventsWaitBehindTouchesNotYetDue) {
    auto field = ui::TextField::create({20, 40, 200, 30});
    pad->addSubview(field);
    int applied = 0;
    mapper.setAppliedObserver([&] { ++applied; });
    ASSERT_TRUE(mapper.apply(at("down", 100, 110, 500)));
    ASSERT_TRUE(mapper.apply(at("up", 100, 110, 560)));
    ASSERT_TRUE(mapper.apply(Json{{"type", "text"}, {"text", "ok"}}));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(applied, 1);
    env.fastForwardBy(0.1);
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(field->text(), "ok");
    EXPECT_TRUE(lateErrors.empty());
    EXPECT_EQ(applied, 3);

    // A release stamped far ahead (a page whose clock jumped) waits a second at most.
    field->resignFirstResponder();
    ASSERT_TRUE(mapper.apply(at("down", 100, 400, 1000)));
    ASSERT_TRUE(mapper.apply(at("up", 100, 400, 9e9)));
    ASSERT_TRUE(mapper.apply(Json{{"type", "text"}, {"text", "lost"}}));
    env.fastForwardBy(1.01);
    ASSERT_EQ(lateErrors.size(), 1u);
    EXPECT_EQ(lateErrors.front(), "no text field has the keyboard");
    EXPECT_EQ(applied, 6);  // the refused one too
}

}  // namespace
