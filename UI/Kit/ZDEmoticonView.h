// The frame of a paged emoticon keyboard: a grey gradient backdrop, a horizontally paging
// scroll view above a 40-point strip of page dots, and a delegate that gives the number of
// emoticons and the grid of a page (rows per page, columns per row). From these the view
// works out the number of pages, the size of one key and the range of visible columns, and
// moves the keys that scrolled out of that range into a pool for reuse. Columns are counted
// across pages: emoticon k stands on page k / (R × C), in column (k mod (R × C)) mod C + C × page.
//
// Contract: main thread only. Made with create(). The delegate is held weakly. Making, placing
// and filling keys is the owner's: it takes free cells from canBeUseCells (or makes them),
// enters them in usingCells under their emoticon index and adds them to scrollView; a pooled
// cell leaves usingCells, so it is pooled once. The page count is the number of pages the
// emoticons fill, at least one.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/PageControl.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

namespace ui {
class GradientLayer;
class Image;
class TextLayer;
}  // namespace ui

// One key: a 32 × 32 picture above a centred caption.
class ZDEmoticonViewCell : public ui::View {
public:
    static std::shared_ptr<ZDEmoticonViewCell> create(const ui::Rect& frame);
    std::string className() const override { return "ZDEmoticonViewCell"; }

    const std::shared_ptr<ui::Layer>& imageLayer() const { return imageLayer_; }
    const std::shared_ptr<ui::TextLayer>& textLayer() const { return textLayer_; }
    bool inUse = false;
    // The emoticon index the cell shows.
    int index = 0;

    // setImage:andText:
    void setImage(std::shared_ptr<ui::Image> image, const std::string& text);
    void initWithFrame(const ui::Rect& frame) override;

protected:
    ZDEmoticonViewCell() = default;

private:
    std::shared_ptr<ui::Layer> imageLayer_;
    std::shared_ptr<ui::TextLayer> textLayer_;
};

class ZDEmoticonViewDelegate {
public:
    virtual ~ZDEmoticonViewDelegate() = default;
    virtual int numberOfEmoticons() = 0;
    virtual int numberofRowsPerPage() = 0;
    virtual int numberOfColumnsPerRow() = 0;
};

class ZDEmoticonView : public ui::View, public ui::ScrollViewDelegate {
public:
    static constexpr double kPageDotsHeight = 40;

    static std::shared_ptr<ZDEmoticonView> create(const ui::Rect& frame);
    ~ZDEmoticonView() override;
    std::string className() const override { return "ZDEmoticonView"; }

    std::weak_ptr<ZDEmoticonViewDelegate> delegate;

    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::PageControl>& pageView() const { return pageView_; }
    const std::shared_ptr<ui::GradientLayer>& gradientLayer() const { return gradient_; }
    double cellWidth = 0;
    double cellHeight = 0;
    int startVisibleColumn = 0;
    int endVisibleColumn = 0;
    // Emoticon index to the cell showing it.
    std::map<int, std::shared_ptr<ZDEmoticonViewCell>> usingCells;
    // Cells free for reuse.
    std::vector<std::shared_ptr<ZDEmoticonViewCell>> canBeUseCells;

    // Reads the counts from the delegate and sets the pages, the content size and the key
    // size, then refreshes. Nothing without a delegate.
    void reloadData();
    void refreshMainScrollView();
    void calculateVisibleScope();
    // Pools the cells of usingCells whose column lies outside the visible range.
    void gatherCanBeUseCells();
    // The global column of emoticon `index` in the grid of the last reload.
    int columnOfEmoticon(int index) const;

    // The page dots follow the scrolling.
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void initWithFrame(const ui::Rect& frame) override;

protected:
    ZDEmoticonView() = default;

private:
    std::shared_ptr<ui::GradientLayer> gradient_;
    std::shared_ptr<ui::PageControl> pageView_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    int rowsPerPage_ = 0;
    int columnsPerRow_ = 0;
};
