#include "Assist/UIDeviceEX.h"

#include <cmath>
#include <limits>
#include <vector>

#include "base/Device.h"

int DeviceSystemMajorVersion() {
    static const int major = [] {
        std::vector<int> parts = base::Device::systemVersionComponents();
        return parts.empty() ? 0 : parts.front();
    }();
    return major;
}

int DeviceSystemMinorVersion() {
    static const int minor = [] {
        std::vector<int> parts = base::Device::systemVersionComponents();
        return parts.empty() ? 0 : parts.back();
    }();
    return minor;
}

namespace UIDeviceEX {

double availableMemory() { return static_cast<double>(base::Device::freeMemory()) / 1024.0 / 1024.0; }

bool isRetinaScreen() {
    return std::fabs(screenScale() - 2.0) < std::numeric_limits<float>::epsilon();
}

double screenScale() {
    double scale = base::Device::current().screenScale;
    return scale > 0 ? scale : 1.0;
}

}  // namespace UIDeviceEX
