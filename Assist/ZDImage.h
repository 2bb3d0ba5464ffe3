// Images of the app package loaded by base name, shared while in use: asking twice for a
// name answers the same image for as long as somebody still holds it.
//
// Contract: main thread only, except that the manager is created once under a guard. The
// table never owns an image: an entry lasts while its image is alive.
#pragma once

#include <map>
#include <memory>
#include <string>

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
    static std::shared_ptr<ZDImageManager> sharedManager();

    std::shared_ptr<ui::Image> imageForKey(const std::string& key);
    // A null image is ignored.
    void setImage(const std::shared_ptr<ui::Image>& image, const std::string& key);
    void removeImageForKey(const std::string& key);
    void removeAllImages();

private:
    std::map<std::string, std::weak_ptr<ui::Image>> imageWeakMap_;
};
