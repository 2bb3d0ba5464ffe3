#include "UI/Chat/RidoIMInputView.h"

#include <algorithm>
#include <cmath>

#include "Assist/UIColorEX.h"
#include "Assist/ZDImage.h"
#include "SDK/Messenger/Kit/KVAudioRecorder.h"
#include "UI/Chat/RecordingHUDInternalView.h"
#include "base/Bundle.h"
#include "base/Timer.h"
#include "base/Utf16.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "ui/ViewController.h"

namespace {

const ui::Font kInputFont = ui::Font::systemFont(15);

void setButtonPictures(ui::Button& button, const char* normal, const char* pressed) {
    button.setImage(ZDImage::imageNamed(normal), ui::ControlStateNormal);
    button.setImage(ZDImage::imageNamed(pressed), ui::ControlStateHighlighted);
}

std::shared_ptr<ui::Button> makeInputBarButton(const ui::Rect& frame, const char* normal, const char* pressed) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    setButtonPictures(*button, normal, pressed);
    button->autoresizingMask = ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleTopMargin;
    return button;
}

// The keyboard's animation of a notice: its duration and curve.
ui::AnimationOptions keyboardCurveOptions(const base::Json& userInfo) {
    unsigned curve = 0;
    if (userInfo.is_object() && userInfo.contains(ui::KeyboardAnimationCurveUserInfoKey) &&
        userInfo[ui::KeyboardAnimationCurveUserInfoKey].is_number())
        curve = userInfo[ui::KeyboardAnimationCurveUserInfoKey].get<unsigned>();
    return static_cast<ui::AnimationOptions>((std::min(curve, 3u) << 8)) | ui::AnimationOptions::BeginFromCurrentState;
}

double keyboardDuration(const base::Json& userInfo) {
    if (userInfo.is_object() && userInfo.contains(ui::KeyboardAnimationDurationUserInfoKey) &&
        userInfo[ui::KeyboardAnimationDurationUserInfoKey].is_number())
        return userInfo[ui::KeyboardAnimationDurationUserInfoKey].get<double>();
    return ui::Keyboard::kAnimationDuration;
}

}  // namespace

// --- growing text view ----------------------------------------------------------------------

std::shared_ptr<RidoIMGrowingTextView> RidoIMGrowingTextView::create(const ui::Rect& frame) {
    auto view = std::shared_ptr<RidoIMGrowingTextView>(new RidoIMGrowingTextView());
    view->initWithFrame({frame.origin.x, frame.origin.y, frame.size.width, kOneLineHeight});
    view->setBackgroundColor(ui::Color::clear());
    view->textView_ = ui::TextView::create(view->bounds());
    view->textView_->setFont(kInputFont);
    view->textView_->setBackgroundColor(ui::Color::clear());
    view->textView_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    view->textView_->setDelegate(view);
    view->addSubview(view->textView_);
    view->placeholder_ = ui::Label::create({13, 0, frame.size.width - 18, kOneLineHeight});
    view->placeholder_->setFont(kInputFont);
    view->placeholder_->setTextColor(ui::Color::hex(0xB0B0B0));
    view->placeholder_->setBackgroundColor(ui::Color::clear());
    view->placeholder_->userInteractionEnabled = false;
    view->addSubview(view->placeholder_);
    return view;
}

std::string RidoIMGrowingTextView::text() const { return textView_->text(); }

void RidoIMGrowingTextView::setText(const std::string& text) {
    textView_->setText(text);
    refreshHeight();
}

bool RidoIMGrowingTextView::becomeFirstResponder() { return textView_->becomeFirstResponder(); }

bool RidoIMGrowingTextView::resignFirstResponder() { return textView_->resignFirstResponder(); }

void RidoIMGrowingTextView::setPlaceholder(const std::string& placeholder) { placeholder_->setText(placeholder); }

double RidoIMGrowingTextView::heightForText(const std::string& text) const {
    const double width = bounds().size.width - 10 - textView_->contentInset().left - textView_->contentInset().right;
    const double oneLine = ui::sizeWithFont("X", kInputFont).height;
    const double textHeight = text.empty() ? oneLine : ui::sizeWithFont(text, kInputFont, {width, ui::kUnlimited}).height;
    const int lines = std::clamp(static_cast<int>(std::lround(textHeight / oneLine)), 1, kMaxLines);
    return kOneLineHeight + (lines - 1) * kLineHeight;
}

