#include "ui/Keyboard.h"

#include "base/Device.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/TestingReset.h"
#include "ui/Window.h"

namespace ui {

namespace {

struct KeyboardState {
    bool visible = false;
    std::weak_ptr<KeyInput> input;
    const KeyInput* inputKey = nullptr;
    // The Did notifications of the last change, while they wait for the animation's end.
    base::TaskId pendingDid = 0;
    bool pendingDidShows = false;
    base::Json pendingUserInfo;
};

KeyboardState& state() {
    static KeyboardState s;
    return s;
}

base::Json userInfoFor(const Rect& begin, const Rect& end) {
    base::Json info = base::Json::object();
    info[KeyboardFrameBeginUserInfoKey] = jsonFromRect(begin);
    info[KeyboardFrameEndUserInfoKey] = jsonFromRect(end);
    info[KeyboardAnimationDurationUserInfoKey] = Keyboard::kAnimationDuration;
    info[KeyboardAnimationCurveUserInfoKey] = 0;
    return info;
}

void postDid(bool shows, const base::Json& info) {
    auto& center = base::NotificationCenter::defaultCenter();
    center.postNotificationName(KeyboardDidChangeFrameNotification, {}, info);
    center.postNotificationName(shows ? KeyboardDidShowNotification : KeyboardDidHideNotification, {}, info);
}

// Posts the Did notifications still waiting for their animation, at once.
void flushPendingDid() {
    auto& s = state();
    if (!s.pendingDid)
        return;
    base::RunLoop::main().cancel(s.pendingDid);
    s.pendingDid = 0;
    postDid(s.pendingDidShows, s.pendingUserInfo);
}

void changeVisibility(bool show) {
    auto& s = state();
    flushPendingDid();
    Rect shown = Keyboard::shownFrame();
    Rect hidden = shown.offsetBy(0, shown.height());
    base::Json info = show ? userInfoFor(hidden, shown) : userInfoFor(shown, hidden);
    s.visible = show;
    auto& center = base::NotificationCenter::defaultCenter();
    center.postNotificationName(KeyboardWillChangeFrameNotification, {}, info);
    center.postNotificationName(show ? KeyboardWillShowNotification : KeyboardWillHideNotification, {}, info);
    s.pendingDidShows = show;
    s.pendingUserInfo = info;
    s.pendingDid = base::RunLoop::main().postDelayed(Keyboard::kAnimationDuration, [] {
        auto& st = state();
        st.pendingDid = 0;
        postDid(st.pendingDidShows, st.pendingUserInfo);
    });
}

void checkHide() {
    auto& s = state();
    if (s.visible && !s.input.lock())
        changeVisibility(false);
}

}  // namespace

bool Keyboard::isVisible() {
    return state().visible;
}

Rect Keyboard::shownFrame() {
    Rect screen = Window::screenBounds();
    bool landscape = screen.width() > screen.height();
    double height = base::Device::isTablet() ? (landscape ? 352 : 264) : (landscape ? 162 : 216);
    return {screen.x(), screen.maxY() - height, screen.width(), height};
}

Rect Keyboard::frame() {
    Rect shown = shownFrame();
    return isVisible() ? shown : shown.offsetBy(0, shown.height());
}

std::shared_ptr<KeyInput> Keyboard::activeInput() {
    return state().input.lock();
}

bool Keyboard::typeText(std::string_view text) {
    if (!activeInput())
        return false;
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        length = std::min(length, text.size() - i);
        // The input may lose the keyboard while typing (a return that ends editing).
        auto input = activeInput();
        if (!input)
            return false;
        input->insertText(std::string(text.substr(i, length)));
        i += length;
    }
    return true;
}

bool Keyboard::deleteBackward() {
    auto input = activeInput();
    if (!input)
        return false;
    input->deleteBackward();
    return true;
}

bool Keyboard::pressReturn() {
    return typeText("\n");
}

void Keyboard::inputDidBeginEditing(const std::shared_ptr<KeyInput>& input) {
    auto& s = state();
    s.input = input;
    s.inputKey = input.get();
    if (!s.visible)
        changeVisibility(true);
}

void Keyboard::inputDidEndEditing(const KeyInput* input) {
    auto& s = state();
    if (s.inputKey != input)
        return;
    s.input.reset();
    s.inputKey = nullptr;
    // Checking twice does no harm, and a check a test discards cannot block later ones.
    if (s.visible)
        base::RunLoop::main().post(checkHide);
}

base::Json jsonFromRect(const Rect& rect) {
    return {{"x", rect.x()}, {"y", rect.y()}, {"width", rect.width()}, {"height", rect.height()}};
}

std::optional<Rect> rectFromJson(const base::Json& value) {
    if (!value.is_object())
        return std::nullopt;
    double parts[4];
    const char* names[4] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        auto it = value.find(names[i]);
        if (it == value.end() || !it->is_number())
            return std::nullopt;
        parts[i] = it->get<double>();
    }
    return Rect(parts[0], parts[1], parts[2], parts[3]);
}

Rect keyboardFrameFromUserInfo(const base::Json& userInfo, std::string_view key) {
    if (!userInfo.is_object())
        return {};
    auto it = userInfo.find(std::string(key));
    if (it == userInfo.end())
        return {};
    return rectFromJson(*it).value_or(Rect{});
}

void resetKeyboardForTesting() { state() = KeyboardState{}; }

}  // namespace ui
