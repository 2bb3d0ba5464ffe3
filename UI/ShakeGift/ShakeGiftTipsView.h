// The card laid over a finished red-packet split: a dimmed cover, the card with one of five
// results, a close button, and at the bottom a button to leave the campaign and, for a win,
// one to share it. It shows what it is told and reports its two bottom buttons.
//
// Result types: 0 the sender won (with the group), 1 a companion won but not the sender, 2
// nobody won, 3 the receiver won, 4 the receiver did not win; any other writes no card.
//
// Contract: main thread only; made with create(frame); the delegate is held weakly.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/Json.h"
#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
}

class ShakeGiftTipsViewDelegate {
public:
    virtual ~ShakeGiftTipsViewDelegate() = default;
    virtual void pressReturnButton() = 0;
    virtual void shareButton() = 0;
};

class ShakeGiftTipsView : public ui::View {
public:
    static std::shared_ptr<ShakeGiftTipsView> create(const ui::Rect& frame);
    std::string className() const override { return "ShakeGiftTipsView"; }

    void setTipsTypeAndText(int type, const base::Json& textArray, const std::optional<std::string>& redValue);
    void returnPress();
    void returnGamePress();
    void sharePress();

    std::shared_ptr<ui::ImageView> tipsBoard;
    std::shared_ptr<ui::Button> maskButton, returnButton, shareButtonView;
    std::weak_ptr<ShakeGiftTipsViewDelegate> delegate;

private:
    void initMainView();
    void addLine(double y, double height, double fontSize, const std::string& text);
    void initBottomButton(bool share);
};
