// The animation-script director: what compiles, when the timeline plays (on the virtual
// clock, scaled by the speed), stopping, and event handlers with their arguments and calls.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UI/Web/UIAnimationDirector.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "support/TestEnvironment.h"

namespace {

constexpr char kScript[] = R"(# two sprites
sprite a image "nothing-here" 10 20 30 40 alpha 0
sprite b text "你好 \"world\"" 0 0 100 20 size 12 color ff0000
at 1 fade a 1 0.5
at 2 call later
on show
  fade b $0 0.2
  move a 50 60 0.2 delay 1
  call now
end
)";

class Responder : public UIADInvokeResponder {
public:
    bool invokeScriptOperation(const std::string& operation) override {
        calls.push_back(operation);
        return true;
    }
    std::vector<std::string> calls;
};

UIADPropertyValue number(double value) {
    UIADPropertyValue v;
    v.setType(UIADPropertyValue::kNumberType);
    v.setNumberValue(value);
    return v;
}

TEST(AnimationDirectorTest, ScriptsCompileOnlyWhenEveryLineIsAStatement) {
    test::TestEnvironment env;
    auto good = UIAnimationDirector::create(kScript);
    good->compile();
    ASSERT_TRUE(good->compiled());
    ASSERT_NE(good->program(), nullptr);
    EXPECT_EQ(good->program()->sprites.size(), 2u);
    EXPECT_EQ(good->program()->timeline.size(), 2u);
    EXPECT_EQ(good->program()->handlers.at("show").size(), 3u);
    ASSERT_NE(good->spriteNamed("a"), nullptr);
    EXPECT_EQ(good->spriteNamed("a")->frame(), ui::Rect(10, 20, 30, 40));
    EXPECT_EQ(good->spriteNamed("a")->alpha(), 0);

    const char* bad[] = {
        "sprite a image \"x\" 1 2 3",        // a size short
        "sprite a text \"open 1 2 3 4",     // unclosed text
        "at 1 spin a 1 1",                  // no such step
        "at -1 fade a 1 1",                 // negative time
        "on show\n  fade a 1 1",            // handler without end
        "fade a 1 1",                       // a step outside a handler
        "on show\n  fade a x 1\nend",       // not a number
        "on show\n  call now delay\nend",   // delay without its time
    };
    for (const char* script : bad) {
        SCOPED_TRACE(script);
        auto director = UIAnimationDirector::create(script);
        director->compile();
        EXPECT_FALSE(director->compiled());
        EXPECT_FALSE(director->compileError().empty());
        director->run(1);
        EXPECT_FALSE(director->isRunning());
    }
}

TEST(AnimationDirectorTest, RunsOnlyCompiledAtASpeedAboveZeroUpToFive) {
    test::TestEnvironment env;
    auto uncompiled = UIAnimationDirector::create(kScript);
    uncompiled->run(1);
    EXPECT_FALSE(uncompiled->isRunning());
    for (double speed : {0.0, -1.0, 5.01}) {
        auto director = UIAnimationDirector::create(kScript);
        director->compile();
        director->run(speed);
        EXPECT_FALSE(director->isRunning()) << speed;
    }
    auto fastest = UIAnimationDirector::create(kScript);
    fastest->compile();
    fastest->run(5);
    EXPECT_TRUE(fastest->isRunning());
}

TEST(AnimationDirectorTest, TimelinePlaysByTheClockScaledBySpeedAndStopDropsTheRest) {
    test::TestEnvironment env;
    auto responder = std::make_shared<Responder>();
    auto director = UIAnimationDirector::create(kScript);
    director->setScriptInvokeResponder(responder);
    director->compile();
    director->run(2);  // "at 1" comes after 0.5 s, "at 2" after 1 s
    env.fastForwardBy(0.4);
    EXPECT_EQ(director->spriteNamed("a")->alpha(), 0);
    env.fastForwardBy(0.5);  // the fade started at 0.5 s lasts 0.25 s
    EXPECT_EQ(director->spriteNamed("a")->alpha(), 1);
    EXPECT_TRUE(responder->calls.empty());
    env.fastForwardBy(0.2);
    EXPECT_EQ(responder->calls, std::vector<std::string>{"later"});

    auto stopped = UIAnimationDirector::create(kScript);
    stopped->setScriptInvokeResponder(responder);
    stopped->compile();
    stopped->run(1);
    env.fastForwardBy(1.5);
    stopped->stop();
    EXPECT_FALSE(stopped->isRunning());
    env.fastForwardBy(5);
    EXPECT_EQ(responder->calls.size(), 1u) << "the call at 2 s was dropped";
    // A stopped director may run again.
    stopped->run(1);
    EXPECT_TRUE(stopped->isRunning());
}

TEST(AnimationDirectorTest, EventHandlersTakeTheirArgumentsAndCallTheResponderWhileItLives) {
    test::TestEnvironment env;
    auto responder = std::make_shared<Responder>();
    auto director = UIAnimationDirector::create(kScript);
    director->setScriptInvokeResponder(responder);
    director->compile();
    auto* program = director->program();
    ASSERT_NE(program, nullptr);

    EXPECT_FALSE(program->executeEvent("missing", std::nullopt, nullptr));
    ASSERT_TRUE(program->executeEvent("show", std::vector<UIADPropertyValue>{number(0.25)}, nullptr));
    EXPECT_EQ(responder->calls, std::vector<std::string>{"now"});
    env.fastForwardBy(0.3);
    EXPECT_DOUBLE_EQ(director->spriteNamed("b")->alpha(), 0.25);
    EXPECT_EQ(director->spriteNamed("a")->frame().origin, ui::Point(10, 20)) << "the move waits 1 s";
    env.fastForwardBy(1.3);
    EXPECT_EQ(director->spriteNamed("a")->frame().origin, ui::Point(50, 60));

    // Without arguments "$0" reads as 0; a responder that has gone hears nothing.
    responder.reset();
    ASSERT_TRUE(program->executeEvent("show", std::nullopt, nullptr));
    env.fastForwardBy(0.3);
    EXPECT_EQ(director->spriteNamed("b")->alpha(), 0);
}

TEST(AnimationDirectorTest, ScriptFileIsReadAsText) {
    test::TestEnvironment env;
    const std::string path = base::Sandbox::tmp() + "/guide.adscript";
    ASSERT_TRUE(base::writeFileAtomically(path, std::string_view(kScript)));
    auto director = UIAnimationDirector::createWithScriptFile(path, {0, 0, 640, 460});
    EXPECT_EQ(director->script(), kScript);
    director->compile();
    EXPECT_TRUE(director->compiled());
    auto missing = UIAnimationDirector::createWithScriptFile(base::Sandbox::tmp() + "/none.adscript");
    EXPECT_TRUE(missing->script().empty());
}

}  // namespace
