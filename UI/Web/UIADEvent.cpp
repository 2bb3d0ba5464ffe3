#include "UI/Web/UIADEvent.h"

#include <set>

#include "UI/Web/UIADScene.h"

// ---- conditions ----

UIADBooleanEvaluator::UIADBooleanEvaluator(int index, int superIndex, std::string expression,
                                           std::shared_ptr<UIADObjectBase> referenceObject)
    : index(index), superIndex(superIndex), expression(std::move(expression)), referenceObject(std::move(referenceObject)) {}

bool UIADBooleanEvaluator::getValue(UIADOperationContext& context, bool* value) {
    if (inner_value != 2) {
        *value = inner_value == 1;
        return true;
    }
    if (superIndex != -1) {
        UIADBooleanEvaluator* enclosing = functionEvent ? functionEvent->getBooleanEvaluator(superIndex)
                                          : context.program ? context.program->getBooleanEvaluator(superIndex)
                                                            : nullptr;
        bool enclosingValue = false;
        if (!enclosing || !enclosing->getValue(context, &enclosingValue)) return false;
        if (!enclosingValue) {
            inner_value = 0;
            *value = false;
            return true;
        }
    }
    std::shared_ptr<UIADObject> object;
    if (referenceObject) {
        object = std::dynamic_pointer_cast<UIADObject>(referenceObject->getObject(context));
        if (!object) return false;
    }
    UIADPropertyValue expressionValue;
    expressionValue.type = UIADPropertyValue::kNumberType;
    expressionValue.stringValue = expression;
    auto result = expressionValue.evaluateNumberWithObject(object.get(), &context);
    if (!result || !std::holds_alternative<NSBool>(*result)) return false;
    inner_value = std::get<NSBool>(*result).value ? 1 : 0;
    *value = inner_value == 1;
    return true;
}

std::shared_ptr<UIADBooleanEvaluator> UIADBooleanEvaluator::duplicateBooleanEvaluator() const {
    return std::make_shared<UIADBooleanEvaluator>(index, superIndex, expression, referenceObject);
}

// ---- assignments ----

UIADVariableAssignment::UIADVariableAssignment(std::string name, std::string expression, bool eventVariable,
                                               std::shared_ptr<UIADObjectBase> referenceObject)
    : eventVariable(eventVariable), name(std::move(name)), expression(std::move(expression)),
      referenceObject(std::move(referenceObject)) {
    auto read = UIADPropertyValue::propertyValueWithString(this->expression);
    if (read) value_ = *read;
}

bool UIADVariableAssignment::performAssignment(UIADOperationContext& context) {
    std::shared_ptr<UIADObject> object;
    if (referenceObject) {
        object = std::dynamic_pointer_cast<UIADObject>(referenceObject->getObject(context));
        if (!object) return false;
    }
    auto result = value_.evaluateNumberWithObject(object.get(), &context);
    if (!result) return false;
    if (eventVariable) {
        if (!context.functionEvent) return false;
        context.functionEvent->setLocalVariable(name, *result);
    } else if (context.program) {
        context.program->setLocalVariable(name, *result);
    } else {
        return false;
    }
    return true;
}

// ---- loops ----

UIADForLoopEvaluator::UIADForLoopEvaluator(UIADPropertyValuePtr arguments, std::shared_ptr<UIADObjectBase> referenceObject)
    : arguments(std::move(arguments)), referenceObject(std::move(referenceObject)) {}

bool UIADForLoopEvaluator::enter(UIADOperationContext& context, UIADLineProgress::Level& level) const {
    context.lastError = "For loop execution error.";
    std::shared_ptr<UIADObject> object;
    if (referenceObject) {
        object = std::dynamic_pointer_cast<UIADObject>(referenceObject->getObject(context));
        if (!object) return false;
    }
    if (!arguments || arguments->arrayValue.size() < 2) return false;
    const auto& members = arguments->arrayValue;
    const auto& range = members[1]->arrayValue;
    if (range.size() != 2) return false;
    double step = 1;
    if (members.size() > 2) {
        auto read = members[2]->evaluateDoubleWithObject(object.get(), &context);
        if (!read) return false;
        step = *read;
    }
    auto from = range[0]->evaluateDoubleWithObject(object.get(), &context);
    auto to = range[1]->evaluateDoubleWithObject(object.get(), &context);
    if (!from || !to) return false;
    if (*from < *to && !(step > 0)) return false;
    if (*from > *to && !(step < 0)) return false;
    level = UIADLineProgress::Level{};
    level.loop = this;
    level.variable = members[0]->text();
    level.value = *from;
    level.to = *to;
    level.step = step;
    // Equal ends (or ends that do not compare) run the line once with the first.
    level.once = !(*from < *to) && !(*from > *to);
    return true;
}