void RidoIMGrowingTextView::refreshHeight() {
    placeholder_->setHidden(!text().empty());
    const double height = heightForText(text());
    if (height == bounds().size.height) return;
    if (auto target = delegate.lock()) target->growingTextViewWillChangeHeight(*this, height);
    const ui::Rect frame = this->frame();
    setFrame({frame.origin.x, frame.origin.y, frame.size.width, height});
    textView_->scrollEnabled = height >= kOneLineHeight + (kMaxLines - 1) * kLineHeight;
}

std::optional<bool> RidoIMGrowingTextView::textViewShouldChangeTextInRange(ui::TextView&, ui::TextRange,
                                                                         const std::string& replacement) {
    if (replacement == "\n")
        if (auto target = delegate.lock()) return target->growingTextViewShouldReturn(*this);
    return std::nullopt;
}

void RidoIMGrowingTextView::textViewDidChange(ui::TextView&) { refreshHeight(); }

// --- the bar --------------------------------------------------------------------------------

std::shared_ptr<RidoIMInputView> RidoIMInputView::create(const ui::Rect& frame) {
    auto bar = std::shared_ptr<RidoIMInputView>(new RidoIMInputView());
    bar->initWithFrame(frame);
    bar->build();
    return bar;
}

RidoIMInputView::~RidoIMInputView() {
    if (recordTimer_) recordTimer_->invalidate();
    if (errTimer_) errTimer_->invalidate();
    for (auto token : keyboardTokens_) base::NotificationCenter::defaultCenter().removeObserver(token);
}

std::shared_ptr<RidoIMInputView> RidoIMInputView::self() {
    return std::static_pointer_cast<RidoIMInputView>(sharedFromThis());
}

