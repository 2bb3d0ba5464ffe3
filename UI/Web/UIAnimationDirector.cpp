#include "UI/Web/UIAnimationDirector.h"

#include <algorithm>
#include <cmath>

#include "UI/Web/UIADObject.h"
#include "UI/Web/UIADScene.h"
#include "base/AppLog.h"
#include "base/Clock.h"
#include "base/FileManager.h"

std::shared_ptr<UIAnimationDirector> UIAnimationDirector::create(std::optional<std::string> script,
                                                                 const ui::Rect& frame) {
    auto director = std::shared_ptr<UIAnimationDirector>(new UIAnimationDirector());
    director->initWithFrame(frame);
    director->script_ = std::move(script);
    return director;
}

std::shared_ptr<UIAnimationDirector> UIAnimationDirector::createWithScriptFile(const std::string& path,
                                                                               const ui::Rect& frame) {
    auto bytes = base::readFile(path);
    return create(bytes ? std::optional<std::string>(base::stringFromData(*bytes)) : std::nullopt, frame);
}

UIAnimationDirector::~UIAnimationDirector() {
    if (timerThread_ && timerThread_->pass) base::RunLoop::main().cancel(timerThread_->pass);
}

void UIAnimationDirector::loadScript(const std::string& script) {
    if (running_) return;
    script_ = script;
    compiled_ = false;
}

void UIAnimationDirector::loadScriptFromFile(const std::string& path) {
    if (running_) return;
    auto bytes = base::readFile(path);
    if (!bytes) return;
    loadScript(base::stringFromData(*bytes));
}

void UIAnimationDirector::compile() {
    if (!script_) return;
    UIADParser parser(*script_);
    try {
        parser.parse();
    } catch (const UIADParserException& failure) {
        compileError_ = std::to_string(failure.errorLine) + ": " + failure.errorInfo;
        base::appLogf("UIAnimationDirector failed compiling line %d of script, [%s]", failure.errorLine,
                      failure.errorInfo.c_str());
        return;
    }
    // The timing passes read the program: a run of the old one ends before it is replaced.
    if (running_) finish();
    if (program_) program_->reset();
    program_ = parser.program();
    compileError_.clear();
    compiled_ = true;
}

void UIAnimationDirector::run(double speed) {
    if (running_ || !compiled_ || !program_ || !(speed > 0) || speed > 5) return;
    reset();
    speed_ = speed;
    running_ = true;
    UIADOperationContext& c = *context_;
    c.evaluateAllowObject = true;
    c.speed = speed;
    c.mainView = std::static_pointer_cast<UIADOperationDelegate>(self());
    c.program = program_.get();
    c.invokeResponder = responder_;
    c.operationWithTarget = false;
    c.animationDelegate.reset();
    c.lastError.clear();
    c.lastError.reserve(256);
    if (auto listener = delegate.lock()) listener->shouldRegisterMacros(*this);
    if (timerThread_) {
        timerThread_->cancelled = true;
        if (timerThread_->pass) base::RunLoop::main().cancel(timerThread_->pass);
    }
    auto thread = std::make_shared<TimerThread>();
    largestPassSteps_ = 0;
    largestPassSeconds_ = 0;
    thread->startReference = base::Clock::monotonic();
    timerThread_ = thread;
    program_->seedRandom(static_cast<uint32_t>(static_cast<int64_t>(base::Clock::now())));
    std::weak_ptr<UIAnimationDirector> weak = self();
    std::weak_ptr<TimerThread> weakThread = thread;
    program_->onChange = [weak, weakThread] {
        auto director = weak.lock();
        auto running = weakThread.lock();
        if (director && running && director->timerThread_ == running) director->schedulePass(running, 0.001);
    };
    const double start = thread->startReference;
    base::RunLoop::main().post(weak, [weak, start] {
        if (auto director = weak.lock())
            if (auto listener = director->delegate.lock()) listener->didAnimationBegin(*director, start, 1e-9);
    });
    schedulePass(thread, 0);
}

void UIAnimationDirector::schedulePass(const std::shared_ptr<TimerThread>& thread, double delay) {
    if (thread->ended) return;
    const double due = base::Clock::monotonic() + delay;
    if (thread->pass && thread->passDue && *thread->passDue <= due) return;
    if (thread->pass) base::RunLoop::main().cancel(thread->pass);
    std::weak_ptr<UIAnimationDirector> weak = self();
    thread->passDue = due;
    thread->pass = base::RunLoop::main().postDelayed(delay, weak, [weak, thread] {
        thread->pass = 0;
        thread->passDue.reset();
        if (auto director = weak.lock()) director->timerPass(thread);
    });
}

