// Journeys: scripts of a person's steps on the virtual phone, run headless on virtual time.
//
// A journey file has one step a line (blank lines and lines starting with "#" are skipped):
//   launch | restart [new-ports]   (new-ports: the marketplace's servers start again over their
//     data on new ports too, JourneyOptions::restartServers)
//   tap "text" | tap #accessibility-id | tap X,Y
//   long-press "text" | long-press #id | long-press X,Y
//   swipe up|down|left|right [on "text"]
//   type "text" | return | back
//   open-url URL | push {json} [background] | network wifi|cellular|offline
//   home [3s]   (the app goes to the background and comes back that much later)
//   clock +Nd | date yyyy-MM-dd HH:mm   (the phone's date moves on N days, or is set, in
//     China time; the sandbox's with it. A journey starts at kJourneyStart, JourneyTime.h)
//   background   (the app goes to the background and stays there: a banner tapped by
//     wait-notification ... background, or a home step, brings it back)
//   wait 2s | wait-for "text" [10s]
//   expect "text" | expect-not "text"
//   snapshot NAME
//   server ORDER ["TEXT" ...]   (the marketplace does something of its own: see
//     JourneyOptions::server)
//   expect-request API [FIELD=VALUE...] [10s] | expect-no-request API [FIELD=VALUE...]
//   expect-event ID|NAME|ID NAME [10s]
//   expect-no-repeated-request ROAD   (no call of that server came twice: images, gateway, ...)
//   camera "picture" [at X,Y] [size S] [turn DEGREES] [tilt T] | camera none   (what the phone's
//     camera is shown: a sample picture of the device page's Camera control, held X,Y points
//     from the middle, S times the screen's width, turned and tilted; while the app shows an
//     image picker of the phone's photos, the picture is the one picked there)
//   camera noise off|on|strong|heavy   (the camera's sensor noise: at most ±4 levels on white
//     paper when on, as when a journey starts, ±6 strong, ±12 heavy)
//   camera light dim|normal   (the room's light: dim, the camera turns its gain and noise up
//     until the torch lights the scene; normal when a journey starts)
//   motion still|shaking|shake   (the hand holding the phone; shake: shaken firmly once, then
//     still; a step for each further shake)
//   location "PLACE"             (the phone at one of the geocoder's sample places)
//   microphone hold|release   (the device page's talk button: held, the phone's microphone
//     hears the sample recording)
//   payment-app install|remove   (the payment service's app on the phone, PaymentApp.h)
//   payment-app pay|cancel [10s]   (the person pays or cancels, in the payment app, the order
//     the app handed it; waits for one within the bound)
// A wait-for step holds when its text is visible, or became visible at any time since the
// last step that acted on the phone (a tip that hid itself again before the step looked);
// expect and expect-not look at the screen as it is.
// The expect-request and expect-event steps wait (10 s of the phone's time unless a bound is
// given) for a call or an analytics record in the marketplace's record (JourneyRecord.h)
// that no earlier step counted, and count it: a second step for the same call waits for a
// second one. expect-no-request fails at once when the record holds such a call not yet
// counted. expect-no-repeated-request looks at every call of the server's the record holds,
// counted or not: none may have the name and fields of another.
// A failing step prints its line, the reason and the screen's text dump, saves failure.png in
// the output folder, and ends the journey.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "device/Phone.h"

namespace base {
class ApplicationDelegate;
}  // namespace base

namespace sandbox {
class CallRecord;
}  // namespace sandbox

namespace device {

// Makes the app's delegate for a launch (called again for each restart).
using AppFactory = std::function<std::shared_ptr<base::ApplicationDelegate>()>;

struct JourneyOptions {
    std::string path;     // the journey file
    std::string outDir;   // where snapshots and failure.png go ("" : the current folder)
    PhoneOptions phone;
    // Carries out a "server" step's order on the marketplace the app talks to; the reason
    // when it cannot. Unset: server steps fail.
    std::function<std::optional<std::string>(const std::string& order, const std::vector<std::string>& arguments)>
        server;
    // The marketplace's address ("http://127.0.0.1:PORT"): an open-url step's
    // "{marketplace}" stands for it, so a journey can follow a link to one of its pages.
    std::string marketplaceURL;
    // The marketplace's record of the calls and analytics records it received lately, for
    // expect-request, expect-no-request and expect-event. Unset: those steps fail.
    const sandbox::CallRecord* received = nullptr;
    // For a "restart new-ports" step, once the app has ended: the marketplace's servers stop
    // and start again over their data on new ports (the ports they had refuse connections
    // from then on), and marketplaceURL and received name the new ones; the reason when they
    // cannot start. Unset: such steps fail.
    std::function<std::optional<std::string>()> restartServers;
};

// Runs the journey; 0 when every step passed, 1 otherwise (the reason printed on stderr).
int runJourney(const JourneyOptions& options, const AppFactory& app);

}  // namespace device
