// What alert views and action sheets share: a column of titled buttons in a view shown in an
// alert-level window of its own over a dimming view. Internal to the toolkit.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Button;
class View;
class Window;

namespace panel {

using Buttons = std::vector<std::shared_ptr<Button>>;

// A button with a title whose disabled title is gray; `onTap` runs on each tap (touch up inside).
std::shared_ptr<Button> makeButton(const std::string& title, std::function<void()> onTap);
// The button at an index; null for an index out of range.
std::shared_ptr<Button> buttonAt(const Buttons& buttons, int index);
// The title of the button at an index; empty for an index out of range.
std::string titleAt(const Buttons& buttons, int index);
// The index of the first button with a title; -1 when none has it.
int indexOfTitle(const Buttons& buttons, const std::string& title);

// Puts `content` over a dimming view (the window's first subview) in a new alert-level window.
std::shared_ptr<Window> makeDimmedWindow(const std::shared_ptr<View>& content);
// Hides the window, hands key status back to `previousKey` when the window had it and it is
// still shown, takes `content` out and drops the window. Does nothing without a window.
void closeWindow(std::shared_ptr<Window>& window, const std::weak_ptr<Window>& previousKey, View& content);
// The test environment's end: hides the window `content` is shown in and takes `content` out
// of it, so the window, which `content` holds, no longer holds it in turn. Does nothing when
// `content` is in no window.
void takeOutOfWindow(View& content);
// A real touch on the centre of a button through its window. `tappedIndex` is reset before the
// tap and is expected to be set by the button's action; answers whether it became `index`.
bool tapThroughWindow(View& content, const Button& button, const Window& window, int& tappedIndex, int index);

}  // namespace panel
}  // namespace ui
