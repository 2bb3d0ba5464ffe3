// The compiled form of an animation script and its runtime: timelines of operations in time
// order, the run context every operation reads, the function events and their running copies,
// conditions, loops, variables, macros and constants, and the delegates that turn taps and
// layer-animation callbacks into event starts.
//
// Contract:
// - Built by UIADParser; run by UIAnimationDirector. The director's timing pass (on its run
//   loop) asks getExecutableLines/finished; operations run on the main thread.
// - One mutex (the program's) guards the lists the timing pass reads and the main thread
//   changes: the timelines, the running event copies and the animation delegates.
// - Not-owned references (context fields, a timeline's event, an operation's timeline) are
//   plain pointers into objects the program owns; a timeline that goes away marks its
//   operations invalid, so a posted operation never reaches a gone timeline.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "UI/Web/UIADPropertyValue.h"
#include "ui/Animation.h"

namespace ui {
class View;
}

class UIADBooleanEvaluator;
class UIADForLoopEvaluator;
class UIADFunctionEvent;
class UIADObject;
class UIADObjectBase;
class UIADOperation;
class UIADProgram;
class UIADScene;
struct UIADScriptBudget;
class UIADTimeLine;
class UIADVariableAssignment;

// The view that holds the scenes' views (the director) and hears of views the script made.
class UIADOperationDelegate {
public:
    virtual ~UIADOperationDelegate() = default;
    virtual ui::View* operationEntity() = 0;
    virtual void didSceneEntityCreated(UIADScene& scene) = 0;
    virtual void didObjectEntityCreated(UIADObject& object) = 0;
};

// The object on which a script's "invoke" property calls methods by name.
class UIADInvokeResponder {
public:
    virtual ~UIADInvokeResponder() = default;
    // Whether a method of that name exists ("name:" for the form with one list argument).
    virtual bool respondsToScriptSelector(const std::string& selector) = 0;
    // Calls it; `arguments` is set only for the "name:" form (null when they failed).
    virtual void performScriptSelector(const std::string& selector, const UIADArguments* arguments) = 0;
};

// Always made with std::make_shared: tap and animation delegates keep the context they ran in.
class UIADOperationContext : public std::enable_shared_from_this<UIADOperationContext> {
public:
    std::shared_ptr<UIADOperationContext> shared() { return shared_from_this(); }
    double now = 0;
    double speed = 1;
    bool evaluateAllowObject = false;
    bool operationWithTarget = false;
    std::weak_ptr<ui::AnimationDelegate> animationDelegate;
    std::weak_ptr<UIADOperationDelegate> mainView;
    UIADProgram* program = nullptr;
    UIADScene* scene = nullptr;
    std::weak_ptr<UIADInvokeResponder> invokeResponder;
    UIADOperation* operation = nullptr;
    UIADFunctionEvent* functionEvent = nullptr;
    ui::Animation* animation = nullptr;
    UIADPropertyValuePtr startEvent, stopEvent;
    UIADArguments startEventArgs, stopEventArgs;
    std::map<std::string, double> forLoopVariables;
    long forLoopSteps = 0;  // steps of the executing line's loops
    std::string lastError;
    // Set when the executing line was refused something past the script's budget (see
    // UIADScriptBudget): the line fails then, even inside a loop, whose steps otherwise go on
    // past a failing one.
    bool overBudget = false;

    // The main view's own view, or null.
    ui::View* mainViewEntity() const;
};

// The real monotonic clock in seconds, even while the app's clock is virtual (tests, journeys):
// it measures how long a line holds the main loop, never script time.
double UIADWorkClock();

// A line run a share at a time: its loops stop between two steps once `deadline` (on
// UIADWorkClock) has passed, noting where they stand; run again with the same progress, the
// line goes on from there.
struct UIADLineProgress {
    // One loop entered: its variable, the value of the step to come, and the range's end.
    struct Level {
        const UIADForLoopEvaluator* loop = nullptr;
        std::string variable;
        double value = 0, to = 0, step = 0;
        bool once = false;  // a range of one value
        bool done = false;
        bool inRange() const { return !done && (step > 0 ? value <= to : value >= to); }
        void advance() {
            if (once) done = true;
            else value += step;
        }
    };
    double deadline = 0;
    std::vector<Level> levels;  // outermost first; empty when the line is not under way
    std::map<std::string, double> variables;
    long steps = 0;
    bool suspended() const { return !levels.empty(); }
};

