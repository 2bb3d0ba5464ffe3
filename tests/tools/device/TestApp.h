// A small app for trying the virtual phone: a navigation controller whose first screen opens
// the login form, a paged table and an alert, and shows what reached the app (a long press,
// a URL, a push, a network change, how many launches the data folder has seen).
//
// Contract: main thread; made by the journey runner's factory for each launch.
#pragma once

#include <memory>

namespace base {
class ApplicationDelegate;
}

namespace testapp {

std::shared_ptr<base::ApplicationDelegate> makeTestApp();

}  // namespace testapp
