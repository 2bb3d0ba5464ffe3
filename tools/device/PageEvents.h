// Reading the JSON events the device page posts, shared by the input mapper and the controls.
#pragma once

#include <string>
#include <utility>

namespace device {

// Sets *error (when given) to why an event was refused, and answers false.
inline bool refuseEvent(std::string* error, std::string why) {
    if (error)
        *error = std::move(why);
    return false;
}

}  // namespace device
