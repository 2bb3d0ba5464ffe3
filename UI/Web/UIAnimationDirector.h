// A view that plays an animation script: it compiles the script text (UIADParser) into a
// UIADProgram and runs it. A timing pass computes the script time (speed × the seconds since
// the run began on base::Clock's monotonic tick), asks the program which timelines are due and
// posts each due operation to the main run loop, where it makes a scene's view, sets a
// property of a scene or object, assigns a variable or starts an event. Taps and layer
// animations start named function events. The program says when it has finished; the delegate
// hears of the begin, the end and failures.
//
// Contract:
// - Main thread only. Made with create() or createWithScriptFile().
// - The timing passes run as tasks of the main run loop (so runs follow the virtual clock in
//   tests and journeys): a pass is due when the next timeline, a running event copy or the
//   finish buffer needs one, and again 1 ms after anything the program changes; operations
//   are queued in order and never run inside the pass.
// - The queued operations run in script order as tasks of the main run loop, each task
//   running lines until kPassSeconds of real time or kPassSteps steps are spent (a line costs
//   one step and one for each step of its loops), then posting the next for the rest; a line
//   whose loops are under way when the time runs out goes on from that step in the next task.
//   So a script of many long lines never holds the main loop for much more than kPassSeconds,
//   and the run does not count as idle (its finish buffer does not start) while lines wait.
// - run(speed) starts only when compiled, not running, and 0 < speed <= 5. After a natural
//   end `running` stays set until stop() or reset(). stop() ends the run after the current
//   pass; the delegate still hears didAnimationFinish.
// - compile() while running stops the run first, then replaces the program.
// - The delegate and the invoke responder are held weakly.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "UI/Web/UIADParser.h"
#include "UI/Web/UIADProgram.h"
#include "base/RunLoop.h"
#include "ui/View.h"

class UIAnimationDirector;

// Every method is optional; all are called on the main thread.
class UIAnimationDirectorDelegate {
public:
    virtual ~UIAnimationDirectorDelegate() = default;
    // During run(), before the first pass: the delegate may registerMacro on the program.
    virtual void shouldRegisterMacros(UIAnimationDirector&) {}
    // The run began at `startTime` (monotonic seconds); `timeRatio` is the seconds per tick.
    virtual void didAnimationBegin(UIAnimationDirector&, double /*startTime*/, double /*timeRatio*/) {}
    virtual void didAnimationFinish(UIAnimationDirector&) {}
    virtual void didAnimationExecutionFail(UIAnimationDirector&) {}
    // A scene's view was made: outside views may be added to it with registerExternalObject.
    virtual void shouldRegisterExternalObjects(UIAnimationDirector&, const std::string& /*scene*/) {}
};

class UIAnimationDirector : public ui::View, public UIADOperationDelegate {
public:
    // The real time one task of the main loop may spend on queued lines before it leaves the
    // rest to the next: half a frame, so drawing and taps keep their turn. A line whose loops
    // are under way when it runs out stops between two steps and goes on in the next task, so
    // a task overruns it by one step's work at most (a picture loads once a scene: see
    // UIADScene). Ordinary scripts run a few dozen short lines at a moment, well within it.
    static constexpr double kPassSeconds = 0.008;
    // And the steps one such task may spend (one line may take UIADForLoopEvaluator::kMaxSteps
    // more), so that a fast machine too leaves turns to the rest of the loop.
    static constexpr long kPassSteps = 2000;

    static std::shared_ptr<UIAnimationDirector> create(std::optional<std::string> script = std::nullopt,
                                                       const ui::Rect& frame = {});
    // initWithScriptFile: the file read as UTF-8; an unreadable file gives no script.
    static std::shared_ptr<UIAnimationDirector> createWithScriptFile(const std::string& path,
                                                                      const ui::Rect& frame = {});
    ~UIAnimationDirector() override;
    std::string className() const override { return "UIAnimationDirector"; }

    // Ignored while running; clears `compiled`. An unreadable file changes nothing.
    void loadScript(const std::string& script);
    void loadScriptFromFile(const std::string& path);
    void compile();
    void run(double speed);
    void stop();
    void reset();
    void finish();
    // One property change ("alpha: 0.5") on an outside view, run once; its result.
    static bool executeOperationWithTarget(const std::shared_ptr<ui::View>& target, const std::string& script,
                                           const std::shared_ptr<ui::AnimationDelegate>& delegate);

    bool compiled() const { return compiled_; }
    bool isRunning() const { return running_; }
    double speed() const { return speed_; }
    const std::optional<std::string>& script() const { return script_; }
    UIADProgram* program() const { return program_.get(); }
    const std::shared_ptr<UIADOperationContext>& context() const { return context_; }
    // The last compile failure ("line: message"); empty after a success.
    const std::string& compileError() const { return compileError_; }
    void setScriptInvokeResponder(const std::shared_ptr<UIADInvokeResponder>& responder) { responder_ = responder; }
    std::weak_ptr<UIAnimationDirectorDelegate> delegate;

    // UIADOperationDelegate.
    ui::View* operationEntity() override { return this; }
    void didSceneEntityCreated(UIADScene& scene) override;
    // An object's view is named by the object, so that it can be found among the screen's views.
    void didObjectEntityCreated(UIADObject& object) override;

    // Runs one operation as the queue's task does (and fails the run when it answers NO); with
    // a progress, its loops may stop at the progress's deadline (see UIADOperation::execute).
    void executeOperation(const std::shared_ptr<UIADOperation>& operation, UIADLineProgress* progress = nullptr);
    // Lines due and not run yet (one under way included); the most steps one task of the
    // queue has run this run, and the longest such task in seconds of real time.
    size_t queuedOperationCount() const { return timerThread_ ? timerThread_->queue.size() : 0; }
    long largestPassSteps() const { return largestPassSteps_; }
    double largestPassSeconds() const { return largestPassSeconds_; }

protected:
    UIAnimationDirector() = default;

private:
    struct TimerThread {
        double startReference = 0;
        bool cancelled = false;
        bool ended = false;
        base::TaskId pass = 0;
        std::optional<double> passDue;  // monotonic
        std::deque<std::shared_ptr<UIADOperation>> queue;  // due, in script order
        bool draining = false;  // a task to run the queue is posted
        UIADLineProgress progress;  // where the first queued line's loops stopped
    };
    std::shared_ptr<UIAnimationDirector> self() {
        return std::static_pointer_cast<UIAnimationDirector>(sharedFromThis());
    }
    void timerPass(const std::shared_ptr<TimerThread>& thread);
    void schedulePass(const std::shared_ptr<TimerThread>& thread, double delay);
    void postDrain(const std::shared_ptr<TimerThread>& thread);
    void drainQueue(const std::shared_ptr<TimerThread>& thread);
    void didAllOperationsExecute();

    std::optional<std::string> script_;
    std::shared_ptr<UIADProgram> program_;
    std::shared_ptr<UIADOperationContext> context_ = std::make_shared<UIADOperationContext>();
    std::shared_ptr<TimerThread> timerThread_;
    std::weak_ptr<UIADInvokeResponder> responder_;
    std::string compileError_;
    bool compiled_ = false;
    bool running_ = false;
    double speed_ = 1;
    long largestPassSteps_ = 0;
    double largestPassSeconds_ = 0;
};
