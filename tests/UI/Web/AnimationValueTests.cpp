// Animation script values: how texts read as values, the expression language (operators,
// precedence, failures and their messages), relative dimensions, formatted names, and the
// order in which names are looked up.
#include <cmath>
#include <memory>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "UI/Web/UIADEvent.h"
#include "UI/Web/UIADProgram.h"
#include "UI/Web/UIADPropertyValue.h"
#include "support/TestEnvironment.h"

namespace {

using PV = UIADPropertyValue;

std::shared_ptr<UIADOperationContext> makeContext(UIADProgram* program = nullptr) {
    auto context = std::make_shared<UIADOperationContext>();
    context->program = program;
    return context;
}

PV expression(const std::string& text) {
    PV value;
    value.type = PV::kNumberType;
    value.stringValue = text;
    return value;
}

// "n:<number>", "b:YES"/"b:NO", or "fail".
std::string evaluate(const std::string& text, UIADOperationContext* context) {
    auto result = expression(text).evaluateNumberWithObject(nullptr, context);
    if (!result) return "fail";
    if (const NSBool* boolean = std::get_if<NSBool>(&*result)) return boolean->value ? "b:YES" : "b:NO";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "n:%g", std::get<double>(*result));
    return buffer;
}

TEST(AnimationValueTest, TextsReadAsTheirTypes) {
    struct Case {
        const char* text;
        int32_t type;
        size_t members;
    } cases[] = {
        {"", PV::kEmptyType, 0},
        {"\"a \"quoted\" text\"", PV::kStringType, 0},
        {"(0.5)", PV::kArrayType, 1},          // parenthesised without a colon: a list
        {"(1+2)*(3+4)", PV::kArrayType, 1},    // also a list (starts "(" and ends ")")
        {"()", PV::kNumberType, 0},
        {"( )", PV::kNumberType, 0},
        {"[]", PV::kArrayType, 0},
        {"[ ]", PV::kArrayType, 0},
        {"[1,,2]", PV::kArrayType, 3},
        {"(key: 1, other: [1, 2])", PV::kDictionaryType, 2},
        {"object(\"logo.2\")", PV::kObjectType, 0},
        {"object(arg)", PV::kArgumentObjectType, 0},
        {"object(\"f%d\", [1])", PV::kFormatObjectType, 1},
        {"localObject(\"x\")", PV::kLocalObjectType, 0},
        {"localObject(\"f%d\", [1, 2])", PV::kFormatLocalObjectType, 2},
        {"-5", PV::kNumberType, 0},
        {"\"", PV::kNumberType, 0},  // a lone quote is no string
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto value = PV::propertyValueWithString(c.text);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->type, c.type);
        const size_t members = c.type == PV::kDictionaryType ? value->dictionaryValue.size() : value->arrayValue.size();
        EXPECT_EQ(members, c.members);
    }
    EXPECT_EQ(PV::propertyValueWithString("[1,,2]")->arrayValue[1]->type, PV::kEmptyType);
    EXPECT_EQ(PV::propertyValueWithString("\"a \"quoted\" text\"")->stringValue, "a \"quoted\" text");
    auto minusFive = PV::propertyValueWithString("-5");
    ASSERT_TRUE(minusFive->numberValue);
    EXPECT_EQ(std::get<double>(*minusFive->numberValue), -5);
    for (const char* malformed : {"[1, (2]", "[\"open]", "(a: 1, 2bad: 3)", "(a: )", "(a 1, b: 2)"})
        EXPECT_EQ(PV::propertyValueWithString(malformed), nullptr) << malformed;
}

TEST(AnimationValueTest, ExpressionsFollowPrecedenceTypesAndFailures) {
    auto context = makeContext();
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"1 + 2 * 3", "n:7"},        {"(1 + 2) * 3", "n:9"},      {"10 - 4 - 3", "n:3"},
        {"2*-3", "fail"},            {"2*(-3)", "n:-6"},           {"--2", "fail"},
        {"-(-2)", "n:2"},            {"0+( -1)", "fail"},          {"1 < 2 < 3", "fail"},
        {"1 < 2 & 2 < 3", "b:YES"},  {"1 < 2 && 2 < 3", "fail"},   {"1 > 2 | 2 > 1", "b:YES"},
        {"1 < 2 ^ 2 < 3", "b:NO"},   {"!(1 == 2)", "b:YES"},       {"1 != 1", "b:NO"},
        {"7 \\ 2", "n:3"},           {"-7 \\ 2", "n:-3"},          {"2.5 \\ 1", "n:2"},
        {"7 % 3", "n:1"},            {"-7 % 3", "n:-1"},           {".5", "fail"},
        {"0.5", "n:0.5"},            {"1e3", "fail"},              {"1.2.3", "fail"},
        {"1 == 1", "b:YES"},         {"1", "n:1"},                 {"(1", "fail"},
        {"1)", "fail"},              {"1 + true", "fail"},         {"PI > 3.14", "b:YES"},
        {"x1", "fail"},              {"7 \\ 0.4", "fail"},         {"7 % 0", "fail"},
        {"1 / 0 > 1000", "b:YES"},   {"\"a\"", "fail"},            {"1, 2", "fail"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(evaluate(c.text, context.get()), c.result) << c.text;

    EXPECT_EQ(evaluate("1 = 1", context.get()), "fail");
    EXPECT_EQ(context->lastError, "\"==\" for equal comparison.");
    EXPECT_EQ(evaluate("1 +", context.get()), "fail");
    EXPECT_EQ(context->lastError, "Expression evaluation error.");
    EXPECT_EQ(evaluate("1 + 1", context.get()), "n:2");
    EXPECT_EQ(context->lastError, "");
}

