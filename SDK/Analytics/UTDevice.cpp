#include "SDK/Analytics/UTDevice.h"

#include "SDK/Analytics/UT.h"

// The facade's answer, with its fallback to the packed copy of the device configuration.
std::optional<std::string> UTDevice::utdid() { return UT::utdid(); }