void RidoIMInputView::build() {
    const double width = bounds().size.width;
    autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleTopMargin;
    imageBackgroundView_ = ui::ImageView::create({0, 0, width, 46});
    if (auto image = ZDImage::imageNamed("darev_bg_bar_search_dodered.png")) imageBackgroundView_->setImage(image->stretchable(1, 5));
    imageBackgroundView_->autoresizingMask = ui::Autoresizing::FlexibleWidth;
    addSubview(imageBackgroundView_);
    inputBackView_ = ui::ImageView::create({77, 6, 203, 32});
    if (auto image = ZDImage::imageNamed("darev_bg_inputbox.png")) inputBackView_->setImage(image->stretchable(22, 16));
    inputBackView_->autoresizingMask = ui::Autoresizing::FlexibleWidth;
    addSubview(inputBackView_);

    inputTextView_ = RidoIMGrowingTextView::create({78, 6, 202, 32});
    auto& field = *inputTextView_->internalTextView();
    field.scrollEnabled = false;
    field.setContentInset({0, 5, 0, 5});
    field.scrollIndicatorInsets = {5, 0, 5, 0};
    field.returnKeyType = ui::ReturnKeyType::Send;
    field.setTextColor(UIColorEX::colorWithHexValue(0x1A1A1A));
    inputTextView_->autoresizingMask = ui::Autoresizing::FlexibleWidth;
    inputTextView_->setPlaceholder(base::Bundle::localizedString("zividor_input_tip"));
    inputTextView_->delegate = self();
    addSubview(inputTextView_);

    std::weak_ptr<RidoIMInputView> weak = self();
    auto action = [weak](void (RidoIMInputView::*method)()) {
        return [weak, method](ui::Control&, unsigned) {
            if (auto bar = weak.lock()) ((*bar).*method)();
        };
    };
    toggleBtn_ = makeInputBarButton({40, 7, 30, 30}, "darev_icon_dodered_emotion_nor", "darev_icon_dodered_emotion_press");
    toggleBtn_->addTarget(self(), action(&RidoIMInputView::toggleBetweenTextAndEmoji), ui::ControlEventTouchUpInside);
    addSubview(toggleBtn_);
    picBtn_ = makeInputBarButton({7, 7, 30, 30}, "darev_icon_dodered_addapp_nor", "darev_icon_dodered_addapp_press");
    picBtn_->addTarget(self(), action(&RidoIMInputView::toggleBetweenTextAndAccessory), ui::ControlEventTouchUpInside);
    addSubview(picBtn_);
    toggleBtn2_ = makeInputBarButton({285, 7, 30, 30}, "darev_icon_dodered_speak_nor", "darev_icon_dodered_speak_press");
    toggleBtn2_->addTarget(self(), action(&RidoIMInputView::toggleBetweenTextAndTalk), ui::ControlEventTouchUpInside);
    addSubview(toggleBtn2_);

    talkBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    talkBtn_->setFrame({78, 6, 202, 32});
    talkBtn_->setHidden(true);
    talkBtn_->setTitle(base::Bundle::localizedString("PZ_PUSH_SPEAK"), ui::ControlStateNormal);
    talkBtn_->setTitleColor(UIColorEX::colorWithHexValue(0xE5E6EA), ui::ControlStateNormal);
    talkBtn_->setTitleShadowColor(UIColorEX::colorWithHexValue(0x093B58), ui::ControlStateNormal);
    talkBtn_->titleLabel()->shadowOffset = {0, -0.5};
    talkBtn_->titleLabel()->setFont(ui::Font::systemFont(15));
    if (auto image = ZDImage::imageNamed("darev_bg_presstospeak_nor"))
        talkBtn_->setBackgroundImage(image->stretchable(25, 16), ui::ControlStateNormal);
    if (auto image = ZDImage::imageNamed("darev_bg_presstospeak_press"))
        talkBtn_->setBackgroundImage(image->stretchable(25, 16), ui::ControlStateHighlighted);
    talkBtn_->autoresizingMask = ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleTopMargin;
    talkBtn_->addTarget(self(), action(&RidoIMInputView::onPressTalk), ui::ControlEventTouchDown);
    talkBtn_->addTarget(self(), action(&RidoIMInputView::onReleaseTalk),
                        ui::ControlEventTouchUpInside | ui::ControlEventTouchDragExit);
    addSubview(talkBtn_);
}

void RidoIMInputView::attachParentView(const std::shared_ptr<ui::View>& parent) {
    parentView_ = parent;
    if (parent) parent->addSubview(sharedFromThis());
}

void RidoIMInputView::addKeyboardNotification() {
    removeKeyboardNotification();
    auto& center = base::NotificationCenter::defaultCenter();
    std::weak_ptr<RidoIMInputView> weak = self();
    keyboardTokens_.push_back(center.addObserver(self(), ui::KeyboardWillShowNotification, nullptr,
                                                 [weak](const base::Notification& notice) {
                                                     if (auto bar = weak.lock()) bar->keyboardWillShow(notice.userInfo);
                                                 }));
    keyboardTokens_.push_back(center.addObserver(self(), ui::KeyboardWillHideNotification, nullptr,
                                                 [weak](const base::Notification& notice) {
                                                     if (auto bar = weak.lock()) bar->keyboardWillHide(notice.userInfo);
                                                 }));
}

void RidoIMInputView::removeKeyboardNotification() {
    for (auto token : keyboardTokens_) base::NotificationCenter::defaultCenter().removeObserver(token);
    keyboardTokens_.clear();
}

void RidoIMInputView::restoreEmoticonButton() {
    setButtonPictures(*toggleBtn_, "darev_icon_dodered_emotion_nor", "darev_icon_dodered_emotion_press");
}

void RidoIMInputView::restoreAccessoryButton() {
    setButtonPictures(*picBtn_, "darev_icon_dodered_addapp_nor", "darev_icon_dodered_addapp_press");
}

// --- modes ----------------------------------------------------------------------------------

