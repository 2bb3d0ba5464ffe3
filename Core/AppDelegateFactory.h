// The app's side of its program: the delegate the host launches.
#pragma once

#include <memory>

namespace base {
class ApplicationDelegate;
}  // namespace base

// Installs the app-wide hooks the app needs before it runs (alerts and action sheets close
// themselves when an outside app's page is about to open) and answers a new application
// delegate (ZDAppDelegate) for a launch. The servers the host chose ("sandboxEndpoints" of the
// package settings) are followed by the project configuration the launch makes.
std::shared_ptr<base::ApplicationDelegate> makeAppDelegate();
