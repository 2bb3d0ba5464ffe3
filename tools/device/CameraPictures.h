// What the device page and the journeys can hold in front of the phone's camera: the
// marketplace's printed codes (its first items as EAN-13 and QR codes of their mobile pages,
// its first shops as QR codes of their mobile pages and of their pages on the mobile site, its
// first brands' logos on a white card), any text as a QR code ("QR: " and the text), a few
// pictures as a hand would take them (a code at an angle, blurred, in the dark), or a picture
// the person uploads.
//
// Contract: main thread; pictures are drawn on demand from the sandbox's catalogue.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Data.h"
#include "ui/Camera.h"

namespace ui {
class Image;
}

namespace device {

// The names of the sample pictures, in the order the page lists them.
std::vector<std::string> cameraPictureNames();
// The picture of that name; nullptr for an unknown name.
std::shared_ptr<ui::Image> cameraPicture(const std::string& name);
// The EAN-13 printed for a catalogue item: "69", the item id in ten digits, a check digit.
std::string itemBarcode(int64_t itemId);
// Shows a sample (or nothing for "none") or an uploaded picture (PNG, JPEG, WebP, GIF) to
// the camera, and while the app shows an image picker of the phone's photos, picks that
// picture in it (a camera picker films it until its shutter is tapped); false with a reason
// when it cannot.
bool showToCamera(const std::string& name, const ui::CameraPlacement& placement, std::string* error);
bool showUploadToCamera(const base::Data& picture, const ui::CameraPlacement& placement, std::string* error);
// The camera's sensor noise levels by the names the page and the journeys use: "off", "on"
// (at most ±4 on white paper), "strong" (±6) and "heavy" (±12); nothing for another name.
std::optional<ui::CameraScene::Noise> sensorNoiseNamed(const std::string& name);
std::string sensorNoiseName(ui::CameraScene::Noise level);
// Moves, turns or tilts the picture shown. Each of these is the person's hand moving the phone
// (or the picture before it), which the accelerometer feels.
void moveCameraPicture(const ui::CameraPlacement& placement);

}  // namespace device
