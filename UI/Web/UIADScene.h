// A scene of an animation script: a top-level block that starts at a script time, owns the
// named objects of its block, and has a view of its own covering the director in which those
// objects' views live. It decides where images come from and keeps the defaults the layer
// animations of its objects use.
//
// Contract: main thread. The scene's view is made by its scene operation when the run reaches
// the scene's time; reset takes it away with the objects' views. The pictures the scene loaded
// stay decoded until reset, within kKeptImages and kKeptImageBytes (the least recently asked
// for go first) and the script's UIADScriptBudget::kMaxKeptImageBytes across its scenes, so a
// line that sets one picture over and over reads and decodes it once. Its objects count in
// the script's budget (see UIADScriptBudget): one past it is not made.
#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "UI/Web/UIADObject.h"

class UIADScene : public UIADTimeObject {
public:
    static constexpr int kResourceMainBundle = 0, kResourceMainPath = 1, kResourceAbsolute = 2;
    // The loaded pictures a scene keeps: real scenes show a few dozen at most.
    static constexpr size_t kKeptImages = 64;
    static constexpr size_t kKeptImageBytes = 16u << 20;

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

    ~UIADScene() override;
    // The budget of the script the scene belongs to (its program's once added to one).
    const std::shared_ptr<UIADScriptBudget>& budget() const { return budget_; }
    void setBudget(std::shared_ptr<UIADScriptBudget> budget) { budget_ = std::move(budget); }

    // The object of that name, made on first use; null when the script holds
    // UIADScriptBudget::kMaxObjects already (the context's lastError then says so).
    std::shared_ptr<UIADObject> objectWithName(const std::string& name, UIADOperationContext* context = nullptr);
    std::shared_ptr<UIADObject> objectWithNameNoCreate(const std::string& name) const;
    // Adds an outside view as an object of the scene (the director's delegate does this).
    void registerExternalObject(const std::string& name, const std::shared_ptr<ui::View>& view);
    // The picture of that name at the scene's resource location; one it loaded before comes
    // from its kept pictures.
    std::shared_ptr<ui::Image> getImageFile(const std::string& name);
    // How many times the scene went to its resource location for a picture (its kept ones
    // not having it) since it was made.
    size_t imageLoadCount() const { return imageLoadCount_; }
    size_t keptImageBytes() const { return keptImageBytes_; }
    void reset();

    bool isValidPropertyName(const std::string& name) const override;
    bool isValidPropertyValueForProperty(const std::string& name, const UIADPropertyValue& value) const override;
    bool setPropertyValue(const std::string& name, const UIADPropertyValue& value,
                          UIADOperationContext& context) override;

private:
    explicit UIADScene(std::string name) : name_(std::move(name)) {}
    struct KeptImage {
        std::string key;
        std::shared_ptr<ui::Image> image;
        size_t bytes = 0;
    };
    std::shared_ptr<ui::Image> loadImageFile(const std::string& name);
    std::shared_ptr<ui::Image> keptImage(const std::string& key);
    void keepImage(const std::string& key, const std::shared_ptr<ui::Image>& image);
    void forgetKeptImages();
    void dropOldestKeptImage();

    std::string name_;
    std::map<std::string, std::shared_ptr<UIADObject>> objects_;
    int resourceType_ = kResourceMainBundle;
    std::string mainPath_;
    std::list<KeptImage> keptImages_;  // the most recently asked for first
    std::unordered_map<std::string, std::list<KeptImage>::iterator> keptByKey_;
    size_t keptImageBytes_ = 0;
    size_t imageLoadCount_ = 0;
    std::shared_ptr<UIADScriptBudget> budget_ = std::make_shared<UIADScriptBudget>();
};
