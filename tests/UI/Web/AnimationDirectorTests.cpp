// The animation director on virtual time: when runs start, begin and finish, what scenes and
// objects do to views, function events started by taps, animations and scenes, loops,
// conditions and variable times, layer animations with the run's speed, failures with their
// line, and one picture where the geometry matters.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "UI/Web/UIADEvent.h"
#include "UI/Web/UIADScene.h"
#include "UI/Web/UIAnimationDirector.h"
#include "base/AppLog.h"
#include "base/Clock.h"
#include "base/FileManager.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "support/Golden.h"
#include "support/Sanitizers.h"
#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/Layer.h"
#include "ui/Snapshot.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

class Recorder : public UIAnimationDirectorDelegate {
public:
    void didAnimationBegin(UIAnimationDirector&, double, double) override { events.push_back("begin"); }
    void didAnimationFinish(UIAnimationDirector&) override {
        events.push_back("finish");
        finishedAt = base::Clock::monotonic();
    }
    void didAnimationExecutionFail(UIAnimationDirector&) override { events.push_back("fail"); }
    void shouldRegisterExternalObjects(UIAnimationDirector& director, const std::string& scene) override {
        events.push_back("scene " + scene);
        if (!external) return;
        director.program()->sceneWithName(scene)->registerExternalObject("outside", external);
        director.program()->sceneWithName(scene)->registerExternalObject("spare", ui::View::create({}));
    }
    std::vector<std::string> events;
    double finishedAt = 0;
    std::shared_ptr<ui::View> external;
};

class Responder : public UIADInvokeResponder {
public:
    bool respondsToScriptSelector(const std::string& selector) override {
        return selector == "startFlashIcons" || selector == "configure:";
    }
    void performScriptSelector(const std::string& selector, const UIADArguments* arguments) override {
        calls.push_back(selector + (arguments ? " " + std::to_string(arguments->size()) : ""));
    }
    std::vector<std::string> calls;
};

class AnimationDirectorTest : public ::testing::Test {
protected:
    AnimationDirectorTest() { window->makeKeyAndVisible(); }
    std::shared_ptr<UIAnimationDirector> start(const std::string& script, double speed = 1) {
        auto director = UIAnimationDirector::create(script, {0, 0, 320, 480});
        director->delegate = recorder;
        director->setScriptInvokeResponder(responder);
        director->compile();
        EXPECT_TRUE(director->compiled()) << director->compileError();
        window->addSubview(director);
        startedAt = base::Clock::monotonic();
        director->run(speed);
        return director;
    }
    std::shared_ptr<ui::View> object(UIAnimationDirector& director, const std::string& name, size_t scene = 0) {
        auto found = director.program()->scenes.at(scene)->objectWithNameNoCreate(name);
        return found ? found->entity : nullptr;
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<Responder> responder = std::make_shared<Responder>();
    double startedAt = 0;
};

TEST_F(AnimationDirectorTest, RunsOnlyCompiledAtASpeedAboveZeroUpToFive) {
    auto uncompiled = UIAnimationDirector::create("");
    uncompiled->run(1);
    EXPECT_FALSE(uncompiled->isRunning());
    for (double speed : {0.0, -1.0, 5.01}) {
        auto director = UIAnimationDirector::create("");
        director->compile();
        director->run(speed);
        EXPECT_FALSE(director->isRunning()) << speed;
    }
    // Without timelines: begin, then finish at once.
    auto empty = start("# nothing", 5);
    EXPECT_TRUE(empty->isRunning());
    env.runUntilIdle();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"begin", "finish"}));
    // After a natural end the director still counts as running: run() needs stop() first.
    recorder->events.clear();
    empty->run(1);
    env.fastForwardBy(1);
    EXPECT_TRUE(recorder->events.empty());
    empty->stop();
    empty->run(1);
    env.fastForwardBy(1);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"begin", "finish"}));
}

TEST_F(AnimationDirectorTest, FinishesThreeScriptSecondsAfterTheLastTimeline) {
    const std::string script = "scene(0)\n{\nevent(10): hide:\n}\n";
    for (double speed : {1.0, 2.0}) {
        SCOPED_TRACE(speed);
        recorder->events.clear();
        auto director = start(script, speed);
        env.fastForwardBy(12.9 / speed);
        EXPECT_EQ(recorder->events, std::vector<std::string>({"begin", "scene "})) << "still in the finish buffer";
        env.fastForwardBy(0.5 / speed);
        ASSERT_EQ(recorder->events.size(), 3u);
        EXPECT_NEAR(recorder->finishedAt - startedAt, 13 / speed, 0.01);
        EXPECT_TRUE(director->program()->scenes[0]->entity->isHidden());
        EXPECT_TRUE(director->isRunning());
    }
}

