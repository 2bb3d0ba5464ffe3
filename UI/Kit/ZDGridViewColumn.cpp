#include "UI/Kit/ZDGridViewColumn.h"

#include <algorithm>
#include <cmath>

#include "ui/TapGestureRecognizer.h"

std::shared_ptr<ZDGridViewColumn> ZDGridViewColumn::create(const std::string& reuseIdentifier) {
    std::shared_ptr<ZDGridViewColumn> cell(new ZDGridViewColumn);
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    return cell;
}

void ZDGridViewColumn::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    TableViewCell::initWithStyle(style, reuseIdentifier);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::clear());

    std::weak_ptr<ZDGridViewColumn> weak = std::static_pointer_cast<ZDGridViewColumn>(sharedFromThis());
    auto tap = ui::TapGestureRecognizer::create([weak](ui::GestureRecognizer& recognizer) {
        if (auto cell = weak.lock())
            cell->singleTap(recognizer);
    });
    tap->delegate = std::shared_ptr<ui::GestureRecognizerDelegate>(weak.lock(), this);
    contentView()->addGestureRecognizer(tap);
}

void ZDGridViewColumn::configWithData(const std::any& data, int index) {
    auto delegate = zdGridViewColumnDelegate;
    if (!delegate || index < 0)
        return;
    const int columns = delegate->numberOfColumns(*this);
    if (index >= columns)
        return;
    const ui::Rect area = bounds();
    const double w = (area.width() - leftMargins - rightMargins) / columns;
    const ui::Rect frame(area.x() + leftMargins + w * index, area.y() + headerHeight_, w, area.height());

    std::shared_ptr<ui::View> previous;
    if (static_cast<size_t>(index) < arCells_.size()) {
        previous = arCells_[index];
        previous->removeFromSuperview();
        arCells_.erase(arCells_.begin() + index);
    } else if (static_cast<size_t>(index) > arCells_.size()) {
        return;  // the earlier columns were never configured: no index to insert at
    }
    auto view = delegate->cellForColumns(*this, previous, data, frame);
    if (!view)
        return;
    contentView()->addSubview(view);
    arCells_.insert(arCells_.begin() + index, view);
}

void ZDGridViewColumn::setColumnSize(int n) {
    size_ = n;
    for (size_t i = std::max(n, 0); i < arCells_.size(); ++i)
        arCells_[i]->removeFromSuperview();
}

std::shared_ptr<ui::View> ZDGridViewColumn::getCellOfColumn(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= arCells_.size())
        return nullptr;
    return arCells_[index];
}

void ZDGridViewColumn::buildHeader(const std::any& data, int height) {
    headerHeight_ = height;
    if (!zdGridViewColumnDelegate)
        return;
    const ui::Rect area = bounds();
    headerView_ = zdGridViewColumnDelegate->headerForColumns(*this, data, {area.x(), area.y(), area.width(),
                                                                           static_cast<double>(height)});
    if (headerView_)
        contentView()->addSubview(headerView_);
}

void ZDGridViewColumn::singleTap(ui::GestureRecognizer& recognizer) {
    auto delegate = zdGridViewColumnDelegate;
    if (!delegate)
        return;
    const int columns = delegate->numberOfColumns(*this);
    if (columns <= 0)
        return;
    const double contentWidth = contentView()->bounds().width();
    const int cw = static_cast<int>((contentWidth - leftMargins - rightMargins) / columns);
    if (cw <= 0)
        return;
    // Columns start at the left margin, so the count starts there too.
    double x = recognizer.locationInView(contentView().get()).x - leftMargins;
    int column = -1;
    while (x > 0) {
        ++column;
        x -= cw;
    }
    if (column < 0 || column >= size_ || static_cast<size_t>(column) >= arCells_.size())
        return;
    delegate->cellDidSelect(*this, arCells_[column]);
}
