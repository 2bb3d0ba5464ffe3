// Images of the app package loaded by base name, shared and kept: asking twice for a name
// answers the same image for as long as somebody still holds it, and the most recently used
// ones stay decoded within a budget, so a screen opened again does not read and decode its
// icons anew.
//
// Contract: main thread only, except that the manager is created once under a guard and its
// table may be edited from any thread (the last holder of an image may let it go anywhere).
// The table keeps the most recently asked for or entered images, by decoded size (4 bytes a
// pixel), within kKeptBytes, letting the least recently used go first; an image larger than
// the budget is only shared, never kept. A memory warning lets every kept image go. An
// entry not kept lasts while its image is alive.
#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "ui/Color.h"
#include "ui/Geometry.h"

namespace ui {
class Image;
}

class ZDImage final {
public:
    ZDImage() = delete;

    // The shared image of a name (a path relative to the package root, without extension):
    // "<name>.png", else "<name>@2x.png", else, with canUseJPG, "<name>.jpg". A name given
    // with ".png" is the same picture as the bare name; one given with ".jpg" is too, with the
    // JPEG allowed. nullptr for an empty name or when nothing loads (nothing is remembered).
    static std::shared_ptr<ui::Image> imageNamed(const std::string& name, bool canUseJPG = false);
    // Loads the file the same way without entering it in the table.
    static std::shared_ptr<ui::Image> initWithName(const std::string& name, bool canUseJPG);
    // The name an image was loaded under by the two loaders above; "" for any other image.
    static std::string imageName(const ui::Image& image);
    // An image of the rectangle's size at scale 1 with the rectangle itself filled (a non-zero
    // origin leaves the rest transparent); not entered in the table.
    static std::shared_ptr<ui::Image> createImageFromColor(const ui::Color& color,
                                                           const ui::Rect& rect);
};

class ZDImageManager final {
public:
    // The decoded bytes the table keeps alive of images nobody else holds.
    static constexpr size_t kKeptBytes = 8u << 20;

    static std::shared_ptr<ZDImageManager> sharedManager();

    // The image entered under the key, while kept or held elsewhere; a kept one becomes the
    // most recently used.
    std::shared_ptr<ui::Image> imageForKey(const std::string& key);
    // A null image is ignored. The image is kept as the most recently used.
    void setImage(const std::shared_ptr<ui::Image>& image, const std::string& key);
    void removeImageForKey(const std::string& key);
    void removeAllImages();
    // Lets every kept image go; those still held elsewhere stay shared.
    void releaseKeptImages();
    // The decoded bytes kept now.
    size_t keptBytes() const;

private:
    struct Kept {
        std::string key;
        std::shared_ptr<ui::Image> image;
        size_t bytes = 0;
    };
    using KeptList = std::list<Kept>;

    // Takes the key's kept entry out of the list into `released` (to be let go outside the
    // lock, as an image's deleter edits the table).
    void unkeepLocked(const std::string& key, KeptList& released);

    std::map<std::string, std::weak_ptr<ui::Image>> imageWeakMap_;
    KeptList kept_;  // the most recently used first
    std::unordered_map<std::string, KeptList::iterator> keptByKey_;
    size_t keptBytes_ = 0;
};