TEST_F(AnimationDirectorTest, AnInfiniteRunloopEndsOnlyWithStop) {
    auto director = start("scene(0)\n{\nsetInfiniteRunloop: 1\n}\n");
    env.fastForwardBy(600);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"begin", "scene "}));
    director->stop();
    env.runUntilIdle();
    EXPECT_EQ(recorder->events.back(), "finish");
    EXPECT_FALSE(director->isRunning());
}

TEST_F(AnimationDirectorTest, AFailingOperationIsLoggedWithItsLineAndStopsTheRun) {
    base::AppLogCapture log;
    auto director = start(R"(scene(0)
{
    setInfiniteRunloop: 1
    object("a"): rect: [0, 0, 10, 10]
    event(1)
    {
        object("a"): image: "no-such-picture"
    }
    event(2): object("a"): hide:
}
)");
    env.fastForwardBy(1.5);
    EXPECT_FALSE(director->isRunning());
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"begin", "scene ", "fail", "finish"}));
    EXPECT_TRUE(log.contains("UIAnimationDirector failed running line 7 of script, []"));
    env.fastForwardBy(2);
    EXPECT_FALSE(object(*director, "a")->isHidden()) << "nothing runs after the failure";

    // A second compile that fails keeps the earlier program.
    auto* before = director->program();
    director->loadScript("scene(0)\n{\nbogus\n");
    director->compile();
    EXPECT_EQ(director->program(), before);
    EXPECT_TRUE(log.contains("UIAnimationDirector failed compiling line 3 of script, [Invalid assignment.]"));
    // A scene line with no view yet, and setInfiniteRunloop with another literal, fail too.
    recorder->events.clear();
    start("scene(0)\n{\nsetInfiniteRunloop: 2\n}\n");
    env.fastForwardBy(0.1);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"begin", "scene ", "fail", "finish"}));
}