void RidoIMInputView::toggleBetweenTextAndEmoji() {
    auto parent = parentView_.lock();
    if (!parent) return;
    if (!emoticonView_) {
        // Just below the visible area.
        emoticonView_ = RidoIMEmoticonView::create({0, parent->bounds().size.height, 320, 216});
        emoticonView_->setShowSendBtn(true);
        emoticonView_->delegate = self();
        emoticonView_->loadEmoticons(emoticonView_->scrollView()->bounds().size);
    }
    if (inputMode_ == kInputModeEmoticon) {
        // The keyboard takes the board's place: its switch shows the board's picture again.
        restoreEmoticonButton();
        inputMode_ = kInputModeText;
        inputTextView_->becomeFirstResponder();
        return;
    }
    if (emoticonView_->superview() == parent)
        parent->bringSubviewToFront(emoticonView_.get());
    else
        parent->addSubview(emoticonView_);
    if (!emoticonStartLoad_) {
        emoticonView_->prepareForUse();
        emoticonStartLoad_ = true;
    }
    if (isInputExpanded_) {
        if (inputMode_ == kInputModeAccessory) {
            if (accessoryView_) accessoryView_->removeFromSuperview();
            restoreAccessoryButton();
        } else if (inputMode_ == kInputModeText) {
            inputMode_ = kInputModeEmoticon;  // so the keyboard's going does not lower the bar
            inputTextView_->resignFirstResponder();
        }
    } else if (inputMode_ == kInputModeTalk) {
        toggleBetweenTextAndTalk();
    }
    toggleBoard(emoticonView_, true);
    inputMode_ = kInputModeEmoticon;
    setButtonPictures(*toggleBtn_, "darev_icon_dodered_keyboard_nor", "darev_icon_dodered_keyboard_press");
}

void RidoIMInputView::toggleBetweenTextAndAccessory() {
    auto parent = parentView_.lock();
    if (!parent) return;
    if (!accessoryView_) {
        accessoryView_ = RidoIMAccessoryView::create({0, parent->bounds().size.height, 320, 216});
        accessoryView_->delegate = self();
        accessoryView_->parentController = std::dynamic_pointer_cast<ui::ViewController>(delegate.lock());
    }
    if (inputMode_ == kInputModeAccessory) {
        // The keyboard takes the panel's place: the switch's close picture goes with the panel.
        restoreAccessoryButton();
        inputMode_ = kInputModeText;
        inputTextView_->becomeFirstResponder();
        return;
    }
    if (accessoryView_->superview() == parent)
        parent->bringSubviewToFront(accessoryView_.get());
    else
        parent->addSubview(accessoryView_);
    if (isInputExpanded_) {
        if (inputMode_ == kInputModeEmoticon) {
            if (emoticonView_) emoticonView_->removeFromSuperview();
            restoreEmoticonButton();
        } else if (inputMode_ == kInputModeText) {
            inputMode_ = kInputModeAccessory;
            inputTextView_->resignFirstResponder();
        }
    } else if (inputMode_ == kInputModeTalk) {
        toggleBetweenTextAndTalk();
    }
    toggleBoard(accessoryView_, true);
    inputMode_ = kInputModeAccessory;
    setButtonPictures(*picBtn_, "darev_icon_dodered_addapp_shut_nor", "darev_icon_dodered_addapp_shut_press");
}

void RidoIMInputView::toggleBetweenTextAndTalk() {
    if (inputMode_ == kInputModeTalk) {
        inputMode_ = kInputModeText;
        talkBtn_->setHidden(true);
        setButtonPictures(*toggleBtn2_, "darev_icon_dodered_speak_nor", "darev_icon_dodered_speak_press");
        return;
    }
    tryDeactive();
    inputMode_ = kInputModeTalk;
    talkBtn_->setHidden(false);
    bringSubviewToFront(talkBtn_.get());
    setButtonPictures(*toggleBtn2_, "darev_icon_dodered_keyboard_nor", "darev_icon_dodered_keyboard_press");
}

void RidoIMInputView::tryDeactive() {
    if (!isInputExpanded_) return;
    if (emoticonView_) toggleBoard(emoticonView_, false);
    if (accessoryView_) toggleBoard(accessoryView_, false);
    if (inputMode_ == kInputModeAccessory) {
        restoreAccessoryButton();
        inputMode_ = kInputModeText;
    } else if (inputMode_ == kInputModeEmoticon) {
        restoreEmoticonButton();
        inputMode_ = kInputModeText;
    } else if (inputMode_ == kInputModeText) {
        inputTextView_->resignFirstResponder();
    }
    isInputExpanded_ = false;
}

