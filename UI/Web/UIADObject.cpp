#include "UI/Web/UIADObject.h"

#include <cmath>

#include "UI/Web/UIADEvent.h"
#include "UI/Web/UIADProgram.h"
#include "UI/Web/UIADScene.h"
#include "ui/GraphicsContext.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/ViewAnimation.h"

namespace {

using PV = UIADPropertyValue;

bool uiadObjectIsType(const PV& value, std::initializer_list<int32_t> types) {
    for (int32_t t : types)
        if (value.type == t) return true;
    return false;
}

double uiadSuperDimension(const ui::View& view, bool width) {
    auto parent = view.superview();
    if (!parent) return 0;
    return width ? parent->bounds().width() : parent->bounds().height();
}

// The members of a list as relative dimensions (x-like members measured against the
// superview's width, y-like against its height); nullopt when the count differs or one fails.
std::optional<std::vector<double>> uiadRelativeMembers(const PV& value, size_t count, const UIADObject& object,
                                                       UIADOperationContext& context) {
    if (value.arrayValue.size() != count) return std::nullopt;
    std::vector<double> numbers;
    for (size_t i = 0; i < count; ++i) {
        const double dimension = uiadSuperDimension(*object.entity, i % 2 == 0);
        auto number = value.arrayValue[i]->evaluateNumberAsDimensionWithObject(&object, dimension, &context);
        if (!number) return std::nullopt;
        numbers.push_back(*number);
    }
    return numbers;
}

}  // namespace

// ---- views ----

std::shared_ptr<UIADImageEntity> UIADImageEntity::createDefaultEntity() {
    auto entity = std::shared_ptr<UIADImageEntity>(new UIADImageEntity());
    entity->initWithFrame({});
    entity->setBackgroundColor(ui::Color::clear());
    return entity;
}

std::shared_ptr<UIADImageEntity> UIADImageEntity::createScriptEntity(const std::shared_ptr<UIADScriptBudget>& budget,
                                                                     UIADOperationContext& context) {
    if (budget && !budget->takeView()) {
        context.lastError = UIADScriptBudget::tooManyViews();
        context.overBudget = true;
        return nullptr;
    }
    auto entity = createDefaultEntity();
    entity->budget_ = budget;
    return entity;
}

UIADImageEntity::~UIADImageEntity() {
    if (budget_) --budget_->views;
}

std::string UIADScriptBudget::tooManyObjects() {
    return "Too many objects: more than " + std::to_string(kMaxObjects) + ".";
}

std::string UIADScriptBudget::tooManyViews() {
    return "Too many views: more than " + std::to_string(kMaxViews) + ".";
}

void UIADImageEntity::setImage(std::shared_ptr<const ui::Image> image) {
    image_ = std::move(image);
    // The picture is the layer's content, scaled into the bounds over the background: no
    // drawing space of the view's own is needed.
    layer()->setContentsGravity(ui::ContentsGravity::Resize);
    layer()->setContents(image_);
}

std::shared_ptr<ui::View> UIADEntityCreateDefault() {
    auto view = ui::View::create({});
    view->setBackgroundColor(ui::Color::clear());
    return view;
}

// ---- references ----

UIADReferenceObject::UIADReferenceObject(std::string name, const std::shared_ptr<UIADScene>& scene)
    : name(std::move(name)), scene(scene) {}

bool UIADReferenceObject::isValidPropertyName(const std::string& property) const {
    static const char* names[] = {"image", "animate", "animateGroup", "anchor", "center", "rect", "origin",
                                  "size", "hide", "show", "alpha", "backgroundColor", "parent", "bringToFront",
                                  "sendToBack", "flash", "tapEvent", "free", "transit"};
    for (const char* known : names)
        if (property == known) return true;
    return false;
}

bool UIADReferenceObject::isValidPropertyValueForProperty(const std::string& property, const PV& value) const {
    return UIADObjectPropertyAccepts(property, value);
}

bool UIADObjectPropertyAccepts(const std::string& p, const PV& v) {
    if (p == "image" || p == "tapEvent") return uiadObjectIsType(v, {PV::kStringType, PV::kArrayType});
    if (p == "transit") return uiadObjectIsType(v, {PV::kStringType, PV::kDictionaryType});
    if (p == "animate" || p == "animateGroup" || p == "flash") return v.type == PV::kDictionaryType;
    if (p == "anchor" || p == "center" || p == "rect" || p == "origin" || p == "size" || p == "backgroundColor")
        return v.type == PV::kArrayType;
    if (p == "alpha") return v.type == PV::kNumberType;
    if (p == "parent") return v.isObject();
    if (p == "hide" || p == "show" || p == "bringToFront" || p == "sendToBack" || p == "free")
        return v.type == PV::kEmptyType;
    return false;
}