bool UIADForLoopEvaluator::execute(UIADOperation& operation, UIADOperationContext& context,
                                   UIADLineProgress* progress) {
    // The loops entered, this one first; the step to come of each.
    std::vector<UIADLineProgress::Level> levels;
    if (progress && progress->suspended()) {
        levels = std::move(progress->levels);
        progress->levels.clear();
    } else {
        levels.emplace_back();
        if (!enter(context, levels.back())) return false;
    }
    while (true) {
        if (!levels.back().inRange()) {
            levels.pop_back();
            if (levels.empty()) return true;
            levels.back().advance();
            continue;
        }
        UIADLineProgress::Level& level = levels.back();
        context.forLoopVariables[level.variable] = level.value;
        // Every step of this loop and of the loops inside it counts against the line's bound;
        // past it the line fails (the loops around stop too).
        if (++context.forLoopSteps > kMaxSteps) {
            context.lastError = "For loop execution error: more than " + std::to_string(kMaxSteps) + " steps.";
            return false;
        }
        if (const UIADForLoopEvaluator* inner = level.loop->next) {
            // A malformed inner loop skips this step of the loop around it.
            UIADLineProgress::Level entered;
            if (inner->enter(context, entered)) levels.push_back(std::move(entered));
            else level.advance();
            continue;
        }
        operation.executeOnce(context);
        if (context.overBudget) return false;
        level.advance();
        if (progress && UIADWorkClock() >= progress->deadline) {
            progress->levels = std::move(levels);
            progress->variables = context.forLoopVariables;
            progress->steps = context.forLoopSteps;
            return true;
        }
    }
}

// ---- function events ----

UIADFunctionEvent::UIADFunctionEvent(std::string name)
    : UIADEvent(0, 0),
      name(std::move(name)),
      argumentIndex(std::make_shared<std::map<std::string, size_t>>()),
      variableTimeEvents(std::make_shared<std::vector<std::shared_ptr<UIADFunctionEvent>>>()),
      forLoopEvaluators(std::make_shared<std::vector<std::shared_ptr<UIADForLoopEvaluator>>>()) {}

UIADFunctionEvent::UIADFunctionEvent(std::string name, const std::vector<UIADPropertyValuePtr>* arguments)
    : UIADFunctionEvent(std::move(name)) {
    if (!arguments) return;
    for (size_t i = 0; i < arguments->size(); ++i)
        (*argumentIndex)[(*arguments)[i]->text()] = i;
}

std::shared_ptr<UIADFunctionEvent> UIADFunctionEvent::initAsVariableTimeEvent(const std::string& timeExpression,
                                                                              UIADFunctionEvent& superEvent,
                                                                              int sourceLine) {
    auto event = std::make_shared<UIADFunctionEvent>(timeExpression);
    event->variableTimeEvent = true;
    event->variableTimeEventLine = sourceLine;
    event->argumentIndex = superEvent.argumentIndex;
    superEvent.addSubVariableTimeEvent(event);
    return event;
}

UIADFunctionEvent::~UIADFunctionEvent() {
    for (auto& [objectName, object] : localObjects)
        if (object->functionEvent == this) object->functionEvent = nullptr;
}

int UIADFunctionEvent::isValidArguments(const std::vector<UIADPropertyValuePtr>& arguments) {
    if (arguments.size() > kMaxArguments) return 1;
    std::set<std::string> seen;
    for (const auto& argument : arguments) {
        if (argument->type != UIADPropertyValue::kStringType ||
            !UIADExtensions::isValidPropertyName(argument->text()))
            return 2;
        if (!seen.insert(argument->text()).second) return 3;
    }
    return 0;
}

UIADTimeLine& UIADFunctionEvent::getTimeLine(double time) { return UIADTimeLineAt(timeLines, time, this); }

UIADBooleanEvaluator& UIADFunctionEvent::addBooleanEvaluator(UIADBooleanEvaluator* superEvaluator,
                                                             const std::string& expression,
                                                             std::shared_ptr<UIADObjectBase> referenceObject) {
    auto evaluator = std::make_shared<UIADBooleanEvaluator>(static_cast<int>(booleanEvaluators.size()),
                                                            superEvaluator ? superEvaluator->index : -1, expression,
                                                            std::move(referenceObject));
    evaluator->functionEvent = this;
    booleanEvaluators.push_back(evaluator);
    return *evaluator;
}

std::shared_ptr<UIADForLoopEvaluator> UIADFunctionEvent::addForLoopEvaluator(
    UIADPropertyValuePtr arguments, std::shared_ptr<UIADObjectBase> referenceObject) {
    auto loop = std::make_shared<UIADForLoopEvaluator>(std::move(arguments), std::move(referenceObject));
    forLoopEvaluators->push_back(loop);
    return loop;
}

void UIADFunctionEvent::addSubVariableTimeEvent(const std::shared_ptr<UIADFunctionEvent>& event) {
    variableTimeEvents->push_back(event);
}

