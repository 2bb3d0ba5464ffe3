// Presenting a controller's view in a chosen rectangle of the window (not full screen), over a
// dimming mask that may react to taps, with a fade and an optional animation of the caller.
//
// Contract:
// - Main thread only. Presenting and dismissing by controller silently do nothing on another
//   thread; dismissing by index and the class operations do not check.
// - Presentations stack: each new one lies above the earlier ones; dismissing one also dismisses
//   every one above it (those at once, the topmost with a 0.3 s fade on the run loop's clock).
// - The views live directly in the key window (or in the base view when one is set), so the
//   drops are turned to the status bar's orientation by hand, unless a base view is set.
// - The stack holds each entry's controllers, views and tap handler strongly until the entry is
//   removed. The style data is made by the first presentation and lives with the process.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/Closure.h"
#include "base/NotificationCenter.h"
#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace ui {
class GestureRecognizer;
}

using CustomModalBlock = base::OnceClosure;
using CustomModalTapHandler = std::function<void()>;

// One presentation.
struct CustomStyleModalItem {
    std::shared_ptr<ui::ViewController> presentedVC;
    std::shared_ptr<ui::ViewController> presentingVC;
    ui::Rect presentFrame;  // in the unrotated coordinates of the window (or the base view)
    std::shared_ptr<ui::View> presentMask;
    std::shared_ptr<ui::View> presentDrop;  // the clear container at presentFrame
    CustomModalTapHandler maskTapHandler;   // may be empty
};

class CustomModalStyleData final : public std::enable_shared_from_this<CustomModalStyleData> {
public:
    // The process's instance, made (and set to follow the status bar) on first use.
    static std::shared_ptr<CustomModalStyleData> sharedData();
    // The instance when a presentation has made it; null before.
    static std::shared_ptr<CustomModalStyleData> existingData();
    ~CustomModalStyleData();

    // The base view when set; else the key window; else the first window; null when none.
    static std::shared_ptr<ui::View> getKeyWindow();
    // Turns a drop to the status bar orientation (nothing while a base view is set).
    static void rotationModalVCWithDropView(ui::View& drop);
    static void setBaseView(std::shared_ptr<ui::View> view);
    static const std::shared_ptr<ui::View>& baseView();

    // Pushes an entry when controllers, mask and drop are all given; the mask's taps then
    // reach maskTaped().
    void addModalWithModalVC(const std::shared_ptr<ui::ViewController>& presentedVC,
                             const std::shared_ptr<ui::ViewController>& presentingVC,
                             const ui::Rect& presentFrame, const std::shared_ptr<ui::View>& presentMask,
                             const std::shared_ptr<ui::View>& presentDrop,
                             CustomModalTapHandler maskTapHandler);
    // A tap on any mask runs the topmost entry's handler (when it has one) once the tap ended.
    void maskTaped(ui::GestureRecognizer& recognizer);
    // Turns every drop, oldest first, back to its frame and then to the new orientation.
    void rotationToStatusBarOrientation(const base::Notification& notification);

    // Fields of the entry at an index; null (or the zero rectangle) past the end.
    std::shared_ptr<ui::ViewController> presentedVC(size_t index) const;
    std::shared_ptr<ui::ViewController> presentingVC(size_t index) const;
    ui::Rect presentFrame(size_t index) const;
    std::shared_ptr<ui::View> presentMask(size_t index) const;
    std::shared_ptr<ui::View> presentDrop(size_t index) const;
    CustomModalTapHandler maskTapHandler(size_t index) const;

    // Oldest first, topmost last.
    std::vector<CustomStyleModalItem> presentStack;

private:
    CustomModalStyleData() = default;
    void observeOrientation();
    const CustomStyleModalItem* itemAt(size_t index) const;
};

// The controller category: `self` is the receiver.
namespace UIViewControllerCustomStyleModal {

// With a black mask at alpha 0.4 and no tap handler.
void presentModalVC(const std::shared_ptr<ui::ViewController>& self,
                    const std::shared_ptr<ui::ViewController>& controller, const ui::Rect& frame,
                    CustomModalBlock animations = nullptr, CustomModalBlock completion = nullptr);
// The zero rectangle as frame reuses the topmost entry's frame. The view fades in over 0.3 s
// together with the caller's animations; with none it starts at the frame's size.
void presentModalVC(const std::shared_ptr<ui::ViewController>& self,
                    const std::shared_ptr<ui::ViewController>& controller, const ui::Rect& frame,
                    CustomModalBlock animations, CustomModalBlock completion,
                    const std::optional<ui::Color>& maskColor, CustomModalTapHandler maskTapHandler);
// Dismisses the first presentation (oldest first) in which the receiver or its parent is the
// presented or the presenting controller; none: nothing happens and no block runs.
void dismissModalVC(const ui::ViewController& self, CustomModalBlock animations = nullptr,
                    CustomModalBlock completion = nullptr);
// Dismisses the entry at `index` and all above it; an index out of range does nothing.
// The animations block, when given, replaces the fade of the topmost view.
void dismissModalVCAtIndex(int32_t index, CustomModalBlock animations = nullptr,
                           CustomModalBlock completion = nullptr);
void dismissAllExistModalVC();
void setBaseViewCustomStyleModal(std::shared_ptr<ui::View> view);
// Whether the receiver or its parent is the presented controller of an entry.
bool isPresentedCustomStyleModal(const ui::ViewController& self);
// The frame of the first such entry; the zero rectangle when none.
ui::Rect presentedFrameForCustomStyle(const ui::ViewController& self);

}  // namespace UIViewControllerCustomStyleModal
