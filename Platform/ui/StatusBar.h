// The status bar: the strip at the top of the screen with the time and the network state.
// Its facts live here (the platform keeps them on the application object).
//
// Contract:
// - Main thread only. The bar is shown, in the default style and in portrait, when the process
//   starts. Its frame is in screen coordinates: 20 points high across the top in portrait (the
//   long side turns with the orientation), and empty while it is hidden.
// - A change of frame (hiding, showing, turning) first posts
//   kApplicationWillChangeStatusBarFrameNotification with the new frame, then changes the
//   facts, then posts kApplicationDidChangeStatusBarFrameNotification with the old frame (under
//   kApplicationStatusBarFrameUserInfoKey, as {"x", "y", "width", "height"}). A change of
//   orientation posts the will/did orientation notifications around it likewise (the new, then
//   the old orientation as a number under kApplicationStatusBarOrientationUserInfoKey). The
//   sender is base::Application::shared(). Nothing is posted when nothing changes.
// - The facts change at once; the animation argument only says how it would look.
// - The network activity indicator mirrors base::Application::networkActivityIndicatorVisible.
// - tap() plays the user's tap on the bar: the key window's first visible scroll view (depth
//   first, front views' order as in the tree) whose scrollsToTop is set scrolls to the top.
// - draw() paints the bar as the phone shows it over the app (the screen's owner calls it
//   between the windows below the status-bar level and those at or above it), from the facts
//   of the moment: the signal and the data network item (base::DeviceReadings: Wi-Fi, a
//   cellular kind, or "无服务" with none), the phone's time in the middle (base::Clock in the
//   local zone, "HH:mm"), and the battery's level on the right (whether or not the app
//   monitors the battery). Dark marks in the default style, white in the others; before
//   system 7 the bar has a background of its own, light grey in the default style, black in
//   the others. Nothing while hidden or turned to landscape.
#pragma once

#include <memory>

#include "ui/Geometry.h"
#include "ui/Orientation.h"

namespace ui {

class GraphicsContext;
class ScrollView;

inline constexpr char kApplicationWillChangeStatusBarFrameNotification[] =
    "UIApplicationWillChangeStatusBarFrameNotification";
inline constexpr char kApplicationDidChangeStatusBarFrameNotification[] =
    "UIApplicationDidChangeStatusBarFrameNotification";
inline constexpr char kApplicationStatusBarFrameUserInfoKey[] = "UIApplicationStatusBarFrameUserInfoKey";
inline constexpr char kApplicationWillChangeStatusBarOrientationNotification[] =
    "UIApplicationWillChangeStatusBarOrientationNotification";
inline constexpr char kApplicationDidChangeStatusBarOrientationNotification[] =
    "UIApplicationDidChangeStatusBarOrientationNotification";
inline constexpr char kApplicationStatusBarOrientationUserInfoKey[] =
    "UIApplicationStatusBarOrientationUserInfoKey";

// Numbered as the platform numbers them (the app stores and compares the numbers).
enum class StatusBarStyle : int { Default = 0, LightContent = 1, BlackTranslucent = 1, BlackOpaque = 2 };
enum class StatusBarAnimation { None, Fade, Slide };

inline constexpr double kStatusBarHeight = 20;

class StatusBar final {
public:
    static bool isHidden();
    static void setHidden(bool hidden, StatusBarAnimation animation = StatusBarAnimation::None);
    static StatusBarStyle style();
    static void setStyle(StatusBarStyle style, bool animated = false);
    static InterfaceOrientation orientation();
    static void setOrientation(InterfaceOrientation orientation, bool animated = false);
    // Screen coordinates; the empty rectangle while hidden.
    static Rect frame();
    static bool isNetworkActivityIndicatorVisible();

    // The user taps the bar; answers the scroll view that was asked to scroll (null when none).
    static std::shared_ptr<ScrollView> tap();

    // Paints the bar into `context`, whose user space is the screen in points.
    static void draw(GraphicsContext& context);

    // Back to the starting facts (shown, default style, portrait), without notifications.
    static void resetForTesting();
};

}  // namespace ui
