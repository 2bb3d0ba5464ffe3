#include "UI/Web/UIADPropertyValue.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "UI/Web/UIADEvent.h"
#include "UI/Web/UIADObject.h"
#include "UI/Web/UIADProgram.h"
#include "UI/Web/UIADScene.h"
#include "ui/Screen.h"
#include "ui/View.h"

namespace {

constexpr char kExpressionError[] = "Expression evaluation error.";
constexpr char kArgumentsError[] = "Invalid agruments.";

void uiadSetError(UIADOperationContext* context, const char* text) {
    if (context) context->lastError = text;
}

bool uiadIsBlank(UChar32 c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; }

bool uiadIsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool uiadIsDigit(char c) { return c >= '0' && c <= '9'; }

// Splits `inner` at commas outside quotes, parentheses and brackets; nullopt when unbalanced.
std::optional<std::vector<std::string>> uiadSplitTopLevel(const std::string& inner) {
    std::vector<std::string> parts;
    const std::string text = inner + ",";
    int paren = 0, bracket = 0;
    bool quoted = false;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') quoted = !quoted;
        else if (c == '(') ++paren;
        else if (c == ')') --paren;
        else if (c == '[') ++bracket;
        else if (c == ']') --bracket;
        else if (c == ',' && paren == 0 && bracket == 0 && !quoted) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    if (paren != 0 || bracket != 0 || quoted) return std::nullopt;
    return parts;
}

int uiadPrecedence(int code) {
    static const int table[] = {1, 2, 9, 9, 7, 7, 8, 8, 8, 8, 9, 4, 3, 3, 5, 5, 5, 5, 6, 6, 0};
    return code >= 0 && code <= 20 ? table[code] : 0;
}

// Rounds to the nearest 32-bit integer, ties to even; nullopt out of range.
std::optional<int32_t> uiadRoundedInt(double value) {
    const double rounded = std::nearbyint(value);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) return std::nullopt;
    return static_cast<int32_t>(rounded);
}

bool uiadApplyOperator(int code, std::vector<UIADNumber>& operands) {
    auto popNumber = [&](double* out) {
        if (operands.empty() || !std::holds_alternative<double>(operands.back())) return false;
        *out = std::get<double>(operands.back());
        operands.pop_back();
        return true;
    };
    auto popBool = [&](bool* out) {
        if (operands.empty() || !std::holds_alternative<NSBool>(operands.back())) return false;
        *out = std::get<NSBool>(operands.back()).value;
        operands.pop_back();
        return true;
    };
    if (code == 2 || code == 3) {
        double value;
        if (!popNumber(&value)) return false;
        operands.emplace_back(code == 3 ? -value : value);
        return true;
    }
    if (code == 10) {
        bool value;
        if (!popBool(&value)) return false;
        NSBool result = NSBool::boolWithValue(value);
        result.setNot();
        operands.emplace_back(result);
        return true;
    }
    if (code == 11 || code == 12 || code == 13) {
        bool right, left;
        if (!popBool(&right) || !popBool(&left)) return false;
        const bool value = code == 11 ? (left && right) : code == 12 ? (left || right) : (left != right);
        operands.emplace_back(NSBool::boolWithValue(value));
        return true;
    }
    if (code < 4 || code > 19) return false;  // "(", ")" and the end have no action
    double right, left;
    if (!popNumber(&right) || !popNumber(&left)) return false;
    switch (code) {
        case 4: operands.emplace_back(left + right); return true;
        case 5: operands.emplace_back(left - right); return true;
        case 6: operands.emplace_back(left * right); return true;
        case 7: operands.emplace_back(left / right); return true;
        case 8:
        case 9: {
            auto a = uiadRoundedInt(left), b = uiadRoundedInt(right);
            // A divisor that rounds to zero (or the one overflowing quotient) is a failure.
            if (!a || !b || *b == 0 || (*a == INT32_MIN && *b == -1)) return false;
            operands.emplace_back(static_cast<double>(code == 8 ? *a / *b : *a % *b));
            return true;
        }
        case 14: operands.emplace_back(NSBool::boolWithValue(left > right)); return true;
        case 15: operands.emplace_back(NSBool::boolWithValue(left >= right)); return true;
        case 16: operands.emplace_back(NSBool::boolWithValue(left < right)); return true;
        case 17: operands.emplace_back(NSBool::boolWithValue(left <= right)); return true;
        case 18: operands.emplace_back(NSBool::boolWithValue(left == right)); return true;
        case 19: operands.emplace_back(NSBool::boolWithValue(left != right)); return true;
    }
    return false;
}

