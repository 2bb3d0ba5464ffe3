#include "UI/MyCenter/ZDFeedbackViewController.h"

#include <algorithm>
#include <utility>

#include "Assist/UIColorEX.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Gateway/ZOZEFeedbackRequestEX.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "SDK/Gateway/VADODServerQueue.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "base/Bundle.h"
#include "base/Device.h"
#include "base/Utf16.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"

namespace feedback_screen {
std::string text(const char* key) { return base::Bundle::localizedString(key); }
}  // namespace feedback_screen

std::shared_ptr<ZDFeedbackMaskView> ZDFeedbackMaskView::create(const ui::Rect& frame) {
    auto mask = std::shared_ptr<ZDFeedbackMaskView>(new ZDFeedbackMaskView());
    mask->setFrame(frame);
    mask->setBackgroundColor(ui::Color::clear());
    return mask;
}

void ZDFeedbackMaskView::touchesBegan(const ui::TouchSet&, ui::Event&) {
    if (auto target = delegate.lock()) target->zdFeedbackMaskViewTouched(*this);
}

std::shared_ptr<ZDFeedbackViewController> ZDFeedbackViewController::create() {
    auto screen = ZDViewController::create<ZDFeedbackViewController>();
    screen->edgesForExtendedLayout = ui::RectEdgeNone;
    return screen;
}

ZDFeedbackViewController::~ZDFeedbackViewController() { VADODServerQueue::shareInstance()->removeRequestWithDelegate(this); }

void ZDFeedbackViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    if (auto pattern = ZDImage::imageNamed("darev_bg_Detail_bg"))
        view()->setBackgroundColor(ui::Color::patternImage(pattern));
    else
        view()->setBackgroundColor(ui::Color::whiteColor());
    setTitle(feedback_screen::text("More_feedback_title"));
    commitButton_ = ZDNavigationBar::createBarButtonForMe(feedback_screen::text("common_commit"), "", "", sharedFromThis(),
                                                          [this] { commit(); });
    navigationItem()->setRightBarButtonItem(commitButton_);

    auto self = std::static_pointer_cast<ZDFeedbackViewController>(sharedFromThis());
    const ui::Rect screen = ui::Screen::mainScreen()->bounds();
    const double height = std::max(screen.height() - 20 - 280, 80.0);
    textView_ = ui::TextView::create({10, 0, view()->bounds().width() - 20, height});
    textView_->setDelegate(self);
    textView_->setBackgroundColor(ui::Color::clear());
    textView_->setFont(ui::Font::systemFont(14));
    textView_->setText(feedback_screen::text("Feedback_placehold"));
    textView_->setTextColor(UIColorEX::colorWithHexValue(0xCCCCCC));
    view()->addSubview(textView_);
    maskView_ = ZDFeedbackMaskView::create({0, 0, view()->bounds().width(), height});
    maskView_->delegate = self;
    view()->addSubview(maskView_);
}

void ZDFeedbackViewController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    if (textView_) textView_->becomeFirstResponder();
}

void ZDFeedbackViewController::firstEdit() {
    if (edited_) return;
    edited_ = true;
    if (maskView_) maskView_->removeFromSuperview();
    maskView_.reset();
    textView_->setText("");
    textView_->setTextColor(ui::Color::black());
}

void ZDFeedbackViewController::zdFeedbackMaskViewTouched(ZDFeedbackMaskView&) {
    firstEdit();
    textView_->becomeFirstResponder();
}

std::optional<bool> ZDFeedbackViewController::textViewShouldChangeTextInRange(ui::TextView&, ui::TextRange,
                                                                             const std::string& text) {
    if (edited_) return true;
    // The hint goes with the first change, which goes into the emptied text.
    firstEdit();
    textView_->setText(text);
    return false;
}

void ZDFeedbackViewController::commit() {
    auto tips = ZDTipsManager::sharedManager();
    if (!edited_) {
        tips->postMessage(feedback_screen::text("Feedback_empty_limit"));
        return;
    }
    const std::string content = textView_->text();
    const size_t length = base::utf16Length(content);
    if (length == 0) {
        tips->postMessage(feedback_screen::text("Feedback_empty_limit"));
        return;
    }
    if (length > kMaxLength) {
        tips->postMessage(feedback_screen::text("Feedback_over_limit"));
        return;
    }
    auto request = ZOZEFeedbackRequestEX::create();
    request->content = content;
    request->typeIsiPad = base::Device::userInterfaceIdiom() == base::UserInterfaceIdiom::Tablet;
    std::weak_ptr<ZDFeedbackViewController> weak = std::static_pointer_cast<ZDFeedbackViewController>(sharedFromThis());
    request->setDelegate(weak.lock());
    request->requestDidFinishSelector = [weak](VADODServerDelegate&, VADODServer&) {
        auto screen = weak.lock();
        if (!screen) return;
        ZDTipsManager::sharedManager()->postSuccess(feedback_screen::text("Feedback_success"));
        if (auto navigation = screen->navigationController()) navigation->popViewControllerAnimated(true);
    };
    request->requestDidFailedSelector = [weak](VADODServerDelegate&, VADODServer& failed) {
        auto screen = weak.lock();
        if (!screen) return;
        auto error = failed.responseError();
        ZDTipsManager::sharedManager()->postError(error && error->errorString() ? *error->errorString() : "");
        screen->commitButton_->setEnabled(true);
    };
    commitButton_->setEnabled(false);
    request->sendRequest();
}
