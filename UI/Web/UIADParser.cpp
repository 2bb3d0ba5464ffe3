#include "UI/Web/UIADParser.h"

#include <algorithm>
#include <set>

#include "UI/Web/UIADEvent.h"
#include "UI/Web/UIADScene.h"

namespace {

using PV = UIADPropertyValue;
using X = UIADExtensions;

bool uiadParserWraps(const std::string& line, std::string_view prefix, std::string_view suffix) {
    return line.size() >= prefix.size() + suffix.size() && line.starts_with(prefix) && line.ends_with(suffix);
}

// The text between a header's prefix and its final ")".
std::string uiadParserInner(const std::string& line, size_t prefix) {
    return line.substr(prefix, line.size() - prefix - 1);
}

// The deepest nesting of brackets and parentheses in a line, counted as the value reader
// counts them (quotes do not hide them).
int uiadParserNesting(const std::string& line) {
    int depth = 0, deepest = 0;
    for (char c : line) {
        if (c == '(' || c == '[') deepest = std::max(deepest, ++depth);
        else if (c == ')' || c == ']') --depth;
    }
    return deepest;
}

std::optional<double> uiadParserEvaluate(const PV& value, UIADOperationContext& context) {
    return value.evaluateDoubleWithObject(nullptr, &context);
}

}  // namespace

UIADParser::UIADParser(std::string script) : script_(std::move(script)), program_(std::make_shared<UIADProgram>()) {}

void UIADParser::fail(const std::string& message) const { throw UIADParserException(line_).withInformation(message); }

template <class T>
std::shared_ptr<T> UIADParser::nearest(int* position) const {
    for (size_t i = stack_.size(); i-- > 0;) {
        if (auto found = std::dynamic_pointer_cast<T>(stack_[i].object)) {
            if (position) *position = static_cast<int>(i);
            return found;
        }
    }
    if (position) *position = -1;
    return nullptr;
}

UIADBooleanEvaluator* UIADParser::nearestCondition() const {
    int eventAt = -1;
    nearest<UIADFunctionEvent>(&eventAt);
    for (size_t i = stack_.size(); i-- > 0;) {
        if (!stack_[i].evaluator) continue;
        if (eventAt >= 0 && static_cast<int>(i) < eventAt) return nullptr;
        return stack_[i].evaluator;
    }
    return nullptr;
}

std::shared_ptr<UIADScene> UIADParser::bottomScene() const {
    return stack_.empty() ? nullptr : std::dynamic_pointer_cast<UIADScene>(stack_.front().object);
}

bool UIADParser::holdsObjectReference() const { return nearest<UIADReferenceObject>() != nullptr; }

std::vector<std::string> UIADParser::splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size();) {
        size_t width = 0;
        if (text[i] == '\n' || text[i] == '\r') width = 1;
        else if (static_cast<unsigned char>(text[i]) == 0xE2 && i + 2 < text.size() &&
                 static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                 (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9))
            width = 3;
        if (width == 0) {
            ++i;
            continue;
        }
        lines.push_back(text.substr(start, i - start));
        i += width;
        start = i;
    }
    lines.push_back(text.substr(start));
    return lines;
}

