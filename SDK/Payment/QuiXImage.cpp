#include "SDK/Payment/QuiXImage.h"

#include "base/Bundle.h"

namespace {

std::shared_ptr<ui::Image> load(const std::string& name) {
    const std::string path = base::Bundle::pathForResource(name);
    return path.empty() ? nullptr : ui::Image::withContentsOfFile(path);
}

std::shared_ptr<ui::Image> stretched(const std::shared_ptr<ui::Image>& image) {
    if (!image)
        return nullptr;
    const ui::Size size = image->size();
    return image->stretchable(static_cast<int>((size.width - 1) / 2), static_cast<int>((size.height - 1) / 2));
}

}  // namespace

std::shared_ptr<ui::Image> QuiXImage::normal(const std::string& name) { return load(name); }
std::shared_ptr<ui::Image> QuiXImage::stretch(const std::string& name) { return stretched(load(name)); }
std::shared_ptr<ui::Image> QuiXImage::fromSPBundle(const std::string& name) {
    return stretched(fromSPBundleNormal(name));
}
std::shared_ptr<ui::Image> QuiXImage::fromSPBundleNormal(const std::string& name) {
    return load("Quixpay.bundle/" + name);
}