void RidoIMInputView::toggleBoard(const std::shared_ptr<ui::View>& board, bool isShow) {
    auto parent = parentView_.lock();
    if (!parent || !board) return;
    const double parentHeight = parent->bounds().size.height;
    const double boardHeight = board->frame().size.height;
    const double barHeight = frame().size.height;
    const bool hidden = board->frame().origin.y >= parentHeight;
    const auto options = ui::AnimationOptions::CurveEaseInOut | ui::AnimationOptions::BeginFromCurrentState;
    auto bar = self();
    if (isShow) {
        if (!hidden) return;
        isInputExpanded_ = true;
        ui::View::animateWithDuration(0.25, 0, options, [bar, board, parentHeight, boardHeight, barHeight] {
            ui::Rect boardFrame = board->frame();
            boardFrame.origin.y = parentHeight - boardHeight;
            board->setFrame(boardFrame);
            ui::Rect barFrame = bar->frame();
            barFrame.origin.y = parentHeight - boardHeight - barHeight;
            bar->setFrame(barFrame);
        });
        if (auto target = delegate.lock()) target->inputViewWillExpand(*this, boardHeight);
    } else {
        if (hidden) return;
        ui::View::animateWithDuration(0.25, 0, options, [bar, board, parentHeight, barHeight] {
            ui::Rect boardFrame = board->frame();
            boardFrame.origin.y = parentHeight;
            board->setFrame(boardFrame);
            ui::Rect barFrame = bar->frame();
            barFrame.origin.y = parentHeight - barHeight;
            bar->setFrame(barFrame);
        });
        if (auto target = delegate.lock()) target->inputViewWillUnexpand(*this, parentHeight - barHeight);
        isInputExpanded_ = false;
    }
}

void RidoIMInputView::keyboardWillShow(const base::Json& userInfo) {
    auto parent = parentView_.lock();
    if (!parent) return;
    if (inputMode_ == kInputModeAccessory) restoreAccessoryButton();
    if (inputMode_ == kInputModeEmoticon) restoreEmoticonButton();
    inputMode_ = kInputModeText;
    isInputExpanded_ = true;
    const double k = ui::keyboardFrameFromUserInfo(userInfo).size.height;
    const double y = parent->bounds().size.height - frame().size.height - k;
    auto bar = self();
    ui::View::animateWithDuration(keyboardDuration(userInfo), 0, keyboardCurveOptions(userInfo), [bar, y] {
        ui::Rect barFrame = bar->frame();
        barFrame.origin.y = y;
        bar->setFrame(barFrame);
    });
    if (auto target = delegate.lock()) target->inputViewWillExpand(*this, k);
}

void RidoIMInputView::keyboardWillHide(const base::Json& userInfo) {
    // A board takes the keyboard's place: the bar stays up.
    if (inputMode_ == kInputModeEmoticon || inputMode_ == kInputModeAccessory) return;
    auto parent = parentView_.lock();
    if (!parent) return;
    isInputExpanded_ = false;
    const double y = parent->bounds().size.height - frame().size.height;
    auto bar = self();
    ui::View::animateWithDuration(keyboardDuration(userInfo), 0, keyboardCurveOptions(userInfo), [bar, y] {
        ui::Rect barFrame = bar->frame();
        barFrame.origin.y = y;
        bar->setFrame(barFrame);
    });
    if (auto target = delegate.lock()) target->inputViewWillUnexpand(*this, y);
}

// --- text -----------------------------------------------------------------------------------

