// The bar at the bottom of the chat screen: a text field that grows to three lines, a button
// for the accessory panel (camera, photos, place), one for the emoticon board and one that
// switches to press-to-talk. It moves above the keyboard or a board and tells the screen how
// much room is left, records voice messages under an overlay while the talk button is held,
// and hands what was entered to its delegate (the chat screen).
//
// Contract:
// - Main thread. The delegate is not retained; it is also the controller that presents the
//   picker and pushes the map of the accessory panel. The parent view (the screen's root)
//   holds the bar, the boards and the overlays.
// - Modes: 0 text, 1 emoticon board, 2 talk, 3 accessory panel. The boards are made on first
//   use and kept. Board moves are animated over 0.25 s; keyboard moves follow the keyboard.
// - Recording: the recording overlay stays up from the start of a recording until its end, a
//   failure or a cancel, whichever comes first; a recording shorter than a second shows a
//   notice for 1.5 s and sends nothing; one reaching 60 s is ended and sent.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SDK/Messenger/Kit/AudioRecordManager.h"
#include "UI/Chat/RidoIMAccessoryView.h"
#include "UI/Chat/RidoIMEmoticonView.h"
#include "base/Data.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "ui/ProgressHUD.h"
#include "ui/TextView.h"
#include "ui/View.h"

namespace base {
class Timer;
}
namespace ui {
class Button;
class Image;
class ImageView;
}  // namespace ui

class RidoIMGrowingTextView;

// Told by the growing text view before its height changes, and when return is pressed.
class RidoIMGrowingTextViewDelegate {
public:
    virtual ~RidoIMGrowingTextViewDelegate() = default;
    virtual void growingTextViewWillChangeHeight(RidoIMGrowingTextView& view, double height) = 0;
    // Return pressed: true lets it insert a line break.
    virtual bool growingTextViewShouldReturn(RidoIMGrowingTextView& view) = 0;
};

// A text field that grows with its text from one line (34 points) to three (70 points), then
// scrolls.
class RidoIMGrowingTextView final : public ui::View, public ui::TextViewDelegate {
public:
    static constexpr double kOneLineHeight = 34;
    static constexpr double kLineHeight = 18;
    static constexpr int kMaxLines = 3;

    // Made one line high at the frame's origin and width.
    static std::shared_ptr<RidoIMGrowingTextView> create(const ui::Rect& frame);
    std::string className() const override { return "RidoIMGrowingTextView"; }

    std::string text() const;
    void setText(const std::string& text);
    bool hasText() const { return !text().empty(); }
    // The field's own text view takes or gives up the keyboard.
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void setPlaceholder(const std::string& placeholder);
    const std::shared_ptr<ui::TextView>& internalTextView() const { return textView_; }
    // The height the text asks for: one to three lines.
    double heightForText(const std::string& text) const;

    std::optional<bool> textViewShouldChangeTextInRange(ui::TextView& view, ui::TextRange range,
                                                        const std::string& replacement) override;
    void textViewDidChange(ui::TextView& view) override;

    std::weak_ptr<RidoIMGrowingTextViewDelegate> delegate;

private:
    RidoIMGrowingTextView() = default;
    void refreshHeight();
    std::shared_ptr<ui::TextView> textView_;
    std::shared_ptr<ui::Label> placeholder_;
};

class RidoIMInputView;

class RidoIMInputViewDelegate {
public:
    virtual ~RidoIMInputViewDelegate() = default;
    virtual void inputViewDidEndInput(RidoIMInputView& bar, const std::string& text) = 0;
    // Optional ones answer false when not implemented.
    virtual bool inputViewSelectImage(RidoIMInputView& /*bar*/, const std::shared_ptr<ui::Image>& /*image*/) {
        return false;
    }
    virtual bool inputViewDidEndTalk(RidoIMInputView& /*bar*/, const base::Data& /*amr*/, const base::Data& /*wav*/,
                                     double /*duration*/) {
        return false;
    }
    virtual bool inputViewSelectLocation(RidoIMInputView& /*bar*/, double /*latitude*/, double /*longitude*/,
                                         const std::string& /*name*/) {
        return false;
    }
    // The keyboard or a board of that height now lies under the bar.
    virtual void inputViewWillExpand(RidoIMInputView& bar, double height) = 0;
    // Nothing lies under the bar any more; its new top.
    virtual void inputViewWillUnexpand(RidoIMInputView& bar, double top) = 0;
    // The bar grew (negative) or shrank (positive) by this much.
    virtual void inputViewWillChangeHeight(RidoIMInputView& bar, double difference) = 0;
};

