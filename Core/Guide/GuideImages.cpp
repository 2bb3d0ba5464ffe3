#include "Core/Guide/GuideImages.h"

#include "UI/Kit/ZDImage.h"

std::shared_ptr<ui::Image> guideImageNamed(const std::string& name) {
    std::string base = name;
    for (const char* extension : {".png", ".jpg"}) {
        const std::string suffix = extension;
        if (base.size() > suffix.size() && base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0) {
            base.resize(base.size() - suffix.size());
            break;
        }
    }
    return ZDImage::imageNamed(base, true);
}
