// The on-screen keyboard, simulated: it shows while a text input is first responder, posts the
// platform's keyboard notifications, and lets tests (and the local run) type into the input.
//
// Contract:
// - Main thread only. There is one keyboard for the process, along the bottom of the screen
//   (Window::screenBounds()): 216 points high on a phone in portrait, 162 in landscape; 264
//   and 352 on a tablet.
// - A text input (TextField, TextView) tells the keyboard when it begins and ends editing.
//   Beginning while the keyboard is down shows it at once: WillChangeFrame and WillShow are
//   posted synchronously, DidChangeFrame and DidShow 0.25 s later on the run loop's clock.
//   Ending does not hide it at once: the keyboard checks at the end of the current run-loop
//   turn (a posted task) and hides only when no input has begun editing meanwhile, so moving
//   from one field to another keeps it up with no hide/show pair. Hiding posts
//   WillChangeFrame and WillHide at once, DidChangeFrame and DidHide 0.25 s later.
//   A change that comes while the Did notifications of the last one are pending posts them
//   first, so Will and Did always pair.
// - Notifications go to base::NotificationCenter::defaultCenter() with no object. Their user
//   info is a JSON object: the begin and end frames (screen coordinates) as rect objects
//   {"x", "y", "width", "height"} (jsonFromRect; read them with keyboardFrameFromUserInfo),
//   the duration in seconds (0.25) and the curve (0: ease-in-out, numbered as the curves of
//   AnimationOptions).
// - typeText/deleteBackward/pressReturn go to the input that is editing; a "\n" typed is the
//   return key. They answer false when no input has the keyboard.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/Json.h"
#include "ui/Geometry.h"

namespace ui {

inline constexpr const char* KeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* KeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* KeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* KeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr const char* KeyboardWillChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
inline constexpr const char* KeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
inline constexpr const char* KeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* KeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* KeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr const char* KeyboardAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";

// What the keyboard types into: the editing text input.
class KeyInput {
public:
    virtual ~KeyInput() = default;
    virtual bool hasText() const = 0;
    // Replaces the selection by `text` ("\n" is the return key).
    virtual void insertText(const std::string& text) = 0;
    // Deletes the selection, or the character before the caret.
    virtual void deleteBackward() = 0;
};

enum class KeyboardType {
    Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad,
    EmailAddress, DecimalPad, Twitter, WebSearch
};
enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };
enum class TextAutocapitalizationType { None, Words, Sentences, AllCharacters };
enum class TextAutocorrectionType { Default, No, Yes };
enum class KeyboardAppearance { Default, Dark, Light };

// The keyboard settings a text input keeps for the keyboard (stored; the simulated keyboard
// types whatever it is given).
struct TextInputTraits {
    KeyboardType keyboardType = KeyboardType::Default;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    TextAutocapitalizationType autocapitalizationType = TextAutocapitalizationType::Sentences;
    TextAutocorrectionType autocorrectionType = TextAutocorrectionType::Default;
    KeyboardAppearance keyboardAppearance = KeyboardAppearance::Default;
    bool enablesReturnKeyAutomatically = false;
};

class Keyboard final {
public:
    static constexpr double kAnimationDuration = 0.25;

    // Shown or showing (from WillShow until WillHide).
    static bool isVisible();
    // The keyboard's frame on screen when shown.
    static Rect shownFrame();
    // Its frame now: shownFrame() while visible, else just below the screen.
    static Rect frame();

    // Typing into the editing input, one character at a time (each is its own insertText).
    static bool typeText(std::string_view text);
    static bool deleteBackward();
    static bool pressReturn();
    // The input the keyboard types into; null when none.
    static std::shared_ptr<KeyInput> activeInput();

    // For text inputs: editing began (shows the keyboard) or ended (hides it at the end of
    // the run-loop turn unless another input begins).
    static void inputDidBeginEditing(const std::shared_ptr<KeyInput>& input);
    static void inputDidEndEditing(const KeyInput* input);
};

// A rectangle as it travels in JSON user info, and back (nullopt when not a rect object).
base::Json jsonFromRect(const Rect& rect);
std::optional<Rect> rectFromJson(const base::Json& value);
// A frame of a keyboard notification's user info (KeyboardFrameBeginUserInfoKey or
// KeyboardFrameEndUserInfoKey); the zero rect when the key is missing, as the platform's
// value reading gives.
Rect keyboardFrameFromUserInfo(const base::Json& userInfo, std::string_view key = KeyboardFrameEndUserInfoKey);

}  // namespace ui