TEST_F(AnimationDirectorTest, ScenesAndObjectsChangeTheirViewsOnTime) {
    auto outside = ui::View::create({5, 5, 5, 5});
    recorder->external = outside;
    auto director = start(R"(scene(0, "main")
{
    backgroundColor: [0, 0, 1, 1]
    object("box")
    {
        rect: [0.25r, 10, 0.5r, 40]
        alpha: 0.5
        event(1): center: [100, 100]
        event(2): size: [20, 20]
        event(3): hide:
    }
    object("dot"): origin: [1, 2]
    event(1): object("dot"): parent: object("box")
    event(1): object("outside"): alpha: 0.25
    event(1.5): hide:
    event(2.5): show:
    event(2.5): invoke: "startFlashIcons"
    event(2.5): invoke: ["configure", [1, "two"]]
}
)");
    env.fastForwardBy(0.5);
    auto box = object(*director, "box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->frame(), ui::Rect(80, 10, 160, 40));
    EXPECT_EQ(box->alpha(), 0.5);
    env.fastForwardBy(1);
    EXPECT_EQ(box->center(), ui::Point(100, 100));
    EXPECT_EQ(object(*director, "dot")->superview(), box);
    EXPECT_EQ(outside->alpha(), 0.25);
    EXPECT_TRUE(director->program()->scenes[0]->entity->isHidden());
    env.fastForwardBy(1);
    EXPECT_EQ(box->frame().size, ui::Size(20, 20));
    EXPECT_FALSE(director->program()->scenes[0]->entity->isHidden());
    EXPECT_EQ(responder->calls, (std::vector<std::string>{"startFlashIcons", "configure: 2"}));
    env.fastForwardBy(1);
    EXPECT_TRUE(box->isHidden());

    // Reset takes the views away and forgets the outside objects; the outside view stays.
    director->reset();
    EXPECT_EQ(box->superview(), nullptr);
    EXPECT_EQ(director->program()->scenes[0]->objectWithNameNoCreate("spare"), nullptr);
    EXPECT_FALSE(director->program()->scenes[0]->objectWithNameNoCreate("outside")->external());
    EXPECT_EQ(outside->alpha(), 0.25);
    EXPECT_EQ(director->program()->scenes[0]->entity, nullptr);
}

TEST_F(AnimationDirectorTest, TapsStartFunctionEventsWithLoopsConditionsAndVariableTimes) {
    auto director = start(R"(scene(0)
{
    setInfiniteRunloop: 1
    var(count, 0)
    object("button"): rect: [0, 0, 100, 100]
    object("button"): tapEvent: ["pressed", [3]]
    event("pressed", ["n"])
    {
        var(count, count + 1)
        localVar(twice, n * 2)
        if(twice == 6): object("button"): backgroundColor: [1, 0, 0, 1]
        for(i, [0, n - 1]): object("cell%d", [i]): rect: [110 + i * 10, 0, 5, 5]
        if(count > 1)
        {
            object("button"): alpha: 0.5
        }
        event(n)
        {
            localObject("late"): rect: [0, 200, n * 2, n * 2]
        }
    }
}
)");
    env.fastForwardBy(0.1);
    ASSERT_NE(object(*director, "button"), nullptr);
    EXPECT_EQ(object(*director, "cell0"), nullptr);
    ui::TouchDriver(window).tap({50, 50});
    env.fastForwardBy(0.1);
    EXPECT_EQ(object(*director, "button")->gestureRecognizers().size(), 1u);
    EXPECT_EQ(director->program()->runningEventCount(), 1u);
    for (int i = 0; i < 3; ++i) {
        auto cell = object(*director, "cell" + std::to_string(i));
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(cell->frame().x(), 110 + i * 10);
    }
    EXPECT_EQ(object(*director, "cell3"), nullptr);
    EXPECT_EQ(object(*director, "button")->alpha(), 1) << "the first press counts 1";
    EXPECT_EQ(director->program()->runningEventCount(), 1u);
    // The variable time event comes n = 3 seconds after the press, with the run's variables.
    env.fastForwardBy(2.5);
    auto* scene = director->program()->scenes[0]->entity.get();
    const size_t before = scene->subviews().size();
    env.fastForwardBy(0.5);
    ASSERT_EQ(scene->subviews().size(), before + 1);
    EXPECT_EQ(scene->subviews().back()->frame(), ui::Rect(0, 200, 6, 6));
    ui::TouchDriver(window).tap({50, 50});
    env.fastForwardBy(0.1);
    EXPECT_EQ(object(*director, "button")->alpha(), 0.5) << "the second press counts 2";
    // A run leaves the pipeline a little over 3 s after its last line.
    env.fastForwardBy(10);
    EXPECT_EQ(director->program()->runningEventCount(), 0u);

    // A reset drops the tap delegates and takes their recognizers off the views.
    auto button = object(*director, "button");
    director->reset();
    EXPECT_EQ(director->program()->gestureDelegateCount(), 0u);
    EXPECT_TRUE(button->gestureRecognizers().empty());
}

TEST_F(AnimationDirectorTest, LoopsConditionsAndFlashRunOnTheTimeline) {
    auto director = start(R"(scene(0)
{
    setInfiniteRunloop: 1
    for(x, [0, 1], 0.25): for(y, [1, 0], -1): object("p%d_%d", [x * 4, y]): origin: [x, y]
    for(z, [3, 3]): object("single%d", [z]): show:
    object("blink"): rect: [0, 0, 10, 10]
    object("blink"): flash: (interval: 0.5, count: 2.9)
    if(1 > 2)
    {
        object("never"): show:
        if(1 / 0 == 1 = 1)
        {
            object("never2"): show:
        }
    }
}
)");
    env.fastForwardBy(0.1);
    int made = 0;
    for (int x = 0; x <= 4; ++x)
        for (int y = 0; y <= 1; ++y) made += object(*director, "p" + std::to_string(x) + "_" + std::to_string(y)) != nullptr;
    EXPECT_EQ(made, 10);
    EXPECT_NE(object(*director, "single3"), nullptr);
    EXPECT_EQ(object(*director, "never"), nullptr);
    EXPECT_EQ(object(*director, "never2"), nullptr) << "a NO enclosing condition skips without evaluating";
    EXPECT_TRUE(director->isRunning());
    auto blink = object(*director, "blink");
    EXPECT_TRUE(blink->isHidden()) << "the first toggle hides a visible view";
    env.fastForwardBy(0.5);
    EXPECT_FALSE(blink->isHidden());
    env.fastForwardBy(0.5);
    EXPECT_FALSE(blink->isHidden()) << "a count of 2.9 toggles twice";
}

TEST_F(AnimationDirectorTest, LayerAnimationsTakeTheRunSpeedDefaultsAndEvents) {
    auto director = start(R"(scene(0)
{
    setDefaultDuration: 0.8
    object("a"): rect: [0, 0, 10, 10]
    object("a"): animate: (key: "opacity", from: 0, to: 1, duration: 1, speed: 1, removedOnCompletion: 0)
    object("b"): rect: [0, 0, 10, 10]
    object("b"): animate: (key: "position", values: [[0, 0], [10, 10]], type: "fade", startEvent: "began", stopEvent: ["ended", [7]])
    object("c"): rect: [0, 0, 10, 10]
    object("c"): animateGroup: (animations: [(key: "opacity", to: 0), (type: "push")], removedOnCompletion: 1+0)
    object("d"): rect: [0, 0, 10, 10]
    object("d"): animate: (key: "opacity", to: 0, startEvent: "began")
    event("began")
    {
        var(began, 1)
    }
    event("ended", ["code"])
    {
        var(ended, code)
    }
}
)", 2);
    env.fastForwardBy(0.05);
    auto layerOf = [&](const char* name) { return object(*director, name)->layer(); };
    auto keyOf = [&](const ui::Layer& layer) {
        auto keys = layer.animationKeys();
        return keys.empty() ? std::string() : keys.front();
    };
    auto a = layerOf("a");
    ASSERT_EQ(a->animationKeys().size(), 1u);
    EXPECT_TRUE(keyOf(*a).starts_with("animationAtLine5_"));
    auto basic = std::dynamic_pointer_cast<ui::BasicAnimation>(a->animationForKey(keyOf(*a)));
    ASSERT_NE(basic, nullptr);
    EXPECT_EQ(basic->duration, 0.5);
    EXPECT_EQ(basic->speed, 2);
    EXPECT_FALSE(basic->removedOnCompletion);
    auto keyframe = std::dynamic_pointer_cast<ui::KeyframeAnimation>(layerOf("b")->animationForKey(keyOf(*layerOf("b"))));
    ASSERT_NE(keyframe, nullptr) << "\"values\" makes a keyframe animation even with \"type\"";
    EXPECT_EQ(keyframe->duration, 0.8) << "the scene's default duration is not scaled";
    auto group = std::dynamic_pointer_cast<ui::AnimationGroup>(layerOf("c")->animationForKey(keyOf(*layerOf("c"))));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->animations.size(), 2u);
    EXPECT_NE(std::dynamic_pointer_cast<ui::Transition>(group->animations[1]), nullptr);
    EXPECT_FALSE(group->removedOnCompletion) << "an expression counts as 0";
    // The start and stop events run; the animation with only a start event still lets the
    // program finish (its delegate goes when it stops).
    env.fastForwardBy(2);
    auto* program = director->program();
    EXPECT_EQ(program->getLocalVariable("began"), UIADNumber(1.0));
    EXPECT_EQ(program->getLocalVariable("ended"), UIADNumber(7.0));
    EXPECT_EQ(program->animationDelegateCount(), 0u);
    env.fastForwardBy(10);
    EXPECT_EQ(recorder->events.back(), "finish");
}

