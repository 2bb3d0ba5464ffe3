#include "device/CameraPictures.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

#include "sandbox/Catalogue.h"
#include "sandbox/Pictures.h"
#include "base/Motion.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/ImagePickerController.h"
#include "ui/Window.h"

namespace device {

namespace {

constexpr int kSampleItems = 4;
constexpr int kSampleShops = 2;
constexpr int kSampleBrands = 4;

// A white card with the code drawn `unit` pixels per module and a quiet zone around it.
ui::Bitmap card(const ZXing::BitMatrix& code, int unit, int quiet, int barHeight = 0) {
    const int height = barHeight > 0 ? barHeight : code.height() * unit;
    ui::Bitmap bitmap(code.width() * unit + 2 * quiet * unit, height + 2 * quiet * unit, {250, 250, 246, 255});
    for (int y = 0; y < height; ++y) {
        const int cy = barHeight > 0 ? 0 : y / unit;
        for (int x = 0; x < code.width() * unit; ++x) {
            if (code.get(x / unit, cy)) bitmap.setPixel(x + quiet * unit, y + quiet * unit, {20, 20, 24, 255});
        }
    }
    return bitmap;
}

ZXing::BitMatrix encode(ZXing::BarcodeFormat format, const std::string& text) {
    return ZXing::MultiFormatWriter(format).setMargin(0).encode(text, 0, 0);
}

// The marketplace's own addresses, as its printed codes carry them: an item's mobile page, a
// shop's mobile page, and a shop's page on the marketplace's mobile site.
std::string itemUrl(int64_t id) { return "http://a.m.darev.example/i" + std::to_string(id) + ".htm"; }
std::string shopUrl(int64_t id) {
    return "http://shop.m.darev.example/shop/shop_index.htm?shop_id=" + std::to_string(id);
}
std::string sitePageUrl(int64_t shopId) {
    return "http://m.darev.example/shop/shop_index.htm?shop_id=" + std::to_string(shopId);
}
constexpr char kTextQRPrefix[] = "QR: ";

// A hand's photo: the card on a desk, blurred by `radius` pixels and lit by `light`.
ui::Bitmap photo(const ui::Bitmap& source, int radius, double light) {
    ui::Bitmap out = source;
    if (radius > 0) {
        for (int y = 0; y < source.height; ++y) {
            for (int x = 0; x < source.width; ++x) {
                int sum[3] = {}, count = 0;
                for (int dy = -radius; dy <= radius; dy += std::max(1, radius / 2)) {
                    for (int dx = -radius; dx <= radius; dx += std::max(1, radius / 2)) {
                        auto p = source.pixel(std::clamp(x + dx, 0, source.width - 1), std::clamp(y + dy, 0, source.height - 1));
                        sum[0] += p.r, sum[1] += p.g, sum[2] += p.b, ++count;
                    }
                }
                out.setPixel(x, y, {uint8_t(sum[0] / count), uint8_t(sum[1] / count), uint8_t(sum[2] / count), 255});
            }
        }
    }
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            auto p = out.pixel(x, y);
            auto dim = [&](uint8_t v) { return uint8_t(std::clamp(int(v * light), 0, 255)); };
            out.setPixel(x, y, {dim(p.r), dim(p.g), dim(p.b), 255});
        }
    }
    return out;
}

// A brand's logo printed on a white card, a margin of half its size round it.
ui::Bitmap logoCard(const sandbox::CatalogueBrand& brand) {
    const auto logo = sandbox::drawPicture(brand.logo.substr(brand.logo.rfind('/') + 1));
    if (!logo || logo->empty()) return {};
    const int margin = logo->width / 2;
    ui::Bitmap bitmap(logo->width + 2 * margin, logo->height + 2 * margin, {250, 250, 246, 255});
    for (int y = 0; y < logo->height; ++y) {
        for (int x = 0; x < logo->width; ++x) {
            const ui::Rgba p = logo->pixel(x, y);
            const ui::Rgba paper = bitmap.pixel(x + margin, y + margin);
            auto over = [&](uint8_t v, uint8_t under) { return uint8_t((v * p.a + under * (255 - p.a)) / 255); };
            bitmap.setPixel(x + margin, y + margin, {over(p.r, paper.r), over(p.g, paper.g), over(p.b, paper.b), 255});
        }
    }
    return bitmap;
}

}  // namespace

