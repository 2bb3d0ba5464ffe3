// The layer animations of the "animate" and "animateGroup" object properties, built from a
// dictionary value with the scene's defaults and the run's speed.
#include <cstdio>

#include "UI/Web/UIADObject.h"
#include "UI/Web/UIADProgram.h"
#include "UI/Web/UIADScene.h"
#include "base/Clock.h"
#include "ui/Layer.h"

namespace {

using PV = UIADPropertyValue;

const PV* uiadAnimKey(const PV& parameters, const char* key, int32_t type) {
    auto found = parameters.dictionaryValue.find(key);
    if (found == parameters.dictionaryValue.end() || found->second->type != type) return nullptr;
    return found->second.get();
}

ui::FillMode uiadFillModeNamed(const std::string& name, ui::FillMode fallback) {
    if (name == "removed") return ui::FillMode::Removed;
    if (name == "forwards") return ui::FillMode::Forwards;
    if (name == "backwards") return ui::FillMode::Backwards;
    if (name == "both") return ui::FillMode::Both;
    return fallback;
}

ui::CalculationMode uiadCalculationModeNamed(const std::string& name) {
    if (name == "discrete") return ui::CalculationMode::Discrete;
    if (name == "paced") return ui::CalculationMode::Paced;
    if (name == "cubic") return ui::CalculationMode::Cubic;
    if (name == "cubicPaced") return ui::CalculationMode::CubicPaced;
    return ui::CalculationMode::Linear;
}

// A flag key's literal: 1 yes, 0 (or an expression without a literal) no, else a failure.
bool uiadReadFlag(const PV& value, bool* flag) {
    double literal = 0;
    if (value.numberValue && std::holds_alternative<double>(*value.numberValue))
        literal = std::get<double>(*value.numberValue);
    if (literal != 0 && literal != 1) return false;
    *flag = literal == 1;
    return true;
}

std::vector<double> uiadNumbersOf(const std::vector<ui::AnimationValue>& values) {
    std::vector<double> numbers;
    for (const auto& value : values)
        if (const double* number = value.get<double>()) numbers.push_back(*number);
    return numbers;
}

}  // namespace

bool UIADObject::assignCAAnimationEventProperties(const PV& value, UIADOperationContext& context, bool start) {
    UIADPropertyValuePtr name;
    UIADArguments arguments;
    if (value.type == PV::kStringType) {
        name = std::make_shared<PV>(value);
    } else if (value.type == PV::kArrayType && value.arrayValue.size() == 2 &&
               value.arrayValue[0]->type == PV::kStringType && value.arrayValue[1]->type == PV::kArrayType) {
        auto evaluated = value.arrayValue[1]->evaluateArrayAsParameterArray(&context);
        if (!evaluated) return false;
        name = value.arrayValue[0];
        arguments = std::move(*evaluated);
    } else {
        return false;
    }
    (start ? context.startEvent : context.stopEvent) = name;
    (start ? context.startEventArgs : context.stopEventArgs) = std::move(arguments);
    return true;
}

