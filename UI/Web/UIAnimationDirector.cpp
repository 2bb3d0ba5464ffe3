#include "UI/Web/UIAnimationDirector.h"

#include <charconv>
#include <sstream>

#include "Assist/ZDImage.h"
#include "base/FileManager.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

// Splits a line at blanks; a double-quoted word keeps its blanks (\" and \\ escape).
std::optional<std::vector<std::string>> words(const std::string& line) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < line.size()) {
        if (line[at] == ' ' || line[at] == '\t') {
            ++at;
            continue;
        }
        std::string word;
        if (line[at] == '"') {
            ++at;
            bool closed = false;
            while (at < line.size()) {
                char c = line[at++];
                if (c == '\\' && at < line.size()) {
                    word += line[at++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    word += c;
                }
            }
            if (!closed) return std::nullopt;
        } else {
            while (at < line.size() && line[at] != ' ' && line[at] != '\t')
                word += line[at++];
        }
        out.push_back(std::move(word));
    }
    return out;
}

std::optional<double> number(const std::string& text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool isValue(const std::string& text) {
    if (text.size() > 1 && text[0] == '$') return number(text.substr(1)).has_value();
    return number(text).has_value();
}

// A step from its words; nullopt when they are not one.
std::optional<UIADProgram::Step> parseStep(const std::vector<std::string>& w, size_t from) {
    using Step = UIADProgram::Step;
    if (from >= w.size()) return std::nullopt;
    Step step;
    size_t operands;
    const std::string& verb = w[from];
    if (verb == "fade") {
        step.kind = Step::Kind::Fade;
        operands = 3;
    } else if (verb == "move") {
        step.kind = Step::Kind::Move;
        operands = 4;
    } else if (verb == "call") {
        step.kind = Step::Kind::Call;
        operands = 1;
    } else {
        return std::nullopt;
    }
    if (w.size() < from + 1 + operands) return std::nullopt;
    step.target = w[from + 1];
    if (step.kind != Step::Kind::Call) {
        for (size_t i = from + 2; i < from + operands; ++i) {
            if (!isValue(w[i])) return std::nullopt;
            step.values.push_back(w[i]);
        }
        auto duration = number(w[from + operands]);
        if (!duration || *duration < 0) return std::nullopt;
        step.duration = *duration;
    }
    size_t at = from + 1 + operands;
    if (at < w.size()) {
        if (w[at] != "delay" || at + 2 != w.size()) return std::nullopt;
        auto delay = number(w[at + 1]);
        if (!delay || *delay < 0) return std::nullopt;
        step.delay = *delay;
    }
    return step;
}

std::optional<UIADProgram::Sprite> parseSprite(const std::vector<std::string>& w) {
    if (w.size() < 8 || (w[2] != "image" && w[2] != "text")) return std::nullopt;
    UIADProgram::Sprite sprite;
    sprite.name = w[1];
    sprite.isText = w[2] == "text";
    sprite.content = w[3];
    double* box[] = {&sprite.x, &sprite.y, &sprite.width, &sprite.height};
    for (size_t i = 0; i < 4; ++i) {
        auto value = number(w[4 + i]);
        if (!value) return std::nullopt;
        *box[i] = *value;
    }
    for (size_t at = 8; at < w.size(); at += 2) {
        if (at + 1 >= w.size()) return std::nullopt;
        const std::string& key = w[at];
        if (key == "color") {
            try {
                sprite.color = static_cast<uint32_t>(std::stoul(w[at + 1], nullptr, 16));
            } catch (...) {
                return std::nullopt;
            }
            continue;
        }
        auto value = number(w[at + 1]);
        if (!value) return std::nullopt;
        if (key == "alpha")
            sprite.alpha = *value;
        else if (key == "size" && sprite.isText)
            sprite.fontSize = *value;
        else
            return std::nullopt;
    }
    return sprite;
}

double resolve(const std::string& text, const std::vector<UIADPropertyValue>& arguments) {
    if (!text.empty() && text[0] == '$') {
        auto index = static_cast<size_t>(*number(text.substr(1)));
        if (index < arguments.size() && arguments[index].type == UIADPropertyValue::kNumberType)
            return arguments[index].numberValue;
        return 0;
    }
    return *number(text);
}

}  // namespace