std::string itemBarcode(int64_t itemId) {
    std::string digits = "69" + std::string(10, '0');
    std::string id = std::to_string(std::abs(itemId) % 10000000000LL);
    digits.replace(12 - id.size(), id.size(), id);
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += (digits[i] - '0') * (i % 2 == 1 ? 3 : 1);
    digits += static_cast<char>('0' + (10 - sum % 10) % 10);
    return digits;
}

std::vector<std::string> cameraPictureNames() {
    std::vector<std::string> names;
    const auto& catalogue = sandbox::Catalogue::shared();
    for (int i = 0; i < kSampleItems && i < static_cast<int>(catalogue.items.size()); ++i)
        names.push_back("item " + std::to_string(catalogue.items[i].id) + " EAN-13");
    for (int i = 0; i < kSampleItems && i < static_cast<int>(catalogue.items.size()); ++i)
        names.push_back("item " + std::to_string(catalogue.items[i].id) + " QR");
    for (int i = 0; i < kSampleShops && i < static_cast<int>(catalogue.shops.size()); ++i)
        names.push_back("shop " + std::to_string(catalogue.shops[i].id) + " QR");
    for (int i = 0; i < kSampleShops && i < static_cast<int>(catalogue.shops.size()); ++i)
        names.push_back("site page of shop " + std::to_string(catalogue.shops[i].id) + " QR");
    for (int i = 0; i < kSampleBrands && i < static_cast<int>(catalogue.brands.size()); ++i)
        names.push_back("brand " + std::to_string(catalogue.brands[i].id) + " logo");
    names.insert(names.end(), {"photo: QR at an angle", "photo: EAN-13 blurred", "photo: QR too dark",
                               "QR: 扫一扫，看看写了什么", "QR: https://www.example.org/"});
    return names;
}

std::shared_ptr<ui::Image> cameraPicture(const std::string& name) {
    const auto& catalogue = sandbox::Catalogue::shared();
    const auto& first = catalogue.items.front();
    if (name == "photo: QR at an angle") return ui::Image::withBitmap(photo(card(encode(ZXing::BarcodeFormat::QRCode, itemUrl(first.id)), 8, 3), 1, 0.9));
    if (name == "photo: EAN-13 blurred")
        // Out of focus as a hand-held phone is when close: the bars soft at the edges, still
        // apart (a blur as wide as a module runs the thinnest bars and spaces together).
        return ui::Image::withBitmap(photo(card(encode(ZXing::BarcodeFormat::EAN13, itemBarcode(first.id)), 4, 6, 160), 1, 1.0));
    if (name == "photo: QR too dark")
        return ui::Image::withBitmap(photo(card(encode(ZXing::BarcodeFormat::QRCode, shopUrl(catalogue.shops.front().id)), 8, 3), 0, 0.18));
    for (const auto& item : catalogue.items) {
        const std::string prefix = "item " + std::to_string(item.id);
        if (name == prefix + " EAN-13") return ui::Image::withBitmap(card(encode(ZXing::BarcodeFormat::EAN13, itemBarcode(item.id)), 4, 6, 160));
        if (name == prefix + " QR") return ui::Image::withBitmap(card(encode(ZXing::BarcodeFormat::QRCode, itemUrl(item.id)), 8, 3));
    }
    for (const auto& shop : catalogue.shops) {
        if (name == "shop " + std::to_string(shop.id) + " QR")
            return ui::Image::withBitmap(card(encode(ZXing::BarcodeFormat::QRCode, shopUrl(shop.id)), 8, 3));
        if (name == "site page of shop " + std::to_string(shop.id) + " QR")
            return ui::Image::withBitmap(card(encode(ZXing::BarcodeFormat::QRCode, sitePageUrl(shop.id)), 8, 3));
    }
    // Any text as a QR code: "QR: " and the text.
    // Any text as a QR code ("QR: " and the text), in UTF-8; none for a text too long for one.
    if (name.starts_with(kTextQRPrefix) && name.size() > sizeof kTextQRPrefix - 1) {
        try {
            auto code = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                            .setMargin(0)
                            .setEncoding(ZXing::CharacterSet::UTF8)
                            .encode(name.substr(sizeof kTextQRPrefix - 1), 0, 0);
            return ui::Image::withBitmap(card(code, 8, 3));
        } catch (const std::exception&) {
            return nullptr;
        }
    }
    for (const auto& brand : catalogue.brands) {
        if (name == "brand " + std::to_string(brand.id) + " logo") {
            const ui::Bitmap printed = logoCard(brand);
            return printed.empty() ? nullptr : ui::Image::withBitmap(printed);
        }
    }
    return nullptr;
}