std::shared_ptr<UIADObjectBase> UIADReferenceObject::getObject(UIADOperationContext& context) {
    if (!context.functionEvent) return nullptr;
    const UIADArgument* argument = context.functionEvent->argumentValue(name);
    return argument ? argument->object : nullptr;
}

UIADFormatReferenceObject::UIADFormatReferenceObject(std::string format, const std::shared_ptr<UIADScene>& scene,
                                                     UIADPropertyValuePtr arguments)
    : UIADReferenceObject(std::move(format), scene), arguments(std::move(arguments)) {}

std::optional<std::string> UIADFormatReferenceObject::formattedName(UIADOperationContext& context) const {
    if (!arguments) return std::nullopt;
    auto formatted = PV::evaluateFormat(name, *arguments, nullptr, &context);
    if (!formatted || formatted->empty()) return std::nullopt;
    return formatted;
}

std::shared_ptr<UIADObjectBase> UIADFormatReferenceObject::getObject(UIADOperationContext& context) {
    auto formatted = formattedName(context);
    if (!formatted || !context.scene) return nullptr;
    auto object = context.scene->objectWithName(*formatted, &context);
    return object ? object->getObject(context) : nullptr;
}

std::shared_ptr<UIADObjectBase> UIADFormatReferenceLocalObject::getObject(UIADOperationContext& context) {
    if (!context.functionEvent) return nullptr;
    auto formatted = formattedName(context);
    if (!formatted) return nullptr;
    return context.functionEvent->localObjectWithName(*formatted, context, true);
}

std::shared_ptr<UIADObjectBase> UIADLocalObject::getObject(UIADOperationContext& context) {
    if (!context.functionEvent) return nullptr;
    return context.functionEvent->localObjectWithName(name, context, true);
}

UIADObjectWithImage::UIADObjectWithImage(std::string name, const std::shared_ptr<UIADScene>& scene,
                                         std::string imageName)
    : UIADReferenceObject(std::move(name), scene), imageName(std::move(imageName)) {}

std::shared_ptr<UIADObjectBase> UIADObjectWithImage::getObject(UIADOperationContext& context) {
    if (!context.scene) return nullptr;
    auto named = context.scene->objectWithName(name, &context);
    if (!named) return nullptr;
    auto found = std::dynamic_pointer_cast<UIADObject>(named->getObject(context));
    if (!found || !found->loadImage(imageName)) return nullptr;
    return found;
}

std::shared_ptr<UIADObjectBase> UIADLocalObjectWithImage::getObject(UIADOperationContext& context) {
    if (!context.functionEvent) return nullptr;
    auto found = context.functionEvent->localObjectWithName(name, context, true);
    if (!found || !found->loadImage(imageName)) return nullptr;
    return found;
}

// ---- the object ----

UIADObject::UIADObject(std::string name, const std::shared_ptr<UIADScene>& scene)
    : UIADReferenceObject(std::move(name), scene) {}

std::shared_ptr<UIADObject> UIADObject::initWithExternal(std::string name, const std::shared_ptr<UIADScene>& scene,
                                                         const std::shared_ptr<ui::View>& entity) {
    auto object = std::make_shared<UIADObject>(std::move(name), scene);
    object->external_ = true;
    object->entity = entity;
    return object;
}

std::shared_ptr<UIADObject> UIADObject::make(std::string name, const std::shared_ptr<UIADScene>& scene,
                                             const std::shared_ptr<UIADScriptBudget>& budget) {
    if (budget && !budget->takeObject()) return nullptr;
    auto object = std::make_shared<UIADObject>(std::move(name), scene);
    object->budget_ = budget;
    return object;
}

UIADObject::~UIADObject() {
    if (budget_) --budget_->objects;
}

void UIADObject::adoptExternalEntity(const std::shared_ptr<ui::View>& view) {
    if (entity && !external_) entity->removeFromSuperview();
    entity = view;
    external_ = true;
    adopted_ = true;
}

void UIADObject::releaseExternalEntity() {
    if (!adopted_) return;
    entity.reset();
    external_ = false;
    adopted_ = false;
}