TEST(AnimationValueTest, NamesAreLookedUpLoopArgumentLocalProgramMacroConst) {
    auto program = std::make_shared<UIADProgram>();
    auto context = makeContext(program.get());
    ASSERT_TRUE(program->registerConst("v", 5.0));
    EXPECT_FALSE(program->registerConst("v", 6.0)) << "a constant is defined once";
    EXPECT_EQ(evaluate("v", context.get()), "n:5");
    program->registerMacro("v", 4.0);
    EXPECT_EQ(evaluate("v", context.get()), "n:4");
    program->setLocalVariable("v", 3.0);
    EXPECT_EQ(evaluate("v", context.get()), "n:3");

    std::vector<UIADPropertyValuePtr> names{PV::propertyValueWithString("\"v\""), PV::propertyValueWithString("\"s\"")};
    auto event = std::make_shared<UIADFunctionEvent>("e", &names);
    context->functionEvent = event.get();
    event->setLocalVariable("v", 2.0);
    EXPECT_EQ(evaluate("v", context.get()), "n:2");
    auto one = std::make_shared<PV>();
    one->type = PV::kNumberType;
    one->numberValue = 1.0;
    event->setRuntimeArguments({UIADArgument{one, nullptr}, UIADArgument{PV::propertyValueWithString("\"text\""), nullptr}});
    EXPECT_EQ(evaluate("v", context.get()), "n:1");
    context->forLoopVariables["v"] = 0;
    EXPECT_EQ(evaluate("v", context.get()), "n:0");
    EXPECT_EQ(evaluate("s", context.get()), "fail") << "a string argument is passed over";
    program->setLocalVariable("flag", NSBool::boolWithValue(true));
    EXPECT_EQ(evaluate("flag + 1", context.get()), "fail") << "a boolean variable is no number";
    context->now = 2.5;
    EXPECT_EQ(evaluate("CURRENT_TIME * 2", context.get()), "n:5");

    program->seedRandom(7);
    auto first = expression("RANDOM").evaluateDoubleWithObject(nullptr, context.get());
    auto second = expression("RANDOM").evaluateDoubleWithObject(nullptr, context.get());
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_GE(*first, 0);
    EXPECT_LE(*first, 1);
}

TEST(AnimationValueTest, RelativeDimensionsAndFormattedNames) {
    auto context = makeContext();
    struct Case {
        const char* text;
        std::optional<double> result;
    } dimensions[] = {{"0.5r", 50}, {"r", 100}, {"-r", -100}, {"-0.5r", -50}, {"+r", std::nullopt}, {"12", 12},
                      {"3 * 4", 12}};
    for (const auto& c : dimensions) {
        auto value = PV::propertyValueWithString(c.text);
        EXPECT_EQ(value->evaluateNumberAsDimensionWithObject(nullptr, 100, context.get()), c.result) << c.text;
    }
    struct Format {
        const char* format;
        const char* arguments;
        std::optional<std::string> result;
    } formats[] = {
        {"frame%d", "[2.5]", "frame2"},   {"frame%d", "[3.5]", "frame4"},  {"%s-%f", "[\"a\", 1]", "a-1.000000"},
        {"100%%", "[]", "100%"},          {"x%x", "[1]", std::nullopt},    {"tail%", "[]", std::nullopt},
        {"%d", "[]", std::nullopt},       {"%d", "[\"a\"]", std::nullopt}, {"%d", "[1 < 2]", std::nullopt},
        // Only a number that rounds into long's range has a digit form.
        {"%d", "[1e300]", std::nullopt},  {"%d", "[-1e300]", std::nullopt}, {"%d", "[0 / 0]", std::nullopt},
        {"%d", "[1 / 0]", std::nullopt},  {"%d", "[9223372036854775807]", std::nullopt},
        {"%d", "[-9223372036854775808]", "-9223372036854775808"}, {"%d", "[1e18]", "1000000000000000000"},
        {"", "[]", ""},                   {"n%d", "[1 +]", std::nullopt},
    };
    for (const auto& f : formats) {
        auto arguments = PV::propertyValueWithString(f.arguments);
        ASSERT_NE(arguments, nullptr) << f.arguments;
        EXPECT_EQ(PV::evaluateFormat(f.format, *arguments, nullptr, context.get()), f.result) << f.format;
    }
    EXPECT_EQ(context->lastError, "Invalid agruments.");
    auto colour = PV::propertyValueWithString("[1, 0.5, 0, 1]")->evaluateArrayAsColorWithObject(nullptr, context.get());
    ASSERT_TRUE(colour);
    EXPECT_EQ(*colour, ui::Color::rgba(1, 0.5, 0, 1));
    EXPECT_FALSE(PV::propertyValueWithString("[1, 0.5, 0]")->evaluateArrayAsColorWithObject(nullptr, context.get()));
    auto point = PV::propertyValueWithString("[1, 2]")->evaluateAsNSValueWithObject(nullptr, context.get());
    ASSERT_TRUE(point && point->is<ui::Point>());
    EXPECT_TRUE(PV::propertyValueWithString("[1, 2, 3]")->evaluateAsNSValueWithObject(nullptr, context.get())->is<ui::Transform3D>());
    EXPECT_TRUE(PV::propertyValueWithString("[1, 2, 3, 4]")->evaluateAsNSValueWithObject(nullptr, context.get())->is<ui::Rect>());
    EXPECT_FALSE(PV::propertyValueWithString("[1, 2, 3, 4, 5]")->evaluateAsNSValueWithObject(nullptr, context.get()));
}