void UIADParser::parse() {
    program_ = std::make_shared<UIADProgram>();
    parseContext_ = std::make_shared<UIADOperationContext>();
    parseContext_->program = program_.get();
    stack_.clear();
    stack_.reserve(10);
    line_ = 0;
    if (script_.size() > kMaxScriptBytes)
        fail("Script larger than " + std::to_string(kMaxScriptBytes >> 10) + " KiB.");
    const double deadline = UIADWorkClock() + compileTimeBound;
    bool brace = false;
    const auto lines = splitLines(script_);
    for (size_t index = 0; index < lines.size(); ++index) {
        const int number = static_cast<int>(index) + 1;
        if (UIADWorkClock() >= deadline) {
            line_ = number;
            fail("Compiling took longer than " + std::to_string(static_cast<long>(compileTimeBound * 1000)) + " ms.");
        }
        std::string raw = lines[index];
        if (size_t hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        const std::string line = X::trimmed(raw);
        if (line.empty()) continue;
        line_ = number;
        if (brace && line != "{") fail("\"{\" expected.");
        if (uiadParserNesting(line) > PV::kMaxNesting)
            fail("Brackets nested deeper than " + std::to_string(PV::kMaxNesting) + " levels.");
        const bool colon = X::hasColonSymbol(line);
        if (uiadParserWraps(line, "scene(", ")")) {
            parseScene(line, number);
            brace = true;
        } else if (line == "{") {
            if (!brace) fail("Unexpected \"{\".");
            brace = false;
        } else if (line == "}") {
            if (stack_.empty()) fail("Unexpected \"}\".");
            stack_.pop_back();
        } else if (!colon && uiadParserWraps(line, "object(\"", "\")")) {
            parseNamedObject(line, false);
            brace = true;
        } else if (!colon && uiadParserWraps(line, "object(", ")")) {
            parseObject(line, false);
            brace = true;
        } else if (!colon && uiadParserWraps(line, "localObject(\"", "\")")) {
            parseNamedObject(line, true);
            brace = true;
        } else if (!colon && uiadParserWraps(line, "localObject(", ")")) {
            parseObject(line, true);
            brace = true;
        } else if (!colon && uiadParserWraps(line, "event(", ")")) {
            parseEvent(line, number);
            brace = true;
        } else if (!colon && uiadParserWraps(line, "if(", ")")) {
            parseCondition(line);
            brace = true;
        } else if (uiadParserWraps(line, "var(", ")")) {
            parseDeclaration(line, 4, 0, number);
        } else if (uiadParserWraps(line, "localVar(", ")")) {
            parseDeclaration(line, 9, 1, number);
        } else if (uiadParserWraps(line, "const(", ")")) {
            parseDeclaration(line, 6, 2, number);
        } else {
            parseSetValue(line, number);
        }
        // Each line opens at most one block.
        if (stack_.size() > kMaxBlockNesting)
            fail("Blocks nested deeper than " + std::to_string(kMaxBlockNesting) + " levels.");
    }
    if (!stack_.empty()) {
        line_ = static_cast<int>(lines.size());
        fail("Incomplete script.");
    }
    program_->sort();
}

void UIADParser::parseScene(const std::string& line, int lineNumber) {
    if (!stack_.empty()) fail("Scene should not be embraced by superior struct.");
    auto parameters = PV::propertyValueWithString("[" + X::trimmed(uiadParserInner(line, 6)) + "]");
    if (!parameters || parameters->type != PV::kArrayType) fail("Scene parameters expected.");
    const auto& p = parameters->arrayValue;
    if (p.empty() || p.size() > 2 || (p.size() == 1 && p[0]->type != PV::kNumberType))
        fail("Invalid scene parameters.");
    auto time = uiadParserEvaluate(*p[0], *parseContext_);
    if (!time || *time < 0) fail("Invalid scene parameters.");
    const std::string name = p.size() == 2 && p[1]->type == PV::kStringType ? p[1]->text() : std::string();
    auto scene = UIADScene::initWithAbsoluteTime(*time, name);
    if (!program_->addScene(scene)) fail(UIADScriptBudget::tooManyObjects());
    stack_.push_back({scene});
    auto operation = std::make_shared<UIADOperationParameters>();
    operation->object = scene;
    program_->getTimeLine(scene->absoluteTime).addOperation(UIADOperation::kScene, operation, lineNumber, false, -1);
}

void UIADParser::parseNamedObject(const std::string& line, bool local) {
    const size_t prefix = local ? 13 : 8;
    const std::string name = line.size() >= prefix + 2 ? line.substr(prefix, line.size() - prefix - 2) : std::string();
    if (!X::isValidName(name)) fail("Invalid object name.");
    if (local) {
        if (!nearest<UIADFunctionEvent>()) fail("Local object can only exist in a function event.");
        if (holdsObjectReference()) fail("Objects cannot be nested.");
        auto scene = bottomScene();
        if (!scene) fail("Scene not found.");
        stack_.push_back({std::make_shared<UIADLocalObject>(name, scene)});
        return;
    }
    if (!nearest<UIADTimeObject>() || holdsObjectReference())
        fail("Object should be embraced by superior scene, event or boolean condition and cannot be embarced by "
             "another object.");
    auto scene = bottomScene();
    if (!scene) fail("Scene not found.");
    auto object = scene->objectWithName(name);
    if (!object) fail(UIADScriptBudget::tooManyObjects());
    stack_.push_back({object});
}

void UIADParser::parseObject(const std::string& line, bool local) {
    const std::string inner = X::trimmed(uiadParserInner(line, local ? 12 : 7));
    auto scene = bottomScene();
    std::shared_ptr<UIADObjectBase> entry;
    if (!local && X::isValidPropertyName(inner)) {
        auto event = nearest<UIADFunctionEvent>();
        if (!event || !event->hasArgument(inner)) fail("Unfound object \"" + X::excerpt(inner) + "\".");
        entry = std::make_shared<UIADReferenceObject>(inner, scene);
    } else {
        auto parameters = PV::propertyValueWithString("(" + inner + ")");
        if (!parameters || parameters->type != PV::kArrayType || parameters->arrayValue.size() != 2 ||
            parameters->arrayValue[0]->type != PV::kStringType || parameters->arrayValue[1]->type != PV::kArrayType)
            fail("Invalid object name.");
        const std::string& format = parameters->arrayValue[0]->text();
        if (local) {
            if (!nearest<UIADFunctionEvent>()) fail("Local object can only exist in a function event.");
            entry = std::make_shared<UIADFormatReferenceLocalObject>(format, scene, parameters->arrayValue[1]);
        } else {
            entry = std::make_shared<UIADFormatReferenceObject>(format, scene, parameters->arrayValue[1]);
        }
    }
    if (holdsObjectReference()) fail("Objects cannot be nested.");
    if (!scene) fail("Scene not found.");
    stack_.push_back({entry});
}

void UIADParser::parseEvent(const std::string& line, int lineNumber) {
    const std::string inner = X::trimmed(uiadParserInner(line, 6));
    auto parameters = PV::propertyValueWithString("(" + inner + ")");
    if (!parameters || parameters->type != PV::kArrayType) fail("Invalid event parameters.");
    const auto& p = parameters->arrayValue;
    enum { TimeEvent, FunctionEvent, VariableTimeEvent } kind = TimeEvent;
    double offset = 0;
    std::string name;
    const std::vector<UIADPropertyValuePtr>* arguments = nullptr;
    if (p.size() == 2) {
        if (p[0]->type != PV::kStringType || p[1]->type != PV::kArrayType) fail("Invalid event parameters.");
        switch (UIADFunctionEvent::isValidArguments(p[1]->arrayValue)) {
            case 1: fail("Too many event arguments.");
            case 2: fail("Invalid event argument.");
            case 3: fail("Duplicate argument found.");
            default: break;
        }
        kind = FunctionEvent;
        name = p[0]->text();
        arguments = &p[1]->arrayValue;
    } else if (p.size() == 1) {
        if (p[0]->type == PV::kNumberType) {
            auto time = uiadParserEvaluate(*p[0], *parseContext_);
            if (!time) kind = VariableTimeEvent;
            else if (*time < 0) fail("Invalid event parameters.");
            else offset = *time;
        } else if (p[0]->type == PV::kStringType) {
            kind = FunctionEvent;
            name = p[0]->text();
        }
    } else {
        fail("Invalid event parameters.");
    }
    if (holdsObjectReference()) fail("Event cannot be embraced by superior object field.");
    if (kind == VariableTimeEvent) {
        auto top = stack_.empty() ? nullptr : std::dynamic_pointer_cast<UIADFunctionEvent>(stack_.back().object);
        if (!top)
            fail("Variable time event must be embraced by superior function event and must be of the first level.");
        if (top->variableTimeEvent) fail("Variable time event cannot be embraced by another variable time event.");
        stack_.push_back({UIADFunctionEvent::initAsVariableTimeEvent(inner, *top, lineNumber)});
    } else if (kind == FunctionEvent) {
        if (!X::isValidPropertyName(name)) fail("Invalid event parameters.");
        auto event = std::make_shared<UIADFunctionEvent>(name, arguments);
        stack_.push_back({event});
        if (!program_->addFunctionEvent(event)) fail("An event with the same name already exists.");
    } else {
        auto time = nearest<UIADTimeObject>();
        if (!time) fail("Scene not found.");
        stack_.push_back({std::make_shared<UIADEvent>(offset, time->absoluteTime + offset)});
    }
}

void UIADParser::parseCondition(const std::string& line) {
    if (stack_.empty()) fail("Scene not found.");
    const std::string expression = X::trimmed(uiadParserInner(line, 3));
    UIADBooleanEvaluator* enclosing = nearestCondition();
    auto reference = nearest<UIADReferenceObject>();
    auto event = nearest<UIADFunctionEvent>();
    UIADBooleanEvaluator& evaluator = event ? event->addBooleanEvaluator(enclosing, expression, reference)
                                            : program_->addBooleanEvaluator(enclosing, expression, reference);
    stack_.push_back({nullptr, &evaluator});
}

void UIADParser::parseDeclaration(const std::string& line, size_t prefix, int kind, int lineNumber) {
    auto parameters = PV::propertyValueWithString("(" + uiadParserInner(line, prefix) + ")");
    // A list shorter than two fails on its own line like any other malformed declaration.
    if (!parameters || parameters->type != PV::kArrayType || parameters->arrayValue.size() < 2 ||
        parameters->arrayValue[0]->type != PV::kNumberType || parameters->arrayValue[1]->type != PV::kNumberType ||
        !X::isValidPropertyName(parameters->arrayValue[0]->text()))
        fail("Invalid assignment.");
    const std::string name = parameters->arrayValue[0]->text();
    const PV& expression = *parameters->arrayValue[1];
    if (kind == 2) {
        if (!program_->registerConst(name, expression.evaluateNumberWithObject(nullptr, parseContext_.get())))
            fail("Invalid assignment.");
        return;
    }
    auto event = nearest<UIADFunctionEvent>();
    if (kind == 1 && !event) fail("Local variable should only be declared in a function event.");
    auto time = nearest<UIADTimeObject>();
    if (kind == 0 && !time) fail("Invalid assignment.");
    const double at = time ? time->absoluteTime : 0;
    UIADTimeLine& timeLine = event ? event->getTimeLine(at) : program_->getTimeLine(at);
    UIADBooleanEvaluator* condition = nearestCondition();
    auto operation = std::make_shared<UIADOperationParameters>();
    operation->assignment =
        std::make_shared<UIADVariableAssignment>(name, expression.text(), kind == 1, nearest<UIADReferenceObject>());
    operation->scene = bottomScene();
    timeLine.addOperation(UIADOperation::kAssignment, operation, lineNumber, false, condition ? condition->index : -1);
}

// ---- set-value lines ----

const UIADSetValueLineSegment* UIADSegmentList::getObject(const UIADSegments& segments) {
    for (const auto& segment : segments)
        if (segment.type >= UIADSetValueLineSegment::kObject && segment.type <= UIADSetValueLineSegment::kLocalObjectWithImage)
            return &segment;
    return nullptr;
}

const UIADSetValueLineSegment* UIADSegmentList::get(const UIADSegments& segments, int type) {
    for (const auto& segment : segments)
        if (segment.type == type) return &segment;
    return nullptr;
}

std::vector<const UIADSetValueLineSegment*> UIADSegmentList::getArray(const UIADSegments& segments, int type) {
    std::vector<const UIADSetValueLineSegment*> found;
    for (const auto& segment : segments)
        if (segment.type == type) found.push_back(&segment);
    return found;
}

bool UIADParser::parseSetValueLine(const std::string& line, UIADSegments& segments, std::string* error) {
    using S = UIADSetValueLineSegment;
    auto refuse = [&](const char* message) {
        if (error) *error = message;
        return false;
    };
    bool quoted = false;
    int paren = 0, bracket = 0;
    size_t start = 0;
    bool property = false;
    for (size_t i = 0; i < line.size() && !property; ++i) {
        const char c = line[i];
        if (c == '"') quoted = !quoted;
        else if (c == '(') ++paren;
        else if (c == ')') --paren;
        else if (c == '[') ++bracket;
        else if (c == ']') --bracket;
        if (c != ':' || paren != 0 || bracket != 0 || quoted) continue;
        const std::string segment = X::trimmed(std::string_view(line).substr(start, i - start));
        const bool onlyCondition = segments.size() == 1 && segments[0].type == S::kCondition;
        const bool onlyEvent = segments.size() == 1 && segments[0].type == S::kEvent;
        const bool local = segment.starts_with("localObject(");
        if (uiadParserWraps(segment, "event(", ")")) {
            if (!segments.empty() && !onlyCondition) return refuse("Invalid assignment.");
            segments.emplace_back(S::kEvent, X::trimmed(uiadParserInner(segment, 6)));
        } else if (local || segment.starts_with("object(")) {
            if (UIADSegmentList::hasObject(segments)) return refuse("Invalid assignment.");
            size_t index = 0;
            UIADPropertyValuePtr list;
            if (!PV::parseExpressionObjectField(segment, index, local ? 12 : 7, false, &list) ||
                list->type != PV::kArrayType)
                return refuse("Invalid assignment.");
            const auto& m = list->arrayValue;
            if (m.size() == 1 && m[0]->type == PV::kStringType && X::isValidName(m[0]->text())) {
                segments.emplace_back(local ? S::kLocalObject : S::kObject, m[0]->text());
            } else if (!local && m.size() == 1 && m[0]->type == PV::kNumberType &&
                       X::isValidPropertyName(m[0]->text())) {
                segments.emplace_back(S::kArgumentObject, m[0]->text());
            } else if (m.size() == 2 && m[0]->type == PV::kStringType && m[1]->type == PV::kArrayType) {
                segments.emplace_back(local ? S::kFormatLocalObject : S::kFormatObject, m[0]->text());
                segments.back().arguments = m[1];
            } else if (m.size() == 2 && m[0]->type == PV::kStringType && X::isValidName(m[0]->text()) &&
                       m[1]->type == PV::kStringType) {
                segments.emplace_back(local ? S::kLocalObjectWithImage : S::kObjectWithImage, m[0]->text());
                segments.back().arguments = m[1];
            } else {
                return refuse("Invalid assignment.");
            }
        } else if (uiadParserWraps(segment, "if(", ")")) {
            if (!segments.empty() && !onlyEvent) return refuse("Invalid assignment.");
            segments.emplace_back(S::kCondition, X::trimmed(uiadParserInner(segment, 3)));
        } else if (uiadParserWraps(segment, "for(", ")")) {
            if (UIADSegmentList::hasObject(segments)) return refuse("Invalid assignment.");
            auto list = PV::propertyValueWithString("[" + X::trimmed(uiadParserInner(segment, 4)) + "]");
            const bool shaped =
                list && list->type == PV::kArrayType &&
                (list->arrayValue.size() == 2 || list->arrayValue.size() == 3) &&
                list->arrayValue[0]->type == PV::kNumberType && X::isValidPropertyName(list->arrayValue[0]->text()) &&
                list->arrayValue[1]->type == PV::kArrayType && list->arrayValue[1]->arrayValue.size() == 2 &&
                list->arrayValue[1]->arrayValue[0]->type == PV::kNumberType &&
                list->arrayValue[1]->arrayValue[1]->type == PV::kNumberType &&
                (list->arrayValue.size() == 2 || list->arrayValue[2]->type == PV::kNumberType);
            if (!shaped) return refuse("Invalid for statement");
            segments.emplace_back(S::kLoop, std::string());
            segments.back().arguments = list;
        } else {
            if (!X::isValidPropertyName(segment)) return refuse("Invalid property name.");
            segments.emplace_back(S::kProperty, segment);
            segments.emplace_back(S::kValue, X::trimmed(std::string_view(line).substr(i + 1)));
            property = true;
        }
        quoted = false;
        start = i + 1;
    }
    if (!property) return refuse("Invalid assignment.");
    return true;
}

void UIADParser::parseSetValue(const std::string& line, int lineNumber) {
    using S = UIADSetValueLineSegment;
    auto scene = bottomScene();
    if (!scene) fail("Scene not found.");
    UIADSegments segments;
    std::string error;
    if (!parseSetValueLine(line, segments, &error)) fail(error);
    auto enclosing = nearest<UIADReferenceObject>();
    auto event = nearest<UIADFunctionEvent>();
    const S* objectSegment = UIADSegmentList::getObject(segments);
    std::shared_ptr<UIADObjectBase> target;
    if (enclosing) {
        if (objectSegment) fail("Invalid assignment.");
        target = enclosing;
    } else if (objectSegment) {
        const std::string& value = objectSegment->value;
        const int code = objectSegment->type;
        const bool needsEvent = code == S::kArgumentObject || code == S::kLocalObject ||
                                code == S::kFormatLocalObject || code == S::kLocalObjectWithImage;
        if (needsEvent && (!event || (code == S::kArgumentObject && !event->hasArgument(value))))
            fail("Unfound object \"" + X::excerpt(value) + "\".");
        switch (code) {
            case S::kObject:
                target = scene->objectWithName(value);
                if (!target) fail(UIADScriptBudget::tooManyObjects());
                break;
            case S::kArgumentObject: target = std::make_shared<UIADReferenceObject>(value, scene); break;
            case S::kFormatObject:
                target = std::make_shared<UIADFormatReferenceObject>(value, scene, objectSegment->arguments);
                break;
            case S::kLocalObject: target = std::make_shared<UIADLocalObject>(value, scene); break;
            case S::kFormatLocalObject:
                target = std::make_shared<UIADFormatReferenceLocalObject>(value, scene, objectSegment->arguments);
                break;
            case S::kObjectWithImage:
                target = std::make_shared<UIADObjectWithImage>(value, scene, objectSegment->arguments->text());
                break;
            default:
                target = std::make_shared<UIADLocalObjectWithImage>(value, scene, objectSegment->arguments->text());
                break;
        }
    } else {
        target = scene;
    }
    const std::string& property = UIADSegmentList::get(segments, S::kProperty)->value;
    auto value = PV::propertyValueWithString(UIADSegmentList::get(segments, S::kValue)->value);
    if (!value) fail("Invalid property value.");
    if (!target->isValidPropertyValueForProperty(property, *value))
        fail("Unsupported method \"" + X::excerpt(property) + "\".");

    std::vector<std::shared_ptr<UIADForLoopEvaluator>> loops;
    std::set<std::string> variables;
    const auto loopSegments = UIADSegmentList::getArray(segments, S::kLoop);
    // Nested loops run each other recursively: their number keeps that recursion small.
    if (loopSegments.size() > kMaxLoopsPerLine)
        fail("More than " + std::to_string(kMaxLoopsPerLine) + " for loops in a line.");
    for (const S* loop : loopSegments) {
        if (!variables.insert(loop->arguments->arrayValue[0]->text()).second) fail("Duplicate for loop variable names.");
        auto evaluator = event ? event->addForLoopEvaluator(loop->arguments, enclosing)
                               : program_->addForLoopEvaluator(loop->arguments, enclosing);
        if (!loops.empty()) loops.back()->next = evaluator.get();
        loops.push_back(evaluator);
    }
    bool pushedEvent = false;
    if (const S* inlineEvent = UIADSegmentList::get(segments, S::kEvent)) {
        PV offsetValue;
        offsetValue.type = PV::kNumberType;
        offsetValue.stringValue = inlineEvent->value;
        if (double number; X::toDouble(inlineEvent->value, &number)) offsetValue.numberValue = number;
        if (auto offset = uiadParserEvaluate(offsetValue, *parseContext_)) {
            if (*offset < 0) fail("Invalid event parameters.");
            auto time = nearest<UIADTimeObject>();
            if (!time) fail("Scene not found.");
            stack_.push_back({std::make_shared<UIADEvent>(*offset, time->absoluteTime + *offset)});
            pushedEvent = true;
        }
    }
    UIADBooleanEvaluator* condition = nearestCondition();
    if (const S* inlineCondition = UIADSegmentList::get(segments, S::kCondition)) {
        condition = event ? &event->addBooleanEvaluator(condition, inlineCondition->value, enclosing)
                          : &program_->addBooleanEvaluator(condition, inlineCondition->value, enclosing);
    }
    auto time = nearest<UIADTimeObject>();
    const double at = time ? time->absoluteTime : 0;
    UIADTimeLine& timeLine = event ? event->getTimeLine(at) : program_->getTimeLine(at);
    auto parameters = std::make_shared<UIADOperationParameters>();
    parameters->object = target;
    parameters->name = property;
    parameters->value = value;
    parameters->scene = scene;
    UIADOperation& operation = timeLine.addOperation(UIADOperation::kSetValue, parameters, lineNumber, false,
                                                     condition ? condition->index : -1);
    operation.forLoopConditions = loops;
    if (pushedEvent) stack_.pop_back();
}

std::shared_ptr<UIADOperation> UIADParser::parseAssignmentOperationWithTarget(const std::shared_ptr<ui::View>& target,
                                                                             const std::string& script) {
    const size_t colon = script.find(':');
    if (colon == std::string::npos || !target) return nullptr;
    const std::string property = X::trimmed(std::string_view(script).substr(0, colon));
    if (!X::isValidPropertyName(property)) return nullptr;
    auto value = PV::propertyValueWithString(X::trimmed(std::string_view(script).substr(colon + 1)));
    if (!value) return nullptr;
    auto wrapper = UIADObject::initWithExternal("", nullptr, target);
    if (!wrapper->isValidPropertyValueForProperty(property, *value)) return nullptr;
    auto parameters = std::make_shared<UIADOperationParameters>();
    parameters->object = wrapper;
    parameters->name = property;
    parameters->value = value;
    return std::make_shared<UIADOperation>(UIADOperation::kSetValue, parameters, nullptr, 0, false, -1);
}