bool uiadPopWithOperator(int incoming, std::vector<UIADNumber>& operands, std::vector<int>& operators) {
    while (!operators.empty() && uiadPrecedence(operators.back()) >= uiadPrecedence(incoming)) {
        const int top = operators.back();
        operators.pop_back();
        if (!uiadApplyOperator(top, operands)) return false;
    }
    if (incoming == 1) {
        if (operators.empty() || operators.back() != 0) return false;
        operators.pop_back();
    }
    return true;
}

}  // namespace

// ---- text helpers ----

bool UIADExtensions::isValidPropertyName(std::string_view text) {
    if (text.empty() || uiadIsDigit(text[0])) return false;
    for (char c : text)
        if (!uiadIsLetter(c) && !uiadIsDigit(c) && c != '_') return false;
    return true;
}

bool UIADExtensions::isValidName(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!uiadIsLetter(c) && !uiadIsDigit(c) && c != '_' && c != '.') return false;
    return true;
}

bool UIADExtensions::toDouble(std::string_view text, double* value) {
    if (text.empty() || text[0] == ' ' || text[0] == '\t' || text[0] == '\n') return false;
    const std::string copy(text);
    char* end = nullptr;
    const double read = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    // strtod also reads hexadecimal, "inf" and "nan": only decimal numbers are script numbers.
    for (char c : copy)
        if (!uiadIsDigit(c) && c != '.' && c != '+' && c != '-' && c != 'e' && c != 'E') return false;
    if (value) *value = read;
    return true;
}

std::string UIADExtensions::trimmed(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 c;
        U8_NEXT(bytes, next, length, c);
        if (c < 0 || !uiadIsBlank(c)) break;
        start = next;
    }
    int32_t end = length;
    while (end > start) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(bytes, 0, previous, c);
        if (c < 0 || !uiadIsBlank(c)) break;
        end = previous;
    }
    return std::string(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
}

bool UIADExtensions::hasColonSymbol(std::string_view text) {
    bool quoted = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        else if (c == ':' && !quoted) return true;
    }
    return false;
}

std::string UIADExtensions::excerpt(std::string_view text) {
    if (text.size() <= kMaxQuotedLength) return std::string(text);
    size_t cut = kMaxQuotedLength;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + "...";
}

// ---- reading ----

const std::string& UIADPropertyValue::text() const {
    static const std::string empty;
    return stringValue ? *stringValue : empty;
}

namespace {

// How many readers of values are under way on this thread: every list, dictionary and object
// argument list is read by a reader of its own (an object reference by two: the reference and
// its argument list), so this follows the nesting depth of the value.
thread_local int uiadReadDepth = 0;

class UIADReadDepthGuard {
public:
    UIADReadDepthGuard() { ++uiadReadDepth; }
    ~UIADReadDepthGuard() { --uiadReadDepth; }
    UIADReadDepthGuard(const UIADReadDepthGuard&) = delete;
    UIADReadDepthGuard& operator=(const UIADReadDepthGuard&) = delete;
    // A value within the nesting bound needs at most two readers a level, and one for itself.
    bool tooDeep() const { return uiadReadDepth > 2 * UIADPropertyValue::kMaxNesting + 1; }
};

// The members of a list between brackets (or of a parenthesised list without colons) into
// `value`; false when one of them is malformed.
bool uiadReadListMembers(const std::string& inner, UIADPropertyValue& value) {
    value.type = UIADPropertyValue::kArrayType;
    if (UIADExtensions::trimmed(inner).empty()) return true;
    auto members = uiadSplitTopLevel(inner);
    if (!members) return false;
    value.arrayValue.reserve(members->size());
    for (const auto& member : *members) {
        auto read = UIADPropertyValue::propertyValueWithString(UIADExtensions::trimmed(member));
        if (!read) return false;
        value.arrayValue.push_back(std::move(read));
    }
    return true;
}

}  // namespace

