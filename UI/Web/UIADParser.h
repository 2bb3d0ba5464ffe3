// The animation script parser: turns script text into a UIADProgram (scenes, timelines of
// operations, function events, conditions, loops and constants), or stops at the first error
// with its line number and message.
//
// The language, one statement a line ("#" starts a comment up to the end of the line):
//   scene(time[, "name"])          a scene starting at `time`, then a line "{" ... "}"
//   object("name") / object(arg) / object("fmt%d", [i])        an object block
//   localObject("name") / localObject("fmt", [values])        a local object block
//   event(offset) / event("name"[, ["arg", ...]])              a time block or a function event
//   if(condition)                  a block guarded by a condition
//   var(name, expr) / localVar(name, expr) / const(name, expr) declarations
//   [event(t):] [if(c):] [for(v, [from, to[, step]]):]... [object(...):] property: value
// Brackets nest at most UIADPropertyValue::kMaxNesting levels in a line, blocks at most
// kMaxBlockNesting; a deeper script fails on the line that passes the bound.
//
// Contract: parse() runs on the caller's thread and reads no view; it throws only
// UIADParserException. The program is read after a normal return.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UI/Web/UIADProgram.h"
#include "base/Exception.h"

namespace ui {
class View;
}

class UIADParserException : public base::Exception {
public:
    explicit UIADParserException(int line) : base::Exception("UIADParserException", "parsing"), errorLine(line) {}
    UIADParserException& withInformation(std::string information) {
        errorInfo = std::move(information);
        return *this;
    }
    int errorLine = 0;
    std::string errorInfo;
};

// One colon-separated part of a set-value line.
class UIADSetValueLineSegment {
public:
    static constexpr int kCondition = 0, kLoop = 1, kObject = 2, kArgumentObject = 3, kFormatObject = 4,
                         kLocalObject = 5, kFormatLocalObject = 6, kObjectWithImage = 7, kLocalObjectWithImage = 8,
                         kProperty = 9, kValue = 10, kEvent = 11;
    UIADSetValueLineSegment(int type, std::string value) : type(type), value(std::move(value)) {}
    const int type;
    const std::string value;
    UIADPropertyValuePtr arguments;
};

using UIADSegments = std::vector<UIADSetValueLineSegment>;

// Segment list lookups.
struct UIADSegmentList {
    static bool hasObject(const UIADSegments& segments) { return getObject(segments) != nullptr; }
    static const UIADSetValueLineSegment* getObject(const UIADSegments& segments);
    static bool has(const UIADSegments& segments, int type) { return get(segments, type) != nullptr; }
    static const UIADSetValueLineSegment* get(const UIADSegments& segments, int type);
    static std::vector<const UIADSetValueLineSegment*> getArray(const UIADSegments& segments, int type);
};

class UIADParser {
public:
    // Blocks ("{" ... "}") open at once. Real scripts nest a scene, an event, a condition and
    // an object: the bound keeps the parser's and the conditions' walks over the open blocks
    // short and their recursion within a small stack.
    static constexpr size_t kMaxBlockNesting = 64;
    // "for" segments of one line (each loop runs the next one inside it).
    static constexpr size_t kMaxLoopsPerLine = 16;
    // A script's text: the app's own runs to a few KiB. A longer one fails before its lines
    // are read.
    static constexpr size_t kMaxScriptBytes = 1u << 20;
    // The real time (UIADWorkClock) compiling may take, checked before each line: compiling
    // runs in one piece on the main loop, and a script still at it by then fails on the line
    // it reached. The app's scripts compile in a few milliseconds.
    static constexpr double kMaxCompileSeconds = 0.5;
    explicit UIADParser(std::string script);
    // The time bound this parser keeps (kMaxCompileSeconds unless set): tests of other bounds
    // widen it so that a slow build gives them the same verdict.
    double compileTimeBound = kMaxCompileSeconds;
    // Builds a new program; throws UIADParserException at the first error.
    void parse();
    const std::shared_ptr<UIADProgram>& program() const { return program_; }
    void setProgram(std::shared_ptr<UIADProgram> program) { program_ = std::move(program); }

    // Splits a trimmed set-value line into its segments; false with the message on failure.
    static bool parseSetValueLine(const std::string& line, UIADSegments& segments, std::string* error);
    // One set-value operation on an outside view from "property: value"; null when malformed
    // or refused.
    static std::shared_ptr<UIADOperation> parseAssignmentOperationWithTarget(const std::shared_ptr<ui::View>& target,
                                                                            const std::string& script);
    // Splits text at every line end (LF, CR, U+2028, U+2029; each is one end).
    static std::vector<std::string> splitLines(const std::string& text);

private:
    struct Block {
        std::shared_ptr<UIADObjectBase> object;
        UIADBooleanEvaluator* evaluator = nullptr;
    };
    [[noreturn]] void fail(const std::string& message) const;
    template <class T>
    std::shared_ptr<T> nearest(int* position = nullptr) const;
    // The nearest condition, unless it stands below the nearest function event.
    UIADBooleanEvaluator* nearestCondition() const;
    std::shared_ptr<UIADScene> bottomScene() const;
    bool holdsObjectReference() const;

    void parseScene(const std::string& line, int lineNumber);
    void parseNamedObject(const std::string& line, bool local);
    void parseObject(const std::string& line, bool local);
    void parseEvent(const std::string& line, int lineNumber);
    void parseCondition(const std::string& line);
    void parseDeclaration(const std::string& line, size_t prefix, int kind, int lineNumber);
    void parseSetValue(const std::string& line, int lineNumber);

    std::string script_;
    std::shared_ptr<UIADProgram> program_;
    std::shared_ptr<UIADOperationContext> parseContext_;
    std::vector<Block> stack_;
    int line_ = 0;
};
