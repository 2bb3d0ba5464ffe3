// The scanner's camera screen: a host pushes it (or a subclass) with its options set and a
// delegate that hears every result and decides what follows. This form holds the options and
// their defaults, the delegate and the code-type mask built when the view loads; the camera,
// the decoding, the logo search and the overlay come with the scanner component.
//
// Contract: main thread only; made with create() (the screen hides the bottom bar when
// pushed). The delegate is not owned: one that has gone is never called.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/ViewController.h"

namespace ui {
class Image;
}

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
    // The network logo searches allowed are used up without a hit.
    virtual void logoNetScanOver() {}
};

class lumenoViewController : public ui::ViewController {
public:
    // Code-type mask bits, OR-ed into scanType when the view loads.
    static constexpr int32_t kGoodsBarcodeMask = 0x0F;    // EAN-13, EAN-8, UPC-A, UPC-E
    static constexpr int32_t kPrivateBarcodeMask = 0x70;  // Code 39, Code 128, ITF
    static constexpr int32_t kQRCodeMask = 0x200;

    static std::shared_ptr<lumenoViewController> create();
    std::string className() const override { return "lumenoViewController"; }
    void init() override;
    void viewDidLoad() override;

    std::shared_ptr<lumenoViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<lumenoViewControllerDelegate>& delegate) { delegate_ = delegate; }

    // The codes accepted; read once, when the view loads, into scanType.
    bool bGoodsBarcodeEnabled() const { return goodsBarcodeEnabled_; }
    void setBGoodsBarcodeEnabled(bool on) { goodsBarcodeEnabled_ = on; }
    bool bQRCodeEnabled() const { return qrCodeEnabled_; }
    void setBQRCodeEnabled(bool on) { qrCodeEnabled_ = on; }
    bool bPrivateBarcodeEnabled() const { return privateBarcodeEnabled_; }
    void setBPrivateBarcodeEnabled(bool on) { privateBarcodeEnabled_ = on; }
    // On-device and network logo recognition and whether their effects show.
    bool bLogoLocalScanEnabled() const { return logoLocalScanEnabled_; }
    void setBLogoLocalScanEnabled(bool on) { logoLocalScanEnabled_ = on; }
    bool bLogoLocalScanEffectShow() const { return logoLocalScanEffectShow_; }
    void setBLogoLocalScanEffectShow(bool on) { logoLocalScanEffectShow_ = on; }
    bool bLogoNetScanEnabled() const { return logoNetScanEnabled_; }
    void setBLogoNetScanEnabled(bool on) { logoNetScanEnabled_ = on; }
    bool bLogoNetScanEffectShow() const { return logoNetScanEffectShow_; }
    void setBLogoNetScanEffectShow(bool on) { logoNetScanEffectShow_ = on; }
    // Seconds to wait for the delegate's late answer after a result.
    int32_t nTimeOutSeconds() const { return timeOutSeconds_; }
    void setNTimeOutSeconds(int32_t seconds) { timeOutSeconds_ = seconds; }
    // The message shown when a picked photo holds no readable code.
    const std::string& errorMsgOfPhotoLibrary() const { return errorMsgOfPhotoLibrary_; }
    void setErrorMsgOfPhotoLibrary(const std::string& text) { errorMsgOfPhotoLibrary_ = text; }

    // The code-type mask handed to the barcode engine: 0 until the view loads.
    int32_t scanType = 0;

private:
    std::weak_ptr<lumenoViewControllerDelegate> delegate_;
    bool goodsBarcodeEnabled_ = true;
    bool qrCodeEnabled_ = true;
    bool privateBarcodeEnabled_ = true;
    bool logoLocalScanEnabled_ = true;
    bool logoLocalScanEffectShow_ = true;
    bool logoNetScanEnabled_ = true;
    bool logoNetScanEffectShow_ = true;
    int32_t timeOutSeconds_ = 5;
    std::string errorMsgOfPhotoLibrary_ = "找不到二维码";
    bool maskBuilt_ = false;
};