UIADPropertyValuePtr UIADPropertyValue::propertyValueWithString(const std::string& text) {
    auto value = std::make_shared<UIADPropertyValue>();
    if (text.empty()) return value;
    auto asExpression = [&]() {
        value->type = kNumberType;
        value->stringValue = text;
        double number;
        if (UIADExtensions::toDouble(text, &number)) value->numberValue = number;
        return value;
    };
    // A lone double quote would be an empty string with a negative length: it is an expression
    // text (which never evaluates).
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        value->type = kStringType;
        value->stringValue = text.substr(1, text.size() - 2);
        return value;
    }
    // Every level below reads its members with a reader of their own: a value nested deeper
    // than the bound is refused before the readers could exhaust the stack.
    const UIADReadDepthGuard depth;
    if (depth.tooDeep()) return nullptr;
    if (text.front() == '(' && text.back() == ')') {
        const std::string inner = text.size() >= 3 ? text.substr(1, text.size() - 2) : std::string();
        if (text.size() < 3 || UIADExtensions::trimmed(inner).empty()) return asExpression();
        // Without a colon the parentheses hold a list, read as the same text in brackets.
        if (!UIADExtensions::hasColonSymbol(inner)) return uiadReadListMembers(inner, *value) ? value : nullptr;
        auto entries = uiadSplitTopLevel(inner);
        if (!entries) return nullptr;
        for (const auto& entry : *entries) {
            const size_t colon = entry.find(':');
            if (colon == std::string::npos) return nullptr;
            const std::string key = UIADExtensions::trimmed(std::string_view(entry).substr(0, colon));
            const std::string member = UIADExtensions::trimmed(std::string_view(entry).substr(colon + 1));
            if (!UIADExtensions::isValidPropertyName(key) || member.empty()) return nullptr;
            auto read = propertyValueWithString(member);
            if (!read) return nullptr;
            value->dictionaryValue[key] = read;
        }
        if (value->dictionaryValue.empty()) return asExpression();
        value->type = kDictionaryType;
        return value;
    }
    if (text.front() == '[' && text.back() == ']') {
        value->type = kArrayType;
        if (text.size() <= 2) return value;
        return uiadReadListMembers(text.substr(1, text.size() - 2), *value) ? value : nullptr;
    }
    const bool local = text.starts_with("localObject(");
    if (local || text.starts_with("object(")) {
        size_t index = 0;
        UIADPropertyValuePtr list;
        if (parseExpressionObjectField(text, index, local ? 12 : 7, false, &list)) {
            const auto& members = list->arrayValue;
            if (members.size() == 1 && members[0]->type == kStringType &&
                UIADExtensions::isValidName(members[0]->text())) {
                value->type = local ? kLocalObjectType : kObjectType;
                value->stringValue = members[0]->text();
                return value;
            }
            if (!local && members.size() == 1 && members[0]->type == kNumberType &&
                UIADExtensions::isValidPropertyName(members[0]->text())) {
                value->type = kArgumentObjectType;
                value->stringValue = members[0]->text();
                return value;
            }
            if (members.size() >= 2 && members[0]->type == kStringType && members[1]->type == kArrayType) {
                value->type = local ? kFormatLocalObjectType : kFormatObjectType;
                value->stringValue = members[0]->text();
                value->arrayValue = members[1]->arrayValue;
                return value;
            }
        }
    }
    return asExpression();
}

bool UIADPropertyValue::parseExpressionObjectField(std::string text, size_t& index, size_t offset, bool dotSymbol,
                                                   UIADPropertyValuePtr* result) {
    const size_t start = index + offset;
    index = start;
    if (!dotSymbol) text = UIADExtensions::trimmed(text);
    if (start >= text.size()) return false;
    int paren = 1, bracket = 0;
    bool quoted = false;
    size_t close = std::string::npos;
    for (size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '[') ++bracket;
        else if (c == ']') --bracket;
        else if (c == '"') quoted = !quoted;
        else if (c == '(') ++paren;
        else if (c == ')') {
            if (paren == 1 && bracket == 0 && !quoted) {
                close = i;
                break;
            }
            --paren;
        }
    }
    if (close == std::string::npos) return false;
    if (!dotSymbol) {
        if (close != text.size() - 1) return false;
        index = close;
    } else {
        if (close + 1 >= text.size() || text[close + 1] != '.') return false;
        index = close + 1;
    }
    auto list = propertyValueWithString("[" + UIADExtensions::trimmed(text.substr(start, close - start)) + "]");
    if (result) *result = list;
    return list != nullptr;
}

// ---- evaluation ----

ui::View* UIADViewOfObject(const UIADObject* object) { return object ? object->entity.get() : nullptr; }