bool UIADObject::assignCAAnimationProperties(ui::Animation& animation, const PV& parameters, bool useDefault,
                                             UIADOperationContext& context) {
    auto owner = scene.lock();
    if (useDefault && owner) {
        animation.fillMode = uiadFillModeNamed(owner->defaultFillMode, animation.fillMode);
        if (auto timing = ui::MediaTimingFunction::named(owner->defaultTimingFunction)) animation.timingFunction = timing;
        animation.removedOnCompletion = owner->defaultRemovedOnCompletion;
        animation.duration = owner->defaultDuration;
    }
    const double speed = context.speed > 0 ? context.speed : 1;
    auto number = [&](const PV& value) {
        auto result = value.evaluateDoubleWithObject(this, &context);
        return result ? *result : 0.0;
    };
    bool ok = true;
    for (const auto& [key, value] : parameters.dictionaryValue) {
        const PV& v = *value;
        const bool isNumber = v.type == PV::kNumberType, isString = v.type == PV::kStringType;
        if (key == "timingFunction" && isString) {
            if (auto timing = ui::MediaTimingFunction::named(v.text())) animation.timingFunction = timing;
        } else if (key == "removedOnCompletion" && isNumber) {
            ok = uiadReadFlag(v, &animation.removedOnCompletion) && ok;
        } else if (key == "autoreverses" && isNumber) {
            ok = uiadReadFlag(v, &animation.autoreverses) && ok;
        } else if (key == "beginTime" && isNumber) {
            animation.beginTime = number(v) / speed;
        } else if (key == "duration" && isNumber) {
            animation.duration = number(v) / speed;
        } else if (key == "speed" && isNumber) {
            animation.speed = number(v) * speed;
        } else if (key == "timeOffset" && isNumber) {
            animation.timeOffset = number(v) / speed;
        } else if (key == "repeatCount" && isNumber) {
            animation.repeatCount = number(v);
        } else if (key == "repeatDuration" && isNumber) {
            animation.repeatDuration = number(v) / speed;
        } else if (key == "fillMode" && isString) {
            animation.fillMode = uiadFillModeNamed(v.text(), animation.fillMode);
        } else if (key == "startEvent" || key == "stopEvent") {
            context.animation = &animation;
            ok = assignCAAnimationEventProperties(v, context, key == "startEvent") && ok;
        }
    }
    return ok;
}

bool UIADObject::assignCAPropertyAnimationProperties(ui::PropertyAnimation& animation, const PV& parameters,
                                                     bool useDefault, UIADOperationContext& context) {
    if (!assignCAAnimationProperties(animation, parameters, useDefault, context)) return false;
    if (const PV* key = uiadAnimKey(parameters, "key", PV::kStringType)) animation.keyPath = key->text();
    if (const PV* additive = uiadAnimKey(parameters, "additive", PV::kNumberType))
        if (!uiadReadFlag(*additive, &animation.additive)) return false;
    if (const PV* cumulative = uiadAnimKey(parameters, "cumulative", PV::kNumberType))
        if (!uiadReadFlag(*cumulative, &animation.cumulative)) return false;
    return true;
}

bool UIADObject::assignCAAnimationGroupProperties(ui::AnimationGroup& animation, const PV& parameters,
                                                  UIADOperationContext& context) {
    return assignCAAnimationProperties(animation, parameters, true, context);
}

std::shared_ptr<ui::BasicAnimation> UIADObject::getBasicAnimation(const PV* parameters, bool useDefault,
                                                                  UIADOperationContext& context) {
    if (!parameters || parameters->type != PV::kDictionaryType) return nullptr;
    auto animation = ui::BasicAnimation::create();
    if (!assignCAPropertyAnimationProperties(*animation, *parameters, useDefault, context)) return nullptr;
    auto boxed = [&](const char* key) -> std::optional<ui::AnimationValue> {
        auto found = parameters->dictionaryValue.find(key);
        if (found == parameters->dictionaryValue.end()) return std::nullopt;
        return found->second->evaluateAsNSValueWithObject(this, &context);
    };
    if (auto from = boxed("from")) animation->fromValue = from;
    if (auto to = boxed("to")) animation->toValue = to;
    if (auto by = boxed("by")) animation->byValue = by;
    return animation;
}

std::shared_ptr<ui::KeyframeAnimation> UIADObject::getKeyframeAnimation(const PV* parameters, bool useDefault,
                                                                        UIADOperationContext& context) {
    if (!parameters || parameters->type != PV::kDictionaryType) return nullptr;
    auto animation = ui::KeyframeAnimation::create();
    if (!assignCAPropertyAnimationProperties(*animation, *parameters, useDefault, context)) return nullptr;
    auto list = [&](const char* key) -> std::optional<std::vector<ui::AnimationValue>> {
        const PV* value = uiadAnimKey(*parameters, key, PV::kArrayType);
        if (!value) return std::nullopt;
        return value->evaluateArrayAsNSValueArrayWithObject(this, &context);
    };
    if (auto values = list("values")) animation->values = *values;
    if (auto times = list("keyTimes")) animation->keyTimes = uiadNumbersOf(*times);
    if (auto tension = list("tensionValues")) animation->tensionValues = uiadNumbersOf(*tension);
    if (auto continuity = list("continuityValues")) animation->continuityValues = uiadNumbersOf(*continuity);
    if (auto bias = list("biasValues")) animation->biasValues = uiadNumbersOf(*bias);
    if (const PV* functions = uiadAnimKey(*parameters, "timingFunctions", PV::kArrayType)) {
        animation->timingFunctions.clear();
        for (const auto& member : functions->arrayValue) {
            if (member->type != PV::kStringType) return nullptr;
            auto timing = ui::MediaTimingFunction::named(member->text());
            animation->timingFunctions.push_back(timing ? *timing : ui::MediaTimingFunction::linear());
        }
    }
    if (const PV* mode = uiadAnimKey(*parameters, "calculationMode", PV::kStringType))
        animation->calculationMode = uiadCalculationModeNamed(mode->text());
    if (const PV* rotation = uiadAnimKey(*parameters, "rotationMode", PV::kStringType))
        animation->rotationMode = rotation->text();
    return animation;
}