TEST_F(AnimationDirectorTest, AnimationFailuresFailTheirLine) {
    base::AppLogCapture log;
    for (const char* line : {
             "object(\"a\"): animate: (key: \"opacity\", removedOnCompletion: 2)",
             "object(\"a\"): animate: (key: \"opacity\", startEvent: \"missing\")",
             "object(\"a\"): animate: (values: [0, 1], timingFunctions: [1])",
             "object(\"a\"): animateGroup: (animations: [1])",
             "object(\"a\"): center: [1, 2, 3]",
             "object(\"a\"): flash: (interval: 0, count: 1)",
             "object(\"a\"): flash: (interval: 1, count: 1001)",
             "object(\"a\"): transit: (transition: \"curlDown\")",
             "object(\"a\"): transit: (image: \"guide_icon_shop\", transition: \"spin\")",
             "object(\"a\"): tapEvent: \"missing\"",
             "event: \"missing\"",
         }) {
        SCOPED_TRACE(line);
        recorder->events.clear();
        start(std::string("scene(0)\n{\nobject(\"a\"): rect: [0, 0, 10, 10]\n") + line + "\n}\n");
        env.fastForwardBy(0.1);
        EXPECT_EQ(recorder->events, (std::vector<std::string>{"begin", "scene ", "fail", "finish"}));
    }
    recorder->events.clear();
    auto director = start("scene(0)\n{\nobject(\"a\"): rect: [0, 0, 10, 10]\n"
                          "object(\"a\"): transit: (image: \"guide_icon_shop\", transition: \"curlDown\")\n}\n");
    env.fastForwardBy(0.1);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"begin", "scene "}));
    EXPECT_NE(object(*director, "a")->layer()->contents(), nullptr);
}

