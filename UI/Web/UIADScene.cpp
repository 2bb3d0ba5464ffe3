#include "UI/Web/UIADScene.h"

#include "Assist/ZDImage.h"
#include "Assist/ZDProjectConfiguration.h"
#include "UI/Web/UIADProgram.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"

namespace {

using PV = UIADPropertyValue;

// A string, or a list of a string and a list: the name and the evaluated arguments.
bool uiadSceneEventTarget(const PV& value, UIADOperationContext& context, std::string* name,
                          std::optional<UIADArguments>* arguments) {
    if (value.type == PV::kStringType) {
        *name = value.text();
        return true;
    }
    if (value.type != PV::kArrayType || value.arrayValue.size() != 2 || value.arrayValue[0]->type != PV::kStringType ||
        value.arrayValue[1]->type != PV::kArrayType)
        return false;
    auto evaluated = value.arrayValue[1]->evaluateArrayAsParameterArray(&context);
    if (!evaluated) return false;
    *name = value.arrayValue[0]->text();
    *arguments = std::move(*evaluated);
    return true;
}

// The literal number of a switch property: 1 on, 0 off, anything else refused.
std::optional<bool> uiadSceneSwitch(const PV& value) {
    double literal = 0;
    if (value.numberValue && std::holds_alternative<double>(*value.numberValue))
        literal = std::get<double>(*value.numberValue);
    if (literal == 1) return true;
    if (literal == 0) return false;
    return std::nullopt;
}

}  // namespace

std::shared_ptr<UIADScene> UIADScene::initWithAbsoluteTime(double time, std::string name) {
    auto scene = std::shared_ptr<UIADScene>(new UIADScene(std::move(name)));
    scene->absoluteTime = time;
    return scene;
}

UIADScene::~UIADScene() { forgetKeptImages(); }

std::shared_ptr<UIADObject> UIADScene::objectWithName(const std::string& name, UIADOperationContext* context) {
    if (auto found = objects_.find(name); found != objects_.end()) return found->second;
    auto made = UIADObject::make(name, std::static_pointer_cast<UIADScene>(shared_from_this()), budget_);
    if (!made) {
        if (context) {
            context->lastError = UIADScriptBudget::tooManyObjects();
            context->overBudget = true;
        }
        return nullptr;
    }
    objects_[name] = made;
    return made;
}

std::shared_ptr<UIADObject> UIADScene::objectWithNameNoCreate(const std::string& name) const {
    auto found = objects_.find(name);
    return found == objects_.end() ? nullptr : found->second;
}

void UIADScene::registerExternalObject(const std::string& name, const std::shared_ptr<ui::View>& view) {
    // A name the script's lines already hold (made when compiling) takes the outside view, so
    // those lines reach it.
    if (auto held = objectWithNameNoCreate(name)) {
        held->adoptExternalEntity(view);
        return;
    }
    objects_[name] = UIADObject::initWithExternal(name, std::static_pointer_cast<UIADScene>(shared_from_this()), view);
}

std::shared_ptr<ui::Image> UIADScene::getImageFile(const std::string& name) {
    if (resourceType_ != kResourceMainBundle && resourceType_ != kResourceMainPath &&
        resourceType_ != kResourceAbsolute)
        return nullptr;
    // The name as the line gave it, with where it was looked for: asked again (a loop, an
    // event started over and over) it touches no file.
    const std::string key = std::to_string(resourceType_) + "\n" +
                            (resourceType_ == kResourceMainPath ? mainPath_ : std::string()) + "\n" + name;
    if (auto kept = keptImage(key)) return kept;
    auto image = loadImageFile(name);
    if (image) keepImage(key, image);
    return image;
}

