#include "ui/ButtonPanel.h"

#include <utility>

#include "ui/Button.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace ui::panel {

namespace {
constexpr double kDimAlpha = 0.4;
}  // namespace

std::shared_ptr<Button> makeButton(const std::string& title, std::function<void()> onTap) {
    auto button = Button::create();
    button->setTitle(title, ControlStateNormal);
    button->setTitleColor(Color::gray(), ControlStateDisabled);
    button->addTarget(nullptr, [onTap = std::move(onTap)](Control&, unsigned) { onTap(); },
                      ControlEventTouchUpInside);
    return button;
}

std::shared_ptr<Button> buttonAt(const Buttons& buttons, int index) {
    if (index < 0 || index >= static_cast<int>(buttons.size()))
        return nullptr;
    return buttons[index];
}

std::string titleAt(const Buttons& buttons, int index) {
    auto button = buttonAt(buttons, index);
    return button ? button->titleForState(ControlStateNormal).value_or("") : std::string();
}

int indexOfTitle(const Buttons& buttons, const std::string& title) {
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        if (titleAt(buttons, i) == title)
            return i;
    }
    return -1;
}

std::shared_ptr<Window> makeDimmedWindow(const std::shared_ptr<View>& content) {
    auto window = Window::create();
    window->setWindowLevel(Window::LevelAlert);
    auto dim = View::create(window->bounds());
    dim->setBackgroundColor(Color::white(0, kDimAlpha));
    dim->autoresizingMask = Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight;
    window->addSubview(dim);
    window->addSubview(content);
    return window;
}

void closeWindow(std::shared_ptr<Window>& window, const std::weak_ptr<Window>& previousKey, View& content) {
    if (!window)
        return;
    bool wasKey = window->isKeyWindow();
    window->setHidden(true);
    auto previous = previousKey.lock();
    if (wasKey && previous && !previous->isHidden())
        previous->makeKeyWindow();
    content.removeFromSuperview();
    window.reset();
}

void takeOutOfWindow(View& content) {
    auto window = content.window();
    if (!window)
        return;
    window->setHidden(true);
    content.removeFromSuperview();
}

bool tapThroughWindow(View& content, const Button& button, const Window& window, int& tappedIndex, int index) {
    content.layoutIfNeeded();
    Point p = button.convertPointToView(button.bounds().center(), nullptr);
    p.x += window.frame().x();
    p.y += window.frame().y();
    tappedIndex = -1;
    TouchDriver().tap(p);
    return tappedIndex == index;
}

}  // namespace ui::panel