// Scripts that would hold the main loop without end fail their line after bounded work, once:
// loops past their steps (a step too small to move the variable among them), and an event that
// starts itself twice, whose copies would double on every pass.
TEST_F(AnimationDirectorTest, RunawayLoopsAndEventsFailTheirLine) {
    const std::string loopSteps = "[For loop execution error: more than 1000 steps.]";
    std::string longEvent;
    for (int k = 0; k < 100; ++k) longEvent += "var(n, " + std::to_string(k) + ")\n";
    struct Case {
        const char* what;
        std::string body;
        std::string logged;
    } cases[] = {
        {"ten million runs", "for(i, [0, 10000000]): object(\"a\"): alpha: 1", "line 4 of script, " + loopSteps},
        {"nested loops", "for(i, [1, 3000]): for(j, [1, 3000]): object(\"a\"): alpha: 1", "line 4 of script, " + loopSteps},
        {"a step lost in rounding", "for(i, [100000000000000000, 100000000000000100]): object(\"a\"): alpha: 1",
         "line 4 of script, " + loopSteps},
        {"an event starting itself twice", "event: \"boom\"\nevent(\"boom\")\n{\nevent: \"boom\"\nevent: \"boom\"\n}",
         "of script, [Too many running events: more than 256.]"},
        {"a long event starting itself", "event: \"long\"\nevent(\"long\")\n{\n" + longEvent + "event: \"long\"\n}",
         "of script, [Too many running event lines: more than 16384.]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        base::AppLogCapture log;
        recorder->events.clear();
        auto director = start("scene(0)\n{\nsetInfiniteRunloop: 1\n" + c.body + "\n}\n");
        env.fastForwardBy(1);
        EXPECT_EQ(recorder->events, (std::vector<std::string>{"begin", "scene ", "fail", "finish"}));
        const auto lines = log.lines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) {
                                    return line.starts_with("UIAnimationDirector failed running line ") &&
                                           line.ends_with(c.logged);
                                }),
                  1);
        EXPECT_LE(director->program()->runningEventCount(), UIADProgram::kMaxRunningEvents);
    }
    // Within the bound loops run every step; an event may start a copy of itself in turn.
    recorder->events.clear();
    auto director = start(R"(scene(0)
{
    for(i, [1, 1000]): object("a"): alpha: 1
    for(i, [1, 10]): for(j, [1, 90]): object("b"): alpha: 1
    event: "tick"
    event("tick")
    {
        event(1): event: "tick"
    }
}
)");
    env.fastForwardBy(30);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"begin", "scene "}));
    EXPECT_LE(director->program()->runningEventCount(), 6u);
}

// Many long lines due at one moment run in script order, a bounded share per task of the main
// loop: whatever else is queued there gets its turn between the shares.
TEST_F(AnimationDirectorTest, ManyLongLinesAtOneMomentLeaveTheMainLoopTurns) {
    constexpr int kLines = 30;
    std::string script = "scene(0)\n{\ninvoke: \"startFlashIcons\"\n";
    for (int k = 0; k < kLines; ++k)
        script += "for(i, [1, 1000]): object(\"l" + std::to_string(k) + "\"): show:\n";
    script += "}\n";
    // The first line starts a task that comes back to the loop's end each time it runs, as a
    // frame or a tap would, noting how many lines have run by then.
    std::shared_ptr<UIAnimationDirector> director;
    std::vector<int> ranAtTurn;
    std::function<void()> turn = [&] {
        int ran = 0;
        while (ran < kLines && object(*director, "l" + std::to_string(ran))) ++ran;
        for (int k = ran; k < kLines; ++k)
            EXPECT_EQ(object(*director, "l" + std::to_string(k)), nullptr) << "line " << k << " ran out of order";
        ranAtTurn.push_back(ran);
        if (ran < kLines && ranAtTurn.size() < 100) base::RunLoop::main().post(turn);
    };
    struct Starter : UIADInvokeResponder {
        std::function<void()> start;
        bool respondsToScriptSelector(const std::string&) override { return true; }
        void performScriptSelector(const std::string&, const UIADArguments*) override { base::RunLoop::main().post(start); }
    };
    auto starter = std::make_shared<Starter>();
    starter->start = turn;
    director = UIAnimationDirector::create(script, {0, 0, 320, 480});
    director->delegate = recorder;
    director->setScriptInvokeResponder(starter);
    director->compile();
    ASSERT_TRUE(director->compiled()) << director->compileError();
    window->addSubview(director);
    director->run(1);
    env.fastForwardBy(0.1);
    ASSERT_FALSE(ranAtTurn.empty());
    EXPECT_EQ(ranAtTurn.back(), kLines);
    for (size_t i = 1; i < ranAtTurn.size(); ++i)
        EXPECT_LE(ranAtTurn[i] - ranAtTurn[i - 1], 2) << "lines of more than a share ran between two turns";
    EXPECT_GE(ranAtTurn.size(), size_t(kLines / 2));
    EXPECT_LE(director->largestPassSteps(), UIAnimationDirector::kPassSteps + UIADForLoopEvaluator::kMaxSteps);
    // Lines waiting in the queue keep the run busy; the finish buffer starts once they ran.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"begin", "scene "}));
    env.fastForwardBy(3.1);
    EXPECT_EQ(recorder->events.back(), "finish");
}