std::shared_ptr<UIADObjectBase> UIADObject::getObject(UIADOperationContext& context) {
    if (entity) return shared_from_this();
    if (!context.scene || !context.scene->entity) return nullptr;
    auto made = UIADImageEntity::createScriptEntity(context.scene->budget(), context);
    if (!made) return nullptr;
    entity = made;
    context.scene->entity->addSubview(entity);
    if (auto main = context.mainView.lock()) main->didObjectEntityCreated(*this);
    return shared_from_this();
}

void UIADObject::reset() {
    sizeModified = false;
    if (entity && !external_) entity->removeFromSuperview();
    entity.reset();
}

bool UIADObject::loadImage(const std::string& imageName) {
    auto* view = dynamic_cast<UIADImageEntity*>(entity.get());
    auto owner = scene.lock();
    if (!view || !owner) return false;
    auto image = owner->getImageFile(imageName);
    if (!image) return false;
    resourceImageSize = image->size();
    view->setImage(image);
    if (!sizeModified) {
        ui::Rect frame = view->frame();
        frame.size = image->size();
        view->setFrame(frame);
        sizeModified = true;
    }
    return true;
}

bool UIADObject::setPropertyValue(const std::string& property, const PV& value, UIADOperationContext& context) {
    if (!entity) {
        context.lastError = "Instance for object " + UIADExtensions::excerpt(name) + " not created.";
        return false;
    }
    ui::View& view = *entity;
    if (property == "image") {
        if (!dynamic_cast<UIADImageEntity*>(&view)) return false;
        auto imageName = value.evaluateFormatAsStringWithObject(nullptr, &context);
        return imageName && loadImage(*imageName);
    }
    if (property == "animate" || property == "animateGroup") return addAnimation(value, property == "animateGroup", context);
    if (property == "anchor") {
        if (value.arrayValue.size() != 2) return false;
        auto numbers = value.evaluateArrayAsNumbersWithObject(this, &context);
        if (!numbers) return false;
        view.layer()->setAnchorPoint({(*numbers)[0], (*numbers)[1]});
        return true;
    }
    if (property == "center" || property == "origin" || property == "size") {
        auto numbers = uiadRelativeMembers(value, 2, *this, context);
        if (!numbers) return false;
        const double a = (*numbers)[0], b = (*numbers)[1];
        if (property == "center") {
            view.setCenter({a, b});
        } else {
            ui::Rect frame = view.frame();
            if (property == "origin") {
                frame.origin = {a, b};
            } else {
                frame.size = {a, b};
                sizeModified = true;
            }
            view.setFrame(frame);
        }
        return true;
    }
    if (property == "rect") {
        auto numbers = uiadRelativeMembers(value, 4, *this, context);
        if (!numbers) return false;
        view.setFrame({(*numbers)[0], (*numbers)[1], (*numbers)[2], (*numbers)[3]});
        sizeModified = true;
        return true;
    }
    if (property == "hide" || property == "show") {
        view.setHidden(property == "hide");
        return true;
    }
    if (property == "alpha") {
        auto alpha = value.evaluateDoubleWithObject(this, &context);
        if (!alpha) return false;
        view.setAlpha(*alpha);
        return true;
    }
    if (property == "backgroundColor") {
        auto color = value.evaluateArrayAsColorWithObject(nullptr, &context);
        if (!color) return false;
        view.setBackgroundColor(*color);
        return true;
    }
    if (property == "parent") {
        auto found = value.evaluateAsObjectWithObject(this, &context);
        if (!found || !found->entity) return false;
        if (view.superview().get() != found->entity.get()) {
            auto keep = entity;
            keep->removeFromSuperview();
            found->entity->addSubview(keep);
        }
        return true;
    }
    if (property == "bringToFront" || property == "sendToBack") {
        if (auto parent = view.superview()) {
            if (property == "bringToFront") parent->bringSubviewToFront(&view);
            else parent->sendSubviewToBack(&view);
        }
        return true;
    }
    if (property == "flash") return flash(value, context);
    if (property == "tapEvent") {
        std::string eventName;
        UIADArguments arguments;
        if (value.type == PV::kStringType) {
            eventName = value.text();
        } else {
            if (value.arrayValue.size() != 2 || value.arrayValue[0]->type != PV::kStringType ||
                value.arrayValue[1]->type != PV::kArrayType)
                return false;
            auto evaluated = value.arrayValue[1]->evaluateArrayAsParameterArray(&context);
            if (!evaluated) return false;
            eventName = value.arrayValue[0]->text();
            arguments = std::move(*evaluated);
        }
        if (!context.program) return false;
        return context.program->addTapGestureEvent(eventName, arguments, view, context.shared()) != nullptr;
    }
    if (property == "free") return free(context);
    if (property == "transit") return transit(value, context);
    return false;
}

