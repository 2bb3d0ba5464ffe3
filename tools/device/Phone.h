// The virtual phone the app runs on: which device it plays, set before the app launches.
//
// Contract: main thread, before the application launches (the device facts are read by the
// app at launch and by the screen).
#pragma once

#include <string>

namespace device {

struct PhoneOptions {
    bool tablet = false;                 // a 768 x 1024 point tablet instead of the phone
    std::string systemVersion = "7.0.3";  // the system version the app sees
};

// Sets the device facts: a 320 x 568 point phone at scale 2 (or the tablet), with the system
// version given, and its browser, which opens the web addresses the app hands it.
void setUpPhone(const PhoneOptions& options);

}  // namespace device