void RidoIMInputView::growingTextViewWillChangeHeight(RidoIMGrowingTextView& view, double height) {
    const double d = view.frame().size.height - height;
    ui::Rect barFrame = frame();
    barFrame.origin.y += d;
    barFrame.size.height -= d;
    setFrame(barFrame);
    ui::Rect background = imageBackgroundView_->frame();
    background.size.height -= d;
    imageBackgroundView_->setFrame(background);
    ui::Rect box = inputBackView_->frame();
    box.size.height -= d;
    if (d < 0 && height == RidoIMGrowingTextView::kOneLineHeight + 2 * RidoIMGrowingTextView::kLineHeight) {
        box.origin.y = 5;
        box.size.height += 4;
    } else if (d > 0 && height == RidoIMGrowingTextView::kOneLineHeight) {
        box.origin.y = 6;
        box.size.height = 32;
    }
    inputBackView_->setFrame(box);
    if (auto target = delegate.lock()) target->inputViewWillChangeHeight(*this, d);
}

bool RidoIMInputView::growingTextViewShouldReturn(RidoIMGrowingTextView&) {
    onSend();
    return false;  // the return key sends; it never breaks the line
}

void RidoIMInputView::onSend() {
    if (!inputTextView_->hasText()) return;
    const std::string text = inputTextView_->text();
    if (auto target = delegate.lock()) target->inputViewDidEndInput(*this, text);
    inputTextView_->setText("");
    emoticonLocations_.clear();
}

bool RidoIMInputView::emoticonSelectionDone(RidoIMEmoticonView&) {
    onSend();
    return true;
}

void RidoIMInputView::onSelectEmoticon(const std::string& code) {
    const std::string text = inputTextView_->text();
    emoticonLocations_.emplace_back(base::utf16Length(text), base::utf16Length(code));
    inputTextView_->setText(text + code);
}

void RidoIMInputView::onDeleteEmoticon() {
    const std::string text = inputTextView_->text();
    const size_t length = base::utf16Length(text);
    if (length == 0) return;
    size_t cut = length - 1;
    if (!emoticonLocations_.empty()) {
        const auto [location, codeLength] = emoticonLocations_.back();
        if (location + codeLength == length) {
            cut = location;
            emoticonLocations_.pop_back();
        }
    }
    inputTextView_->setText(base::utf16Substring(text, 0, cut));
}

void RidoIMInputView::onSelectImage(const std::shared_ptr<ui::Image>& image) {
    if (auto target = delegate.lock()) target->inputViewSelectImage(*this, image);
}

void RidoIMInputView::onSelectLocation(double latitude, double longitude, const std::string& name) {
    if (auto target = delegate.lock()) target->inputViewSelectLocation(*this, latitude, longitude, name);
}

// --- press to talk --------------------------------------------------------------------------

void RidoIMInputView::onPressTalk() {
    talkBtn_->setTitle(base::Bundle::localizedString("PZ_RELAESE_SPEAK"), ui::ControlStateNormal);
    auto manager = messenger::AudioRecordManager::shareAudioRecordManager();
    manager->setDelegate(self());
    manager->addOperationWithType(messenger::kRecordOperationStart);
}

void RidoIMInputView::onReleaseTalk() {
    talkBtn_->setTitle(base::Bundle::localizedString("PZ_PUSH_SPEAK"), ui::ControlStateNormal);
    auto manager = messenger::AudioRecordManager::shareAudioRecordManager();
    if (recordTimer_) {
        stopRecordTimer();
        manager->addOperationWithType(messenger::kRecordOperationEnd);
    } else {
        // Released before the recording started: cancelled, and an overlay already shown goes.
        manager->setDelegate(nullptr);
        manager->addOperationWithType(messenger::kRecordOperationCancel);
        releaseRecordingHUD();
    }
}

void RidoIMInputView::onRecordTimeout() {
    talkBtn_->setTitle(base::Bundle::localizedString("PZ_PUSH_SPEAK"), ui::ControlStateNormal);
    recordTimer_.reset();
    messenger::AudioRecordManager::shareAudioRecordManager()->addOperationWithType(messenger::kRecordOperationEnd);
}

void RidoIMInputView::stopRecordTimer() {
    if (recordTimer_) recordTimer_->invalidate();
    recordTimer_.reset();
}

