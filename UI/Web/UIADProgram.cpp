#include "UI/Web/UIADProgram.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "UI/Web/UIADEvent.h"
#include "UI/Web/UIADScene.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"

ui::View* UIADOperationContext::mainViewEntity() const {
    auto main = mainView.lock();
    return main ? main->operationEntity() : nullptr;
}

// ---- operations ----

UIADOperation::UIADOperation(int type, std::shared_ptr<const UIADOperationParameters> parameters,
                             UIADTimeLine* timeLine, int line, bool runtime, int precondition)
    : timeLine(timeLine), type_(type), parameters_(std::move(parameters)), line_(line), runtime_(runtime),
      precondition_(precondition) {}

std::shared_ptr<UIADOperation> UIADOperation::duplicateOperation() const {
    auto copy = std::make_shared<UIADOperation>(type_, parameters_, nullptr, line_, runtime_, precondition_);
    copy->forLoopConditions = forLoopConditions;
    return copy;
}

double UIADWorkClock() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool UIADOperation::execute(UIADOperationContext& context, UIADLineProgress* progress) {
    if (invalid) return false;
    // A line going on where its loops stopped passed its condition already.
    const bool resuming = progress && progress->suspended() && !forLoopConditions.empty();
    context.operation = this;
    context.overBudget = false;
    context.animation = nullptr;
    context.startEvent.reset();
    context.stopEvent.reset();
    context.startEventArgs.clear();
    context.stopEventArgs.clear();
    context.forLoopVariables.clear();
    context.functionEvent = timeLine ? timeLine->functionEvent : nullptr;
    if (precondition_ != -1 && !resuming) {
        UIADBooleanEvaluator* evaluator = context.functionEvent ? context.functionEvent->getBooleanEvaluator(precondition_)
                                          : context.program     ? context.program->getBooleanEvaluator(precondition_)
                                                                : nullptr;
        bool value = false;
        if (!evaluator || !evaluator->getValue(context, &value)) return false;
        if (!value) return true;
    }
    if (!forLoopConditions.empty()) {
        if (resuming) {
            context.forLoopVariables = progress->variables;
            context.forLoopSteps = progress->steps;
        } else {
            context.forLoopVariables.clear();
            context.forLoopSteps = 0;
        }
        return forLoopConditions.front()->execute(*this, context, progress);
    }
    return executeOnce(context);
}

bool UIADOperation::executeOnce(UIADOperationContext& context) {
    const UIADOperationParameters& p = *parameters_;
    switch (type_) {
        case kScene: {
            auto* scene = dynamic_cast<UIADScene*>(p.object.get());
            if (!scene) return false;
            if (scene->entity) return true;
            if (context.functionEvent) {
                context.lastError = "Cannot initialize scene in an event function.";
                return false;
            }
            scene->entity = UIADImageEntity::createScriptEntity(scene->budget(), context);
            if (!scene->entity) return false;
            auto main = context.mainView.lock();
            ui::View* mainEntity = main ? main->operationEntity() : nullptr;
            scene->entity->setFrame(mainEntity ? mainEntity->bounds() : ui::Rect{});
            if (mainEntity) mainEntity->addSubview(scene->entity);
            if (main) main->didSceneEntityCreated(*scene);
            return true;
        }
        case kSetValue: {
            context.scene = p.scene.get();
            if (!p.object) return false;
            auto object = p.object->getObject(context);
            if (!object) return false;
            return object->setPropertyValue(p.name, *p.value, context);
        }
        case kAssignment:
            context.scene = p.scene.get();
            return p.assignment && p.assignment->performAssignment(context);
        case kSubEvent:
            context.scene = p.scene.get();
            return p.subEvent && context.program &&
                   context.program->executeEvent2(*p.subEvent, p.arguments, context.shared());
        default: return false;
    }
}

// ---- timelines ----

UIADTimeLine::UIADTimeLine(double time, size_t capacity) : time_(time) { operations_.reserve(capacity); }

UIADTimeLine::~UIADTimeLine() {
    for (auto& operation : operations_) {
        operation->invalid = true;
        operation->timeLine = nullptr;
    }
}

UIADOperation& UIADTimeLine::addOperation(int type, std::shared_ptr<const UIADOperationParameters> parameters, int line,
                                          bool runtime, int precondition) {
    operations_.push_back(std::make_shared<UIADOperation>(type, std::move(parameters), this, line, runtime, precondition));
    return *operations_.back();
}

