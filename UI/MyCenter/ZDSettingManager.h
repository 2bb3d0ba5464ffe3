// The shopper's settings, read by the shell. For now: the image quality.
//
// Contract: class operations, main thread; values live in base::UserDefaults::standard().
#pragma once

#include <cstdint>

class ZDSettingManager final {
public:
    ZDSettingManager() = delete;

    static constexpr char kImageQualityKey[] = "Setting_ImageQuality";

    // 0 automatic (also when never set), 1 high, other values low.
    static int64_t getImageQuality();
    static void setImageQuality(int64_t quality);
};
