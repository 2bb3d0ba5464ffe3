// The app's side of its program: the delegate the host launches.
#pragma once

#include <memory>

namespace base {
class ApplicationDelegate;
}  // namespace base

// Installs the app-wide hooks the app needs before it runs (alerts and action sheets close
// themselves when an outside app's page is about to open) and answers a new delegate for a
// launch. Until the app shell exists the delegate reports the package, the device and the
// sandbox, and points the gateway client at the endpoints the host chose, when it chose some.
std::shared_ptr<base::ApplicationDelegate> makeAppDelegate();