// Scripts whose lines make objects or views without end stop at the script's bound, once,
// with the loop's turns short and what they made bounded: a name formatted anew at every step,
// and an event restarting itself whose local objects die with each run while their views stay.
TEST_F(AnimationDirectorTest, ScriptsMakingObjectsOrViewsWithoutEndStopAtTheBound) {
    std::string names;
    for (const char* prefix : {"a", "b", "c", "d", "e"})
        names += std::string("for(i, [1, 1000]): object(\"") + prefix + "%d\", [i]): show:\n";
    const std::string locals = R"(event: "more"
event("more")
{
    for(i, [1, 100]): localObject("l%d", [i]): show:
    event(0.1): event: "more"
}
)";
    struct Case {
        const char* what;
        std::string body;
        std::string logged;
    } cases[] = {
        {"formatted names", names, "[Too many objects: more than 4096.]"},
        {"local objects' views", locals, "[Too many views: more than 4096.]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        base::AppLogCapture log;
        recorder->events.clear();
        auto director = start("scene(0)\n{\nsetInfiniteRunloop: 1\n" + c.body + "}\n");
        env.fastForwardBy(20);
        EXPECT_EQ(recorder->events, (std::vector<std::string>{"begin", "scene ", "fail", "finish"}));
        const auto lines = log.lines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) {
                                    return line.starts_with("UIAnimationDirector failed running line ") &&
                                           line.ends_with(c.logged);
                                }),
                  1);
        const UIADScriptBudget& budget = *director->program()->budget();
        EXPECT_LE(budget.objects, UIADScriptBudget::kMaxObjects);
        EXPECT_LE(budget.views, UIADScriptBudget::kMaxViews);
        EXPECT_LE(director->program()->scenes.at(0)->entity->subviews().size(), UIADScriptBudget::kMaxViews);
        EXPECT_LT(director->largestPassSeconds(), 0.25);
        director->reset();
        director->removeFromSuperview();
    }
    // Below the bound the same lines run: a thousand formatted objects, each with its view.
    recorder->events.clear();
    auto director = start("scene(0)\n{\nfor(i, [1, 1000]): object(\"a%d\", [i]): show:\n}\n");
    env.fastForwardBy(0.5);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"begin", "scene "}));
    EXPECT_NE(object(*director, "a1000"), nullptr);
    EXPECT_EQ(director->program()->budget()->views, 1001u);
    // Views the script made are counted while they live: a reset lets them go.
    director->reset();
    EXPECT_EQ(director->program()->budget()->views, 0u);
}

// Scenes each keeping their pictures keep no more than the script's share in all: a picture
// past it is shown but not kept, and a reset gives the share back.
TEST_F(AnimationDirectorTest, PicturesKeptAcrossScenesStayWithinTheScriptsShare) {
    std::string script;
    for (int k = 0; k < 60; ++k)
        script += "scene(0, \"s" + std::to_string(k) +
                  "\")\n{\nresources: \"res/\"\nobject(\"a\"): image: \"darev_banner_main_banner1@2x.png\"\n}\n";
    auto director = start(script);
    env.fastForwardBy(0.5);
    ASSERT_EQ(director->queuedOperationCount(), 0u);
    size_t kept = 0;
    for (size_t k = 0; k < 60; ++k) {
        auto view = std::dynamic_pointer_cast<UIADImageEntity>(object(*director, "a", k));
        ASSERT_NE(view, nullptr) << k;
        EXPECT_NE(view->image(), nullptr) << k;
        kept += director->program()->scenes.at(k)->keptImageBytes();
    }
    EXPECT_GT(kept, UIADScriptBudget::kMaxKeptImageBytes / 2);
    EXPECT_LE(kept, UIADScriptBudget::kMaxKeptImageBytes);
    EXPECT_EQ(director->program()->budget()->keptImageBytes, kept);
    director->reset();
    EXPECT_EQ(director->program()->budget()->keptImageBytes, 0u);
}

TEST_F(AnimationDirectorTest, ImagesComeFromTheSceneResourcesAndSizeTheirViews) {
    const std::string folder = base::Sandbox::documents() + "/pictures/";
    ASSERT_TRUE(base::createDirectories(folder));
    ASSERT_TRUE(base::writeFileAtomically(folder + "red.png", *ui::Image::filled({30, 20}, ui::Color::hex(0xFF0000))->pngData()));
    ASSERT_TRUE(base::writeFileAtomically(folder + "green.png", *ui::Image::filled({12, 12}, ui::Color::hex(0x00FF00))->pngData()));
    auto director = start(R"(scene(0)
{
    resources: "doc/pictures/"
    object("first"): image: "red.png"
    object("sized"): size: [50, 50]
    object("sized"): image: "red.png"
    object("second", "red.png"): origin: [5, 5]
    object("second"): image: "green.png"
    event(1): resources: "doc/pictures"
    event(1): image: "green.png"
}
)");
    env.fastForwardBy(0.5);
    EXPECT_EQ(object(*director, "first")->frame().size, ui::Size(30, 20)) << "the first image sizes the view";
    EXPECT_EQ(object(*director, "sized")->frame().size, ui::Size(50, 50));
    EXPECT_EQ(object(*director, "second")->frame(), ui::Rect(5, 5, 30, 20)) << "a second image never resizes";
    env.fastForwardBy(1);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"begin", "scene ", "fail", "finish"}))
        << "without the final \"/\" the names run together";
}

