// A view that plays an animation script: named pictures and texts (sprites) laid out in the
// view, a timeline of steps that run when the director is started, and handlers for named
// events that the owner raises. A step fades or moves a sprite, or calls an operation on the
// script's invoke responder.
//
// The script is UTF-8 text, one statement a line; "#" starts a comment line.
//   sprite <name> image "<picture>" <x> <y> <w> <h> [alpha <a>]
//   sprite <name> text "<text>" <x> <y> <w> <h> [alpha <a>] [size <points>] [color <rrggbb>]
//   at <seconds> <step>              a timeline step, <seconds> after run()
//   on <event>                       a handler: the step lines up to "end"
//   end
// Steps:
//   fade <sprite> <alpha> <seconds> [delay <seconds>]
//   move <sprite> <x> <y> <seconds> [delay <seconds>]
//   call <operation> [delay <seconds>]
// A number may be written "$N": the N-th argument of the event being handled (a number value).
//
// Contract:
// - Main thread only. Made with create() or createWithScriptFile(). compile() parses the text
//   and builds the sprites (once); a script with any bad line does not compile and the
//   director then plays nothing.
// - The timeline runs on the main run loop's clock (virtual in tests): run(speed) divides
//   every time and duration by the speed. Timeline steps still pending when stop() is called
//   are dropped; an animation already started finishes.
// - The invoke responder is held weakly; a call to a responder that has gone, or that does not
//   know the operation, does nothing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/RunLoop.h"
#include "ui/View.h"

class UIAnimationDirector;

// A script value. Only numbers are made by scripts today.
class UIADPropertyValue {
public:
    static constexpr int32_t kNumberType = 6;

    UIADPropertyValue() = default;
    void init() {}
    void setType(int32_t value) { type = value; }
    void setNumberValue(double value) { numberValue = value; }

    int32_t type = 0;
    double numberValue = 0;
};

// The object on which a script's "call" steps are made.
class UIADInvokeResponder {
public:
    virtual ~UIADInvokeResponder() = default;
    // Performs the named operation; false when the responder has none of that name.
    virtual bool invokeScriptOperation(const std::string& operation) = 0;
};

// The compiled form of a script.
class UIADProgram {
public:
    struct Step {
        enum class Kind { Fade, Move, Call } kind = Kind::Fade;
        std::string target;             // the sprite, or the operation of a call
        std::vector<std::string> values;  // numbers or "$N", as written
        double duration = 0;
        double delay = 0;
    };
    struct Sprite {
        std::string name;
        bool isText = false;
        std::string content;  // the picture's name or the text
        double x = 0, y = 0, width = 0, height = 0;
        double alpha = 1;
        double fontSize = 15;
        uint32_t color = 0xFFFFFF;
    };
    struct TimedStep {
        double at = 0;
        Step step;
    };

    // Parses the text; nullopt (and the first bad line in `error`) when a line is not a
    // statement.
    static std::optional<UIADProgram> parse(const std::string& text, std::string* error = nullptr);

    // executeEvent:arguments:context: runs the handler of the event on the director that
    // compiled the program; false when the script has no handler for it (or the director
    // has gone). The context is not read by any step yet.
    bool executeEvent(const std::string& event, const std::optional<std::vector<UIADPropertyValue>>& arguments,
                      const std::shared_ptr<void>& context);

    std::vector<Sprite> sprites;
    std::vector<TimedStep> timeline;
    std::map<std::string, std::vector<Step>> handlers;

private:
    friend class UIAnimationDirector;
    std::weak_ptr<UIAnimationDirector> director_;
};

class UIAnimationDirector : public ui::View {
public:
    static std::shared_ptr<UIAnimationDirector> create(const std::string& script, const ui::Rect& frame = {});
    // initWithScriptFile: the file read as UTF-8; a file that cannot be read gives an empty
    // script (which compiles to nothing and plays nothing).
    static std::shared_ptr<UIAnimationDirector> createWithScriptFile(const std::string& path,
                                                                      const ui::Rect& frame = {});
    std::string className() const override { return "UIAnimationDirector"; }

    void setScriptInvokeResponder(const std::shared_ptr<UIADInvokeResponder>& responder) { responder_ = responder; }
    // Turns the text into its program and adds the sprites; again does nothing.
    void compile();
    bool compiled() const { return program_.has_value(); }
    // Starts the timeline when compiled, not running, and 0 < speed <= 5; otherwise nothing.
    void run(double speed);
    // Drops the pending timeline steps when running.
    void stop();
    bool isRunning() const { return running_; }
    double speed() const { return speed_; }
    // The compiled script; null before a successful compile.
    UIADProgram* program() { return program_ ? &*program_ : nullptr; }
    const std::string& script() const { return script_; }
    const std::string& compileError() const { return compileError_; }
    // The sprite view of that name; null when the script has none.
    std::shared_ptr<ui::View> spriteNamed(const std::string& name) const;

protected:
    UIAnimationDirector() = default;

private:
    friend class UIADProgram;
    void perform(const UIADProgram::Step& step, const std::vector<UIADPropertyValue>& arguments, double speed);
    void buildSprites();

    std::string script_;
    std::optional<UIADProgram> program_;
    std::string compileError_;
    std::weak_ptr<UIADInvokeResponder> responder_;
    std::map<std::string, std::shared_ptr<ui::View>> sprites_;
    std::vector<base::TaskId> pending_;
    bool running_ = false;
    double speed_ = 1;
};