std::optional<UIADNumber> UIADPropertyValue::evaluateNumberWithObject(const UIADObject* object,
                                                                      UIADOperationContext* context) const {
    return evaluateExpression(UIADViewOfObject(object), context);
}

std::optional<double> UIADPropertyValue::evaluateDoubleWithObject(const UIADObject* object,
                                                                  UIADOperationContext* context) const {
    auto result = evaluateNumberWithObject(object, context);
    if (!result || !std::holds_alternative<double>(*result)) return std::nullopt;
    return std::get<double>(*result);
}

std::optional<UIADNumber> UIADPropertyValue::evaluateExpression(ui::View* view, UIADOperationContext* context) const {
    uiadSetError(context, kExpressionError);
    if (type != kNumberType) return std::nullopt;
    if (numberValue) {
        if (context) context->lastError.clear();
        return numberValue;
    }
    if (!stringValue || stringValue->empty()) return std::nullopt;
    const std::string& t = *stringValue;
    std::vector<UIADNumber> operands;
    std::vector<int> operators;
    ui::View* current = view;
    bool pending = false;
    bool prefixAllowed = true;
    const bool allowObject = context && context->evaluateAllowObject;
    size_t i = 0;
    auto binary = [&](int code) { return uiadPopWithOperator(code, operands, operators) && (operators.push_back(code), true); };
    while (i < t.size()) {
        const char c = t[i];
        const bool allowedHere = prefixAllowed;
        prefixAllowed = false;
        if (pending && !(uiadIsLetter(c) || c == '_' || c == ' ')) return std::nullopt;
        if (c < 32 || c > 124) return std::nullopt;
        switch (c) {
            case ' ': ++i; continue;
            case '!':
                if (i + 1 < t.size() && t[i + 1] == '=') {
                    if (!binary(19)) return std::nullopt;
                    i += 2;
                } else {
                    operators.push_back(10);
                    ++i;
                }
                continue;
            case '%': if (!binary(9)) return std::nullopt; ++i; continue;
            case '&': if (!binary(11)) return std::nullopt; ++i; continue;
            case '*': if (!binary(6)) return std::nullopt; ++i; continue;
            case '/': if (!binary(7)) return std::nullopt; ++i; continue;
            case '\\': if (!binary(8)) return std::nullopt; ++i; continue;
            case '^': if (!binary(13)) return std::nullopt; ++i; continue;
            case '|': if (!binary(12)) return std::nullopt; ++i; continue;
            case '<':
            case '>': {
                const bool equal = i + 1 < t.size() && t[i + 1] == '=';
                const int code = c == '<' ? (equal ? 17 : 16) : (equal ? 15 : 14);
                if (!binary(code)) return std::nullopt;
                i += equal ? 2 : 1;
                continue;
            }
            case '=':
                if (i + 1 < t.size() && t[i + 1] == '=') {
                    if (!binary(18)) return std::nullopt;
                    i += 2;
                    continue;
                }
                uiadSetError(context, "\"==\" for equal comparison.");
                return std::nullopt;
            case '+':
            case '-':
                if (allowedHere) operators.push_back(c == '+' ? 2 : 3);
                else if (!binary(c == '+' ? 4 : 5)) return std::nullopt;
                ++i;
                continue;
            case '(':
                operators.push_back(0);
                prefixAllowed = true;
                ++i;
                continue;
            case ')':
                if (!uiadPopWithOperator(1, operands, operators)) return std::nullopt;
                ++i;
                continue;
            default: break;
        }
        if (uiadIsDigit(c)) {
            size_t end = i;
            int stops = 0;
            while (end < t.size() && (uiadIsDigit(t[end]) || t[end] == '.')) {
                if (t[end] == '.' && ++stops > 1) return std::nullopt;
                ++end;
            }
            double number;
            if (!UIADExtensions::toDouble(std::string_view(t).substr(i, end - i), &number)) return std::nullopt;
            operands.emplace_back(number);
            i = end;
            continue;
        }
        if (!(uiadIsLetter(c) || c == '_')) return std::nullopt;
        if (allowObject) {
            const std::string_view rest = std::string_view(t).substr(i);
            const bool local = rest.starts_with("localObject(");
            if (!pending && (local || rest.starts_with("object("))) {
                size_t index = i;
                UIADPropertyValuePtr list;
                if (!parseExpressionObjectField(t, index, local ? 12 : 7, true, &list)) return std::nullopt;
                const auto& members = list->arrayValue;
                std::shared_ptr<UIADObject> found;
                UIADFunctionEvent* event = context->functionEvent;
                if (local && !event) return std::nullopt;
                if (members.size() == 1 && members[0]->type == kStringType &&
                    UIADExtensions::isValidName(members[0]->text())) {
                    if (local) found = event->localObjectWithName(members[0]->text(), *context, false);
                    else if (context->scene) found = context->scene->objectWithNameNoCreate(members[0]->text());
                } else if (local && members.size() == 1 && members[0]->type == kNumberType &&
                           UIADExtensions::isValidPropertyName(members[0]->text())) {
                    if (const UIADArgument* argument = event->argumentValue(members[0]->text())) found = argument->object;
                } else if (members.size() >= 2 && members[0]->type == kStringType && members[1]->type == kArrayType) {
                    const UIADObject* currentObject = nullptr;
                    (void)currentObject;
                    auto name = evaluateFormat(members[0]->text(), *members[1], nullptr, context);
                    if (!name || name->empty()) return std::nullopt;
                    if (local) {
                        found = event->localObjectWithName(*name, *context, false);
                    } else if (context->scene) {
                        auto made = context->scene->objectWithName(*name, context);
                        if (made && made->getObject(*context)) found = made;
                    }
                } else {
                    return std::nullopt;
                }
                if (!found) return std::nullopt;
                current = found->entity.get();
                pending = true;
                i = index + 1;
                continue;
            }
            if (rest.starts_with("parent.")) {
                current = view ? view->superview().get() : nullptr;
                pending = true;
                i += 7;
                continue;
            }
        }
        size_t end = i;
        while (end < t.size() && (uiadIsLetter(t[end]) || t[end] == '_'))
            ++end;
        auto named = valueFromIdentifier(t.substr(i, end - i), current, context);
        uiadSetError(context, kExpressionError);
        if (!named || !std::holds_alternative<double>(*named)) return std::nullopt;
        operands.push_back(*named);
        current = view;
        pending = false;
        i = end;
    }
    if (pending) return std::nullopt;
    if (!uiadPopWithOperator(20, operands, operators) || operands.size() != 1 || !operators.empty())
        return std::nullopt;
    if (context) context->lastError.clear();
    return operands.front();
}

