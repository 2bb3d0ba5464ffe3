// Page controls: a row of dots, one per page, with the current page's dot lit.
//
// Contract: main thread only. currentPage stays within [0, numberOfPages - 1] (0 without
// pages). A tap on the left half of the control goes back one page, on the right half forward
// one; when the page changed it sends ValueChanged. With defersCurrentPageDisplay the lit dot
// stays where it was after a tap until updateCurrentPageDisplay(); setting currentPage
// always moves it. With hidesForSinglePage, a control of one page (or none) draws nothing and
// takes no touches.
#pragma once

#include <memory>

#include "ui/Control.h"

namespace ui {

class PageControl : public Control {
public:
    static constexpr double kDotDiameter = 7;
    static constexpr double kDotSpacing = 9;
    static constexpr double kHeight = 37;

    static std::shared_ptr<PageControl> create(const Rect& frame = {});
    std::string className() const override { return "PageControl"; }

    int numberOfPages() const { return numberOfPages_; }
    void setNumberOfPages(int pages);
    int currentPage() const { return currentPage_; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides);
    bool defersCurrentPageDisplay = false;
    // Lights the dot of currentPage.
    void updateCurrentPageDisplay();
    // The page whose dot is lit.
    int displayedPage() const { return displayedPage_; }

    const Color& pageIndicatorTintColor() const { return pageIndicatorTintColor_; }
    void setPageIndicatorTintColor(const Color& color);
    const Color& currentPageIndicatorTintColor() const { return currentPageIndicatorTintColor_; }
    void setCurrentPageIndicatorTintColor(const Color& color);

    // The size the dots of `pages` pages need (37 points high).
    Size sizeForNumberOfPages(int pages) const;
    // Whether the control shows nothing because of hidesForSinglePage.
    bool isHiddenForSinglePage() const { return hidesForSinglePage_ && numberOfPages_ <= 1; }

    Size sizeThatFits(Size size) const override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    std::shared_ptr<View> hitTest(Point point, Event* event) override;
    // "<current + 1>/<pages>".
    std::optional<std::string> dumpText() const override;
    void initWithFrame(const Rect& frame) override;

    void endTrackingWithTouch(Touch* touch, Event* event) override;

protected:
    PageControl() = default;

private:
    int numberOfPages_ = 0;
    int currentPage_ = 0;
    int displayedPage_ = 0;
    bool hidesForSinglePage_ = false;
    Color pageIndicatorTintColor_ = Color::white(1, 0.3);
    Color currentPageIndicatorTintColor_ = Color::whiteColor();
};

}  // namespace ui