// A script may come from the app server: a full path, or a "doc/" folder that climbs out,
// reads a picture only inside the app's own folders; elsewhere the picture is as missing.
TEST_F(AnimationDirectorTest, PathsLeadingOutOfTheAppsFoldersFindNoPicture) {
    const std::string inside = base::Sandbox::documents() + "/pictures/red.png";
    ASSERT_TRUE(base::createDirectories(base::Sandbox::documents() + "/pictures"));
    ASSERT_TRUE(base::writeFileAtomically(inside, *ui::Image::filled({30, 20}, ui::Color::hex(0xFF0000))->pngData()));
    const std::filesystem::path outside =
        std::filesystem::temp_directory_path() / ("darev-script-outside-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(base::writeFileAtomically(outside.string(), *ui::Image::filled({12, 12}, ui::Color::hex(0x00FF00))->pngData()));
    const std::string climb =
        "doc/" + outside.parent_path().lexically_relative(std::filesystem::weakly_canonical(base::Sandbox::documents())).string() + "/";
    struct Case {
        const char* what;
        std::string lines;
        bool found;
    };
    const Case cases[] = {
        {"a full path inside", "resources: \"absolute\"\n    object(\"a\"): image: \"" + inside + "\"", true},
        {"a full path outside", "resources: \"absolute\"\n    object(\"a\"): image: \"" + outside.string() + "\"", false},
        {"a folder that climbs out", "resources: \"" + climb + "\"\n    object(\"a\"): image: \"" + outside.filename().string() + "\"", false},
    };
    for (const Case& c : cases) {
        recorder->events.clear();
        auto director = start("scene(0)\n{\n    " + c.lines + "\n}\n");
        env.fastForwardBy(1.5);
        const bool failed = std::count(recorder->events.begin(), recorder->events.end(), "fail") > 0;
        EXPECT_EQ(!failed, c.found) << c.what << ": " << ::testing::PrintToString(recorder->events);
        if (c.found && object(*director, "a")) {
            EXPECT_EQ(object(*director, "a")->frame().size, ui::Size(30, 20)) << c.what;
        }
        director->removeFromSuperview();
    }
    std::filesystem::remove(outside);
}

TEST_F(AnimationDirectorTest, OneShotOperationsOnOutsideViews) {
    auto view = ui::View::create({0, 0, 40, 40});
    window->addSubview(view);
    EXPECT_TRUE(UIAnimationDirector::executeOperationWithTarget(view, "alpha: 0.5", nullptr));
    EXPECT_EQ(view->alpha(), 0.5);
    EXPECT_FALSE(UIAnimationDirector::executeOperationWithTarget(view, "image: \"guide_icon_shop\"", nullptr))
        << "a plain view is no image view";
    EXPECT_TRUE(UIAnimationDirector::executeOperationWithTarget(view, "animate: (key: \"opacity\", to: 0)", nullptr));
    EXPECT_EQ(view->layer()->animationKeys().size(), 1u);
}

TEST_F(AnimationDirectorTest, ObjectGeometryMatchesItsPicture) {
    auto director = start(R"(scene(0)
{
    backgroundColor: [0.9, 0.9, 0.9, 1]
    object("left"): rect: [10, 10, 0.25r, 0.5r]
    object("left"): backgroundColor: [0.8, 0.1, 0.1, 1]
    object("right"): rect: [-0.5r, 10, 40, 40]
    object("right"): origin: [0.5r, 0.25r]
    object("right"): backgroundColor: [0.1, 0.2, 0.8, 1]
    object("inner"): rect: [5, 5, 10, 10]
    object("inner"): backgroundColor: [1, 1, 0, 1]
    object("inner"): parent: object("right")
    object("centred"): size: [20, 20]
    object("centred"): center: [0.5r, 0.75r]
    object("centred"): backgroundColor: [0, 0.6, 0, 0.5]
}
)");
    director->setFrame({0, 0, 160, 120});
    env.fastForwardBy(0.1);
    test::expectMatchesGolden(*ui::snapshotView(*director, 1), __FILE__, "animation-geometry", 2);
}

// A line whose loops are cut short by its task's time goes on from the step after the last
// one run: here every step's task is out of time at once, and the objects come in the order and
// number of a line run whole (the inner range follows the outer variable; a malformed inner
// range skips the step around it).
TEST_F(AnimationDirectorTest, ALineCutBetweenItsLoopStepsGoesOnWhereItStopped) {
    const std::string script = R"(scene(0)
{
    event(1): for(i, [1, 3]): for(j, [i, 2]): object("o%d_%d", [i, j]): origin: [i, j]
}
)";
    auto made = [&](UIAnimationDirector& director) {
        std::vector<std::string> names;
        for (const auto& view : director.program()->scenes.at(0)->entity->subviews())
            names.push_back(view->accessibilityIdentifier + "@" + std::to_string(int(view->frame().origin.x)) +
                            "," + std::to_string(int(view->frame().origin.y)));
        return names;
    };
    auto whole = start(script);
    env.fastForwardBy(1.5);
    const std::vector<std::string> expected{"o1_1@1,1", "o1_2@1,2", "o2_2@2,2"};
    EXPECT_EQ(made(*whole), expected);

    auto cut = start(script);
    env.fastForwardBy(0.5);
    UIADOperation* loopLine = nullptr;
    for (const auto& timeLine : cut->program()->timeLines())
        if (timeLine->time() == 1) loopLine = timeLine->operations().at(0).get();
    ASSERT_NE(loopLine, nullptr);
    UIADLineProgress progress;
    progress.deadline = 0;  // passed before the first step ends
    int tasks = 0;
    do {
        cut->executeOperation(loopLine->shared_from_this(), &progress);
        ++tasks;
    } while (progress.suspended() && tasks < 20);
    EXPECT_EQ(made(*cut), expected);
    EXPECT_EQ(tasks, 4) << "one task a step run, and one that finds the loops at their end";
    EXPECT_TRUE(cut->isRunning());
    EXPECT_EQ(std::count(recorder->events.begin(), recorder->events.end(), "fail"), 0);
}

