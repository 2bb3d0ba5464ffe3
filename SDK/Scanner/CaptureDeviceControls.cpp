#include "SDK/Scanner/CaptureDeviceControls.h"

bool CaptureDeviceControls::hasFlash() const {
    auto d = device();
    return d && d->hasFlash();
}
bool CaptureDeviceControls::hasTorch() const {
    auto d = device();
    return d && d->hasTorch();
}
bool CaptureDeviceControls::hasFocus() const {
    auto d = device();
    return d && (d->isFocusModeSupported(0) || d->isFocusModeSupported(1) || d->isFocusModeSupported(2));
}
bool CaptureDeviceControls::hasExposure() const {
    auto d = device();
    return d && (d->isExposureModeSupported(0) || d->isExposureModeSupported(1) || d->isExposureModeSupported(2));
}
bool CaptureDeviceControls::hasWhiteBalance() const {
    auto d = device();
    return d && (d->isWhiteBalanceModeSupported(0) || d->isWhiteBalanceModeSupported(1));
}
int CaptureDeviceControls::flashMode() const { return device() ? device()->flashMode : 0; }
int CaptureDeviceControls::torchMode() const { return device() ? device()->torchMode : 0; }
int CaptureDeviceControls::focusMode() const { return device() ? device()->focusMode : 0; }
int CaptureDeviceControls::exposureMode() const { return device() ? device()->exposureMode : 0; }
int CaptureDeviceControls::whiteBalanceMode() const { return device() ? device()->whiteBalanceMode : 0; }

bool CaptureDeviceControls::changeMode(int mode, bool (ui::CaptureDevice::*supported)(int) const,
                                       int ui::CaptureDevice::*field) {
    auto d = device();
    if (!d || !((*d).*supported)(mode) || (*d).*field == mode) return false;
    ui::CaptureError error;
    if (!d->lockForConfiguration(&error)) {
        lockFailed(error);
        return false;
    }
    (*d).*field = mode;
    d->unlockForConfiguration();
    return true;
}

void CaptureDeviceControls::setFlashMode(int mode) {
    changeMode(mode, &ui::CaptureDevice::isFlashModeSupported, &ui::CaptureDevice::flashMode);
}
void CaptureDeviceControls::setTorchMode(int mode) {
    changeMode(mode, &ui::CaptureDevice::isTorchModeSupported, &ui::CaptureDevice::torchMode);
}
void CaptureDeviceControls::setFocusMode(int mode) {
    changeMode(mode, &ui::CaptureDevice::isFocusModeSupported, &ui::CaptureDevice::focusMode);
}
void CaptureDeviceControls::setExposureMode(int mode) {
    changeMode(mode == 1 ? 2 : mode, &ui::CaptureDevice::isExposureModeSupported, &ui::CaptureDevice::exposureMode);
}
void CaptureDeviceControls::setWhiteBalanceMode(int mode) {
    changeMode(mode == 1 ? 2 : mode, &ui::CaptureDevice::isWhiteBalanceModeSupported,
               &ui::CaptureDevice::whiteBalanceMode);
}

void CaptureDeviceControls::focusAtPointInMode(ui::Point point, int mode) {
    auto d = device();
    if (!d || !d->isFocusPointOfInterestSupported() || !d->isFocusModeSupported(mode)) return;
    ui::CaptureError error;
    if (!d->lockForConfiguration(&error)) return lockFailed(error);
    d->focusPointOfInterest = point;
    d->focusMode = mode;
    d->unlockForConfiguration();
}

void CaptureDeviceControls::exposureAtPoint(ui::Point point) {
    auto d = device();
    if (!d || !d->isExposurePointOfInterestSupported() || !d->isExposureModeSupported(2)) return;
    ui::CaptureError error;
    if (!d->lockForConfiguration(&error)) return lockFailed(error);
    d->exposurePointOfInterest = point;
    d->exposureMode = 2;
    d->unlockForConfiguration();
}
