// The journey file's steps, parsed: one step a line, checked before anything runs.
//
// Contract: pure parsing, any thread. Texts are in double quotes; a backslash inside them
// escapes the next character (\" and \\). Durations are seconds ("2s", "1.5s") or
// milliseconds ("300ms"). A field condition is NAME=VALUE, the value a word or a text in
// double quotes (NAME="two words").
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/Json.h"
#include "ui/Camera.h"
#include "ui/Geometry.h"

namespace device {

enum class StepKind {
    Launch, Restart, Tap, LongPress, Swipe, Type, Return, Back, OpenUrl, Push, Network,
    Wait, WaitFor, Expect, ExpectNot, Snapshot, Server, ExpectRequest, ExpectNoRequest, ExpectEvent,
    Home, ExpectNoRepeatedRequest, ExpectOpened, BrowseOpened, ExpectPage, OpenPageLink,
    WaitNotification, ExpectNoNotification, Camera, Motion, Microphone, PaymentApp, Location, Clock, Background, Date
};

// Where a touch goes: the view showing a text, the view with an accessibility identifier,
// or a point of the screen.
struct StepTarget {
    enum class By { None, Text, Id, Point } by = By::None;
    std::string value;  // the text or the identifier
    ui::Point point;
};

enum class SwipeDirection { Up, Down, Left, Right };
enum class NetworkKind { WiFi, Cellular, Offline };

struct JourneyStep {
    StepKind kind = StepKind::Launch;
    int line = 0;          // 1-based line in the file
    std::string source;    // the line as written, trimmed
    // tap, long-press, swipe ("on"), wait-for / expect / expect-opened / expect-page /
    // open-page-link (the text)
    StepTarget target;
    // type, open-url (the URL), snapshot (the name), server (the order),
    // expect-no-repeated-request (the road), payment-app (install, remove, pay, cancel or shows)
    std::string text;
    // server: the order's texts, in the order written; payment-app shows: the text
    std::vector<std::string> arguments;
    SwipeDirection direction = SwipeDirection::Up;
    bool newPorts = false;  // restart: the servers start again on new ports too
    bool fromEdge = false;  // swipe: starts at the screen's edge (the back swipe)
    double distance = 0;    // swipe: a slow drag of this many points (0: a quick swipe)
    NetworkKind network = NetworkKind::WiFi;
    // camera: the picture's name (text, "none" for nothing) and where it is held, or the
    // sensor's noise level (camera noise off|on|strong|heavy), or the room's light (camera
    // light dim|normal: dimRoom);
    // motion: still (false) or shaking (true); microphone: held (true) or released (false)
    ui::CameraPlacement placement;
    std::optional<ui::CameraScene::Noise> sensorNoise;
    std::optional<bool> dimRoom;
    bool shaking = false;
    bool hardShake = false;  // motion shake: shaken firmly once, as for a shake game
    bool held = false;
    base::Json payload;    // push
    bool background = false;  // push, wait-notification
    // wait, wait-for, expect-request, expect-event, expect-opened, wait-notification,
    // payment-app pay and cancel (their bound), home (the time away), clock (the days on),
    // date (the wall clock's new reading, seconds since 1970)
    double seconds = 0;
    // expect-request, expect-no-request: the call's name as its server names it, and the
    // data fields it carries with those values, in the order written.
    std::string api;
    std::vector<std::pair<std::string, std::string>> fields;
    // expect-event: the record's event id, its page or control name, or both ("" when not
    // given).
    std::string eventId, eventName;
};

inline constexpr double kDefaultWaitForSeconds = 10;
// How long the app stays in the background after a "home" step, as after the device page's
// Home button.
inline constexpr double kDefaultHomeSeconds = 3;

// One line: monostate for a blank line or a comment; otherwise the step or the reason it is
// not one.
using ParsedLine = std::variant<std::monostate, JourneyStep, std::string>;
ParsedLine parseJourneyLine(const std::string& line, int number);

struct JourneyScript {
    std::vector<JourneyStep> steps;
    // "<line>: <reason>" for the first bad line; empty when every line is a step.
    std::string error;
};
JourneyScript parseJourney(const std::string& text);

// The step's kind as written in a file ("long-press").
const char* stepKindName(StepKind kind);

}  // namespace device
