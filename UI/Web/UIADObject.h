// What a line of an animation script can address: the common interface of scenes, events and
// objects; the script object that owns a view (its entity) inside the scene's view; and the
// references resolved only when a line runs (an event argument, a formatted name, a local
// object of an event run, an object loaded with an image first). The object properties and the
// layer animations the "animate" and "animateGroup" properties build live here.
//
// Contract: main thread. A scene object is made when the script compiles and gets its view on
// first use; reset takes the view away. An external object wraps a view owned elsewhere.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "UI/Web/UIADPropertyValue.h"
#include "ui/Animation.h"
#include "ui/Image.h"
#include "ui/View.h"

class UIADFunctionEvent;
class UIADOperationContext;
class UIADScene;

// What one script holds at once, shared by its program, its scenes, their objects and the
// views it made. Real scripts hold a few dozen objects and views and a handful of pictures, far
// below these; a script whose lines go past a bound (a formatted name made anew in a loop, an
// event making local objects without end) fails the line that would pass it, which stops the
// run as any failing line does, so memory and the loop's turns stay bounded.
struct UIADScriptBudget {
    // Scenes, named objects and the events' local objects alive at once.
    static constexpr size_t kMaxObjects = 4096;
    // Views the script made (a scene's, an object's) alive at once: one an object at most, but
    // a local object's view outlives its event run.
    static constexpr size_t kMaxViews = 4096;
    // Decoded pictures the scenes keep for reuse, in all (each scene keeps at most
    // UIADScene::kKeptImageBytes of them); past it a scene drops its least recently asked for,
    // and a picture that still does not fit is shown but not kept.
    static constexpr size_t kMaxKeptImageBytes = 32u << 20;

    size_t objects = 0;
    size_t views = 0;
    size_t keptImageBytes = 0;

    // Counts one more object or view; false (and nothing counted) at the bound.
    bool takeObject() { return objects < kMaxObjects && ++objects; }
    bool takeView() { return views < kMaxViews && ++views; }
    // The message of a line refused at a bound.
    static std::string tooManyObjects();
    static std::string tooManyViews();
};

class UIADObjectBase : public std::enable_shared_from_this<UIADObjectBase> {
public:
    virtual ~UIADObjectBase() = default;
    virtual bool isValidPropertyName(const std::string&) const { return false; }
    virtual bool isValidPropertyValueForProperty(const std::string&, const UIADPropertyValue&) const { return false; }
    virtual bool setPropertyValue(const std::string&, const UIADPropertyValue&, UIADOperationContext&) { return false; }
    // The object a line acts on: the receiver here.
    virtual std::shared_ptr<UIADObjectBase> getObject(UIADOperationContext&) { return shared_from_this(); }
};

class UIADTimeObject : public UIADObjectBase {
public:
    double absoluteTime = 0;
};

// A view that shows its image scaled into its bounds over its background.
class UIADImageEntity : public ui::View {
public:
    static std::shared_ptr<UIADImageEntity> createDefaultEntity();
    // A view of the script counted in `budget` while it lives; null (with the context's
    // lastError set) when the script holds kMaxViews already.
    static std::shared_ptr<UIADImageEntity> createScriptEntity(const std::shared_ptr<UIADScriptBudget>& budget,
                                                               UIADOperationContext& context);
    ~UIADImageEntity() override;
    std::string className() const override { return "UIADImageEntity"; }
    const std::shared_ptr<const ui::Image>& image() const { return image_; }
    void setImage(std::shared_ptr<const ui::Image> image);

protected:
    UIADImageEntity() = default;

private:
    std::shared_ptr<const ui::Image> image_;
    std::shared_ptr<UIADScriptBudget> budget_;
};

// UIADEntity: a plain default view (zero frame, clear background).
std::shared_ptr<ui::View> UIADEntityCreateDefault();

// An object passed to a function event under the argument `name`.
class UIADReferenceObject : public UIADObjectBase {
public:
    UIADReferenceObject(std::string name, const std::shared_ptr<UIADScene>& scene);
    bool isValidPropertyName(const std::string& name) const override;
    bool isValidPropertyValueForProperty(const std::string& name, const UIADPropertyValue& value) const override;
    std::shared_ptr<UIADObjectBase> getObject(UIADOperationContext& context) override;

    std::string name;
    std::weak_ptr<UIADScene> scene;
};

// A scene object whose name is formatted from values when the line runs.
class UIADFormatReferenceObject : public UIADReferenceObject {
public:
    UIADFormatReferenceObject(std::string format, const std::shared_ptr<UIADScene>& scene, UIADPropertyValuePtr arguments);
    std::shared_ptr<UIADObjectBase> getObject(UIADOperationContext& context) override;
    UIADPropertyValuePtr arguments;

protected:
    std::optional<std::string> formattedName(UIADOperationContext& context) const;
};

