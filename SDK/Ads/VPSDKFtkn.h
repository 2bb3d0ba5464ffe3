// The ad SDK's device fingerprint ("ftkn"): a payload of 37 fixed-width fields describing the
// device, its screen, memory, network, location, the user's recent touches and the current
// click id, framed as 0x01 0x01, four check bytes (bytes 0, 5, 10, 15 of the payload's SHA-1)
// and 0x02, then encoded as Base64 without line breaks.
//
// The static fields are read once at creation (and at resetFtkn) and kept as ready bytes; a
// build refreshes the battery, the location and the touch summary only.
//
// Contract: one process-wide object, created on first use. Any thread may build or feed it;
// one build or feed runs at a time (an internal lock).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/Data.h"
#include "ui/Responder.h"

namespace ui {
class View;
class Event;
}

class VPSDKFtkn final {
public:
    // The payload's fields, in payload order.
    enum Field {
        s, osv, ma, is, did, didt, m, aw, ah, sd, sl, apt, mnt, fot, f, o, iv, dw, dh, mvc,
        xd, yd, xu, yu, xm, ym, cts, eq, tm, rm, tp, an, upx, upy, ir, scid, res, kFieldCount
    };
    enum TouchKind { kTouchBegan = 1, kTouchEnded = 2, kTouchMoved = 3 };

    static std::shared_ptr<VPSDKFtkn> shared();

    // Class operations, forwarding to the shared object.
    static std::string getFtkn();
    static void uploadClickId(const std::optional<std::string>& clickId);
    // A touch event of a view: `touches` absent means none was given (the view's centre is
    // used), an empty set gives (0, 0). Nothing happens without a view.
    static void touchesEvent(int kind, const std::optional<ui::TouchSet>& touches,
                             const ui::Event* event, const ui::View* view);
    static void checkAdView(const ui::View* view);
    static void updateAdView(const ui::View* view);
    static void resetFtkn();

    // Instance forms.
    std::string build();
    // The framed bytes of a new build (what getFtkn() encodes).
    base::Data buildFrame();
    void storeClickId(const std::optional<std::string>& clickId);
    void recordTouches(int kind, const std::optional<ui::TouchSet>& touches, const ui::View* view);
    void recordAdView(const ui::View* view, bool olderForm);
    void reset();

    // Field builders.
    static base::Data byteToData(const uint8_t* bytes, size_t length);
    static base::Data minusOneWithTwoByte();

private:
    VPSDKFtkn();
    void fillLocked();
    void dynamicUpdateLocked();

    std::mutex lock_;
    std::array<base::Data, kFieldCount> fields_;
    int32_t moveCount_ = 0;
    int32_t touchCount_ = 1;
    float xSum_ = 0, ySum_ = 0;
    int64_t touchDownMillis_ = 0;
};