bool UIADObject::flash(const PV& value, UIADOperationContext& context) {
    auto interval = value.dictionaryValue.find("interval");
    auto count = value.dictionaryValue.find("count");
    if (interval == value.dictionaryValue.end() || count == value.dictionaryValue.end() ||
        interval->second->type != PV::kNumberType || count->second->type != PV::kNumberType)
        return false;
    auto step = interval->second->evaluateDoubleWithObject(this, &context);
    auto times = count->second->evaluateDoubleWithObject(this, &context);
    if (!step || !times || !(*step > 0) || !(*times >= 1)) return false;
    const double n = std::floor(*times);
    if (n > 1000) return false;
    UIADOperation* running = context.operation;
    const int line = running ? running->line() : 0;
    const double start = running && running->timeLine ? running->timeLine->time() : 0;
    bool hidden = entity->isHidden();
    auto self = std::static_pointer_cast<UIADObject>(shared_from_this());
    for (int k = 0; k < static_cast<int>(n); ++k) {
        auto parameters = std::make_shared<UIADOperationParameters>();
        parameters->object = self;
        parameters->name = hidden ? "show" : "hide";
        parameters->value = std::make_shared<PV>();
        parameters->scene = running ? running->parameters().scene : nullptr;
        hidden = !hidden;
        const double at = start + k * *step;
        UIADTimeLine* timeLine = nullptr;
        if (context.functionEvent) timeLine = &context.functionEvent->getTimeLine(at);
        else if (context.program) timeLine = &context.program->getTimeLine(at);
        if (!timeLine) return false;
        UIADOperation& toggle = timeLine->addOperation(UIADOperation::kSetValue, parameters, line, true, -1);
        // The running line's own timeline (and one merged with it) was handed out already:
        // what lands there runs now, or the first toggle would never show.
        if (timeLine->time() <= start + 1e-9) toggle.executeOnce(context);
    }
    if (context.program && context.program->onChange) context.program->onChange();
    return true;
}

bool UIADObject::free(UIADOperationContext&) {
    if (functionEvent) {
        if (!functionEvent->removeLocalObject(*this)) return false;
        functionEvent = nullptr;
    }
    entity->removeFromSuperview();
    entity.reset();
    return true;
}

bool UIADObject::transit(const PV& value, UIADOperationContext& context) {
    std::string imageName;
    double duration = 1;
    std::string transition = "flipLeft";
    if (value.type == PV::kStringType) {
        imageName = value.text();
    } else {
        auto image = value.dictionaryValue.find("image");
        if (image == value.dictionaryValue.end() || image->second->type != PV::kStringType) return false;
        imageName = image->second->text();
        if (auto d = value.dictionaryValue.find("duration");
            d != value.dictionaryValue.end() && d->second->type == PV::kNumberType) {
            auto seconds = d->second->evaluateDoubleWithObject(this, &context);
            if (!seconds || !(*seconds > 0)) return false;
            duration = *seconds;
        }
        if (auto t = value.dictionaryValue.find("transition");
            t != value.dictionaryValue.end() && t->second->type == PV::kStringType)
            transition = t->second->text();
    }
    ui::AnimationOptions option;
    if (transition == "none") option = ui::AnimationOptions::TransitionNone;
    else if (transition == "flipLeft") option = ui::AnimationOptions::TransitionFlipFromLeft;
    else if (transition == "flipRight") option = ui::AnimationOptions::TransitionFlipFromRight;
    else if (transition == "curlUp") option = ui::AnimationOptions::TransitionCurlUp;
    else if (transition == "curlDown") option = ui::AnimationOptions::TransitionCurlDown;
    else return false;
    auto owner = scene.lock();
    auto image = owner ? owner->getImageFile(imageName) : nullptr;
    if (!image) return false;
    auto view = entity;
    ui::View::transitionWithView(view, duration, option, [view, image] { view->layer()->setContents(image); });
    return true;
}
