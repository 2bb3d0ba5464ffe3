// The share board of the item detail screen: a panel of share targets laid out in a grid
// (three to the first row, then one to a row), each an image button with a caption under it,
// and a wide cancel button at its bottom. The board lays out only what its owner gives it:
// the targets' images, captions and actions, and the cancel button's action.
//
// Contract: main thread only. A cell's target is held weakly: a touch on the cell of a target
// that has gone does nothing. The owner shows and hides the board by moving its frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UI/Kit/ZDViewController.h"

namespace ui {
class Button;
class Image;
class Label;
class Toolbar;
}  // namespace ui

// One share target.
class DetailShareCellData final {
public:
    std::string title;
    std::shared_ptr<ui::Image> norImg;
    std::shared_ptr<ui::Image> highlightImg;
    // Called on the target after a release inside the cell's button.
    std::function<void()> actionSel;
    std::weak_ptr<void> target;
};

class DetailShareCellView : public ZDView {
public:
    static constexpr double kWidth = 80;
    static constexpr double kHeight = 105;
    static constexpr double kButtonHeight = 81;

    // initWithFrame:cellData:
    static std::shared_ptr<DetailShareCellView> create(const ui::Rect& frame, const DetailShareCellData& cellData);
    std::string className() const override { return "DetailShareCellView"; }

    std::shared_ptr<ui::Button> btn;
    std::shared_ptr<ui::Label> lbl;

protected:
    DetailShareCellView() = default;
};

class DetailShareBoardView : public ZDView {
public:
    // initWithFrame:cells:
    static std::shared_ptr<DetailShareBoardView> create(const ui::Rect& frame,
                                                        std::vector<DetailShareCellData> cells);
    std::string className() const override { return "DetailShareBoardView"; }

    // Adds one cell view per target: the first three in one row at x 20, 120 and 220, every
    // further one alone at the left of its own row.
    void drawCells();

    const std::vector<DetailShareCellData>& cells() const { return cells_; }
    // The owner attaches the cancel action.
    std::shared_ptr<ui::Button> cancelBtn;
    // The translucent backdrop (system 7 and later); null before.
    std::shared_ptr<ui::Toolbar> toolbar;

protected:
    DetailShareBoardView() = default;

private:
    std::vector<DetailShareCellData> cells_;
};