std::shared_ptr<UIADFunctionEvent> UIADFunctionEvent::duplicateEvent() const {
    auto copy = std::make_shared<UIADFunctionEvent>(name);
    copy->variableTimeEvent = variableTimeEvent;
    copy->variableTimeEventLine = variableTimeEventLine;
    copy->argumentIndex = argumentIndex;
    copy->variableTimeEvents = variableTimeEvents;
    copy->forLoopEvaluators = forLoopEvaluators;
    for (const auto& timeLine : timeLines) {
        auto duplicate = timeLine->duplicateTimeLine();
        duplicate->functionEvent = copy.get();
        copy->timeLines.push_back(std::move(duplicate));
    }
    for (const auto& evaluator : booleanEvaluators) {
        auto duplicate = evaluator->duplicateBooleanEvaluator();
        duplicate->functionEvent = copy.get();
        copy->booleanEvaluators.push_back(duplicate);
    }
    return copy;
}

bool UIADFunctionEvent::decideSubVariableTimeEventTime(const UIADOperationContext* context) {
    auto own = std::make_shared<UIADOperationContext>();
    own->functionEvent = this;
    own->evaluateAllowObject = false;
    own->program = context ? context->program : nullptr;
    own->now = context ? context->now : 0;
    for (const auto& event : *variableTimeEvents) {
        UIADPropertyValue time;
        time.type = UIADPropertyValue::kNumberType;
        time.stringValue = event->name;
        auto at = time.evaluateDoubleWithObject(nullptr, own.get());
        if (!at || *at < 0) return false;
        auto parameters = std::make_shared<UIADOperationParameters>();
        parameters->subEvent = event;
        parameters->arguments = runtimeArguments;
        if (context && context->scene)
            parameters->scene = std::static_pointer_cast<UIADScene>(context->scene->shared_from_this());
        getTimeLine(*at).addOperation(UIADOperation::kSubEvent, parameters, event->variableTimeEventLine, true, -1);
    }
    return true;
}

std::vector<UIADTimeLine*> UIADFunctionEvent::getExecutableLines(double now) {
    std::vector<UIADTimeLine*> due;
    while (current < static_cast<int>(timeLines.size()) && timeLines[current]->time() <= now - startTime)
        due.push_back(timeLines[current++].get());
    return due;
}

bool UIADFunctionEvent::finished(double now) {
    if (current < static_cast<int>(timeLines.size())) return false;
    return UIADStepFinishBuffer(status, finishBufferTime, now);
}

std::optional<double> UIADFunctionEvent::nextWakeTime(double now) const {
    if (status == 0) return now;
    if (current < static_cast<int>(timeLines.size())) return startTime + timeLines[current]->time();
    if (status == 1) return now;
    if (status == 2) return finishBufferTime + 3.001;
    return std::nullopt;
}

bool UIADFunctionEvent::hasArgument(const std::string& argument) const { return argumentIndex->contains(argument); }

const UIADArgument* UIADFunctionEvent::argumentValue(const std::string& argument) const {
    auto found = argumentIndex->find(argument);
    if (found == argumentIndex->end() || found->second >= runtimeArguments.size()) return nullptr;
    return &runtimeArguments[found->second];
}

std::shared_ptr<UIADObject> UIADFunctionEvent::localObjectWithName(const std::string& objectName,
                                                                   UIADOperationContext& context, bool allowCreate) {
    if (auto found = localObjects.find(objectName); found != localObjects.end()) return found->second;
    if (!allowCreate || !context.scene || !context.scene->entity) return nullptr;
    auto object = UIADObject::make(objectName, std::static_pointer_cast<UIADScene>(context.scene->shared_from_this()),
                                   context.scene->budget());
    if (!object) {
        context.lastError = UIADScriptBudget::tooManyObjects();
        context.overBudget = true;
        return nullptr;
    }
    auto entity = UIADImageEntity::createScriptEntity(context.scene->budget(), context);
    if (!entity) return nullptr;
    object->functionEvent = this;
    object->entity = entity;
    context.scene->entity->addSubview(object->entity);
    if (auto main = context.mainView.lock()) main->didObjectEntityCreated(*object);
    localObjects[objectName] = object;
    return object;
}

bool UIADFunctionEvent::removeLocalObject(const UIADObject& object) {
    std::vector<std::string> names;
    for (const auto& [objectName, held] : localObjects)
        if (held.get() == &object) names.push_back(objectName);
    if (names.size() != 1) return false;
    localObjects.erase(names.front());
    return true;
}

std::optional<UIADNumber> UIADFunctionEvent::getLocalVariable(const std::string& variable) const {
    auto found = localVariables.find(variable);
    if (found == localVariables.end()) return std::nullopt;
    return found->second;
}

UIADBooleanEvaluator* UIADFunctionEvent::getBooleanEvaluator(int index) const {
    if (index < 0 || index >= static_cast<int>(booleanEvaluators.size())) return nullptr;
    return booleanEvaluators[index].get();
}