class UIADFormatReferenceLocalObject : public UIADFormatReferenceObject {
public:
    using UIADFormatReferenceObject::UIADFormatReferenceObject;
    std::shared_ptr<UIADObjectBase> getObject(UIADOperationContext& context) override;
};

// The running event's local object of `name`, made on first use.
class UIADLocalObject : public UIADReferenceObject {
public:
    using UIADReferenceObject::UIADReferenceObject;
    std::shared_ptr<UIADObjectBase> getObject(UIADOperationContext& context) override;
};

// A scene object into which `imageName` is loaded before the line acts on it.
class UIADObjectWithImage : public UIADReferenceObject {
public:
    UIADObjectWithImage(std::string name, const std::shared_ptr<UIADScene>& scene, std::string imageName);
    std::shared_ptr<UIADObjectBase> getObject(UIADOperationContext& context) override;
    std::string imageName;
};

class UIADLocalObjectWithImage : public UIADObjectWithImage {
public:
    using UIADObjectWithImage::UIADObjectWithImage;
    std::shared_ptr<UIADObjectBase> getObject(UIADOperationContext& context) override;
};

class UIADObject : public UIADReferenceObject {
public:
    UIADObject(std::string name, const std::shared_ptr<UIADScene>& scene);
    // An external object around a view owned elsewhere.
    static std::shared_ptr<UIADObject> initWithExternal(std::string name, const std::shared_ptr<UIADScene>& scene,
                                                        const std::shared_ptr<ui::View>& entity);
    // An object of the script counted in `budget` while it lives; null when the script holds
    // kMaxObjects already.
    static std::shared_ptr<UIADObject> make(std::string name, const std::shared_ptr<UIADScene>& scene,
                                            const std::shared_ptr<UIADScriptBudget>& budget);
    ~UIADObject() override;

    std::shared_ptr<UIADObjectBase> getObject(UIADOperationContext& context) override;
    bool setPropertyValue(const std::string& name, const UIADPropertyValue& value,
                          UIADOperationContext& context) override;
    void reset();
    bool loadImage(const std::string& imageName);

    // Layer animations built from a dictionary value.
    std::shared_ptr<ui::BasicAnimation> getBasicAnimation(const UIADPropertyValue* parameters, bool useDefault,
                                                          UIADOperationContext& context);
    std::shared_ptr<ui::KeyframeAnimation> getKeyframeAnimation(const UIADPropertyValue* parameters, bool useDefault,
                                                                UIADOperationContext& context);
    std::shared_ptr<ui::Transition> getTransitionAnimation(const UIADPropertyValue* parameters, bool useDefault,
                                                           UIADOperationContext& context);
    std::shared_ptr<ui::AnimationGroup> getAnimationGroup(const UIADPropertyValue* parameters,
                                                          UIADOperationContext& context);
    bool assignCAAnimationProperties(ui::Animation& animation, const UIADPropertyValue& parameters, bool useDefault,
                                     UIADOperationContext& context);
    bool assignCAPropertyAnimationProperties(ui::PropertyAnimation& animation, const UIADPropertyValue& parameters,
                                             bool useDefault, UIADOperationContext& context);
    bool assignCAAnimationGroupProperties(ui::AnimationGroup& animation, const UIADPropertyValue& parameters,
                                          UIADOperationContext& context);
    bool assignCAAnimationEventProperties(const UIADPropertyValue& value, UIADOperationContext& context, bool start);

    bool external() const { return external_; }
    // An object the script made that now shows an outside view (see UIADScene).
    bool adopted() const { return adopted_; }
    void adoptExternalEntity(const std::shared_ptr<ui::View>& view);
    void releaseExternalEntity();
    bool sizeModified = false;
    std::shared_ptr<ui::View> entity;
    ui::Size resourceImageSize;
    UIADFunctionEvent* functionEvent = nullptr;

private:
    std::shared_ptr<ui::Animation> buildAnimationOfKind(const UIADPropertyValue& parameters, bool useDefault,
                                                        UIADOperationContext& context);
    bool addAnimation(const UIADPropertyValue& value, bool group, UIADOperationContext& context);
    bool flash(const UIADPropertyValue& value, UIADOperationContext& context);
    bool transit(const UIADPropertyValue& value, UIADOperationContext& context);
    bool free(UIADOperationContext& context);
    bool external_ = false;
    bool adopted_ = false;
    std::shared_ptr<UIADScriptBudget> budget_;
};

// The nineteen object properties and the value types each accepts when compiling.
bool UIADObjectPropertyAccepts(const std::string& name, const UIADPropertyValue& value);
