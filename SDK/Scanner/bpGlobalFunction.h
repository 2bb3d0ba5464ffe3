// The scanner's shared routines: camera frames as images and safe copies of them, crops,
// texts (web-address tests, relative times, escaping, Base64, the span builder), the toast
// over a view, the bundle's images, the hand-over of a result to the scanner's delegate, the
// result cache, the jump to the stand-alone scanner app and the tracking forwarders.
//
// Contract: main thread, except imageFromSampleBuffer (the frame queue, one frame at a time)
// and showHUDMessage (any thread: it moves to the main queue).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Data.h"
#include "base/Date.h"
#include "base/Json.h"
#include "ui/Geometry.h"

namespace ui {
class Image;
class Layer;
class SampleBuffer;
class View;
class ViewController;
}  // namespace ui

class LumenoResult;
class LMMemoryCache;

class bpGlobalFunction final {
public:
    bpGlobalFunction() = delete;

    // A frame's BGRA pixels as an image (640 by 480 for the scanner's frames) marked rotated
    // right; nothing without a frame or for another pixel format.
    static std::shared_ptr<ui::Image> imageFromSampleBuffer(const std::shared_ptr<ui::SampleBuffer>& sample);
    // An upright copy scaled down to fit the size (kept when it fits already).
    static std::shared_ptr<ui::Image> scaledUIImage(const std::shared_ptr<ui::Image>& image, ui::Size newSize);
    // A copy drawn into a bitmap of its own (orientation kept upright).
    static std::shared_ptr<ui::Image> getSafeImage(const std::shared_ptr<ui::Image>& image);

    // The part of the image inside the rectangle (points of the image as shown), widths and
    // heights brought to the nearest multiple of 8 around the same centre; clipped to the image.
    static std::shared_ptr<ui::Image> cropImage(const std::shared_ptr<ui::Image>& image, ui::Rect rect);
    // The rectangle mapped from the image as shown to its stored pixels.
    static ui::Rect convertCropRect(ui::Rect rect, const ui::Image& image);

    static void changeViewToNewHeight(ui::View& view, double height);
    static void changeViewToNewWidth(ui::View& view, double width);
    static void offsetViewToNewY(ui::View& view, double y);
    static void offsetViewToNewX(ui::View& view, double x);
    // Slides the view across a screen edge (0 top, 1 bottom, 2 left, 3 right) with a fade, 0.4 s.
    static void animationView(const std::shared_ptr<ui::View>& view, int edge, bool show);
    // A blink of the layer: opacity 1 → 0, 0.3 s, reversed, twice, under "animateOpacity".
    static void addAdjustingAnimationToLayer(const std::shared_ptr<ui::Layer>& layer, bool removeAnimation);
    // Sets the image of the parent's image view with that tag (tags above 0 only).
    static void setImageToView(const std::shared_ptr<ui::Image>& image, const std::shared_ptr<ui::View>& parent, int tag);

    static bool isEmptyString(const std::optional<std::string>& text) { return !text || text->empty(); }
    // Begins with "http://" or "https://" in any letter case.
    static bool isURLString(const std::string& text);
    // The URL's host is the given host or one of its sub-domains (whole labels, no case).
    static bool isValidUrl(const std::string& url, const std::string& host);
    static std::string replaceSpecial(const std::string& text);
    static std::string replaceSpecialReverse(const std::string& text);
    // <span> elements of (class, value) pairs, both HTML-escaped; an odd last element is ignored.
    static std::string combineFormatString(const std::vector<std::string>& pairs);
    static std::optional<std::string> pic60To80(const std::optional<std::string>& url);
    static std::string base64forData(const base::Data& data);
    static std::string URLEncodedString(const std::string& text);

    // "yyyy-MM-dd HH:mm" from the first 16 characters.
    static std::optional<base::Date> string2Date(const std::string& text);
    static std::string sinceNow(base::Date date);
    static std::string getStringFromDate(base::Date date);
    // The link-layer address of "en0" ("%02X:..."); nothing where there is no such interface.
    static std::optional<std::string> macaddress();

    static std::shared_ptr<ui::Image> bundleImageNamed(const std::string& name);
    static bool canOpenURLSafely(const std::string&) { return true; }
    // A toast of the message over the view, hidden after `duration` seconds.
    static void showHUDMessage(const std::string& message, const std::shared_ptr<ui::View>& parent, float duration);

    // Opens the stand-alone scanner app (with the barcode), or its store page when missing.
    static void jumpToLumeno(const std::optional<std::string>& barcode);
    // Closes the result popup on the screen and hands the result to the scanner's delegate.
    static void lumenoResultDetail(const std::shared_ptr<LumenoResult>& result,
                                   const std::shared_ptr<ui::ViewController>& parentVC);
    // Stores the result in the result cache ("LumenoImageCache", 100 keys, on disk) and saves it.
    static void saveQRCodeResult(const std::shared_ptr<LumenoResult>& result);
    static std::shared_ptr<LMMemoryCache> resultCache();

    static void userTrack(const std::string& event);
    static void userTrackArgs(const std::string& event, const base::Json& args);

    static constexpr const char* kLumenoScheme = "lumeno://";
};
