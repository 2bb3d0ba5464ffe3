// The emoticon board under the chat input bar: pages of 20 emoticons (three rows of 7, 7 and
// 6, the seventh place of the third row being the delete key) drawn once into one strip
// picture off the main thread, page dots, and a send button. A tap is mapped to an emoticon by
// its position.
//
// Contract: main thread; the strip is drawn on a global queue and handed back to the main
// loop. The delegate is not retained. Until the strip is drawn the board shows 5 empty pages.
// A tap on no emoticon (an empty place of the last page, beside or below the grid) does nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Kit/ZDPageControl.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

namespace ui {
class Button;
class Image;
class ImageView;
}  // namespace ui

class RidoIMEmoticonView;

class RidoIMEmoticonViewDelegate {
public:
    virtual ~RidoIMEmoticonViewDelegate() = default;
    virtual void onSelectEmoticon(const std::string& code) = 0;
    virtual void onDeleteEmoticon() = 0;
    // The send button; answers false when not implemented.
    virtual bool emoticonSelectionDone(RidoIMEmoticonView& /*board*/) { return false; }
};

class RidoIMEmoticonView final : public ui::View, public ui::ScrollViewDelegate {
public:
    static constexpr int kPerPage = 20;
    static constexpr double kPageWidth = 320;

    static std::shared_ptr<RidoIMEmoticonView> create(const ui::Rect& frame);
    std::string className() const override { return "RidoIMEmoticonView"; }

    bool showSendBtn() const { return showSendBtn_; }
    void setShowSendBtn(bool show);
    // Makes the strip take taps; the bar calls it the first time the board shows.
    void prepareForUse();
    // Draws the strip for the emoticon table's codes off the main thread and shows it.
    void loadEmoticons(ui::Size size);
    // The strip for the given codes (the table's when empty is not asked for): `size` is the
    // whole strip, pages × 320 wide.
    std::shared_ptr<ui::Image> renderEmoticonsToCache(ui::Size size) const;
    // A tap at a point of the strip.
    void onTapEmoticons(ui::Point point);
    void onClickSend();
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // What a tap at a point of the strip of `count` emoticons means: the delete key of its
    // page, or the index of an emoticon; nothing for a place that holds neither.
    struct TapTarget {
        bool isDelete = false;
        int index = 0;
        bool operator==(const TapTarget&) const = default;
    };
    static std::optional<TapTarget> tapTarget(ui::Point point, size_t count);
    // The page count of `count` emoticons.
    static int pagesForCount(int count) { return count / kPerPage + 1; }

    const std::shared_ptr<ZDPageControl>& pageControl() const { return pageControl_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::ImageView>& emoticonsView() const { return emoticonsView_; }
    const std::shared_ptr<ui::Button>& sendBtn() const { return sendBtn_; }
    int emoticonCount() const { return static_cast<int>(codes_.size()); }

    std::weak_ptr<RidoIMEmoticonViewDelegate> delegate;

private:
    RidoIMEmoticonView() = default;
    void build();

    std::shared_ptr<ZDPageControl> pageControl_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::ImageView> emoticonsView_;
    std::shared_ptr<ui::Button> sendBtn_;
    bool showSendBtn_ = false;
    bool prepared_ = false;
    std::vector<std::string> codes_;
};