void UIAnimationDirector::timerPass(const std::shared_ptr<TimerThread>& thread) {
    std::weak_ptr<UIAnimationDirector> weak = self();
    auto end = [&] {
        thread->ended = true;
        base::RunLoop::main().post(weak, [weak] {
            if (auto director = weak.lock()) director->didAllOperationsExecute();
        });
    };
    UIADProgram* program = program_.get();
    // Lines still queued keep the run busy: its finish buffer starts once they have run.
    if (thread->cancelled || !program || (thread->queue.empty() && program->finished(context_->now))) {
        end();
        return;
    }
    const double now = speed_ * (base::Clock::monotonic() - thread->startReference);
    double modification = 0;
    auto due = program->getExecutableLines(now, &modification);
    context_->now = now;
    // The due operations join the queue in order; tasks of the main loop run them a bounded
    // share at a time.
    for (UIADTimeLine* timeLine : due)
        for (const auto& operation : timeLine->operations())
            thread->queue.push_back(operation);
    if (!thread->queue.empty()) postDrain(thread);
    // A late pass runs the first due timeline as if on time: later ones keep their spacing.
    thread->startReference += modification;
    const double current = speed_ * (base::Clock::monotonic() - thread->startReference);
    if (auto wake = program->nextWakeTime(current))
        schedulePass(thread, std::max(0.001, (*wake - current) / speed_));
}

void UIAnimationDirector::postDrain(const std::shared_ptr<TimerThread>& thread) {
    if (thread->draining) return;
    thread->draining = true;
    std::weak_ptr<UIAnimationDirector> weak = self();
    std::weak_ptr<TimerThread> weakThread = thread;
    base::RunLoop::main().post(weak, [weak, weakThread] {
        auto director = weak.lock();
        auto run = weakThread.lock();
        if (!director || !run) return;
        run->draining = false;
        director->drainQueue(run);
    });
}

void UIAnimationDirector::drainQueue(const std::shared_ptr<TimerThread>& thread) {
    const double started = UIADWorkClock();
    UIADLineProgress& progress = thread->progress;
    progress.deadline = started + kPassSeconds;
    // Lines of a run that has ended since (a failed line, a stop) are dropped.
    long steps = 0;
    while (timerThread_ == thread && !thread->cancelled && !thread->queue.empty() && steps < kPassSteps) {
        auto operation = thread->queue.front();
        const long before = progress.suspended() ? progress.steps : 0;
        context_->forLoopSteps = 0;
        executeOperation(operation, &progress);
        steps += 1 + std::max(0L, context_->forLoopSteps - before);
        // A line whose loops ran out of the task's time stays first in the queue.
        if (progress.suspended() || timerThread_ != thread) break;
        thread->queue.pop_front();
        if (UIADWorkClock() >= progress.deadline) break;
    }
    largestPassSteps_ = std::max(largestPassSteps_, steps);
    largestPassSeconds_ = std::max(largestPassSeconds_, UIADWorkClock() - started);
    if (timerThread_ != thread || thread->cancelled) {
        thread->queue.clear();
        thread->progress = UIADLineProgress{};
        return;
    }
    // The rest waits behind what else the main loop has to do.
    if (!thread->queue.empty()) postDrain(thread);
}

void UIAnimationDirector::executeOperation(const std::shared_ptr<UIADOperation>& operation,
                                           UIADLineProgress* progress) {
    const bool ok = operation->execute(*context_, progress);
    if (!ok) {
        finish();
        base::appLogf("UIAnimationDirector failed running line %d of script, [%s]", operation->line(),
                      context_->lastError.c_str());
        if (auto listener = delegate.lock()) listener->didAnimationExecutionFail(*this);
    }
    // What the operation changed (variables, events, the runloop switch) may need a pass.
    if (running_ && timerThread_) schedulePass(timerThread_, 0.001);
}

void UIAnimationDirector::didAllOperationsExecute() {
    if (auto listener = delegate.lock()) listener->didAnimationFinish(*this);
}

void UIAnimationDirector::stop() {
    if (running_) finish();
}

void UIAnimationDirector::finish() {
    if (timerThread_ && !timerThread_->cancelled) {
        timerThread_->cancelled = true;
        // The thread sees the cancellation on its next pass and then reports the end.
        schedulePass(timerThread_, 0);
    }
    timerThread_.reset();
    running_ = false;
}

void UIAnimationDirector::reset() {
    stop();
    if (program_) program_->reset();
}

void UIAnimationDirector::didObjectEntityCreated(UIADObject& object) {
    if (object.entity && object.entity->accessibilityIdentifier.empty()) object.entity->accessibilityIdentifier = object.name;
}

void UIAnimationDirector::didSceneEntityCreated(UIADScene& scene) {
    if (auto listener = delegate.lock()) listener->shouldRegisterExternalObjects(*this, scene.name());
}

bool UIAnimationDirector::executeOperationWithTarget(const std::shared_ptr<ui::View>& target, const std::string& script,
                                                     const std::shared_ptr<ui::AnimationDelegate>& delegate) {
    auto operation = UIADParser::parseAssignmentOperationWithTarget(target, script);
    if (!operation) return false;
    auto context = std::make_shared<UIADOperationContext>();
    context->speed = 1;
    context->operationWithTarget = true;
    context->animationDelegate = delegate;
    return operation->execute(*context);
}
