// The app-wide high-resolution image switch: on at start; the shell and the settings screen
// set it, and the image code of each screen decides what it means for its pictures.
//
// Contract: any thread may read or write; the switch is one atomic process-wide value.
#pragma once

class KVSDKEX final {
public:
    KVSDKEX() = delete;

    static bool isHighResolutionMode();
    static void setHighResolutionMode(bool on);
};