void RidoIMInputView::showRecordingHUD() {
    auto parent = parentView_.lock();
    if (!parent) return;
    releaseRecordingHUD();  // never two overlays
    recordingHUDHeld_ = true;
    recordingHUD_ = ui::ProgressHUD::create(parent);
    auto picture = RecordingHUDInternalView::create({0, 0, 132, 67});
    picture->startWavAnimation();
    recordingHUD_->setCustomView(picture);
    recordingHUD_->setMode(ui::ProgressHUDMode::CustomView);
    recordingHUD_->delegate = self();
    recordingHUD_->setLabelText(base::Bundle::localizedString("PZ_SPEAK"));
    recordingHUD_->removeFromSuperViewOnHide = true;
    parent->addSubview(recordingHUD_);
    recordingHUD_->show(false);
}

void RidoIMInputView::releaseRecordingHUD() {
    recordingHUDHeld_ = false;
    if (!recordingHUD_) return;
    auto hud = std::move(recordingHUD_);
    if (auto picture = std::dynamic_pointer_cast<RecordingHUDInternalView>(hud->customView())) picture->stopWavAnimation();
    hud->hide(false);
    hud->removeFromSuperview();
}

void RidoIMInputView::handleRecordFailure() {
    releaseRecordingHUD();
    messenger::AudioRecordManager::shareAudioRecordManager()->setDelegate(nullptr);
    stopRecordTimer();
}

void RidoIMInputView::showTooShortNotice() {
    auto parent = parentView_.lock();
    if (!parent) return;
    if (tooShortHUD_) tooShortHUD_->removeFromSuperview();
    tooShortHUD_ = ui::ProgressHUD::create(parent);
    tooShortHUD_->animationType = ui::ProgressHUDAnimation::Fade;
    tooShortHUD_->setCustomView(ui::ImageView::withImage(ZDImage::imageNamed("darev_icon_timeshort")));
    tooShortHUD_->setMode(ui::ProgressHUDMode::CustomView);
    tooShortHUD_->setLabelText(base::Bundle::localizedString("PZ_SPEAK_TOO_SHORT"));
    tooShortHUD_->removeFromSuperViewOnHide = true;
    parent->addSubview(tooShortHUD_);
    tooShortHUD_->show(true);
    if (errTimer_) errTimer_->invalidate();
    std::weak_ptr<RidoIMInputView> weak = self();
    errTimer_ = base::Timer::scheduled(kTooShortNoticeSeconds, false, [weak](base::Timer&) {
        auto bar = weak.lock();
        if (!bar) return;
        if (bar->tooShortHUD_) bar->tooShortHUD_->hide(true);
        bar->tooShortHUD_.reset();
        bar->errTimer_.reset();
    }, weak);
}

void RidoIMInputView::recorderOperationWillExecute(messenger::KVAudioRecorder&, int operationType) {
    if (operationType == messenger::kRecordOperationStart) showRecordingHUD();
    if (operationType == messenger::kRecordOperationEnd) releaseRecordingHUD();
}

void RidoIMInputView::recorderOperationDidFinished(messenger::KVAudioRecorder& recorder, int operationType) {
    switch (operationType) {
        case messenger::kRecordOperationStart: {
            stopRecordTimer();
            std::weak_ptr<RidoIMInputView> weak = self();
            recordTimer_ = base::Timer::scheduled(kRecordLimitSeconds, false, [weak](base::Timer&) {
                if (auto bar = weak.lock()) bar->onRecordTimeout();
            }, weak);
            break;
        }
        case messenger::kRecordOperationEnd: {
            messenger::AudioRecordManager::shareAudioRecordManager()->setDelegate(nullptr);
            releaseRecordingHUD();
            if (auto target = delegate.lock())
                target->inputViewDidEndTalk(*this, recorder.getRecordingData(), recorder.getRecordingWavData(),
                                            recorder.recordingTime());
            break;
        }
        case messenger::kRecordOperationEndTooShort:
            handleRecordFailure();
            showTooShortNotice();
            break;
        default:
            break;
    }
}

void RidoIMInputView::recorderOperationFailed(messenger::KVAudioRecorder&, int) { handleRecordFailure(); }

void RidoIMInputView::hudWasHidden(ui::ProgressHUD& hud) { hud.removeFromSuperview(); }