// The operands of an operation, by its type (shared by an operation and its duplicates).
struct UIADOperationParameters {
    std::shared_ptr<UIADObjectBase> object;  // "object": the scene, an object or a reference
    std::string name;                         // "name": the property
    UIADPropertyValuePtr value;               // "value"
    std::shared_ptr<UIADScene> scene;         // "scene"
    std::shared_ptr<UIADVariableAssignment> assignment;
    std::shared_ptr<UIADFunctionEvent> subEvent;
    UIADArguments arguments;
};

class UIADOperation : public std::enable_shared_from_this<UIADOperation> {
public:
    static constexpr int kScene = 0, kSetValue = 1, kAssignment = 2, kSubEvent = 3;
    UIADOperation(int type, std::shared_ptr<const UIADOperationParameters> parameters, UIADTimeLine* timeLine,
                  int line, bool runtime, int precondition);

    int type() const { return type_; }
    const UIADOperationParameters& parameters() const { return *parameters_; }
    int line() const { return line_; }
    bool runtime() const { return runtime_; }
    int precondition() const { return precondition_; }
    UIADScene* getScene() const { return parameters_->scene.get(); }

    UIADTimeLine* timeLine = nullptr;
    bool invalid = false;
    std::vector<std::shared_ptr<UIADForLoopEvaluator>> forLoopConditions;

    // Runs the line: with a progress, its loops may stop at the progress's deadline (and go
    // on when it is run again with that progress); the answer is then YES.
    bool execute(UIADOperationContext& context, UIADLineProgress* progress = nullptr);
    bool executeOnce(UIADOperationContext& context);
    std::shared_ptr<UIADOperation> duplicateOperation() const;

private:
    int type_;
    std::shared_ptr<const UIADOperationParameters> parameters_;
    int line_;
    bool runtime_;
    int precondition_;
};

class UIADTimeLine {
public:
    explicit UIADTimeLine(double time, size_t capacity = 30);
    ~UIADTimeLine();
    UIADTimeLine(const UIADTimeLine&) = delete;
    UIADTimeLine& operator=(const UIADTimeLine&) = delete;

    double time() const { return time_; }
    const std::vector<std::shared_ptr<UIADOperation>>& operations() const { return operations_; }
    UIADFunctionEvent* functionEvent = nullptr;

    UIADOperation& addOperation(int type, std::shared_ptr<const UIADOperationParameters> parameters, int line,
                                bool runtime, int precondition);
    // Drops the operations added while running.
    void reset();
    std::unique_ptr<UIADTimeLine> duplicateTimeLine() const;
    std::string description() const;

private:
    double time_;
    std::vector<std::shared_ptr<UIADOperation>> operations_;
};

// Finds or inserts the timeline at `time` (within 0.01 s) in a time-ordered list.
UIADTimeLine& UIADTimeLineAt(std::vector<std::unique_ptr<UIADTimeLine>>& timeLines, double time,
                             UIADFunctionEvent* owner);

class UIADProgram;

// Starts the recorded function events when its animation starts and stops.
class UIADAnimationDelegate : public ui::AnimationDelegate {
public:
    UIADProgram* program = nullptr;  // cleared when the program lets it go
    std::string animationKey;
    std::string startEvent, stopEvent;
    UIADArguments startEventArgs, stopEventArgs;
    std::shared_ptr<UIADOperationContext> context;
    void animationDidStart(ui::Animation& animation) override;
    void animationDidStop(ui::Animation& animation, bool finished) override;
};

// The target of a tap recognizer: starts its function event on each tap.
class UIADTapGestureDelegate {
public:
    UIADProgram* program = nullptr;
    std::string tapEvent;
    UIADArguments arguments;
    std::shared_ptr<UIADOperationContext> context;
    void onTap();
};

// Steps a run whose timelines are all handed out through its finish buffer: running (1) opens
// the 3-second buffer (2), which then closes into done (3). Answers whether the run is done.
bool UIADStepFinishBuffer(int& status, double& finishBufferTime, double now);

class UIADProgram : public std::enable_shared_from_this<UIADProgram> {
public:
    // Function event copies running at once. Real scripts run a few (one a tap, a few seconds
    // each); the bound keeps a timing pass, which steps every copy, within a frame's worth of
    // work, and stops an event that starts itself from multiplying without end: the start
    // past it fails with the context's lastError.
    static constexpr size_t kMaxRunningEvents = 256;
    // Lines (operations) the running copies hold in all. A start is a copy of every line of
    // its event: the bound keeps a script's long event started over and over from filling
    // memory and the passes that step the copies; the start past it fails like the above.
    static constexpr size_t kMaxRunningOperations = 16384;

    UIADProgram();
    ~UIADProgram();

