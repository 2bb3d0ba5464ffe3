// Events, conditions, variables and loops of an animation script. A time event shifts the
// lines inside it to a moment of its scene; a function event is a named block of timed lines
// that runs, as a fresh copy with its own arguments, local objects and variables, each time
// something starts it; a variable time event inside a function event is timed by an
// expression of the arguments. Conditions guard lines, loops repeat them, assignments set
// variables.
//
// Contract: definitions are made by the parser and stay for the program's life; run copies
// are made by the program on the main thread and stepped by the director's timing pass.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Web/UIADObject.h"
#include "UI/Web/UIADProgram.h"

class UIADEvent : public UIADTimeObject {
public:
    UIADEvent(double time, double absoluteTime) : time(time) { this->absoluteTime = absoluteTime; }
    double time = 0;
};

class UIADBooleanEvaluator {
public:
    UIADBooleanEvaluator(int index, int superIndex, std::string expression,
                         std::shared_ptr<UIADObjectBase> referenceObject);
    int index;
    int superIndex;
    int inner_value = 2;  // 2 unknown, 0 NO, 1 YES
    std::string expression;
    UIADFunctionEvent* functionEvent = nullptr;
    std::shared_ptr<UIADObjectBase> referenceObject;

    // Whether the value is known; the value in `value`.
    bool getValue(UIADOperationContext& context, bool* value);
    void reset() { inner_value = 2; }
    std::shared_ptr<UIADBooleanEvaluator> duplicateBooleanEvaluator() const;
};

class UIADVariableAssignment {
public:
    UIADVariableAssignment(std::string name, std::string expression, bool eventVariable,
                           std::shared_ptr<UIADObjectBase> referenceObject);
    bool performAssignment(UIADOperationContext& context);
    const bool eventVariable;
    const std::string name;
    const std::string expression;
    const std::shared_ptr<UIADObjectBase> referenceObject;

private:
    UIADPropertyValue value_;
};

class UIADForLoopEvaluator {
public:
    // The most loop steps (iterations of a line's loops, those of nested loops included) one
    // execution of the line makes. Real scripts loop over a few objects; the bound keeps one
    // line within a frame's worth of work (a loop whose step no longer moves its variable
    // ends there too).
    static constexpr long kMaxSteps = 1000;
    UIADForLoopEvaluator(UIADPropertyValuePtr arguments, std::shared_ptr<UIADObjectBase> referenceObject);
    // Runs the loop (and the loops after it) over the operation; false with the context's
    // lastError when the loop is malformed or the line passes kMaxSteps. With a progress, the
    // loops stop once its deadline has passed and go on from there when run again with it.
    bool execute(UIADOperation& operation, UIADOperationContext& context, UIADLineProgress* progress = nullptr);
    // Enters the loop: its variable, first value and range's end; false when malformed.
    bool enter(UIADOperationContext& context, UIADLineProgress::Level& level) const;
    UIADForLoopEvaluator* next = nullptr;
    UIADPropertyValuePtr arguments;
    std::shared_ptr<UIADObjectBase> referenceObject;
};

class UIADFunctionEvent : public UIADEvent {
public:
    static constexpr int kMaxArguments = 20;
    explicit UIADFunctionEvent(std::string name);
    UIADFunctionEvent(std::string name, const std::vector<UIADPropertyValuePtr>* arguments);
    static std::shared_ptr<UIADFunctionEvent> initAsVariableTimeEvent(const std::string& timeExpression,
                                                                      UIADFunctionEvent& superEvent, int sourceLine);
    ~UIADFunctionEvent() override;
    // 0 valid; 1 more than 20; 2 a member not a string naming an identifier; 3 a repeated name.
    static int isValidArguments(const std::vector<UIADPropertyValuePtr>& arguments);

    int variableTimeEventLine = 0;
    bool variableTimeEvent = false;
    double startTime = 0;
    double finishBufferTime = 0;
    int status = 0;
    int current = 0;
    std::string name;
    std::vector<std::unique_ptr<UIADTimeLine>> timeLines;
    std::shared_ptr<std::map<std::string, size_t>> argumentIndex;
    UIADArguments runtimeArguments;
    std::shared_ptr<std::vector<std::shared_ptr<UIADFunctionEvent>>> variableTimeEvents;
    std::map<std::string, std::shared_ptr<UIADObject>> localObjects;
    std::map<std::string, UIADNumber> localVariables;
    std::vector<std::shared_ptr<UIADBooleanEvaluator>> booleanEvaluators;
    std::shared_ptr<std::vector<std::shared_ptr<UIADForLoopEvaluator>>> forLoopEvaluators;

    UIADTimeLine& getTimeLine(double time);
    UIADBooleanEvaluator& addBooleanEvaluator(UIADBooleanEvaluator* superEvaluator, const std::string& expression,
                                              std::shared_ptr<UIADObjectBase> referenceObject);
    std::shared_ptr<UIADForLoopEvaluator> addForLoopEvaluator(UIADPropertyValuePtr arguments,
                                                              std::shared_ptr<UIADObjectBase> referenceObject);
    void addSubVariableTimeEvent(const std::shared_ptr<UIADFunctionEvent>& event);

    std::shared_ptr<UIADFunctionEvent> duplicateEvent() const;
    void setRuntimeArguments(UIADArguments arguments) { runtimeArguments = std::move(arguments); }
    bool decideSubVariableTimeEventTime(const UIADOperationContext* context);
    void trigger(double time) {
        status = 1;
        startTime = time;
    }
    std::vector<UIADTimeLine*> getExecutableLines(double now);
    bool finished(double now);
    std::optional<double> nextWakeTime(double now) const;
    bool hasArgument(const std::string& argument) const;
    const UIADArgument* argumentValue(const std::string& argument) const;
    std::shared_ptr<UIADObject> localObjectWithName(const std::string& name, UIADOperationContext& context,
                                                    bool allowCreate);
    bool removeLocalObject(const UIADObject& object);
    void setLocalVariable(const std::string& variable, UIADNumber value) { localVariables[variable] = value; }
    std::optional<UIADNumber> getLocalVariable(const std::string& variable) const;
    UIADBooleanEvaluator* getBooleanEvaluator(int index) const;
};