std::optional<UIADProgram> UIADProgram::parse(const std::string& text, std::string* error) {
    UIADProgram program;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    std::optional<std::string> handler;
    auto fail = [&](const std::string& reason) -> std::optional<UIADProgram> {
        if (error) *error = std::to_string(lineNumber) + ": " + reason;
        return std::nullopt;
    };
    while (std::getline(lines, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto w = words(line);
        if (!w) return fail("unclosed text");
        if (w->empty() || (*w)[0].starts_with("#")) continue;
        const std::string& head = (*w)[0];
        if (handler) {
            if (head == "end" && w->size() == 1) {
                handler.reset();
                continue;
            }
            auto step = parseStep(*w, 0);
            if (!step) return fail("not a step");
            program.handlers[*handler].push_back(std::move(*step));
        } else if (head == "sprite") {
            auto sprite = parseSprite(*w);
            if (!sprite) return fail("not a sprite");
            program.sprites.push_back(std::move(*sprite));
        } else if (head == "at") {
            auto at = w->size() > 1 ? number((*w)[1]) : std::nullopt;
            auto step = parseStep(*w, 2);
            if (!at || *at < 0 || !step) return fail("not a timeline step");
            program.timeline.push_back({*at, std::move(*step)});
        } else if (head == "on" && w->size() == 2) {
            handler = (*w)[1];
            program.handlers[*handler];
        } else {
            return fail("not a statement");
        }
    }
    if (handler) return fail("handler without end");
    return program;
}

bool UIADProgram::executeEvent(const std::string& event, const std::optional<std::vector<UIADPropertyValue>>& arguments,
                               const std::shared_ptr<void>&) {
    auto director = director_.lock();
    auto found = handlers.find(event);
    if (!director || found == handlers.end()) return false;
    const std::vector<UIADPropertyValue> values = arguments.value_or(std::vector<UIADPropertyValue>{});
    const auto steps = found->second;  // a call may recompile nothing, but keep a copy anyway
    for (const auto& step : steps)
        director->perform(step, values, director->speed());
    return true;
}

std::shared_ptr<UIAnimationDirector> UIAnimationDirector::create(const std::string& script, const ui::Rect& frame) {
    auto director = std::shared_ptr<UIAnimationDirector>(new UIAnimationDirector());
    director->initWithFrame(frame);
    director->script_ = script;
    return director;
}

std::shared_ptr<UIAnimationDirector> UIAnimationDirector::createWithScriptFile(const std::string& path,
                                                                               const ui::Rect& frame) {
    auto bytes = base::readFile(path);
    return create(bytes ? base::stringFromData(*bytes) : std::string(), frame);
}

void UIAnimationDirector::compile() {
    if (program_) return;
    auto program = UIADProgram::parse(script_, &compileError_);
    if (!program) return;
    program_ = std::move(program);
    program_->director_ = std::static_pointer_cast<UIAnimationDirector>(sharedFromThis());
    buildSprites();
}

void UIAnimationDirector::buildSprites() {
    for (const auto& sprite : program_->sprites) {
        std::shared_ptr<ui::View> view;
        const ui::Rect frame{sprite.x, sprite.y, sprite.width, sprite.height};
        if (sprite.isText) {
            auto label = ui::Label::create(frame);
            label->setText(sprite.content);
            label->setFont(ui::Font::systemFont(sprite.fontSize));
            label->setTextColor(ui::Color::hex(sprite.color));
            label->setTextAlignment(ui::TextAlignment::Center);
            label->setNumberOfLines(0);
            label->setBackgroundColor(ui::Color::clear());
            view = label;
        } else {
            auto image = ui::ImageView::create(frame);
            image->setImage(ZDImage::imageNamed(sprite.content, true));
            view = image;
        }
        view->setAlpha(sprite.alpha);
        addSubview(view);
        sprites_[sprite.name] = view;
    }
}

std::shared_ptr<ui::View> UIAnimationDirector::spriteNamed(const std::string& name) const {
    auto found = sprites_.find(name);
    return found == sprites_.end() ? nullptr : found->second;
}

void UIAnimationDirector::run(double speed) {
    if (!program_ || running_ || !(speed > 0 && speed <= 5)) return;
    running_ = true;
    speed_ = speed;
    std::weak_ptr<UIAnimationDirector> weak = std::static_pointer_cast<UIAnimationDirector>(sharedFromThis());
    for (size_t i = 0; i < program_->timeline.size(); ++i) {
        const double at = program_->timeline[i].at / speed;
        pending_.push_back(base::RunLoop::main().postDelayed(at, weak, [weak, i] {
            auto self = weak.lock();
            if (!self || !self->running_ || !self->program_) return;
            self->perform(self->program_->timeline[i].step, {}, self->speed_);
        }));
    }
}

void UIAnimationDirector::stop() {
    if (!running_) return;
    running_ = false;
    for (base::TaskId id : pending_)
        base::RunLoop::main().cancel(id);
    pending_.clear();
}

void UIAnimationDirector::perform(const UIADProgram::Step& step, const std::vector<UIADPropertyValue>& arguments,
                                  double speed) {
    std::weak_ptr<UIAnimationDirector> weak = std::static_pointer_cast<UIAnimationDirector>(sharedFromThis());
    if (step.delay > 0) {
        UIADProgram::Step now = step;
        now.delay = 0;
        base::RunLoop::main().postDelayed(step.delay / speed, weak, [weak, now, arguments, speed] {
            if (auto self = weak.lock()) self->perform(now, arguments, speed);
        });
        return;
    }
    if (step.kind == UIADProgram::Step::Kind::Call) {
        if (auto responder = responder_.lock()) responder->invokeScriptOperation(step.target);
        return;
    }
    auto sprite = spriteNamed(step.target);
    if (!sprite) return;
    std::vector<double> values;
    for (const auto& value : step.values)
        values.push_back(resolve(value, arguments));
    const double duration = step.duration / speed;
    if (step.kind == UIADProgram::Step::Kind::Fade) {
        ui::View::animateWithDuration(duration, [sprite, alpha = values[0]] { sprite->setAlpha(alpha); });
    } else {
        ui::View::animateWithDuration(duration, [sprite, x = values[0], y = values[1]] {
            ui::Rect frame = sprite->frame();
            frame.origin = {x, y};
            sprite->setFrame(frame);
        });
    }
}