namespace {

// The image picker an app shows, when one is up.
std::shared_ptr<ui::ImagePickerController> shownImagePicker() {
    for (const auto& window : ui::Window::windows()) {
        for (auto shown = window->rootViewController(); shown; shown = shown->presentedViewController())
            if (auto picker = std::dynamic_pointer_cast<ui::ImagePickerController>(shown)) return picker;
    }
    return nullptr;
}

// Shows the picture to the camera; while an image picker of the phone's photos is up, the
// person picks that picture in it. A camera picker films it: only its shutter takes a photo.
// A person aims the phone at what they show it, so the phone moves.
void show(const std::shared_ptr<ui::Image>& picture, const ui::CameraPlacement& placement) {
    base::Accelerometer::moveByHand();
    ui::CameraScene::show(picture, placement);
    if (auto picker = shownImagePicker(); picker && picker->sourceType != ui::ImagePickerSourceType::Camera)
        picker->choose(picture);
}

}  // namespace

bool showToCamera(const std::string& name, const ui::CameraPlacement& placement, std::string* error) {
    if (name == "none") {
        base::Accelerometer::moveByHand();
        ui::CameraScene::showNothing();
        return true;
    }
    auto picture = cameraPicture(name);
    if (!picture) {
        if (error) *error = "no picture is called " + name;
        return false;
    }
    show(picture, placement);
    return true;
}

namespace {

constexpr std::pair<const char*, ui::CameraScene::Noise> kNoiseNames[] = {
    {"off", ui::CameraScene::Noise::Off},
    {"on", ui::CameraScene::Noise::On},
    {"strong", ui::CameraScene::Noise::Strong},
    {"heavy", ui::CameraScene::Noise::Heavy},
};

}  // namespace

std::optional<ui::CameraScene::Noise> sensorNoiseNamed(const std::string& name) {
    for (const auto& [text, level] : kNoiseNames)
        if (name == text) return level;
    return std::nullopt;
}

std::string sensorNoiseName(ui::CameraScene::Noise level) {
    for (const auto& [text, named] : kNoiseNames)
        if (named == level) return text;
    return "on";
}

void moveCameraPicture(const ui::CameraPlacement& placement) {
    base::Accelerometer::moveByHand();
    ui::CameraScene::move(placement);
}

bool showUploadToCamera(const base::Data& bytes, const ui::CameraPlacement& placement, std::string* error) {
    auto picture = ui::Image::withData(bytes);
    if (!picture) {
        if (error) *error = "the upload is not a PNG, JPEG, WebP or GIF picture";
        return false;
    }
    show(picture, placement);
    return true;
}

}  // namespace device