std::optional<UIADNumber> UIADPropertyValue::valueFromIdentifier(const std::string& name, ui::View* view,
                                                                 UIADOperationContext* context) {
    if (name.starts_with("DIMENSION_")) {
        if (!view) return std::nullopt;
        const ui::Rect frame = view->frame();
        double value;
        if (name == "DIMENSION_WIDTH") value = frame.width();
        else if (name == "DIMENSION_HEIGHT") value = frame.height();
        else if (name == "DIMENSION_X") value = frame.x();
        else if (name == "DIMENSION_Y") value = frame.y();
        else if (name == "DIMENSION_CENTER_X") value = frame.x() + frame.width() / 2;
        else if (name == "DIMENSION_CENTER_Y") value = frame.y() + frame.height() / 2;
        else if (name == "DIMENSION_RIGHT") value = frame.x() + frame.width();
        else if (name == "DIMENSION_BOTTOM") value = frame.y() + frame.height();
        else return std::nullopt;
        return static_cast<double>(static_cast<float>(value));
    }
    if (name == "IMAGE_WIDTH" || name == "IMAGE_HEIGHT") {
        auto* entity = dynamic_cast<UIADImageEntity*>(view);
        if (!entity) return std::nullopt;
        const ui::Size size = entity->image() ? entity->image()->size() : ui::Size{};
        return static_cast<double>(static_cast<float>(name == "IMAGE_WIDTH" ? size.width : size.height));
    }
    if (name == "PI") return std::numbers::pi;
    if (name == "RANDOM") {
        UIADProgram* program = context ? context->program : nullptr;
        return (program ? program->nextRandom() : static_cast<double>(std::rand() % 2147483647)) / 2147483647.0;
    }
    if (name == "CURRENT_TIME") return context ? context->now : 0.0;
    if (name == "SCREEN_WIDTH" || name == "SCREEN_HEIGHT") {
        const ui::Rect bounds = ui::Screen::mainScreen()->bounds();
        return name == "SCREEN_WIDTH" ? bounds.width() : bounds.height();
    }
    if (name == "SCENE_WIDTH" || name == "SCENE_HEIGHT") {
        ui::View* main = context ? context->mainViewEntity() : nullptr;
        if (!main) return 0.0;
        return name == "SCENE_WIDTH" ? main->frame().width() : main->frame().height();
    }
    if (!context) return std::nullopt;
    if (auto loop = context->forLoopVariables.find(name); loop != context->forLoopVariables.end())
        return loop->second;
    if (UIADFunctionEvent* event = context->functionEvent) {
        if (const UIADArgument* argument = event->argumentValue(name)) {
            if (argument->value && argument->value->type == kNumberType && argument->value->numberValue)
                return argument->value->numberValue;
        }
        if (auto local = event->getLocalVariable(name)) return local;
    }
    if (UIADProgram* program = context->program) {
        if (auto variable = program->getLocalVariable(name)) return variable;
        if (auto macro = program->macros.find(name); macro != program->macros.end()) return macro->second;
        if (auto constant = program->consts.find(name); constant != program->consts.end()) return constant->second;
    }
    return std::nullopt;
}

