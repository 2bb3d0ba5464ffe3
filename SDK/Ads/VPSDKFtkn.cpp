#include "SDK/Ads/VPSDKFtkn.h"

#include <cmath>

#include "SDK/Ads/IdentifierAdditionVantelP4P.h"
#include "SDK/Ads/MD5AdditionVantelP4P.h"
#include "SDK/Ads/VPSDKLog.h"
#include "SDK/Ads/VPSDKUtil.h"
#include "SDK/TestingReset.h"
#include "base/Base64.h"
#include "base/Device.h"
#include "base/SharedInstance.h"
#include "ui/Touch.h"
#include "ui/View.h"

namespace {

base::Data bigEndian16(int64_t value) {
    auto v = static_cast<uint16_t>(value & 0xFFFF);
    return base::Data{static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v & 0xFF)};
}

base::Data bigEndian32(int64_t value) {
    auto v = static_cast<uint32_t>(value);
    return base::Data{static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                      static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

base::Data oneByte(int64_t value) { return base::Data{static_cast<uint8_t>(value & 0xFF)}; }

// The text the platform writes for an absent object.
constexpr char kAbsentText[] = "(null)";

}  // namespace

namespace {
base::SharedInstance<VPSDKFtkn>& sharedVPSDKFtkn() {
    static auto* slot = new base::SharedInstance<VPSDKFtkn>();
    return *slot;
}
}  // namespace

std::shared_ptr<VPSDKFtkn> VPSDKFtkn::shared() {
    return sharedVPSDKFtkn().get([] { return std::shared_ptr<VPSDKFtkn>(new VPSDKFtkn()); });
}

void resetVPSDKFtknForTesting() { sharedVPSDKFtkn().resetForTesting(); }

VPSDKFtkn::VPSDKFtkn() {
    std::lock_guard<std::mutex> guard(lock_);
    fillLocked();
}

std::string VPSDKFtkn::getFtkn() { return shared()->build(); }
void VPSDKFtkn::uploadClickId(const std::optional<std::string>& clickId) {
    shared()->storeClickId(clickId);
}
void VPSDKFtkn::touchesEvent(int kind, const std::optional<ui::TouchSet>& touches,
                             const ui::Event*, const ui::View* view) {
    shared()->recordTouches(kind, touches, view);
}
void VPSDKFtkn::checkAdView(const ui::View* view) { shared()->recordAdView(view, false); }
void VPSDKFtkn::updateAdView(const ui::View* view) { shared()->recordAdView(view, true); }
void VPSDKFtkn::resetFtkn() { shared()->reset(); }

base::Data VPSDKFtkn::byteToData(const uint8_t* bytes, size_t length) {
    return base::Data(bytes, bytes + length);
}

base::Data VPSDKFtkn::minusOneWithTwoByte() { return base::Data{0xFF, 0xFF}; }

void VPSDKFtkn::fillLocked() {
    using MD5 = MD5AdditionVantelP4P;
    const base::Data none1{0xFF};
    fields_[s] = MD5::repairLength(base::Device::current().model);
    fields_[osv] = base::Data{0x02, static_cast<uint8_t>(VPSDKUtil::getSystemVersion() & 0xFF)};
    fields_[ma] = MD5::repairChar(IdentifierAdditionVantelP4P::macaddress().value_or(kAbsentText), 17);
    fields_[is] = base::Data(7, 0xFF);
    fields_[did] = MD5::repairLength(VPSDKUtil::deviceIdentifierForAdvertising());
    fields_[didt] = base::Data{0x03};
    fields_[m] = MD5::repairLength(IdentifierAdditionVantelP4P::platform());
    auto [width, height] = VPSDKUtil::getResolution();
    fields_[aw] = bigEndian16(static_cast<int64_t>(width));
    fields_[ah] = bigEndian16(static_cast<int64_t>(height));
    fields_[sd] = oneByte(static_cast<int64_t>(VPSDKUtil::getDpi()));
    fields_[sl] = oneByte(static_cast<int64_t>(VPSDKUtil::getBrightness()));
    fields_[apt] = oneByte(VPSDKUtil::newtworkType());
    fields_[mnt] = base::Data{0x09};
    fields_[fot] = bigEndian32(VPSDKUtil::currentTimeInseconds());
    fields_[f] = none1;
    fields_[o] = none1;
    fields_[iv] = none1;
    fields_[dw] = minusOneWithTwoByte();
    fields_[dh] = minusOneWithTwoByte();
    for (Field two : {mvc, xd, yd, xu, yu, xm, ym, cts, tp})
        fields_[two] = minusOneWithTwoByte();
    fields_[eq] = oneByte(static_cast<int64_t>(VPSDKUtil::getBatteryLevel()));
    fields_[tm] = bigEndian16(IdentifierAdditionVantelP4P::totalMemory() >> 20);
    fields_[rm] = bigEndian16(static_cast<int64_t>(IdentifierAdditionVantelP4P::usedMemory() >> 20));
    fields_[an] = MD5::repairLength(VPSDKUtil::appPackageNameString());
    auto location = VPSDKUtil::getLocationData();
    fields_[upx] = location ? location->first : none1;
    fields_[upy] = location ? location->second : none1;
    // Device-state flags: none of them apply to this platform.
    fields_[ir] = base::Data{0x00};
    fields_[scid] = none1;
    fields_[res] = base::Data{0x00};
}

void VPSDKFtkn::dynamicUpdateLocked() {
    fields_[eq] = oneByte(static_cast<int64_t>(VPSDKUtil::getBatteryLevel()));
    auto location = VPSDKUtil::getLocationData();
    fields_[upx] = location ? location->first : base::Data{0xFF};
    fields_[upy] = location ? location->second : base::Data{0xFF};
    fields_[mvc] = bigEndian16(moveCount_);
    fields_[xm] = bigEndian16(static_cast<int64_t>(std::trunc(xSum_ / static_cast<float>(touchCount_))));
    fields_[ym] = bigEndian16(static_cast<int64_t>(std::trunc(ySum_ / static_cast<float>(touchCount_))));
    moveCount_ = 0;
    xSum_ = 0;
    ySum_ = 0;
    touchCount_ = 1;
}

base::Data VPSDKFtkn::buildFrame() {
    std::lock_guard<std::mutex> guard(lock_);
    dynamicUpdateLocked();
    base::Data payload;
    for (const auto& field : fields_) payload.insert(payload.end(), field.begin(), field.end());
    base::Data frame{0x01, 0x01};
    base::Data check = *MD5AdditionVantelP4P::stringFromSHA1SN(payload);
    frame.insert(frame.end(), check.begin(), check.end());
    frame.push_back(0x02);
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

std::string VPSDKFtkn::build() {
    std::string text = base::base64Encode(buildFrame());
    // The fingerprint identifies the device: only its size is written.
    vantelDiagnostic("vantelp4p-ftkn: <" + std::to_string(text.size()) + " characters>");
    return text;
}

void VPSDKFtkn::storeClickId(const std::optional<std::string>& clickId) {
    if (!clickId || clickId->size() < 15) return;
    const std::string& id = *clickId;
    base::Data field{0x0A};
    field.insert(field.end(), id.begin(), id.begin() + 4);
    base::Data seconds = bigEndian32(std::strtoll(id.substr(4, 10).c_str(), nullptr, 10));
    base::Data random = bigEndian16(std::strtoll(id.substr(14).c_str(), nullptr, 10));
    field.insert(field.end(), seconds.begin(), seconds.end());
    field.insert(field.end(), random.begin(), random.end());
    std::lock_guard<std::mutex> guard(lock_);
    fields_[scid] = field;
}

void VPSDKFtkn::recordTouches(int kind, const std::optional<ui::TouchSet>& touches,
                              const ui::View* view) {
    if (!view) return;
    ui::Point point;
    if (!touches) {
        point = view->center();
    } else if (!touches->empty() && touches->front()) {
        point = touches->front()->locationInView(view);
    }
    auto x = static_cast<int64_t>(point.x), y = static_cast<int64_t>(point.y);
    std::lock_guard<std::mutex> guard(lock_);
    if (kind == kTouchBegan) {
        fields_[xd] = bigEndian16(x);
        fields_[yd] = bigEndian16(y);
        touchDownMillis_ = VPSDKUtil::currentTimeInMilliseconds();
    } else if (kind == kTouchEnded) {
        fields_[xu] = bigEndian16(x);
        fields_[yu] = bigEndian16(y);
        if (touchDownMillis_ > 0)
            fields_[cts] = bigEndian16(VPSDKUtil::currentTimeInMilliseconds() - touchDownMillis_);
    } else if (kind == kTouchMoved) {
        ++moveCount_;
    }
    xSum_ += static_cast<float>(point.x);
    ySum_ += static_cast<float>(point.y);
    ++touchCount_;
}

void VPSDKFtkn::recordAdView(const ui::View* view, bool olderForm) {
    if (!view) return;
    auto [screenWidth, screenHeight] = VPSDKUtil::getResolution();
    ui::Rect frame = view->frame();
    ui::Point centre = view->center();
    bool onScreen;
    int64_t opacity;
    if (olderForm) {
        opacity = static_cast<int64_t>(view->alpha());
        double halfWidth = frame.size.width / 2, halfHeight = frame.size.height / 2;
        onScreen = centre.x >= 0 && centre.y >= 0 && centre.x + halfWidth <= screenWidth &&
                   centre.y + halfHeight <= screenHeight;
    } else {
        opacity = view->isHidden() ? 0 : static_cast<int64_t>(view->alpha() * 100);
        onScreen = centre.x >= 0 && centre.y >= 0 && centre.x < screenWidth && centre.y < screenHeight;
    }
    std::lock_guard<std::mutex> guard(lock_);
    fields_[f] = base::Data{0xFF};
    fields_[o] = oneByte(opacity);
    fields_[iv] = base::Data{static_cast<uint8_t>(onScreen ? 1 : 0)};
    fields_[dw] = bigEndian16(static_cast<int64_t>(frame.size.width));
    fields_[dh] = bigEndian16(static_cast<int64_t>(frame.size.height));
}

void VPSDKFtkn::reset() {
    std::lock_guard<std::mutex> guard(lock_);
    moveCount_ = 0;
    touchCount_ = 1;
    xSum_ = 0;
    ySum_ = 0;
    fillLocked();
}
