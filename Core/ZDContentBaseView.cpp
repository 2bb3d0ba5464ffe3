#include "Core/ZDContentBaseView.h"

#include "base/Bundle.h"
#include "base/NotificationCenter.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/MenuController.h"

std::shared_ptr<ZDContentBaseView> ZDContentBaseView::create(const ui::Rect& frame) {
    auto view = std::shared_ptr<ZDContentBaseView>(new ZDContentBaseView());
    view->initWithFrame(frame);
    return view;
}

ZDContentBaseView::~ZDContentBaseView() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void ZDContentBaseView::initWithFrame(const ui::Rect& frame) {
    View::initWithFrame(frame);
    auto self = std::static_pointer_cast<ZDContentBaseView>(sharedFromThis());
    std::weak_ptr<ZDContentBaseView> weakSelf = self;
    addGestureRecognizer(ui::LongPressGestureRecognizer::create(
        [weakSelf](ui::GestureRecognizer& recognizer) {
            if (auto view = weakSelf.lock())
                view->showCopyMenu(recognizer);
        },
        self));
    base::NotificationCenter::defaultCenter().addObserver(
        self, ui::kMenuControllerWillHideMenuNotification, nullptr,
        [weakSelf](const base::Notification&) {
            if (auto view = weakSelf.lock())
                view->menuWillHidden();
        });
}

void ZDContentBaseView::showCopyMenu(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureState::Began)
        return;
    auto menu = ui::MenuController::sharedMenuController();
    std::weak_ptr<ZDContentBaseView> weakSelf = std::static_pointer_cast<ZDContentBaseView>(sharedFromThis());
    menu->menuItems = {{base::Bundle::localizedString("common_copy"), [weakSelf] {
                            if (auto view = weakSelf.lock())
                                view->actionCopyText(nullptr);
                        }}};
    becomeFirstResponder();
    menu->setTargetRect({bounds().width() / 2, 0, 0, 0}, recognizer.view());
    menu->setMenuVisible(true, true);
    isShowMenu = true;
    setNeedsDisplay();
}

void ZDContentBaseView::actionCopyText(const std::shared_ptr<void>&) {}

void ZDContentBaseView::menuWillHidden() {
    isShowMenu = false;
    setNeedsDisplay();
}