std::optional<double> UIADPropertyValue::evaluateNumberAsDimensionWithObject(const UIADObject* object, double dimension,
                                                                             UIADOperationContext* context) const {
    if (type != kNumberType) return std::nullopt;
    if (numberValue) {
        if (!std::holds_alternative<double>(*numberValue)) return std::nullopt;
        return std::get<double>(*numberValue);
    }
    const std::string& t = text();
    if (!t.empty() && t.back() == 'r') {
        const std::string before = UIADExtensions::trimmed(std::string_view(t).substr(0, t.size() - 1));
        if (before.empty()) return dimension;
        if (before == "-") return -dimension;
        char* end = nullptr;
        const double factor = std::strtod(before.c_str(), &end);
        if (end == before.c_str() || !(uiadIsDigit(before[0]) || before[0] == '-' || before[0] == '.'))
            return std::nullopt;
        return factor * dimension;
    }
    return evaluateDoubleWithObject(object, context);
}

std::optional<std::vector<double>> UIADPropertyValue::evaluateArrayAsNumbersWithObject(
    const UIADObject* object, UIADOperationContext* context) const {
    if (type != kArrayType) return std::nullopt;
    std::vector<double> numbers;
    for (const auto& member : arrayValue) {
        if (member->type != kNumberType) return std::nullopt;
        auto number = member->evaluateDoubleWithObject(object, context);
        if (!number) return std::nullopt;
        numbers.push_back(*number);
    }
    return numbers;
}

std::optional<ui::AnimationValue> UIADPropertyValue::evaluateAsNSValueWithObject(const UIADObject* object,
                                                                                 UIADOperationContext* context) const {
    if (type == kNumberType) {
        auto number = evaluateDoubleWithObject(object, context);
        if (!number) return std::nullopt;
        return ui::AnimationValue(*number);
    }
    auto numbers = evaluateArrayAsNumbersWithObject(object, context);
    if (!numbers) return std::nullopt;
    const auto& n = *numbers;
    if (n.size() == 2) return ui::AnimationValue(ui::Point{n[0], n[1]});
    if (n.size() == 3) return ui::AnimationValue(ui::Transform3D::scale(n[0], n[1], n[2]));
    if (n.size() == 4) return ui::AnimationValue(ui::Rect{n[0], n[1], n[2], n[3]});
    return std::nullopt;
}

