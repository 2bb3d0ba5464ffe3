// A scene of an animation script: a top-level block that starts at a script time, owns the
// named objects of its block, and has a view of its own covering the director in which those
// objects' views live. It decides where images come from and keeps the defaults the layer
// animations of its objects use.
//
// Contract: main thread. The scene's view is made by its scene operation when the run reaches
// the scene's time; reset takes it away with the objects' views.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "UI/Web/UIADObject.h"

class UIADScene : public UIADTimeObject {
public:
    static constexpr int kResourceMainBundle = 0, kResourceMainPath = 1, kResourceAbsolute = 2;

    static std::shared_ptr<UIADScene> initWithAbsoluteTime(double time, std::string name);

    const std::string& name() const { return name_; }
    const std::map<std::string, std::shared_ptr<UIADObject>>& objects() const { return objects_; }
    std::shared_ptr<UIADImageEntity> entity;
    int resourceType() const { return resourceType_; }
    const std::string& mainPath() const { return mainPath_; }
    std::string defaultFillMode = "removed";
    std::string defaultTimingFunction = "default";
    bool defaultRemovedOnCompletion = true;
    double defaultDuration = 0.25;

    std::shared_ptr<UIADObject> objectWithName(const std::string& name);
    std::shared_ptr<UIADObject> objectWithNameNoCreate(const std::string& name) const;
    // Adds an outside view as an object of the scene (the director's delegate does this).
    void registerExternalObject(const std::string& name, const std::shared_ptr<ui::View>& view);
    std::shared_ptr<ui::Image> getImageFile(const std::string& name) const;
    void reset();

    bool isValidPropertyName(const std::string& name) const override;
    bool isValidPropertyValueForProperty(const std::string& name, const UIADPropertyValue& value) const override;
    bool setPropertyValue(const std::string& name, const UIADPropertyValue& value,
                          UIADOperationContext& context) override;

private:
    explicit UIADScene(std::string name) : name_(std::move(name)) {}
    std::string name_;
    std::map<std::string, std::shared_ptr<UIADObject>> objects_;
    int resourceType_ = kResourceMainBundle;
    std::string mainPath_;
};
