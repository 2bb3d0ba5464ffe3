#include "Assist/UIDeviceEX.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

#include "Assist/TestingReset.h"
#include "base/Device.h"

namespace {

constexpr int kNotRead = -1;
std::atomic<int> s_major{kNotRead};
std::atomic<int> s_minor{kNotRead};

// The number kept in `slot`, read from the device on first use; the first read wins.
template <class Pick>
int keptVersionNumber(std::atomic<int>& slot, Pick pick) {
    int value = slot.load();
    if (value != kNotRead)
        return value;
    std::vector<int> parts = base::Device::systemVersionComponents();
    int read = parts.empty() ? 0 : pick(parts);
    return slot.compare_exchange_strong(value, read) ? read : value;
}

}  // namespace

int DeviceSystemMajorVersion() {
    return keptVersionNumber(s_major, [](const std::vector<int>& parts) { return parts.front(); });
}

int DeviceSystemMinorVersion() {
    return keptVersionNumber(s_minor, [](const std::vector<int>& parts) { return parts.back(); });
}

void resetUIDeviceEXForTesting() {
    s_major = kNotRead;
    s_minor = kNotRead;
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