std::optional<std::vector<ui::AnimationValue>> UIADPropertyValue::evaluateArrayAsNSValueArrayWithObject(
    const UIADObject* object, UIADOperationContext* context) const {
    if (type != kArrayType) return std::nullopt;
    std::vector<ui::AnimationValue> values;
    for (const auto& member : arrayValue) {
        auto value = member->evaluateAsNSValueWithObject(object, context);
        if (!value) return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

std::optional<ui::Color> UIADPropertyValue::evaluateArrayAsColorWithObject(const UIADObject* object,
                                                                           UIADOperationContext* context) const {
    if (type != kArrayType || arrayValue.size() != 4) return std::nullopt;
    auto numbers = evaluateArrayAsNumbersWithObject(object, context);
    if (!numbers) return std::nullopt;
    return ui::Color::rgba((*numbers)[0], (*numbers)[1], (*numbers)[2], (*numbers)[3]);
}

std::optional<UIADArguments> UIADPropertyValue::evaluateArrayAsParameterArray(UIADOperationContext* context) const {
    if (type != kArrayType) {
        uiadSetError(context, kArgumentsError);
        return std::nullopt;
    }
    UIADArguments arguments;
    for (const auto& member : arrayValue) {
        UIADArgument argument;
        if (member->type == kNumberType) {
            auto result = member->evaluateNumberWithObject(nullptr, context);
            if (!result) {
                uiadSetError(context, kArgumentsError);
                return std::nullopt;
            }
            argument.value = std::make_shared<UIADPropertyValue>();
            argument.value->type = kNumberType;
            argument.value->numberValue = *result;
        } else if (member->type == kStringType) {
            argument.value = member;
        } else if (member->isObject()) {
            argument.object = member->evaluateAsObjectWithObject(nullptr, context);
            if (!argument.object) {
                uiadSetError(context, "Object not found.");
                return std::nullopt;
            }
        } else {
            uiadSetError(context, kArgumentsError);
            return std::nullopt;
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

std::shared_ptr<UIADObject> UIADPropertyValue::evaluateAsObjectWithObject(const UIADObject* object,
                                                                          UIADOperationContext* context) const {
    if (!context) return nullptr;
    UIADFunctionEvent* event = context->functionEvent;
    switch (type) {
        case kObjectType:
            return context->scene ? context->scene->objectWithNameNoCreate(text()) : nullptr;
        case kArgumentObjectType: {
            const UIADArgument* argument = event ? event->argumentValue(text()) : nullptr;
            return argument ? argument->object : nullptr;
        }
        case kFormatObjectType:
        case kFormatLocalObjectType: {
            UIADPropertyValue list;
            list.type = kArrayType;
            list.arrayValue = arrayValue;
            auto name = evaluateFormat(text(), list, object, context);
            if (!name || name->empty()) return nullptr;
            if (type == kFormatLocalObjectType) return event ? event->localObjectWithName(*name, *context, false) : nullptr;
            auto found = context->scene ? context->scene->objectWithNameNoCreate(*name) : nullptr;
            if (found && !found->getObject(*context)) return nullptr;
            return found;
        }
        case kLocalObjectType:
            return event ? event->localObjectWithName(text(), *context, false) : nullptr;
        default: return nullptr;
    }
}

std::optional<std::string> UIADPropertyValue::evaluateFormat(const std::string& format,
                                                             const UIADPropertyValue& arguments, const UIADObject*,
                                                             UIADOperationContext* context) {
    if (arguments.type != kArrayType) return std::nullopt;
    auto values = arguments.evaluateArrayAsParameterArray(context);
    if (!values) return std::nullopt;
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (++i >= format.size()) return std::nullopt;
        const char directive = format[i];
        if (directive == '%') {
            out += '%';
            continue;
        }
        if (next >= values->size()) return std::nullopt;
        const UIADArgument& argument = (*values)[next++];
        const UIADPropertyValue* value = argument.value.get();
        if (directive == 'd' || directive == 'D' || directive == 'f' || directive == 'F') {
            if (!value || value->type != kNumberType || !value->numberValue ||
                !std::holds_alternative<double>(*value->numberValue))
                return std::nullopt;
            const double number = std::get<double>(*value->numberValue);
            char buffer[64];
            if (directive == 'd' || directive == 'D') {
                // Only a number that rounds into long's range has a digit form; past it (and
                // NaN or an infinity) the format fails as for any bad argument.
                const double rounded = std::nearbyint(number);
                if (!(rounded >= -0x1p63 && rounded < 0x1p63)) return std::nullopt;
                std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(rounded));
            } else {
                std::snprintf(buffer, sizeof buffer, "%f", number);
            }
            out += buffer;
        } else if (directive == 's' || directive == 'S') {
            if (!value || value->type != kStringType) return std::nullopt;
            out += value->text();
        } else {
            return std::nullopt;
        }
    }
    return out;
}

std::optional<std::string> UIADPropertyValue::evaluateFormatAsStringWithObject(const UIADObject* object,
                                                                               UIADOperationContext* context) const {
    if (type == kStringType) return text();
    if (type == kArrayType && arrayValue.size() == 2 && arrayValue[0]->type == kStringType &&
        arrayValue[1]->type == kArrayType)
        return evaluateFormat(arrayValue[0]->text(), *arrayValue[1], object, context);
    return std::nullopt;
}
