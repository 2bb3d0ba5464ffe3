// Pictures of the payment library: from the app package's resource folder, or from the
// library's own bundle "Quixpay.bundle" in it. A missing file gives no image.
#pragma once

#include <memory>
#include <string>

#include "ui/Image.h"

class QuiXImage final {
public:
    QuiXImage() = delete;
    static std::shared_ptr<ui::Image> normal(const std::string& name);
    // Stretchable around its middle: caps (width - 1) / 2 and (height - 1) / 2.
    static std::shared_ptr<ui::Image> stretch(const std::string& name);
    static std::shared_ptr<ui::Image> fromSPBundle(const std::string& name);
    static std::shared_ptr<ui::Image> fromSPBundleNormal(const std::string& name);
};
