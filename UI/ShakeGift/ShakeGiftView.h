// The content of the shake screen: the prompts, the round badge with the animated cat's paw,
// and the searching and error faces that take the paw's place.
//
// Contract: main thread only; made with create(frame, redId); a non-zero red id gives the
// sender's prompts, 0 the receiver's.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}

class ShareShakeViewViewDelegate {
public:
    virtual ~ShareShakeViewViewDelegate() = default;
    virtual void requestGuysShake() = 0;
};

class ShakeGiftView : public ui::View {
public:
    static std::shared_ptr<ShakeGiftView> create(const ui::Rect& frame, int64_t redId);
    std::string className() const override { return "ShakeGiftView"; }

    // The two prompts of the mode.
    static std::pair<std::string, std::string> readyPrompts(int64_t redId);
    void requestShake();
    void showTipsString(const std::optional<std::string>& first, const std::optional<std::string>& second);
    void showErrorFace(bool show);
    void showWaiting(bool show);
    void initTipsShow();

    int64_t redId = 0;
    bool isShake = false;
    std::weak_ptr<ShareShakeViewViewDelegate> delegate;
    std::shared_ptr<ui::ImageView> shakeHandIcon, shakeCatHand, shakeErrorTips, shakeWaiting, shakeHandTips, giftImage;
    std::shared_ptr<ui::Label> textTipsfir, textTipsSec;
};
