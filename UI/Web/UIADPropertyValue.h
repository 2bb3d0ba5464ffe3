// Animation script values: the tagged value a script writes on the right of a property, in the
// arguments of its headers and inside lists and dictionaries; the expression language those
// values are evaluated in; and the text helpers the script parser shares with them.
//
// Contract:
// - Values are read from text once (propertyValueWithString) and are not changed by
//   evaluation: every evaluation reads the text again against the object and run context of
//   the moment, so named values (RANDOM, CURRENT_TIME, dimensions, variables) are live.
// - Evaluations answer nullopt/null on failure and leave the reason in the context's
//   lastError; a successful expression clears it. Nothing throws.
// - Main thread (they read views); a value itself is immutable after parsing and may be shared.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ui/AnimationValue.h"
#include "ui/Color.h"

namespace ui {
class View;
}

class UIADObject;
class UIADOperationContext;

// The boolean result of a comparison or a logical operator; never a number.
class NSBool {
public:
    static NSBool boolWithValue(bool v) { return NSBool{v}; }
    bool value = false;
    void setValue(bool v) { value = v; }
    void setNot() { value = !value; }
    bool operator==(const NSBool&) const = default;
};

// What an expression gives: a number or a boolean.
using UIADNumber = std::variant<double, NSBool>;

// Text helpers of the script language (identifiers, numbers, blanks, colons outside quotes).
struct UIADExtensions {
    // Letters, digits and "_", not starting with a digit.
    static bool isValidPropertyName(std::string_view text);
    // Letters, digits, "." and "_", in any order.
    static bool isValidName(std::string_view text);
    // The whole text reads as one floating-point number.
    static bool toDouble(std::string_view text, double* value);
    // Without tabs and Unicode space characters at both ends.
    static std::string trimmed(std::string_view text);
    // A ":" outside double quotes (every quote toggles; no escape).
    static bool hasColonSymbol(std::string_view text);
    // The longest part of a script text an error message quotes.
    static constexpr size_t kMaxQuotedLength = 80;
    // The text as a message quotes it: at most its first kMaxQuotedLength bytes (cut at a
    // character boundary), then "...".
    static std::string excerpt(std::string_view text);
};

class UIADPropertyValue;
using UIADPropertyValuePtr = std::shared_ptr<UIADPropertyValue>;

// One argument a function event receives: a number or string value, or an object.
struct UIADArgument {
    UIADPropertyValuePtr value;         // type 6 (numberValue set) or type 7
    std::shared_ptr<UIADObject> object;  // an object passed by reference
};
using UIADArguments = std::vector<UIADArgument>;

class UIADPropertyValue {
public:
    static constexpr int32_t kEmptyType = 0;
    static constexpr int32_t kObjectType = 1;
    static constexpr int32_t kArgumentObjectType = 2;
    static constexpr int32_t kFormatObjectType = 3;
    static constexpr int32_t kLocalObjectType = 4;
    static constexpr int32_t kFormatLocalObjectType = 5;
    static constexpr int32_t kNumberType = 6;
    static constexpr int32_t kStringType = 7;
    static constexpr int32_t kArrayType = 8;
    static constexpr int32_t kDictionaryType = 9;
    // The deepest nesting of brackets and parentheses a script line or value may have. Real
    // scripts nest a few levels; the bound keeps the recursive reading of values within a
    // small stack and its time linear in the text.
    static constexpr int kMaxNesting = 64;

    UIADPropertyValue() = default;
    void init() {}
    void setType(int32_t value) { type = value; }
    void setNumberValue(double value) { numberValue = value; }

    int32_t type = kEmptyType;
    std::map<std::string, UIADPropertyValuePtr> dictionaryValue;
    std::vector<UIADPropertyValuePtr> arrayValue;
    std::optional<UIADNumber> numberValue;
    std::optional<std::string> stringValue;

    // The value a text reads as; null when it is malformed or nested deeper than kMaxNesting.
    static UIADPropertyValuePtr propertyValueWithString(const std::string& text);
    // Reads the parenthesised argument list of an object reference starting `offset` after
    // `index` (see the algorithm in the source); the list as a type-8 value in `result`.
    static bool parseExpressionObjectField(std::string text, size_t& index, size_t offset, bool dotSymbol,
                                           UIADPropertyValuePtr* result);

    bool isObject() const { return type >= kObjectType && type <= kFormatLocalObjectType; }
    const std::string& text() const;  // stringValue or ""

    // A type-6 value's number or boolean.
    std::optional<UIADNumber> evaluateNumberWithObject(const UIADObject* object, UIADOperationContext* context) const;
    // A type-6 value as a double; a boolean counts as a failure.
    std::optional<double> evaluateDoubleWithObject(const UIADObject* object, UIADOperationContext* context) const;
    // A position or size, "0.5r" being half of `dimension`.
    std::optional<double> evaluateNumberAsDimensionWithObject(const UIADObject* object, double dimension,
                                                              UIADOperationContext* context) const;
    std::optional<std::vector<double>> evaluateArrayAsNumbersWithObject(const UIADObject* object,
                                                                        UIADOperationContext* context) const;
    // A point (2 members), a 3-D scale (3), a rectangle (4), or the number of a type-6 value.
    std::optional<ui::AnimationValue> evaluateAsNSValueWithObject(const UIADObject* object,
                                                                  UIADOperationContext* context) const;
    std::optional<std::vector<ui::AnimationValue>> evaluateArrayAsNSValueArrayWithObject(
        const UIADObject* object, UIADOperationContext* context) const;
    std::optional<ui::Color> evaluateArrayAsColorWithObject(const UIADObject* object,
                                                            UIADOperationContext* context) const;
    // The arguments a function event receives from this list.
    std::optional<UIADArguments> evaluateArrayAsParameterArray(UIADOperationContext* context) const;
    std::shared_ptr<UIADObject> evaluateAsObjectWithObject(const UIADObject* object,
                                                           UIADOperationContext* context) const;
    static std::optional<std::string> evaluateFormat(const std::string& format, const UIADPropertyValue& arguments,
                                                     const UIADObject* object, UIADOperationContext* context);
    std::optional<std::string> evaluateFormatAsStringWithObject(const UIADObject* object,
                                                                UIADOperationContext* context) const;
    // A named value or variable for the view of `object`; nullopt when unknown.
    static std::optional<UIADNumber> valueFromIdentifier(const std::string& identifier, ui::View* view,
                                                         UIADOperationContext* context);

    // The expression evaluation with the view the named dimensions read.
    std::optional<UIADNumber> evaluateExpression(ui::View* view, UIADOperationContext* context) const;
};

// The view a script object shows (its entity), or null.
ui::View* UIADViewOfObject(const UIADObject* object);
