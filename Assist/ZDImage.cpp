#include "Assist/ZDImage.h"

#include <algorithm>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "Assist/TestingReset.h"
#include "base/Bundle.h"
#include "base/NotificationCenter.h"
#include "base/SharedInstance.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ViewController.h"

namespace {

// The names of the images the loaders made, by the image's address. An entry is erased by
// the image's own deleter, before the pixels go, so an address is never looked up for a
// later image that happens to reuse it.
struct NameTable {
    std::mutex lock;
    std::unordered_map<const ui::Image*, std::string> names;
};

NameTable& nameTable() {
    static NameTable* table = new NameTable;  // never destroyed: images may outlive statics
    return *table;
}

// Guards the manager's map: the last holder of an image may release it on any thread, and
// the image's deleter then edits the map.
std::mutex& managerLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::shared_ptr<ZDImageManager> existingManager();

// Hands out `loaded` under a control block of its own whose deleter forgets the name (and the
// table entry it left behind) when the last holder lets go.
std::shared_ptr<ui::Image> namedImage(std::shared_ptr<ui::Image> loaded, const std::string& name) {
    ui::Image* raw = loaded.get();
    {
        std::lock_guard guard(nameTable().lock);
        nameTable().names[raw] = name;
    }
    return std::shared_ptr<ui::Image>(raw, [loaded = std::move(loaded), name](ui::Image* image) mutable {
        {
            std::lock_guard guard(nameTable().lock);
            nameTable().names.erase(image);
        }
        // An entry that answers a live image belongs to another image loaded under the same
        // name: it stays. Without a manager (one going away let the image go) there is no
        // entry, and none is made.
        if (auto manager = existingManager(); manager && !manager->imageForKey(name))
            manager->removeImageForKey(name);
        loaded.reset();
    });
}

// Callers name package pictures with or without their extension: "close.png" is the picture
// "close", and "photo.jpg" is "photo" with the JPEG file allowed.
std::string bareName(const std::string& name, bool& canUseJPG) {
    for (std::string_view extension : {std::string_view(".png"), std::string_view(".jpg")}) {
        if (name.size() > extension.size() && name.ends_with(extension)) {
            if (extension == ".jpg") canUseJPG = true;
            return name.substr(0, name.size() - extension.size());
        }
    }
    return name;
}

}  // namespace

std::shared_ptr<ui::Image> ZDImage::imageNamed(const std::string& given, bool canUseJPG) {
    const std::string name = bareName(given, canUseJPG);
    if (name.empty()) return nullptr;
    auto manager = ZDImageManager::sharedManager();
    if (auto image = manager->imageForKey(name)) return image;
    auto image = initWithName(name, canUseJPG);
    if (image) manager->setImage(image, name);
    return image;
}

std::shared_ptr<ui::Image> ZDImage::initWithName(const std::string& given, bool canUseJPG) {
    const std::string name = bareName(given, canUseJPG);
    if (name.empty()) return nullptr;
    std::string path = base::Bundle::pathForResource(name, "png");
    if (path.empty()) path = base::Bundle::pathForResource(name + "@2x", "png");
    if (path.empty() && canUseJPG) path = base::Bundle::pathForResource(name, "jpg");
    if (path.empty()) return nullptr;
    auto loaded = ui::Image::withContentsOfFile(path);
    if (!loaded) return nullptr;
    return namedImage(std::move(loaded), name);
}

std::string ZDImage::imageName(const ui::Image& image) {
    std::lock_guard guard(nameTable().lock);
    auto it = nameTable().names.find(&image);
    return it == nameTable().names.end() ? std::string() : it->second;
}

std::shared_ptr<ui::Image> ZDImage::createImageFromColor(const ui::Color& color, const ui::Rect& rect) {
    auto context = ui::GraphicsContext::imageContext(rect.size, ui::Opacity::Transparent, 1);
    if (!context) return nullptr;
    context->setFillColor(color);
    context->fillRect(rect);
    return context->makeImage();
}

namespace {
base::SharedInstance<ZDImageManager>& sharedZDImageManager() {
    static auto* slot = new base::SharedInstance<ZDImageManager>();
    return *slot;
}

std::shared_ptr<ZDImageManager> existingManager() { return sharedZDImageManager().existing(); }
}  // namespace

std::shared_ptr<ZDImageManager> ZDImageManager::sharedManager() {
    // Never destroyed: the deleters of images released during exit still reach it.
    return sharedZDImageManager().get([] {
        auto manager = std::make_shared<ZDImageManager>();
        // The owner is held weakly, so the raw pointer is only used while the manager lives.
        base::NotificationCenter::defaultCenter().addObserver(
            manager, ui::kApplicationDidReceiveMemoryWarningNotification, nullptr,
            [raw = manager.get()](const base::Notification&) { raw->releaseKeptImages(); });
        return manager;
    });
}

void resetZDImageManagerForTesting() { sharedZDImageManager().resetForTesting(); }

std::shared_ptr<ui::Image> ZDImageManager::imageForKey(const std::string& key) {
    std::lock_guard guard(managerLock());
    if (auto kept = keptByKey_.find(key); kept != keptByKey_.end()) {
        kept_.splice(kept_.begin(), kept_, kept->second);
        return kept->second->image;
    }
    auto it = imageWeakMap_.find(key);
    if (it == imageWeakMap_.end()) return nullptr;
    return it->second.lock();
}

void ZDImageManager::unkeepLocked(const std::string& key, KeptList& released) {
    auto kept = keptByKey_.find(key);
    if (kept == keptByKey_.end()) return;
    keptBytes_ -= kept->second->bytes;
    released.splice(released.end(), kept_, kept->second);
    keptByKey_.erase(kept);
}

void ZDImageManager::setImage(const std::shared_ptr<ui::Image>& image, const std::string& key) {
    if (!image) return;
    const size_t bytes = size_t(std::max(image->pixelWidth(), 0)) * size_t(std::max(image->pixelHeight(), 0)) * 4;
    KeptList released;  // let go after the lock, as their deleters edit the table
    std::lock_guard guard(managerLock());
    imageWeakMap_[key] = image;
    unkeepLocked(key, released);
    if (bytes > kKeptBytes) return;
    kept_.push_front({key, image, bytes});
    keptByKey_[key] = kept_.begin();
    keptBytes_ += bytes;
    while (keptBytes_ > kKeptBytes) unkeepLocked(kept_.back().key, released);
}

void ZDImageManager::removeImageForKey(const std::string& key) {
    KeptList released;
    std::lock_guard guard(managerLock());
    imageWeakMap_.erase(key);
    unkeepLocked(key, released);
}

void ZDImageManager::removeAllImages() {
    KeptList released;
    std::lock_guard guard(managerLock());
    imageWeakMap_.clear();
    released.swap(kept_);
    keptByKey_.clear();
    keptBytes_ = 0;
}

void ZDImageManager::releaseKeptImages() {
    KeptList released;
    std::lock_guard guard(managerLock());
    released.swap(kept_);
    keptByKey_.clear();
    keptBytes_ = 0;
}

size_t ZDImageManager::keptBytes() const {
    std::lock_guard guard(managerLock());
    return keptBytes_;
}
