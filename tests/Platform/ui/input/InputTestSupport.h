// Shared bits of the text-input tests: a visible window and a recorder of keyboard
// notifications.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "support/TestEnvironment.h"
#include "ui/Keyboard.h"
#include "ui/Window.h"

namespace inputtest {

struct KeyboardNote {
    std::string name;
    ui::Rect begin;
    ui::Rect end;
    double duration = 0;
};

// Records every keyboard notification with its frames, for as long as it lives.
class KeyboardRecorder {
public:
    KeyboardRecorder() {
        for (const char* name : {ui::KeyboardWillShowNotification, ui::KeyboardDidShowNotification,
                                 ui::KeyboardWillHideNotification, ui::KeyboardDidHideNotification,
                                 ui::KeyboardWillChangeFrameNotification, ui::KeyboardDidChangeFrameNotification}) {
            tokens_.push_back(base::NotificationCenter::defaultCenter().addObserverForName(
                name, nullptr, [this](const base::Notification& n) {
                    notes.push_back({n.name, ui::keyboardFrameFromUserInfo(n.userInfo, ui::KeyboardFrameBeginUserInfoKey),
                                     ui::keyboardFrameFromUserInfo(n.userInfo, ui::KeyboardFrameEndUserInfoKey),
                                     n.userInfo.value(ui::KeyboardAnimationDurationUserInfoKey, 0.0)});
                }));
        }
    }
    ~KeyboardRecorder() {
        for (auto token : tokens_)
            base::NotificationCenter::defaultCenter().removeObserver(token);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& note : notes)
            out.push_back(note.name);
        return out;
    }
    std::vector<KeyboardNote> notes;

private:
    std::vector<base::NotificationCenter::Token> tokens_;
};

inline std::shared_ptr<ui::Window> visibleWindow() {
    auto window = ui::Window::create();
    window->makeKeyAndVisible();
    return window;
}

}  // namespace inputtest