std::shared_ptr<ui::Transition> UIADObject::getTransitionAnimation(const PV* parameters, bool useDefault,
                                                                   UIADOperationContext& context) {
    if (!parameters || parameters->type != PV::kDictionaryType) return nullptr;
    auto animation = ui::Transition::create();
    if (!assignCAAnimationProperties(*animation, *parameters, useDefault, context)) return nullptr;
    if (const PV* type = uiadAnimKey(*parameters, "type", PV::kStringType)) animation->type = type->text();
    if (const PV* subtype = uiadAnimKey(*parameters, "subtype", PV::kStringType)) animation->subtype = subtype->text();
    // Start and end progress are recorded by the layer facility as the transition's range;
    // ours draws no in-between state, so they are evaluated (for their failures) and kept out.
    for (const char* key : {"startProgress", "endProgress"})
        if (const PV* progress = uiadAnimKey(*parameters, key, PV::kNumberType))
            (void)progress->evaluateDoubleWithObject(this, &context);
    return animation;
}

std::shared_ptr<ui::Animation> UIADObject::buildAnimationOfKind(const PV& parameters, bool useDefault,
                                                                UIADOperationContext& context) {
    if (parameters.dictionaryValue.contains("values")) return getKeyframeAnimation(&parameters, useDefault, context);
    if (parameters.dictionaryValue.contains("type")) return getTransitionAnimation(&parameters, useDefault, context);
    return getBasicAnimation(&parameters, useDefault, context);
}

std::shared_ptr<ui::AnimationGroup> UIADObject::getAnimationGroup(const PV* parameters, UIADOperationContext& context) {
    if (!parameters || parameters->type != PV::kDictionaryType) return nullptr;
    const PV* members = uiadAnimKey(*parameters, "animations", PV::kArrayType);
    if (!members) return nullptr;
    auto group = ui::AnimationGroup::create();
    for (const auto& member : members->arrayValue) {
        if (member->type != PV::kDictionaryType) return nullptr;
        auto animation = buildAnimationOfKind(*member, false, context);
        if (!animation) return nullptr;
        group->animations.push_back(animation);
    }
    if (!assignCAAnimationGroupProperties(*group, *parameters, context)) return nullptr;
    return group;
}

bool UIADObject::addAnimation(const PV& value, bool groupKind, UIADOperationContext& context) {
    std::shared_ptr<ui::Animation> animation =
        groupKind ? std::shared_ptr<ui::Animation>(getAnimationGroup(&value, context))
                  : (value.type == PV::kDictionaryType ? buildAnimationOfKind(value, true, context) : nullptr);
    if (!animation) return false;
    char key[64];
    std::snprintf(key, sizeof key, "animationAtLine%d_%ld", context.operation ? context.operation->line() : 0,
                  static_cast<long>(base::Clock::now()));
    if (context.operationWithTarget) {
        animation->delegate = context.animationDelegate;
    } else if (context.startEvent || context.stopEvent) {
        if (!context.program) return false;
        auto delegate = context.program->addAnimationEvents(key, context.shared());
        if (!delegate) return false;
        animation->delegate = delegate;
    }
    entity->layer()->addAnimation(animation, key);
    return true;
}