TEST(AnimationValueTest, TextHelpers) {
    EXPECT_TRUE(UIADExtensions::isValidPropertyName("_a1"));
    EXPECT_FALSE(UIADExtensions::isValidPropertyName("1a"));
    EXPECT_FALSE(UIADExtensions::isValidPropertyName("a.b"));
    EXPECT_TRUE(UIADExtensions::isValidName("2logo.big_1"));
    EXPECT_FALSE(UIADExtensions::isValidName("lo-go"));
    EXPECT_FALSE(UIADExtensions::isValidName("lo go"));
    EXPECT_EQ(UIADExtensions::trimmed("\t\u3000 a b \u00a0"), "a b");
    EXPECT_TRUE(UIADExtensions::hasColonSymbol("a \"b\" : c"));
    EXPECT_FALSE(UIADExtensions::hasColonSymbol("a \"b:\" c"));
    double number = 0;
    EXPECT_TRUE(UIADExtensions::toDouble("-1.5e2", &number));
    EXPECT_EQ(number, -150);
    EXPECT_FALSE(UIADExtensions::toDouble("1.5x", &number));
    EXPECT_FALSE(UIADExtensions::toDouble(" 1", &number));
    EXPECT_FALSE(UIADExtensions::toDouble("0x10", &number));
    // A message quotes at most the first 80 bytes of a text, cut between characters.
    EXPECT_EQ(UIADExtensions::excerpt("short"), "short");
    EXPECT_EQ(UIADExtensions::excerpt(std::string(4 << 20, 'a')), std::string(80, 'a') + "...");
    EXPECT_EQ(UIADExtensions::excerpt(std::string(79, 'a') + "\u4e2d\u6587"), std::string(79, 'a') + "...");
}

// A value nested within the bound reads whatever the kind of its levels; one nested deeper
// is refused, however deep (thousands of levels once overflowed the reader's stack).
TEST(AnimationValueTest, ValuesNestedBeyondTheBoundAreRefused) {
    auto nested = [](const std::string& open, const std::string& close, int levels) {
        std::string text;
        for (int i = 0; i < levels; ++i) text += open;
        text += "1";
        for (int i = 0; i < levels; ++i) text += close;
        return text;
    };
    const int bound = PV::kMaxNesting;
    for (const auto& [open, close] : {std::pair{"[", "]"}, {"(", ")"}, {"(a: ", ")"}, {"[0, ", "]"}}) {
        SCOPED_TRACE(open);
        auto deepest = PV::propertyValueWithString(nested(open, close, bound));
        ASSERT_NE(deepest, nullptr);
        const PV* inner = deepest.get();
        for (int level = 0; level < bound; ++level) {
            ASSERT_TRUE(inner->type == PV::kArrayType || inner->type == PV::kDictionaryType) << level;
            inner = inner->type == PV::kArrayType ? inner->arrayValue.back().get()
                                                  : inner->dictionaryValue.begin()->second.get();
        }
        EXPECT_EQ(inner->text(), "1");
        for (int levels : {2 * bound + 1, 8000})
            EXPECT_EQ(PV::propertyValueWithString(nested(open, close, levels)), nullptr) << levels;
    }
    EXPECT_EQ(PV::propertyValueWithString(nested("[", "]", 20000)), nullptr);
    // Object references nest through their argument lists; past the bound the innermost one
    // whose list is refused is no reference but an expression text (which never evaluates).
    auto reference = PV::propertyValueWithString(nested("object(\"f%d\", [", "])", bound / 2));
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->type, PV::kFormatObjectType);
    auto tooDeep = PV::propertyValueWithString(nested("object(\"f%d\", [", "])", 10000));
    ASSERT_NE(tooDeep, nullptr);
    int levels = 0;
    for (const PV* inner = tooDeep.get(); inner->type == PV::kFormatObjectType; inner = inner->arrayValue.back().get())
        ++levels;
    EXPECT_LE(levels, bound);
}

}  // namespace
