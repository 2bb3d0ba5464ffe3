// The controls of the camera in use that both camera managers offer: what it supports, its
// current modes, and mode changes made under the device's configuration lock. A manager names
// the device in use and hears of a lock that could not be taken.
//
// Contract: main thread; with no device in use nothing is supported, every mode reads 0 and
// every change does nothing.
#pragma once

#include <memory>

#include "ui/Camera.h"

class CaptureDeviceControls {
public:
    virtual ~CaptureDeviceControls() = default;

    bool hasFlash() const;
    bool hasTorch() const;
    bool hasFocus() const;
    bool hasExposure() const;
    bool hasWhiteBalance() const;
    int flashMode() const;
    int torchMode() const;
    int focusMode() const;
    int exposureMode() const;
    int whiteBalanceMode() const;
    void setFlashMode(int mode);
    void setTorchMode(int mode);
    void setFocusMode(int mode);
    // Exposure and white balance take 1 (adjust once) as 2 (adjust continuously).
    void setExposureMode(int mode);
    void setWhiteBalanceMode(int mode);
    // Continuous exposure at a point of interest (0..1 per axis).
    void exposureAtPoint(ui::Point point);

protected:
    virtual std::shared_ptr<ui::CaptureDevice> device() const = 0;
    virtual void lockFailed(const ui::CaptureError& error) = 0;
    // Focus in `mode` at a point of interest (0..1 per axis), when the device offers both.
    void focusAtPointInMode(ui::Point point, int mode);

private:
    bool changeMode(int mode, bool (ui::CaptureDevice::*supported)(int) const, int ui::CaptureDevice::*field);
};
