// The animation script parser: the program a script builds (scenes, timelines, events,
// conditions, loops, constants) and, for a table of faulty scripts, the line and message of
// the first error; set-value line segments and the one-shot assignment.
#include <chrono>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "UI/Web/UIADEvent.h"
#include "UI/Web/UIADParser.h"
#include "UI/Web/UIADScene.h"
#include "base/Bundle.h"
#include "base/FileManager.h"
#include "support/TestEnvironment.h"
#include "ui/View.h"

namespace {

struct Failure {
    int line = 0;
    std::string message;
    bool operator==(const Failure&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Failure& f) { return out << f.line << ": " << f.message; }

// The script's first error. Only the time bound's own test keeps it: elsewhere a slow build
// (a sanitizer's, a loaded machine) must not change the verdict.
std::optional<Failure> parseFailure(const std::string& script, bool timeBound = false) {
    UIADParser parser(script);
    if (!timeBound) parser.compileTimeBound = 600;
    try {
        parser.parse();
    } catch (const UIADParserException& e) {
        return Failure{e.errorLine, e.errorInfo};
    }
    return std::nullopt;
}

std::shared_ptr<UIADProgram> parsed(const std::string& script) {
    UIADParser parser(script);
    parser.parse();
    return parser.program();
}

TEST(AnimationParserTest, BuildsScenesTimelinesEventsAndConstants) {
    EXPECT_TRUE(parsed("# only comments\n\n   \t\n# more\n")->timeLines().empty());

    auto program = parsed("scene(0)\n{\n}\n");
    ASSERT_EQ(program->scenes.size(), 1u);
    EXPECT_EQ(program->scenes[0]->name(), "");
    ASSERT_EQ(program->timeLines().size(), 1u);
    EXPECT_EQ(program->timeLines()[0]->time(), 0);
    ASSERT_EQ(program->timeLines()[0]->operations().size(), 1u);
    EXPECT_EQ(program->timeLines()[0]->operations()[0]->type(), UIADOperation::kScene);
    EXPECT_EQ(program->timeLines()[0]->operations()[0]->line(), 1);

    program = parsed(R"(const(T, 1 + 1)
scene(T, "intro")
{
    hide:
    event(0.005): show:
    event(0.02)
    {
        object("a.1"): alpha: 0.5
    }
    event("tap", ["who"])
    {
        object(who): alpha: 1
        event(who * 2)
        {
            localObject("spark"): show:
        }
    }
    if(1 < 2)
    {
        if(2 < 3)
        {
            var(x, 3)
        }
    }
    for(i, [0, 2]): for(j, [0, 1], 0.5): object("cell%d_%d", [i, j]): alpha: 1
}
scene(1, 2)
{
}
)");
    ASSERT_EQ(program->scenes.size(), 2u);
    EXPECT_EQ(program->scenes[0]->name(), "intro");
    EXPECT_EQ(program->scenes[0]->absoluteTime, 2);
    EXPECT_EQ(program->sceneWithName("intro"), program->scenes[0].get());
    EXPECT_EQ(program->scenes[1]->name(), "") << "a second parameter that is no string names nothing";
    EXPECT_EQ(program->consts.at("T"), UIADNumber(2.0));
    // 2 and 2.005 share a timeline; 2.02 has its own; the scene at 1 comes first.
    std::vector<double> times;
    for (const auto& timeLine : program->timeLines()) times.push_back(timeLine->time());
    EXPECT_EQ(times, (std::vector<double>{1, 2, 2.02}));
    EXPECT_EQ(program->timeLines()[1]->operations().size(), 5u);  // scene, hide, show, var, the loop line
    ASSERT_EQ(program->booleanEvaluators.size(), 2u);
    EXPECT_EQ(program->booleanEvaluators[1]->superIndex, 0);
    auto& loopLine = *program->timeLines()[1]->operations().back();
    ASSERT_EQ(loopLine.forLoopConditions.size(), 2u);
    EXPECT_EQ(loopLine.forLoopConditions[0]->next, loopLine.forLoopConditions[1].get());
    EXPECT_EQ(program->timeLines()[1]->operations()[3]->precondition(), 1);
    auto event = program->functionEvents.at("tap");
    EXPECT_TRUE(event->hasArgument("who"));
    ASSERT_EQ(event->variableTimeEvents->size(), 1u);
    EXPECT_EQ((*event->variableTimeEvents)[0]->name, "who * 2");
    EXPECT_EQ(event->timeLines.size(), 1u) << "the event's lines go to its own timelines";
}

TEST(AnimationParserTest, ErrorsCarryTheirLineAndMessage) {
    const std::string inScene = "scene(0)\n{\n";
    struct Case {
        std::string script;
        Failure failure;
    } cases[] = {
        {"scene(0)\nalpha: 1\n", {2, "\"{\" expected."}},
        {"{\n", {1, "Unexpected \"{\"."}},
        {"}\n", {1, "Unexpected \"}\"."}},
        {inScene + "scene(1)\n", {3, "Scene should not be embraced by superior struct."}},
        {"scene([1)\n", {1, "Scene parameters expected."}},
        {"scene(\"x\")\n", {1, "Invalid scene parameters."}},
        {"scene(-1)\n", {1, "Invalid scene parameters."}},
        {"scene(1, 2, 3)\n", {1, "Invalid scene parameters."}},
        {"scene(0) {\n}\n", {1, "Scene not found."}},
        {"scene(0)\n", {2, "Incomplete script."}},  // the empty last line counts
        {inScene + "\n\n", {5, "Incomplete script."}},
        {"object(\"a\")\n", {1, "Object should be embraced by superior scene, event or boolean condition and cannot be "
                                "embarced by another object."}},
        {inScene + "object(\"lo-go\")\n", {3, "Invalid object name."}},
        {inScene + "object(\"a b\")\n", {3, "Invalid object name."}},
        {inScene + "object(who)\n", {3, "Unfound object \"who\"."}},
        {inScene + "object(\"a\")\n{\nobject(\"b\")\n", {5, "Object should be embraced by superior scene, event or "
                                                             "boolean condition and cannot be embarced by another "
                                                             "object."}},
        {inScene + "object(\"a\")\n{\nobject(\"f%d\", [1])\n", {5, "Objects cannot be nested."}},
        {inScene + "localObject(\"a\")\n", {3, "Local object can only exist in a function event."}},
        {inScene + "event(\"e\")\n{\nlocalObject(who)\n", {5, "Invalid object name."}},
        {inScene + "event(-1)\n", {3, "Invalid event parameters."}},
        {inScene + "event(\"e\", [\"a\", \"a\"])\n", {3, "Duplicate argument found."}},
        {inScene + "event(\"e\", [a])\n", {3, "Invalid event argument."}},
        {inScene + "event(\"e\", [\"a0\",\"a1\",\"a2\",\"a3\",\"a4\",\"a5\",\"a6\",\"a7\",\"a8\",\"a9\",\"b0\",\"b1\","
                   "\"b2\",\"b3\",\"b4\",\"b5\",\"b6\",\"b7\",\"b8\",\"b9\",\"c0\"])\n",
         {3, "Too many event arguments."}},
        {inScene + "event(\"9e\")\n", {3, "Invalid event parameters."}},
        {inScene + "event(\"e\")\n{\n}\nevent(\"e\")\n", {6, "An event with the same name already exists."}},
        {inScene + "event(t)\n", {3, "Variable time event must be embraced by superior function event and must be of "
                                     "the first level."}},
        {inScene + "event(\"e\", [\"t\"])\n{\nevent(t)\n{\nevent(t)\n",
         {7, "Variable time event cannot be embraced by another variable time event."}},
        {inScene + "object(\"a\")\n{\nevent(1)\n", {5, "Event cannot be embraced by superior object field."}},
        {"if(1 < 2)\n", {1, "Scene not found."}},
        {"event(1)\n", {1, "Scene not found."}},
        {inScene + "const(a, 2)\nconst(a, 3)\n", {4, "Invalid assignment."}},
        {inScene + "const(a, b)\n", {3, "Invalid assignment."}},
        {inScene + "var(a)\n", {3, "Invalid assignment."}},      // a short list fails on its own line
        {inScene + "const(a)\n", {3, "Invalid assignment."}},
        {"var(a, 1)\n", {1, "Invalid assignment."}},
        {inScene + "localVar(a, 1)\n", {3, "Local variable should only be declared in a function event."}},
        {inScene + "alpha 0.5\n", {3, "Invalid assignment."}},
        {inScene + "al-pha: 0.5\n", {3, "Invalid property name."}},
        {inScene + "hide: 1\n", {3, "Unsupported method \"hide\"."}},
        {inScene + "object(\"a\"): spin: 1\n", {3, "Unsupported method \"spin\"."}},
        {inScene + "image: [1, (2]\n", {3, "Invalid property value."}},
        {inScene + "for(i, [0, 3]): for(i, [1, 2]): hide:\n", {3, "Duplicate for loop variable names."}},
        {inScene + "object(\"a\"): for(i, [0, 1]): alpha: 1\n", {3, "Invalid assignment."}},
        {inScene + "for(i, [0, 1]): if(x > 1): alpha: 0\n", {3, "Invalid assignment."}},
        {inScene + "for(i, [0]): hide:\n", {3, "Invalid for statement"}},
        {inScene + "event(-2): hide:\n", {3, "Invalid event parameters."}},
        {inScene + "object(\"a\")\n{\nobject(\"b\"): alpha: 0\n", {5, "Invalid assignment."}},
        {inScene + "object(who): alpha: 0\n", {3, "Unfound object \"who\"."}},
        {inScene + "localObject(\"x\"): alpha: 0\n", {3, "Unfound object \"x\"."}},
        {"alpha: 1\n", {1, "Scene not found."}},
        // Carriage return and line feed count two lines each.
        {"scene(0)\r\n{\r\nbogus\r\n", {5, "Invalid assignment."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(parseFailure(c.script), c.failure);
    }
    // A "#" inside a quoted name cuts the line: what is left is no header.
    EXPECT_EQ(parseFailure(inScene + "object(\"a#b\")\n"), (Failure{3, "Invalid assignment."}));
}

// Hostile scripts fail on the line that passes a bound, with a message that quotes at most
// the start of what it names: brackets nested in a line, blocks nested in the script, loops
// in a line, and an over-long name.
TEST(AnimationParserTest, ScriptsPastTheBoundsFailOnTheirLine) {
    const std::string inScene = "scene(0)\n{\n";
    auto repeat = [](const std::string& text, size_t times) {
        std::string out;
        for (size_t i = 0; i < times; ++i) out += text;
        return out;
    };
    auto blocks = [&](size_t levels) { return inScene + repeat("if(1 > 0)\n{\n", levels); };
    const std::string tooDeep = "Brackets nested deeper than 64 levels.";
    const std::string longName(512 << 10, 'n');
    auto objects = [&](int count) {
        std::string out = inScene;
        for (int k = 0; k < count; ++k) out += "object(\"o" + std::to_string(k) + "\"): hide:\n";
        return out;
    };
    struct Case {
        std::string what, script;
        Failure failure;
    } cases[] = {
        {"65 brackets", inScene + "alpha: " + repeat("[", 65) + "1" + repeat("]", 65) + "\n", {3, tooDeep}},
        {"8000 parentheses", inScene + "\nalpha: " + repeat("(", 8000) + "1" + repeat(")", 8000) + "\n", {4, tooDeep}},
        {"20000 brackets", inScene + "rect: " + repeat("[", 20000) + "\n", {3, tooDeep}},
        {"a deep header", inScene + "event(\"e\", " + repeat("[", 100) + ")\n", {3, tooDeep}},
        {"a deep object", inScene + repeat("object(", 70) + "\"a\"" + repeat(")", 70) + ": hide:\n", {3, tooDeep}},
        // The scene is the first block: the 64th condition inside it is the 65th.
        {"65 blocks", blocks(64), {3 + 2 * 63, "Blocks nested deeper than 64 levels."}},
        {"20000 blocks", blocks(20000), {3 + 2 * 63, "Blocks nested deeper than 64 levels."}},
        {"17 loops", inScene + [&] {
             std::string line;
             for (int i = 0; i < 17; ++i) line += "for(i" + std::to_string(i) + ", [0, 1]): ";
             return line + "hide:\n";
         }(),
         {3, "More than 16 for loops in a line."}},
        {"a long name", inScene + longName + ": 1\n", {3, "Unsupported method \"" + std::string(80, 'n') + "...\"."}},
        {"a long object", inScene + "object(" + longName + ")\n", {3, "Unfound object \"" + std::string(80, 'n') + "...\"."}},
        // The scene counts among the script's objects; so do further scenes.
        {"4096 objects", objects(4096), {3 + 4095, "Too many objects: more than 4096."}},
        {"4097 scenes", repeat("scene(0)\n{\n}\n", 4097), {1 + 3 * 4096, "Too many objects: more than 4096."}},
        {"a script over 1 MiB", inScene + "hide:\n" + repeat("# a comment line\n", (1 << 20) / 17 + 1),
         {0, "Script larger than 1024 KiB."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parseFailure(c.script), c.failure);
    }
    // At the bounds a script still reads.
    EXPECT_FALSE(parseFailure(blocks(63) + repeat("}\n", 64)));
    EXPECT_FALSE(parseFailure(inScene + "backgroundColor: " + repeat("[", 64) + "1" + repeat("]", 64) + "\n}\n"));
    std::string loops;
    for (int i = 0; i < 16; ++i) loops += "for(i" + std::to_string(i) + ", [0, 1]): ";
    EXPECT_FALSE(parseFailure(inScene + loops + "hide:\n}\n"));
    EXPECT_FALSE(parseFailure(objects(4095) + "}\n"));
}

// Compiling runs in one piece on the main loop: a long script of slow lines under the size
// bound either compiles or fails on the line it reached once the time bound has passed,
// never holding the loop much past it.
TEST(AnimationParserTest, CompilingStopsAtItsTimeBound) {
    const std::string line = "if((1 + 2) * 3 > 4): for(i, [0, 1]): object(\"o\"): rect: [1, 2, 3, 4 * i]\n";
    std::string script = "scene(0)\n{\n";
    while (script.size() + line.size() + 2 < UIADParser::kMaxScriptBytes) script += line;
    script += "}\n";
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const auto failure = parseFailure(script, true);
    const double took = std::chrono::duration<double>(Clock::now() - started).count();
    if (failure) {
        EXPECT_EQ(failure->message, "Compiling took longer than 500 ms.");
        EXPECT_GT(failure->line, 3);
    }
    // The bound and a generous allowance for the line under way and the partial program's end.
    EXPECT_LT(took, UIADParser::kMaxCompileSeconds + 1.5);
}

TEST(AnimationParserTest, AcceptedLineShapes) {
    for (const char* line : {
             "if(x > 1): event(2): object(\"a\"): alpha: 0",
             "event(2): if(x > 1): object(\"a\"): alpha: 0",
             "object(\"logo\"): image: \"with:colon.png\"",
             "object(\"a\"): animate: (key: \"opacity\", values: [0, 1], keyTimes: [0, 1])",
             "object(\"a\", \"pic\"): alpha: 1",
             "for(i, [0, 1]): for(j, [0, 2]): object(\"c%d%d\", [i, j]): alpha: 1",
             "event(t): hide:",
             "tapEvent: \"missing\"",
         }) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(parseFailure(std::string("scene(0)\n{\n") + line + "\n}\n"));
    }
    UIADSegments segments;
    std::string error;
    ASSERT_TRUE(UIADParser::parseSetValueLine("event(1): if(a > 1): for(i, [0, 2]): object(\"f%d\", [i]): image: \"x:y\"",
                                              segments, &error));
    std::vector<int> types;
    for (const auto& s : segments) types.push_back(s.type);
    EXPECT_EQ(types, (std::vector<int>{11, 0, 1, 4, 9, 10}));
    EXPECT_EQ(segments.back().value, "\"x:y\"");
    // An inline event whose time is known only when running keeps the block's time.
    auto program = parsed("scene(1)\n{\nevent(t): hide:\n}\n");
    ASSERT_EQ(program->timeLines().size(), 1u);
    EXPECT_EQ(program->timeLines()[0]->operations().size(), 2u);
}

TEST(AnimationParserTest, OneShotAssignmentAndTheGuideScript) {
    test::TestEnvironment env;
    auto view = ui::View::create({0, 0, 10, 10});
    EXPECT_EQ(UIADParser::parseAssignmentOperationWithTarget(view, "alpha 0.5"), nullptr);
    EXPECT_EQ(UIADParser::parseAssignmentOperationWithTarget(view, "al-pha: 0.5"), nullptr);
    EXPECT_EQ(UIADParser::parseAssignmentOperationWithTarget(view, "hide: 1"), nullptr);
    EXPECT_NE(UIADParser::parseAssignmentOperationWithTarget(view, "alpha: 0.5"), nullptr);

    auto bytes = base::readFile(base::Bundle::pathForResource("GuideScript", "adscript"));
    ASSERT_TRUE(bytes);
    EXPECT_FALSE(parseFailure(base::stringFromData(*bytes)));
    auto guide = parsed(base::stringFromData(*bytes));
    for (const char* event : {"flashIcon", "switchedView", "ringIcon"})
        EXPECT_TRUE(guide->functionEvents.contains(event)) << event;
}

}  // namespace