void UIADTimeLine::reset() {
    for (size_t i = operations_.size(); i-- > 0;) {
        if (!operations_[i]->runtime()) continue;
        operations_[i]->invalid = true;
        operations_[i]->timeLine = nullptr;
        operations_.erase(operations_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

std::unique_ptr<UIADTimeLine> UIADTimeLine::duplicateTimeLine() const {
    auto copy = std::make_unique<UIADTimeLine>(time_, operations_.size());
    copy->functionEvent = functionEvent;
    for (const auto& operation : operations_) {
        auto duplicate = operation->duplicateOperation();
        duplicate->timeLine = copy.get();
        copy->operations_.push_back(duplicate);
    }
    return copy;
}

std::string UIADTimeLine::description() const {
    char text[64];
    std::snprintf(text, sizeof text, "UIADTimeLine at time:%f", time_);
    return text;
}

UIADTimeLine& UIADTimeLineAt(std::vector<std::unique_ptr<UIADTimeLine>>& timeLines, double time,
                             UIADFunctionEvent* owner) {
    for (auto& timeLine : timeLines)
        if (std::fabs(timeLine->time() - time) <= 0.01) return *timeLine;
    auto made = std::make_unique<UIADTimeLine>(time);
    made->functionEvent = owner;
    auto at = std::find_if(timeLines.begin(), timeLines.end(), [&](const auto& t) { return t->time() > time; });
    return **timeLines.insert(at, std::move(made));
}

// ---- delegates ----

void UIADAnimationDelegate::animationDidStart(ui::Animation&) {
    if (!program || startEvent.empty()) return;
    program->executeEvent(startEvent, startEventArgs, context);
}

void UIADAnimationDelegate::animationDidStop(ui::Animation&, bool) {
    UIADProgram* owner = program;
    if (!owner) return;
    // Keep this delegate alive while the program lets go of it.
    auto keep = context;
    if (!stopEvent.empty()) owner->executeEvent(stopEvent, stopEventArgs, this, context);
    else owner->removeAnimationDelegate(this);
}

void UIADTapGestureDelegate::onTap() {
    if (program) program->executeEvent(tapEvent, arguments, context);
}

// ---- the program ----

UIADProgram::UIADProgram() : budget_(std::make_shared<UIADScriptBudget>()) {
    timeLines_.reserve(50);
    scenes.reserve(3);
}

UIADProgram::~UIADProgram() {
    for (auto& delegate : animationDelegates_)
        delegate->program = nullptr;
    for (auto& delegate : gestureDelegates_)
        delegate->program = nullptr;
}

bool UIADProgram::addScene(const std::shared_ptr<UIADScene>& scene) {
    if (!budget_->takeObject()) return false;
    scene->setBudget(budget_);
    scenes.push_back(scene);
    return true;
}

UIADScene* UIADProgram::sceneWithName(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (const auto& scene : scenes)
        if (scene->name() == name) return scene.get();
    return nullptr;
}

bool UIADProgram::addFunctionEvent(const std::shared_ptr<UIADFunctionEvent>& event) {
    return functionEvents.emplace(event->name, event).second;
}

UIADBooleanEvaluator& UIADProgram::addBooleanEvaluator(UIADBooleanEvaluator* superEvaluator,
                                                       const std::string& expression,
                                                       std::shared_ptr<UIADObjectBase> referenceObject) {
    booleanEvaluators.push_back(std::make_shared<UIADBooleanEvaluator>(static_cast<int>(booleanEvaluators.size()),
                                                                       superEvaluator ? superEvaluator->index : -1,
                                                                       expression, std::move(referenceObject)));
    return *booleanEvaluators.back();
}

UIADBooleanEvaluator* UIADProgram::getBooleanEvaluator(int index) const {
    if (index < 0 || index >= static_cast<int>(booleanEvaluators.size())) return nullptr;
    return booleanEvaluators[index].get();
}

std::shared_ptr<UIADForLoopEvaluator> UIADProgram::addForLoopEvaluator(UIADPropertyValuePtr arguments,
                                                                       std::shared_ptr<UIADObjectBase> referenceObject) {
    forLoopEvaluators.push_back(std::make_shared<UIADForLoopEvaluator>(std::move(arguments), std::move(referenceObject)));
    return forLoopEvaluators.back();
}

std::optional<UIADNumber> UIADProgram::getLocalVariable(const std::string& name) const {
    auto found = localVariables.find(name);
    if (found == localVariables.end()) return std::nullopt;
    return found->second;
}

void UIADProgram::registerMacro(const std::string& name, std::optional<UIADNumber> value) {
    if (value) macros[name] = *value;
}

bool UIADProgram::registerConst(const std::string& name, std::optional<UIADNumber> value) {
    if (!value || consts.contains(name)) return false;
    consts[name] = *value;
    return true;
}

UIADTimeLine& UIADProgram::getTimeLine(double time) {
    std::lock_guard lock(mutex_);
    return UIADTimeLineAt(timeLines_, time, nullptr);
}

std::vector<UIADTimeLine*> UIADProgram::getExecutableLines(double now, double* modification) {
    std::lock_guard lock(mutex_);
    if (status == 0) status = 1;
    std::vector<UIADTimeLine*> due;
    while (current < static_cast<int>(timeLines_.size()) && timeLines_[current]->time() <= now) {
        if (due.empty() && modification) *modification = now - timeLines_[current]->time();
        due.push_back(timeLines_[current++].get());
    }
    if (!eventPipelines_.empty()) {
        // Walk a snapshot: starting an event from an operation adds to the list.
        auto running = eventPipelines_;
        for (auto& event : running) {
            if (event->status == 0) event->trigger(now);
            for (UIADTimeLine* timeLine : event->getExecutableLines(now))
                due.push_back(timeLine);
            event->finished(now);
        }
        for (size_t i = eventPipelines_.size(); i-- > 0;)
            if (eventPipelines_[i]->status == 3) eventPipelines_.erase(eventPipelines_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return due;
}

bool UIADProgram::finished(double now) {
    std::lock_guard lock(mutex_);
    if (infiniteRunloop) return false;
    if (current < static_cast<int>(timeLines_.size()) || !eventPipelines_.empty() || !animationDelegates_.empty())
        return false;
    return UIADStepFinishBuffer(status, finishBufferTime, now);
}

bool UIADStepFinishBuffer(int& status, double& finishBufferTime, double now) {
    if (status == 1) {
        finishBufferTime = now;
        status = 2;
        return false;
    }
    if (status == 2) {
        if (now - finishBufferTime > 3) status = 3;
        return false;
    }
    return true;
}

std::optional<double> UIADProgram::nextWakeTime(double now) {
    std::lock_guard lock(mutex_);
    std::optional<double> wake;
    auto consider = [&](std::optional<double> t) {
        if (t && (!wake || *t < *wake)) wake = t;
    };
    if (current < static_cast<int>(timeLines_.size())) consider(timeLines_[current]->time());
    for (const auto& event : eventPipelines_)
        consider(event->nextWakeTime(now));
    const bool idle = current >= static_cast<int>(timeLines_.size()) && eventPipelines_.empty() &&
                      animationDelegates_.empty() && !infiniteRunloop;
    if (idle) consider(status == 2 ? finishBufferTime + 3.001 : now);
    return wake;
}

void UIADProgram::reset() {
    std::lock_guard lock(mutex_);
    current = 0;
    status = 0;
    finishBufferTime = 0;
    for (auto& scene : scenes)
        scene->reset();
    for (auto& timeLine : timeLines_)
        timeLine->reset();
    for (size_t i = timeLines_.size(); i-- > 0;)
        if (timeLines_[i]->operations().empty()) timeLines_.erase(timeLines_.begin() + static_cast<std::ptrdiff_t>(i));
    for (auto& evaluator : booleanEvaluators)
        evaluator->reset();
    localVariables.clear();
    for (auto& delegate : animationDelegates_)
        delegate->program = nullptr;
    animationDelegates_.clear();
    eventPipelines_.clear();
    // Tap recognizers on views that outlive the reset must not reach a dropped delegate.
    for (auto& [view, recognizer] : gestureAttachments_) {
        auto target = view.lock();
        auto held = recognizer.lock();
        if (target && held) target->removeGestureRecognizer(static_cast<const ui::GestureRecognizer*>(held.get()));
    }
    gestureAttachments_.clear();
    for (auto& delegate : gestureDelegates_)
        delegate->program = nullptr;
    gestureDelegates_.clear();
    macros.clear();
}

bool UIADProgram::executeEvent(const std::string& name, const std::optional<UIADArguments>& arguments,
                               const std::shared_ptr<UIADOperationContext>& context) {
    std::lock_guard lock(mutex_);
    auto found = functionEvents.find(name);
    if (found == functionEvents.end()) return false;
    return executeEvent2(*found->second, arguments, context);
}

bool UIADProgram::executeEvent(const std::string& name, const std::optional<UIADArguments>& arguments,
                               UIADAnimationDelegate* delegate, const std::shared_ptr<UIADOperationContext>& context) {
    removeAnimationDelegate(delegate);
    return executeEvent(name, arguments, context);
}

size_t UIADProgram::operationCount(const UIADFunctionEvent& event) {
    size_t count = 0;
    for (const auto& timeLine : event.timeLines)
        count += timeLine->operations().size();
    return count;
}

bool UIADProgram::executeEvent2(const UIADFunctionEvent& event, const std::optional<UIADArguments>& arguments,
                                const std::shared_ptr<UIADOperationContext>& context) {
    {
        // An event that starts itself more than once would double its copies on every pass.
        std::lock_guard lock(mutex_);
        if (eventPipelines_.size() >= kMaxRunningEvents) {
            if (context)
                context->lastError = "Too many running events: more than " + std::to_string(kMaxRunningEvents) + ".";
            return false;
        }
        size_t lines = operationCount(event);
        for (const auto& running : eventPipelines_)
            lines += operationCount(*running);
        if (lines > kMaxRunningOperations) {
            if (context)
                context->lastError =
                    "Too many running event lines: more than " + std::to_string(kMaxRunningOperations) + ".";
            return false;
        }
    }
    auto copy = event.duplicateEvent();
    copy->setRuntimeArguments(arguments.value_or(UIADArguments{}));
    if (!copy->decideSubVariableTimeEventTime(context.get())) return false;
    {
        std::lock_guard lock(mutex_);
        eventPipelines_.push_back(copy);
    }
    changed();
    return true;
}

std::shared_ptr<UIADAnimationDelegate> UIADProgram::addAnimationEvents(
    const std::string& key, const std::shared_ptr<UIADOperationContext>& context) {
    auto delegate = std::make_shared<UIADAnimationDelegate>();
    delegate->context = context;
    if (context->startEvent) {
        if (!functionEvents.contains(context->startEvent->text())) return nullptr;
        delegate->startEvent = context->startEvent->text();
        delegate->startEventArgs = context->startEventArgs;
    }
    if (context->stopEvent) {
        if (!functionEvents.contains(context->stopEvent->text())) return nullptr;
        delegate->stopEvent = context->stopEvent->text();
        delegate->stopEventArgs = context->stopEventArgs;
    }
    delegate->program = this;
    delegate->animationKey = key;
    std::lock_guard lock(mutex_);
    animationDelegates_.push_back(delegate);
    return delegate;
}

void UIADProgram::removeAnimationDelegate(UIADAnimationDelegate* delegate) {
    {
        std::lock_guard lock(mutex_);
        auto at = std::find_if(animationDelegates_.begin(), animationDelegates_.end(),
                               [&](const auto& held) { return held.get() == delegate; });
        if (at == animationDelegates_.end()) return;
        (*at)->program = nullptr;
        animationDelegates_.erase(at);
    }
    changed();
}

UIADTapGestureDelegate* UIADProgram::addTapGestureEvent(const std::string& name, const UIADArguments& arguments,
                                                        ui::View& entity,
                                                        const std::shared_ptr<UIADOperationContext>& context) {
    if (!functionEvents.contains(name)) return nullptr;
    auto delegate = std::make_shared<UIADTapGestureDelegate>();
    delegate->program = this;
    delegate->tapEvent = name;
    delegate->arguments = arguments;
    delegate->context = context;
    gestureDelegates_.push_back(delegate);
    while (!entity.gestureRecognizers().empty())
        entity.removeGestureRecognizer(entity.gestureRecognizers().back().get());
    std::weak_ptr<UIADTapGestureDelegate> weak = delegate;
    auto recognizer = ui::TapGestureRecognizer::create(
        [weak](ui::GestureRecognizer&) {
            if (auto target = weak.lock()) target->onTap();
        },
        weak);
    entity.addGestureRecognizer(recognizer);
    entity.userInteractionEnabled = true;
    gestureAttachments_.emplace_back(entity.sharedFromThis(), std::weak_ptr<const void>(recognizer));
    return delegate.get();
}

size_t UIADProgram::runningEventCount() const {
    std::lock_guard lock(mutex_);
    return eventPipelines_.size();
}

size_t UIADProgram::animationDelegateCount() const {
    std::lock_guard lock(mutex_);
    return animationDelegates_.size();
}

double UIADProgram::nextRandom() {
    std::uniform_int_distribution<int32_t> draw(0, 2147483647);
    return static_cast<double>(draw(random_));
}