    const std::vector<std::unique_ptr<UIADTimeLine>>& timeLines() const { return timeLines_; }
    int current = 0;
    int status = 0;
    double finishBufferTime = 0;
    bool infiniteRunloop = false;
    std::map<std::string, std::shared_ptr<UIADFunctionEvent>> functionEvents;
    std::map<std::string, UIADNumber> localVariables;
    std::vector<std::shared_ptr<UIADBooleanEvaluator>> booleanEvaluators;
    std::vector<std::shared_ptr<UIADForLoopEvaluator>> forLoopEvaluators;
    std::vector<std::shared_ptr<UIADScene>> scenes;
    std::map<std::string, UIADNumber> macros;
    std::map<std::string, UIADNumber> consts;

    // Adds the scene, which then counts its objects, views and kept pictures in the program's
    // budget; false (the scene not added) when the script holds UIADScriptBudget::kMaxObjects.
    bool addScene(const std::shared_ptr<UIADScene>& scene);
    const std::shared_ptr<UIADScriptBudget>& budget() const { return budget_; }
    UIADScene* sceneWithName(const std::string& name) const;
    bool addFunctionEvent(const std::shared_ptr<UIADFunctionEvent>& event);
    UIADBooleanEvaluator& addBooleanEvaluator(UIADBooleanEvaluator* superEvaluator, const std::string& expression,
                                              std::shared_ptr<UIADObjectBase> referenceObject);
    UIADBooleanEvaluator* getBooleanEvaluator(int index) const;
    std::shared_ptr<UIADForLoopEvaluator> addForLoopEvaluator(UIADPropertyValuePtr arguments,
                                                              std::shared_ptr<UIADObjectBase> referenceObject);
    void setLocalVariable(const std::string& name, UIADNumber value) { localVariables[name] = value; }
    std::optional<UIADNumber> getLocalVariable(const std::string& name) const;
    void registerMacro(const std::string& name, std::optional<UIADNumber> value);
    bool registerConst(const std::string& name, std::optional<UIADNumber> value);

    UIADTimeLine& getTimeLine(double time);
    // The timelines due at `now` (the program's, then each running copy's); `modification`
    // gets the lateness of the first of the program's.
    std::vector<UIADTimeLine*> getExecutableLines(double now, double* modification);
    bool finished(double now);
    // The script time of the next moment something may change without outside help (a
    // timeline falling due, a running copy's, the end of a finish buffer); nullopt when none.
    std::optional<double> nextWakeTime(double now);
    void reset();
    void sort() {}

    bool executeEvent(const std::string& name, const std::optional<UIADArguments>& arguments,
                      const std::shared_ptr<UIADOperationContext>& context);
    bool executeEvent(const std::string& name, const std::optional<UIADArguments>& arguments,
                      UIADAnimationDelegate* delegate, const std::shared_ptr<UIADOperationContext>& context);
    bool executeEvent2(const UIADFunctionEvent& event, const std::optional<UIADArguments>& arguments,
                       const std::shared_ptr<UIADOperationContext>& context);
    std::shared_ptr<UIADAnimationDelegate> addAnimationEvents(const std::string& key,
                                                              const std::shared_ptr<UIADOperationContext>& context);
    // Drops the delegate (its animation has stopped).
    void removeAnimationDelegate(UIADAnimationDelegate* delegate);
    UIADTapGestureDelegate* addTapGestureEvent(const std::string& name, const UIADArguments& arguments,
                                               ui::View& entity, const std::shared_ptr<UIADOperationContext>& context);

    size_t runningEventCount() const;
    size_t animationDelegateCount() const;
    size_t gestureDelegateCount() const { return gestureDelegates_.size(); }
    // The next integer of the run's generator, 0 to 2147483647.
    double nextRandom();
    void seedRandom(uint32_t seed) { random_.seed(seed); }
    // Called (on the main thread) when something was added that the timing pass must see.
    std::function<void()> onChange;

private:
    void changed() {
        if (onChange) onChange();
    }
    static size_t operationCount(const UIADFunctionEvent& event);
    mutable std::recursive_mutex mutex_;
    std::vector<std::unique_ptr<UIADTimeLine>> timeLines_;
    std::vector<std::shared_ptr<UIADAnimationDelegate>> animationDelegates_;
    std::vector<std::shared_ptr<UIADTapGestureDelegate>> gestureDelegates_;
    // The recognizers tap delegates attached, so a reset can take them off their views.
    std::vector<std::pair<std::weak_ptr<ui::View>, std::weak_ptr<const void>>> gestureAttachments_;
    std::vector<std::shared_ptr<UIADFunctionEvent>> eventPipelines_;
    std::mt19937 random_;
    std::shared_ptr<UIADScriptBudget> budget_;
};
