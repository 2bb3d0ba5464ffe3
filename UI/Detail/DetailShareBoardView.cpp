#include "UI/Detail/DetailShareBoardView.h"

#include "Assist/UIDeviceEX.h"
#include "Assist/ZDImage.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/NavigationBar.h"
#include "ui/Toolbar.h"

std::shared_ptr<DetailShareCellView> DetailShareCellView::create(const ui::Rect& frame,
                                                                 const DetailShareCellData& cellData) {
    auto cell = std::shared_ptr<DetailShareCellView>(new DetailShareCellView());
    cell->initWithFrame(frame);
    cell->btn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    cell->btn->setFrame({0, 0, kWidth, kButtonHeight});
    cell->btn->setImage(cellData.norImg, ui::ControlStateNormal);
    cell->btn->setImage(cellData.highlightImg, ui::ControlStateHighlighted);
    if (cellData.actionSel) {
        std::weak_ptr<void> target = cellData.target;
        auto action = cellData.actionSel;
        // The action runs only while its target lives; the button keeps no hold on it.
        cell->btn->addTarget(
            nullptr,
            [target, action](ui::Control&, unsigned) {
                if (auto alive = target.lock())
                    action();
            },
            ui::ControlEventTouchUpInside);
    }
    cell->addSubview(cell->btn);

    const ui::Rect button = cell->btn->frame();
    cell->lbl = ui::Label::create({0, button.maxY() + 7, kWidth, 17});
    cell->lbl->setBackgroundColor(ui::Color::clear());
    cell->lbl->setText(cellData.title);
    cell->lbl->setFont(ui::Font::boldSystemFont(14));
    cell->lbl->setTextColor(ui::Color::hex(0xFFFFFF));
    cell->lbl->sizeToFit();
    cell->lbl->setCenter({button.midX(), cell->lbl->center().y});
    cell->addSubview(cell->lbl);
    return cell;
}

std::shared_ptr<DetailShareBoardView> DetailShareBoardView::create(const ui::Rect& frame,
                                                                   std::vector<DetailShareCellData> cells) {
    auto board = std::shared_ptr<DetailShareBoardView>(new DetailShareBoardView());
    board->initWithFrame(frame);
    board->cells_ = std::move(cells);
    if (DeviceSystemMajorVersion() < 7) {
        board->setBackgroundColor(ui::Color::black().withAlpha(0.7));
    } else {
        if (!board->toolbar) {
            board->toolbar = ui::Toolbar::create(board->bounds());
            board->toolbar->setBarStyle(ui::BarStyle::Black);
        }
        board->layer()->insertSublayerAtIndex(board->toolbar->layer(), 0);
    }
    board->cancelBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    board->cancelBtn->setBackgroundImage(ZDImage::imageNamed("share_board_cancel_normal"), ui::ControlStateNormal);
    board->cancelBtn->setBackgroundImage(ZDImage::imageNamed("share_board_cancel_down"), ui::ControlStateHighlighted);
    board->cancelBtn->setFrame({20, frame.height() - 20 - 45, 280, 45});
    board->addSubview(board->cancelBtn);
    board->drawCells();
    return board;
}

void DetailShareBoardView::drawCells() {
    double x = 20;
    double y = 30;
    for (size_t i = 0; i < cells_.size(); ++i) {
        auto cell = DetailShareCellView::create(
            {x, y, DetailShareCellView::kWidth, DetailShareCellView::kHeight}, cells_[i]);
        addSubview(cell);
        if (i < 2) {
            x += DetailShareCellView::kWidth + 20;
        } else {
            y += DetailShareCellView::kHeight + 25;
            x = 20;
        }
    }
}
