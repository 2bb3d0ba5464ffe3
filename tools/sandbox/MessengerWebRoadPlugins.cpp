#include <httplib.h>

#include "sandbox/MessengerWebRoad.h"

namespace sandbox {

void MessengerWebRoad::installPlugins(httplib::Server&) {}

}  // namespace sandbox