// A script may come from the app server (a dynamic page's), so the file a path form names is
// read only inside the app's own folders (its data folder, where "doc/" and "lib/" lead, and
// its package); elsewhere it is as missing. A file reached under another spelling of its path
// is the picture already decoded.
std::shared_ptr<ui::Image> UIADScene::loadImageFile(const std::string& name) {
    if (resourceType_ == kResourceMainBundle) {
        ++imageLoadCount_;
        return ZDImage::imageNamed(name, true);
    }
    const std::string path = resourceType_ == kResourceMainPath ? mainPath_ + name : name;
    for (const std::string& folder : {base::Sandbox::root(), base::Sandbox::bundle()}) {
        const std::string inside = base::pathInsideFolder(path, folder);
        if (inside.empty()) continue;
        const std::string fileKey = "file\n" + inside;
        if (auto kept = keptImage(fileKey)) return kept;
        ++imageLoadCount_;
        auto image = ui::Image::withContentsOfFile(inside);
        if (image) keepImage(fileKey, image);
        return image;
    }
    return nullptr;
}

std::shared_ptr<ui::Image> UIADScene::keptImage(const std::string& key) {
    auto found = keptByKey_.find(key);
    if (found == keptByKey_.end()) return nullptr;
    keptImages_.splice(keptImages_.begin(), keptImages_, found->second);
    return found->second->image;
}

void UIADScene::keepImage(const std::string& key, const std::shared_ptr<ui::Image>& image) {
    // The pixels (4 bytes each) and the entry itself; one picture past the budget is not kept.
    const size_t bytes = static_cast<size_t>(image->pixelWidth()) * static_cast<size_t>(image->pixelHeight()) * 4 +
                         key.size() + sizeof(KeptImage);
    if (bytes > kKeptImageBytes || keptByKey_.count(key)) return;
    auto over = [&] {
        return keptImageBytes_ + bytes > kKeptImageBytes ||
               budget_->keptImageBytes + bytes > UIADScriptBudget::kMaxKeptImageBytes;
    };
    while (!keptImages_.empty() && (keptImages_.size() >= kKeptImages || over()))
        dropOldestKeptImage();
    // The other scenes hold the script's share: the picture is shown but not kept.
    if (over()) return;
    keptImages_.push_front(KeptImage{key, image, bytes});
    keptByKey_[key] = keptImages_.begin();
    keptImageBytes_ += bytes;
    budget_->keptImageBytes += bytes;
}

void UIADScene::dropOldestKeptImage() {
    keptImageBytes_ -= keptImages_.back().bytes;
    budget_->keptImageBytes -= keptImages_.back().bytes;
    keptByKey_.erase(keptImages_.back().key);
    keptImages_.pop_back();
}

void UIADScene::forgetKeptImages() {
    budget_->keptImageBytes -= keptImageBytes_;
    keptByKey_.clear();
    keptImages_.clear();
    keptImageBytes_ = 0;
}

void UIADScene::reset() {
    auto snapshot = objects_;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        UIADObject& object = *it->second;
        if (object.external() && !object.adopted()) {
            objects_.erase(it->first);
        } else {
            // An adopted outside view is let go of: the script's object gets views of its own again.
            object.releaseExternalEntity();
            object.reset();
        }
    }
    if (entity) entity->removeFromSuperview();
    entity.reset();
    // The next run reads the pictures anew: the files may have changed in between.
    forgetKeptImages();
}

bool UIADScene::isValidPropertyName(const std::string& name) const {
    static const char* names[] = {"resources", "image", "backgroundColor", "bringToFront", "sendToBack",
                                  "hide", "show", "setDefaultFillMode", "setDefaultRemovedOnCompletion",
                                  "setDefaultTimingFunction", "setDefaultDuration", "invoke", "event",
                                  "setInfiniteRunloop", "tapEvent"};
    for (const char* known : names)
        if (name == known) return true;
    return false;
}

bool UIADScene::isValidPropertyValueForProperty(const std::string& p, const PV& v) const {
    const int32_t t = v.type;
    if (p == "resources" || p == "setDefaultFillMode" || p == "setDefaultTimingFunction") return t == PV::kStringType;
    if (p == "image" || p == "invoke" || p == "event" || p == "tapEvent")
        return t == PV::kStringType || t == PV::kArrayType;
    if (p == "backgroundColor") return t == PV::kArrayType;
    if (p == "bringToFront" || p == "sendToBack" || p == "hide" || p == "show") return t == PV::kEmptyType;
    if (p == "setDefaultRemovedOnCompletion" || p == "setDefaultDuration" || p == "setInfiniteRunloop")
        return t == PV::kNumberType;
    return false;
}

