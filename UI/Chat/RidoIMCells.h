// The cells of the chat screen's rows: an avatar and a speech bubble on the sender's side
// (sent rows right, received rows left) holding a text with emoticons, a picture, a voice
// message or a place. Every configCell lays the whole row out again from its row data; only the
// voice cell's playing state belongs to the cell.
//
// Contract: main thread. The delegate is not retained, and each of its operations is
// optional. The bubble pictures are made once per process and shared by all cells.
#pragma once

#include <memory>
#include <string>

#include "UI/Chat/RidoIMRowData.h"
#include "UI/Kit/ZDRichTextView.h"
#include "ui/TableViewCell.h"

namespace ui {
class ActivityIndicatorView;
class Button;
class Image;
class ImageView;
class Label;
class LongPressGestureRecognizer;
}  // namespace ui

class RidoIMBaseCell;

// What a row reports to the chat screen. Every operation is optional (answers false when not
// implemented).
class RidoIMMessageCellDelegate {
public:
    virtual ~RidoIMMessageCellDelegate() = default;
    // A link of a text was tapped: its URL and the point in the cell.
    virtual bool handleLinkText(const std::string& /*url*/, ui::Point /*pointInCell*/) { return false; }
    // A text was pressed long: the cell and its plain text.
    virtual bool handleLongPress(RidoIMBaseCell& /*cell*/, const std::string& /*content*/) { return false; }
    // A picture was tapped.
    virtual bool handleImage(RidoIMBaseCell& /*cell*/) { return false; }
    // The play button of a voice row was tapped: whether it now plays.
    virtual bool handlePlaySound(RidoIMBaseCell& /*cell*/, bool /*play*/) { return false; }
    // The fail mark of a sent message whose send failed was tapped: send it again.
    virtual bool handleResend(RidoIMBaseCell& /*cell*/) { return false; }
};

class RidoIMBaseCell : public ui::TableViewCell {
public:
    std::string className() const override { return "RidoIMBaseCell"; }

    // Places the avatar and picks the bubble for the row's side, lays the row out (subConfig)
    // and shows or hides the time label.
    void configCell(const RidoIMBaseData& data);

    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::ImageView>& frameView() const { return frameView_; }
    const std::shared_ptr<ui::ImageView>& avatarView() const { return avatarView_; }
    const std::shared_ptr<ui::ImageView>& bubbleView() const { return bubbleView_; }
    // The fail mark of a sent message whose send failed (status 4), beside its bubble: a red
    // disc with "!"; a tap asks the delegate to send it again. Hidden on every other row.
    const std::shared_ptr<ui::Button>& resendButton() const { return resendButton_; }
    static constexpr int kStatusSendFailed = 4;

    // The shared bubbles: received (grey) and sent (blue), stretchable.
    static std::shared_ptr<ui::Image> receivedBubble();
    static std::shared_ptr<ui::Image> sentBubble();

    std::weak_ptr<RidoIMMessageCellDelegate> delegate;

protected:
    RidoIMBaseCell() = default;
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    virtual void subConfig(const RidoIMBaseData& data) = 0;

private:
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::ImageView> frameView_;
    std::shared_ptr<ui::ImageView> avatarView_;
    std::shared_ptr<ui::ImageView> bubbleView_;
    std::shared_ptr<ui::Button> resendButton_;
};

// A text with emoticons; item page links in it are touchable; a long press reports the text.
class RidoIMMessageCell final : public RidoIMBaseCell, public ZDRichTextViewDelegate {
public:
    static std::shared_ptr<RidoIMMessageCell> create(const std::string& reuseIdentifier = RidoIMMessageData::typeId());
    std::string className() const override { return "RidoIMMessageCell"; }

    // The rich text view's link callback: reports the URL and the point in the cell.
    bool handleLink(const ZDTextCheckingResult& link, ui::Point point) override;
    void handleLongPressGesture();

    const std::shared_ptr<ZDRichTextView>& textView() const { return textView_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& sendingFlag() const { return sendingFlag_; }
    const std::shared_ptr<ui::ImageView>& sendFailFlag() const { return sendFailFlag_; }
    const std::shared_ptr<ui::LongPressGestureRecognizer>& longPress() const { return longPress_; }

protected:
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    void subConfig(const RidoIMBaseData& data) override;

private:
    RidoIMMessageCell() = default;
    std::shared_ptr<ZDRichTextView> textView_;
    std::shared_ptr<ui::ActivityIndicatorView> sendingFlag_;
    std::shared_ptr<ui::ImageView> sendFailFlag_;
    std::shared_ptr<ui::LongPressGestureRecognizer> longPress_;
};

// A picture in the bubble, from the shared image cache (a placeholder until a URL is known);
// a tap on it is reported.
class RidoIMImageCell final : public RidoIMBaseCell {
public:
    static std::shared_ptr<RidoIMImageCell> create(const std::string& reuseIdentifier = RidoIMImageData::typeId());
    std::string className() const override { return "RidoIMImageCell"; }

    const std::shared_ptr<ui::ImageView>& imgView() const { return imgView_; }
    const std::shared_ptr<ui::Button>& imgPressBtn() const { return imgPressBtn_; }

protected:
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    void subConfig(const RidoIMBaseData& data) override;

private:
    RidoIMImageCell() = default;
    std::shared_ptr<ui::ImageView> imgView_;
    std::shared_ptr<ui::Button> imgPressBtn_;
};

// A sent place: the map picture with the place's name over its lower part.
class RidoIMLocationCell final : public RidoIMBaseCell {
public:
    static std::shared_ptr<RidoIMLocationCell> create(const std::string& reuseIdentifier = RidoIMLocationData::typeId());
    std::string className() const override { return "RidoIMLocationCell"; }

    const std::shared_ptr<ui::ImageView>& imgView() const { return imgView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }

protected:
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    void subConfig(const RidoIMBaseData& data) override;

private:
    RidoIMLocationCell() = default;
    std::shared_ptr<ui::ImageView> imgView_;
    std::shared_ptr<ui::Label> nameLabel_;
};

// A voice message: a bubble as wide as the length class, the length, a sound wave that
// animates while it plays, and the unplayed mark of a received one.
class RidoIMAudioCell final : public RidoIMBaseCell {
public:
    static std::shared_ptr<RidoIMAudioCell> create(const std::string& reuseIdentifier = RidoIMAudioData::typeId());
    std::string className() const override { return "RidoIMAudioCell"; }

    // The bubble's width before its 27 (sent) or 25 (received) points of tail and padding.
    static double bubbleBaseWidth(int duration);

    // The play button's action: switches playing and reports it to the delegate.
    void onClickPlay();
    // Playback ended: the animation stops and the cell no longer plays.
    void stopAudioPlayingAnimation();
    bool isPlaying() const { return isPlaying_; }

    const std::shared_ptr<ui::Label>& durationLabel() const { return durationLabel_; }
    const std::shared_ptr<ui::ImageView>& wavIconView() const { return wavIconView_; }
    const std::shared_ptr<ui::Button>& playBtn() const { return playBtn_; }
    const std::shared_ptr<ui::ImageView>& unplayFlagIcon() const { return unplayFlagIcon_; }

protected:
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    void subConfig(const RidoIMBaseData& data) override;

private:
    RidoIMAudioCell() = default;
    std::shared_ptr<ui::Label> durationLabel_;
    std::shared_ptr<ui::ImageView> wavIconView_;
    std::shared_ptr<ui::Button> playBtn_;
    std::shared_ptr<ui::ImageView> unplayFlagIcon_;
    bool isPlaying_ = false;
};
