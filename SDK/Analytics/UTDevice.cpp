#include "SDK/Analytics/UTDevice.h"

#include "SDK/Analytics/UTUTDID.h"

std::optional<std::string> UTDevice::utdid() {
    UTUTDID store;
    return store.value();
}