bool UIADScene::setPropertyValue(const std::string& p, const PV& value, UIADOperationContext& context) {
    if (!entity) {
        context.lastError = "Instance for scene not created.";
        return false;
    }
    if (p == "resources") {
        const std::string& text = value.text();
        if (text == "main bundle") {
            resourceType_ = kResourceMainBundle;
        } else if (text == "absolute") {
            resourceType_ = kResourceAbsolute;
        } else {
            resourceType_ = kResourceMainPath;
            if (text.starts_with("doc/")) mainPath_ = ZDProjectConfiguration::docDir() + "/" + text.substr(4);
            else if (text.starts_with("lib/")) mainPath_ = ZDProjectConfiguration::libDir() + "/" + text.substr(4);
            else if (text.starts_with("res/")) mainPath_ = base::Sandbox::bundle() + "/" + text.substr(4);
            else mainPath_ = text;
        }
        return true;
    }
    if (p == "image") {
        auto imageName = value.evaluateFormatAsStringWithObject(nullptr, &context);
        if (!imageName) return false;
        auto image = getImageFile(*imageName);
        if (!image) return false;
        entity->setImage(image);
        return true;
    }
    if (p == "backgroundColor") {
        auto color = value.evaluateArrayAsColorWithObject(nullptr, &context);
        if (!color) return false;
        entity->setBackgroundColor(*color);
        return true;
    }
    if (p == "bringToFront" || p == "sendToBack") {
        if (auto parent = entity->superview()) {
            if (p == "bringToFront") parent->bringSubviewToFront(entity.get());
            else parent->sendSubviewToBack(entity.get());
        }
        return true;
    }
    if (p == "hide" || p == "show") {
        entity->setHidden(p == "hide");
        return true;
    }
    if (p == "setDefaultFillMode") {
        defaultFillMode = value.text();
        return true;
    }
    if (p == "setDefaultTimingFunction") {
        defaultTimingFunction = value.text();
        return true;
    }
    if (p == "setDefaultDuration") {
        auto duration = value.evaluateDoubleWithObject(nullptr, &context);
        defaultDuration = duration ? *duration : 0;
        return true;
    }
    if (p == "setDefaultRemovedOnCompletion" || p == "setInfiniteRunloop") {
        auto on = uiadSceneSwitch(value);
        if (!on) return false;
        if (p == "setDefaultRemovedOnCompletion") defaultRemovedOnCompletion = *on;
        else if (context.program) context.program->infiniteRunloop = *on;
        return true;
    }
    if (p == "invoke") {
        auto responder = context.invokeResponder.lock();
        if (value.type == PV::kStringType) {
            if (!responder || !responder->respondsToScriptSelector(value.text())) return false;
            responder->performScriptSelector(value.text(), nullptr);
            return true;
        }
        if (value.type != PV::kArrayType || value.arrayValue.size() != 2 ||
            value.arrayValue[0]->type != PV::kStringType || value.arrayValue[1]->type != PV::kArrayType)
            return false;
        const std::string selector = value.arrayValue[0]->text() + ":";
        if (!responder || !responder->respondsToScriptSelector(selector)) return false;
        auto arguments = value.arrayValue[1]->evaluateArrayAsParameterArray(&context);
        responder->performScriptSelector(selector, arguments ? &*arguments : nullptr);
        return true;
    }
    if (p == "event" || p == "tapEvent") {
        std::string name;
        std::optional<UIADArguments> arguments;
        if (!uiadSceneEventTarget(value, context, &name, &arguments) || !context.program) return false;
        if (p == "event") return context.program->executeEvent(name, arguments, context.shared());
        return context.program->addTapGestureEvent(name, arguments.value_or(UIADArguments{}), *entity,
                                                   context.shared()) != nullptr;
    }
    return false;
}
