#include "SDK/Scanner/bpGlobalFunction.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "SDK/Scanner/AVCamCaptureManager_LM.h"
#include "SDK/Scanner/AVCameraManager.h"
#include "SDK/Scanner/LMMemoryCache.h"
#include "SDK/Scanner/LumenoResult.h"
#include "SDK/Scanner/QVPopupViewController.h"
#include "SDK/Scanner/bpStateView.h"
#include "SDK/Scanner/lumenoViewControllerDelegate.h"
#include "SDK/TestingReset.h"
#include "base/AppSettings.h"
#include "base/Application.h"
#include "base/Base64.h"
#include "base/Bundle.h"
#include "base/Calendar.h"
#include "base/DateFormatter.h"
#include "base/DispatchQueue.h"
#include "base/FileManager.h"
#include "base/StringUtil.h"
#include "base/TextEncoding.h"
#include "net/UrlParts.h"
#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/Camera.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/ImageView.h"
#include "ui/Layer.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/ViewAnimation.h"
#include "ui/ViewController.h"

namespace {

std::shared_ptr<LMMemoryCache>& resultCacheSlot() {
    static std::shared_ptr<LMMemoryCache> cache;
    return cache;
}

std::shared_ptr<lumenoViewControllerDelegate> scannerDelegate() {
    auto screen = std::dynamic_pointer_cast<lumenoScannerScreen>(lumenoSingleTon::sharedInstance().currentLumenoVC());
    return screen ? screen->scannerDelegate() : nullptr;
}

std::string htmlEscaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

std::shared_ptr<ui::Image> bpGlobalFunction::imageFromSampleBuffer(const std::shared_ptr<ui::SampleBuffer>& sample) {
    if (!sample || !sample->imageBuffer()) return nullptr;
    const ui::PixelBuffer& frame = *sample->imageBuffer();
    if (frame.pixelFormat != ui::kPixelFormatBGRA || frame.width <= 0 || frame.height <= 0) return nullptr;
    if (frame.bytesPerRow < frame.width * 4 ||
        frame.pixels.size() < static_cast<size_t>(frame.bytesPerRow) * static_cast<size_t>(frame.height))
        return nullptr;
    // The picture has no alpha (the fourth byte is unused). The image takes a copy, so it
    // outlives the frame.
    ui::Bitmap bitmap(frame.width, frame.height);
    for (int row = 0; row < frame.height; ++row) {
        const uint8_t* in = frame.pixels.data() + static_cast<size_t>(row) * frame.bytesPerRow;
        uint8_t* out = bitmap.pixels.data() + static_cast<size_t>(row) * frame.width * 4;
        for (int x = 0; x < frame.width; ++x, in += 4, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = 255;
        }
    }
    return ui::Image::withBitmap(bitmap, 1.0, ui::ImageOrientation::Right);
}

std::shared_ptr<ui::Image> bpGlobalFunction::getSafeImage(const std::shared_ptr<ui::Image>& image) {
    if (!image) return nullptr;
    auto context = ui::GraphicsContext::imageContext(image->size(), ui::Opacity::Transparent,
                                                     ui::Screen::mainScreen()->scale());
    if (!context) return nullptr;
    context->drawImage(*image, ui::Rect({0, 0}, image->size()));
    return context->makeImage();
}

std::shared_ptr<ui::Image> bpGlobalFunction::scaledUIImage(const std::shared_ptr<ui::Image>& image, ui::Size newSize) {
    if (!image) return nullptr;
    const double W = image->pixelWidth(), H = image->pixelHeight();
    if (W <= 0 || H <= 0) return nullptr;
    const double r = W / H;
    ui::Size target{W, H};
    if (W > newSize.width || H > newSize.height) {
        if (r > 1)
            target = {newSize.width, newSize.width / r};
        else
            target = {newSize.height * r, newSize.height};
    }
    switch (image->orientation()) {
    case ui::ImageOrientation::Left:
    case ui::ImageOrientation::Right:
    case ui::ImageOrientation::LeftMirrored:
    case ui::ImageOrientation::RightMirrored:
        std::swap(target.width, target.height);
        break;
    default:
        break;
    }
    auto context = ui::GraphicsContext::imageContext(target, ui::Opacity::Transparent, 1.0);
    if (!context) return nullptr;
    context->drawImage(*image, ui::Rect({0, 0}, target));
    return context->makeImage();
}

ui::Rect bpGlobalFunction::convertCropRect(ui::Rect r, const ui::Image& image) {
    const ui::Size s = image.size();
    switch (image.orientation()) {
    case ui::ImageOrientation::Down:
    case ui::ImageOrientation::DownMirrored:
        return {s.width - r.size.width - r.origin.x, s.height - r.size.height - r.origin.y, r.size.width, r.size.height};
    case ui::ImageOrientation::Left:
    case ui::ImageOrientation::LeftMirrored:
        return {s.height - r.size.height - r.origin.y, r.origin.x, r.size.height, r.size.width};
    case ui::ImageOrientation::Right:
    case ui::ImageOrientation::RightMirrored:
        return {r.origin.y, s.width - r.size.width - r.origin.x, r.size.height, r.size.width};
    default:
        return r;
    }
}

std::shared_ptr<ui::Image> bpGlobalFunction::cropImage(const std::shared_ptr<ui::Image>& image, ui::Rect rect) {
    if (!image) return nullptr;
    const int w8 = (static_cast<int>(rect.size.width) + 4) / 8 * 8;
    const int h8 = (static_cast<int>(rect.size.height) + 4) / 8 * 8;
    const ui::Rect around{rect.origin.x + (rect.size.width - w8) / 2, rect.origin.y + (rect.size.height - h8) / 2,
                          static_cast<double>(w8), static_cast<double>(h8)};
    const ui::Rect stored = convertCropRect(around, *image);
    // Clipped to the stored pixels, so a rectangle past an edge never reads outside them.
    const ui::Bitmap pixels = image->bitmap();
    const int x0 = std::max(0, static_cast<int>(std::floor(stored.origin.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(stored.origin.y)));
    const int x1 = std::min(pixels.width, static_cast<int>(std::floor(stored.origin.x + stored.size.width)));
    const int y1 = std::min(pixels.height, static_cast<int>(std::floor(stored.origin.y + stored.size.height)));
    if (x1 <= x0 || y1 <= y0) return nullptr;
    ui::Bitmap cut(x1 - x0, y1 - y0);
    for (int y = y0; y < y1; ++y)
        std::copy_n(pixels.pixels.data() + (static_cast<size_t>(y) * pixels.width + x0) * 4, (x1 - x0) * 4,
                    cut.pixels.data() + static_cast<size_t>(y - y0) * cut.width * 4);
    return ui::Image::withBitmap(cut, 1.0, image->orientation());
}

void bpGlobalFunction::changeViewToNewHeight(ui::View& view, double height) {
    auto f = view.frame();
    f.size.height = height;
    view.setFrame(f);
}

void bpGlobalFunction::changeViewToNewWidth(ui::View& view, double width) {
    auto f = view.frame();
    f.size.width = width;
    view.setFrame(f);
}

void bpGlobalFunction::offsetViewToNewY(ui::View& view, double y) {
    auto f = view.frame();
    f.origin.y = y;
    view.setFrame(f);
}

void bpGlobalFunction::offsetViewToNewX(ui::View& view, double x) {
    auto f = view.frame();
    f.origin.x = x;
    view.setFrame(f);
}

void bpGlobalFunction::animationView(const std::shared_ptr<ui::View>& view, int edge, bool show) {
    if (!view) return;
    const ui::Rect f = view->frame();
    const ui::Size screen = ui::Screen::mainScreen()->bounds().size;
    view->setAlpha(show ? 0 : 1);
    ui::Rect target = f;
    switch (edge) {
    case 0: target.origin.y = -(f.origin.y + f.size.height); break;
    case 1: target.origin.y = 2 * screen.height - (f.origin.y + f.size.height); break;
    case 2: target.origin.x = -(f.origin.x + f.size.width); break;
    case 3: target.origin.x = 2 * screen.width - (f.origin.x + f.size.width); break;
    default: break;
    }
    ui::View::animateWithDuration(0.4, [view, target, show] {
        view->setFrame(target);
        view->setAlpha(show ? 1 : 0);
    });
}

void bpGlobalFunction::addAdjustingAnimationToLayer(const std::shared_ptr<ui::Layer>& layer, bool removeAnimation) {
    if (!layer) return;
    if (removeAnimation) layer->removeAnimation("animateOpacity");
    if (layer->animationForKey("animateOpacity")) return;
    layer->setHidden(false);
    auto blink = ui::BasicAnimation::create("opacity");
    blink->fromValue = 1.0;
    blink->toValue = 0.0;
    blink->duration = 0.3;
    blink->autoreverses = true;
    blink->repeatCount = 2;
    layer->addAnimation(blink, "animateOpacity");
}

void bpGlobalFunction::setImageToView(const std::shared_ptr<ui::Image>& image, const std::shared_ptr<ui::View>& parent,
                                      int tag) {
    if (!image || !parent || tag <= 0) return;
    if (auto imageView = std::dynamic_pointer_cast<ui::ImageView>(parent->viewWithTag(tag))) imageView->setImage(image);
}

bool bpGlobalFunction::isURLString(const std::string& text) {
    const std::string lower = base::asciiLowercase(text.substr(0, 8));
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

bool bpGlobalFunction::isValidUrl(const std::string& url, const std::string& host) {
    if (url.empty() || host.empty()) return false;
    const auto parts = net::splitUrl(url);
    if (parts.scheme.empty() || parts.host.empty()) return false;
    const std::string urlHost = base::asciiLowercase(parts.host);
    const std::string wanted = base::asciiLowercase(host);
    if (urlHost == wanted) return true;
    return urlHost.size() > wanted.size() && urlHost.ends_with("." + wanted);
}

std::string bpGlobalFunction::replaceSpecial(const std::string& text) { return base::replaceAll(text, "&", "&amp;"); }

std::string bpGlobalFunction::replaceSpecialReverse(const std::string& text) {
    return base::replaceAll(text, "&amp;", "&");
}

std::string bpGlobalFunction::combineFormatString(const std::vector<std::string>& pairs) {
    std::string html;
    html.reserve(800);
    if (pairs.size() == 1) return html;
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const std::string& cls = pairs[i];
        const std::string& value = pairs[i + 1];
        if (cls == " ") {
            const int count = std::max(0, std::atoi(value.c_str()));
            html += "<span class=\"Arial14Color51\">" + std::string(static_cast<size_t>(count), ' ') + "</span> ";
        } else if (cls == "priceTextYellow12") {
            const auto dot = value.find('.');
            if (dot != std::string::npos)
                html += "<span class=\"priceTextYellow12\">" + htmlEscaped(value.substr(dot)) + "</span> ";
        } else {
            html += "<span class=\"" + htmlEscaped(cls) + "\">" + htmlEscaped(value) + "</span> ";
        }
    }
    return html;
}

std::optional<std::string> bpGlobalFunction::pic60To80(const std::optional<std::string>& url) {
    if (!url) return std::nullopt;
    std::string out = *url;
    if (auto at = out.find("60x60"); at != std::string::npos) out.replace(at, 5, "160x160");
    return out;
}

std::string bpGlobalFunction::base64forData(const base::Data& data) { return base::base64Encode(data); }

std::string bpGlobalFunction::URLEncodedString(const std::string& text) {
    // Everything but letters, digits and "-._~" is escaped.
    return base::percentEncode(text);
}

std::optional<base::Date> bpGlobalFunction::string2Date(const std::string& text) {
    if (text.size() < 16) return std::nullopt;
    return base::DateFormatter("yyyy-MM-dd HH:mm").parse(text.substr(0, 16));
}

std::string bpGlobalFunction::sinceNow(base::Date date) {
    const long long s = static_cast<long long>(base::Date::now().timeIntervalSince(date));
    char text[64];
    if (s >= -3599 && s <= 3599) return "刚刚";
    if (s < 86400)
        std::snprintf(text, sizeof text, "%lld小时前", s / 3600);
    else if (s < 604800)
        std::snprintf(text, sizeof text, "%lld天前", s / 86400);
    else
        std::snprintf(text, sizeof text, "%lld周前", s / 604800);
    return text;
}

std::string bpGlobalFunction::getStringFromDate(base::Date date) {
    const auto f = base::calendarFields(date);
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d %02d:%02d", f.month, f.day, f.hour, f.minute);
    return text;
}

std::optional<std::string> bpGlobalFunction::macaddress() {
    auto text = base::readTextFile("/sys/class/net/en0/address");
    if (!text) return std::nullopt;
    unsigned b[6];
    if (std::sscanf(text->c_str(), "%x:%x:%x:%x:%x:%x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) != 6)
        return std::nullopt;
    char out[32];
    std::snprintf(out, sizeof out, "%02X:%02X:%02X:%02X:%02X:%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
    return out;
}

std::shared_ptr<ui::Image> bpGlobalFunction::bundleImageNamed(const std::string& name) {
    if (name.empty()) return nullptr;
    std::string path = lumenoSingleTon::sharedResBundle() + "/" + name;
    if (!path.ends_with(".png") && !path.ends_with(".PNG")) path += ".png";
    return ui::Image::withContentsOfFile(path);
}

void bpGlobalFunction::showHUDMessage(const std::string& message, const std::shared_ptr<ui::View>& parent,
                                      float duration) {
    std::weak_ptr<ui::View> weakParent = parent;
    base::DispatchQueue::main()->async([weakParent, message, duration] {
        auto view = weakParent.lock();
        if (!view) return;
        for (const auto& subview : std::vector<std::shared_ptr<ui::View>>(view->subviews()))
            if (auto old = std::dynamic_pointer_cast<ui::ProgressHUD>(subview)) {
                old->removeFromSuperview();
            }
        auto hud = ui::ProgressHUD::create(view);
        hud->setMode(ui::ProgressHUDMode::CustomView);
        hud->setLabelText(message);
        hud->removeFromSuperViewOnHide = true;
        view->addSubview(hud);
        hud->show(true);
        hud->hide(true, duration);
    });
}

void bpGlobalFunction::jumpToLumeno(const std::optional<std::string>& barcode) {
    auto app = base::Application::shared();
    if (!app->canOpenURL(kLumenoScheme)) {
        const auto store = base::AppSettings::value("scanner").value("lumenoStorePage", base::Json());
        if (store.is_string()) app->openURL(store.get<std::string>());
        return;
    }
    if (!barcode) {
        app->openURL(kLumenoScheme);
        return;
    }
    // Built by the serialiser, so a quote in the scanned text stays inside the string.
    const std::string json = base::Json{{"barcode", *barcode}}.dump();
    app->openURL(std::string(kLumenoScheme) + "barcode/?data=" + URLEncodedString(json));
}

void bpGlobalFunction::lumenoResultDetail(const std::shared_ptr<LumenoResult>& result,
                                          const std::shared_ptr<ui::ViewController>& parentVC) {
    if (!result || !parentVC) return;
    QVPopupViewController::dismissPopupViewControllerWithanimationType(*parentVC, 4);
    std::string text;
    SCAN_STRUCT kind;
    switch (result->resultType) {
    case 2:
    case 3:
    case 4:
        text = result->originalString;
        kind.type = 1;
        break;
    case 1:
        text = result->resultString;
        kind.type = 0;
        break;
    case 5: {
        auto hooks = dynamic_cast<QVPopupPresenting*>(parentVC.get());
        if (!hooks || !hooks->answersFloatingViewClicked())
            ui::AlertView::create("扫描内容", result->originalString, nullptr, std::nullopt, {"确定"})->show();
        QVPopupViewController::resetCapture(*parentVC, true);
        return;
    }
    default:
        QVPopupViewController::resetCapture(*parentVC, true);
        return;
    }
    if (auto delegate = scannerDelegate()) delegate->didFind(text, nullptr, kind);
    QVPopupViewController::resetCapture(*parentVC, true);
}

std::shared_ptr<LMMemoryCache> bpGlobalFunction::resultCache() {
    auto& cache = resultCacheSlot();
    if (!cache) {
        cache = LMMemoryCache::initWithName("LumenoImageCache");
        cache->setCapacity(100);
        cache->dataSaveToDisk = true;
    }
    return cache;
}

void bpGlobalFunction::saveQRCodeResult(const std::shared_ptr<LumenoResult>& result) {
    if (!result) return;
    auto cache = resultCache();
    const std::string& original = result->originalString;
    cache->cacheObject(result, LMMemoryCache::md5HashString(base::Data(original.begin(), original.end())));
    cache->save();
}

namespace {

std::string trackingName(const std::string& event) {
    const auto info = base::Bundle::infoDictionary();
    auto text = [&](const char* key) {
        auto value = info.value(key, base::Json());
        return value.is_string() ? value.get<std::string>() : std::string();
    };
    return text("CFBundleDisplayName") + "_" + text("CFBundleVersion") + "_" + event;
}

}  // namespace

void bpGlobalFunction::userTrack(const std::string& event) {
    if (auto delegate = scannerDelegate()) delegate->lumenoUserTrack(trackingName(event));
}

void bpGlobalFunction::userTrackArgs(const std::string& event, const base::Json& args) {
    if (auto delegate = scannerDelegate()) delegate->lumenoUserTrackArgs(trackingName(event), args);
}

void resetLumenoSupportForTesting() {
    resultCacheSlot().reset();
    LMMemoryCache::resetForTesting();
    bpStateView::resetForTesting();
    AVCameraManager::resetForTesting();
}
