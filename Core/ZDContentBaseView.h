// A view that offers a Copy command on a long press. Subclasses put their text on the
// pasteboard in actionCopyText and draw a pressed look while isShowMenu is set (the logistics
// step view is one).
//
// Contract: main thread only. Made with create() (or a subclass's factory calling
// initWithFrame). The view observes the edit menu's will-hide notification while it lives.
#pragma once

#include <memory>

#include "ui/View.h"

namespace ui {
class GestureRecognizer;
}

class ZDContentBaseView : public ui::View {
public:
    static std::shared_ptr<ZDContentBaseView> create(const ui::Rect& frame = {});
    ~ZDContentBaseView() override;
    std::string className() const override { return "ZDContentBaseView"; }

    bool isShowMenu = false;

    // The long press's action: once it has begun, shows the shared edit menu with one
    // "common_copy" item over the middle of the view's top edge.
    void showCopyMenu(ui::GestureRecognizer& recognizer);
    // The Copy item's action; nothing here.
    virtual void actionCopyText(const std::shared_ptr<void>& sender);
    // The edit menu is about to hide: the pressed look ends.
    void menuWillHidden();

    bool canBecomeFirstResponder() const override { return true; }
    void initWithFrame(const ui::Rect& frame) override;

protected:
    ZDContentBaseView() = default;
};