// A script from the app server that sets a package picture a thousand times a line, on
// the real clock: each picture is read and decoded once a scene, and no task of the main loop
// holds it past a frame, however long the lines (each took seconds when every step decoded).
TEST_F(AnimationDirectorTest, LinesSettingOnePictureOverAndOverNeverHoldTheMainLoop) {
    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    std::string script = "scene(0)\n{\n";
    for (int k = 0; k < 5; ++k) script += "for(i, [1, 1000]): object(\"a\"): image: \"darev_banner_main_banner1\"\n";
    script += "resources: \"res/\"\n";
    for (int k = 0; k < 5; ++k) script += "for(i, [1, 1000]): object(\"b\"): image: \"darev_banner_main_banner1@2x.png\"\n";
    script += "object(\"done\"): show:\n}\n";
    // A task that comes back to the main loop's end each time it runs, as a frame would,
    // noting the longest real time between two of its turns.
    std::shared_ptr<UIAnimationDirector> director;
    double longestGap = 0;
    int turns = 0;
    Clock::time_point last = Clock::now();
    std::function<void()> turn = [&] {
        const auto now = Clock::now();
        longestGap = std::max(longestGap, seconds(now - last));
        last = now;
        if (director && object(*director, "done")) return;
        if (++turns < 100000) base::RunLoop::main().post(turn);
    };
    const auto started = Clock::now();
    director = start(script);
    last = Clock::now();
    base::RunLoop::main().post(turn);
    env.fastForwardBy(0.1);
    const double took = seconds(Clock::now() - started);
    ASSERT_EQ(director->queuedOperationCount(), 0u);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"begin", "scene "}));
    for (const char* name : {"a", "b"}) {
        auto view = std::dynamic_pointer_cast<UIADImageEntity>(object(*director, name));
        ASSERT_NE(view, nullptr) << name;
        ASSERT_NE(view->image(), nullptr) << name;
        EXPECT_EQ(view->frame().size, ui::Size(320, 140)) << name;
    }
    EXPECT_EQ(director->program()->scenes.at(0)->imageLoadCount(), 2u) << "once for the package name, once for the path";
    // Bounds far above what the work takes on a loaded machine (the longest task is the one
    // that decodes the picture) and far below the seconds a line took when every step read
    // and decoded it. A sanitizer slows the decode several times over, and a line that
    // decoded at every step would still take minutes under it.
    const double slack = test::underSanitizer() ? 4 : 1;
    EXPECT_LT(took, 2.0 * slack);
    EXPECT_LT(director->largestPassSeconds(), 0.25 * slack);
    EXPECT_LT(longestGap, 0.25 * slack);
    EXPECT_GT(turns, 1);
}

}  // namespace