class RidoIMInputView final : public ui::View,
                              public RidoIMGrowingTextViewDelegate,
                              public messenger::AudioRecordManagerDelegate,
                              public ui::ProgressHUDDelegate,
                              public RidoIMEmoticonViewDelegate,
                              public RidoIMAccessoryViewDelegate {
public:
    enum InputMode { kInputModeText = 0, kInputModeEmoticon = 1, kInputModeTalk = 2, kInputModeAccessory = 3 };
    static constexpr double kRecordLimitSeconds = 60;
    static constexpr double kTooShortNoticeSeconds = 1.5;

    static std::shared_ptr<RidoIMInputView> create(const ui::Rect& frame);
    ~RidoIMInputView() override;
    std::string className() const override { return "RidoIMInputView"; }

    void attachParentView(const std::shared_ptr<ui::View>& parent);
    void addKeyboardNotification();
    void removeKeyboardNotification();
    void tryDeactive();

    void toggleBetweenTextAndEmoji();
    void toggleBetweenTextAndAccessory();
    void toggleBetweenTextAndTalk();
    void onPressTalk();
    void onReleaseTalk();
    void onSend();
    void toggleBoard(const std::shared_ptr<ui::View>& board, bool isShow);
    void keyboardWillShow(const base::Json& userInfo);
    void keyboardWillHide(const base::Json& userInfo);
    void onRecordTimeout();

    void growingTextViewWillChangeHeight(RidoIMGrowingTextView& view, double height) override;
    bool growingTextViewShouldReturn(RidoIMGrowingTextView& view) override;
    void recorderOperationWillExecute(messenger::KVAudioRecorder& recorder, int operationType) override;
    void recorderOperationDidFinished(messenger::KVAudioRecorder& recorder, int operationType) override;
    void recorderOperationFailed(messenger::KVAudioRecorder& recorder, int operationType) override;
    void hudWasHidden(ui::ProgressHUD& hud) override;
    void onSelectEmoticon(const std::string& code) override;
    void onDeleteEmoticon() override;
    bool emoticonSelectionDone(RidoIMEmoticonView& board) override;
    void onSelectImage(const std::shared_ptr<ui::Image>& image) override;
    void onSelectLocation(double latitude, double longitude, const std::string& name) override;

    int inputMode() const { return inputMode_; }
    bool isInputExpanded() const { return isInputExpanded_; }
    const std::shared_ptr<RidoIMGrowingTextView>& inputTextView() const { return inputTextView_; }
    const std::shared_ptr<ui::Button>& toggleBtn() const { return toggleBtn_; }
    const std::shared_ptr<ui::Button>& toggleBtn2() const { return toggleBtn2_; }
    const std::shared_ptr<ui::Button>& picBtn() const { return picBtn_; }
    const std::shared_ptr<ui::Button>& talkBtn() const { return talkBtn_; }
    const std::shared_ptr<ui::ImageView>& imageBackgroundView() const { return imageBackgroundView_; }
    const std::shared_ptr<ui::ImageView>& inputBackView() const { return inputBackView_; }
    const std::shared_ptr<RidoIMEmoticonView>& emoticonView() const { return emoticonView_; }
    const std::shared_ptr<RidoIMAccessoryView>& accessoryView() const { return accessoryView_; }
    const std::vector<std::pair<size_t, size_t>>& emoticonLocations() const { return emoticonLocations_; }
    // The recording overlay while it is up, and the too-short notice.
    const std::shared_ptr<ui::ProgressHUD>& recordingHUD() const { return recordingHUD_; }
    const std::shared_ptr<ui::ProgressHUD>& tooShortHUD() const { return tooShortHUD_; }
    bool isRecordTimerRunning() const { return recordTimer_ != nullptr; }

    std::weak_ptr<RidoIMInputViewDelegate> delegate;

private:
    RidoIMInputView() = default;
    void build();
    void restoreEmoticonButton();
    void restoreAccessoryButton();
    void showRecordingHUD();
    // Lets the recording overlay go: it hides and leaves the parent view.
    void releaseRecordingHUD();
    void stopRecordTimer();
    void handleRecordFailure();
    void showTooShortNotice();
    std::shared_ptr<RidoIMInputView> self();

    std::weak_ptr<ui::View> parentView_;
    std::shared_ptr<RidoIMGrowingTextView> inputTextView_;
    std::shared_ptr<ui::Button> toggleBtn_;
    std::shared_ptr<ui::Button> toggleBtn2_;
    std::shared_ptr<ui::Button> picBtn_;
    std::shared_ptr<ui::Button> talkBtn_;
    std::shared_ptr<ui::ImageView> imageBackgroundView_;
    std::shared_ptr<ui::ImageView> inputBackView_;
    bool emoticonStartLoad_ = false;
    std::shared_ptr<RidoIMEmoticonView> emoticonView_;
    std::shared_ptr<RidoIMAccessoryView> accessoryView_;
    int inputMode_ = kInputModeText;
    bool isInputExpanded_ = false;
    std::vector<std::pair<size_t, size_t>> emoticonLocations_;  // (location, length) in UTF-16 units
    bool recordingHUDHeld_ = false;
    std::shared_ptr<ui::ProgressHUD> recordingHUD_;
    std::shared_ptr<ui::ProgressHUD> tooShortHUD_;
    std::shared_ptr<base::Timer> recordTimer_;
    std::shared_ptr<base::Timer> errTimer_;
    std::vector<base::NotificationCenter::Token> keyboardTokens_;
};
