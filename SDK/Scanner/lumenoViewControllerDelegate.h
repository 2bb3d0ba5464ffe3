// What a host of the scanner screen hears: the result kind handed with every result, and the
// delegate protocol whose answers decide what follows a result. The scanner's support code
// reaches the screen on display through lumenoScannerScreen (registered with lumenoSingleTon).
//
// Contract: main thread; the screen holds its delegate weakly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "SDK/Scanner/AVCamCaptureManager_LM.h"
#include "base/Json.h"

namespace ui {
class Image;
class View;
}  // namespace ui

// What a result is, handed to the delegate by value. `type`: -1 nothing found yet, 0 goods
// barcode, 1 QR code, 2 other one-dimensional barcode, 4 network logo result.
struct SCAN_STRUCT {
    int32_t type = -1;
    int32_t subType = 0;
};

class lumenoViewControllerDelegate {
public:
    virtual ~lumenoViewControllerDelegate() = default;
    // The final hand-off of a result: its text, the picture of the found area, its kind.
    virtual void didFind(const std::string& text, const std::shared_ptr<ui::Image>& image, SCAN_STRUCT type) = 0;
    // Asked first after every code result: 0 the delegate took care of it, 1 hand it off now
    // with didFind, 3 the delegate answers later; anything else runs the default behaviour.
    virtual int32_t shouldUseDefaultBehavior(const std::string& text, SCAN_STRUCT type) = 0;
    // Optional; each answers whether the delegate implements it (false: not implemented).
    // The network logo searches allowed are used up without a hit.
    virtual bool logoNetScanOver() { return false; }
    // Once after the screen's view was set up: the delegate's own controls go into the view.
    virtual bool buildContainerView(const std::shared_ptr<ui::View>&) { return false; }
    // The torch is now on (true) or off.
    virtual bool setTorchState(bool) { return false; }
    // The back button took the screen away.
    virtual bool exitLumeno() { return false; }
    virtual bool lumenoUserTrack(const std::string&) { return false; }
    virtual bool lumenoUserTrackArgs(const std::string&, const base::Json&) { return false; }
};

// The scanner screen as the scanner's support code sees it.
class lumenoScannerScreen : public AVCamCaptureManager_LMDelegate {
public:
    virtual std::shared_ptr<lumenoViewControllerDelegate> scannerDelegate() const = 0;
};
