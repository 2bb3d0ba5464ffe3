// Page dots drawn by the view itself: white dots (style 0) or pictures (style 1), with an
// optional translucent backdrop. Display only: touches change no page.
//
// Contract: main thread only. setNumberOfPages, setCurrentPage and setStyle redraw; the other
// properties are plain and take effect at the next redraw. The pictures are held strongly.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/Color.h"
#include "ui/Control.h"
#include "ui/Image.h"

class ZDPageControl : public ui::Control {
public:
    static std::shared_ptr<ZDPageControl> create(const ui::Rect& frame = {});
    std::string className() const override { return "ZDPageControl"; }

    bool hidesForSinglePage = false;
    std::optional<ui::Color> maskColor;  // the backdrop colour; none by default
    double maskAlpha = 0;
    std::shared_ptr<ui::Image> normalImage;    // style 1: the other pages
    std::shared_ptr<ui::Image> selectedImage;  // style 1: the current page
    double pageWidth = 4;
    double pageHeight = 4;
    double pageSpacing = 10;

    int numberOfPages() const { return numberOfPages_; }
    void setNumberOfPages(int pages);
    int currentPage() const { return currentPage_; }
    void setCurrentPage(int page);
    // 0: white dots, 1: pictures; any other value draws no dots.
    int style() const { return style_; }
    void setStyle(int style);

    // The room the dots of `pages` pages take.
    ui::Size sizeForNumberOfPages(int pages) const;
    // The larger, per axis, of the dots' size and the bounds size.
    ui::Size sizeThatFits(ui::Size size) const override;
    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
    // "<current + 1>/<pages>".
    std::optional<std::string> dumpText() const override;
    void initWithFrame(const ui::Rect& frame) override;

protected:
    ZDPageControl() = default;

private:
    int numberOfPages_ = 0;
    int currentPage_ = 0;
    int style_ = 0;
};
