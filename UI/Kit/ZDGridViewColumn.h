// A table cell showing one row of N equal columns, each a view made by the delegate, with
// optional left and right margins and a header strip. A tap selects the column under it.
//
// Contract: main thread only. The delegate is held strongly (the one kit delegate that is).
// Column views are kept across reuse, index = column, and handed back to the delegate on the
// next configuration of that column. The first configuration must go in increasing column
// order so that each insertion index exists; a column further out is ignored.
#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "ui/GestureRecognizer.h"
#include "ui/TableViewCell.h"

class ZDGridViewColumn;

class ZDGridViewColumnDelegate {
public:
    virtual ~ZDGridViewColumnDelegate() = default;
    virtual int numberOfColumns(ZDGridViewColumn& cell) = 0;
    // `previous` is the column's earlier view (taken out of the cell) or null.
    virtual std::shared_ptr<ui::View> cellForColumns(ZDGridViewColumn& cell, std::shared_ptr<ui::View> previous,
                                                     const std::any& data, const ui::Rect& frame) = 0;
    virtual void cellDidSelect(ZDGridViewColumn& cell, const std::shared_ptr<ui::View>& column) = 0;
    // Optional: null when not implemented.
    virtual std::shared_ptr<ui::View> headerForColumns(ZDGridViewColumn&, const std::any& /*data*/,
                                                       const ui::Rect& /*frame*/) {
        return nullptr;
    }
};

class ZDGridViewColumn : public ui::TableViewCell, public ui::GestureRecognizerDelegate {
public:
    static std::shared_ptr<ZDGridViewColumn> create(const std::string& reuseIdentifier = "");
    std::string className() const override { return "ZDGridViewColumn"; }

    int headerHeight() const { return headerHeight_; }
    const std::shared_ptr<ui::View>& headerView() const { return headerView_; }
    const std::vector<std::shared_ptr<ui::View>>& arCells() const { return arCells_; }
    std::shared_ptr<ZDGridViewColumnDelegate> zdGridViewColumnDelegate;
    int leftMargins = 0;   // may be negative
    int rightMargins = 0;  // may be negative
    int size() const { return size_; }

    // Places column `index`: frame (x + left + w × index, y + header, w, height) of the
    // bounds, w = (width − left − right) / columns.
    void configWithData(const std::any& data, int index);
    // Columns `n` and above leave the cell (but stay in the list for the next configuration).
    void setColumnSize(int n);
    // The view of column `index`; null when out of the list.
    std::shared_ptr<ui::View> getCellOfColumn(int index) const;
    // Sets headerHeight and adds the delegate's header view (an earlier one stays).
    void buildHeader(const std::any& data, int height);
    // Selects the column under the recognizer's touch.
    void singleTap(ui::GestureRecognizer& recognizer);

    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

    // GestureRecognizerDelegate: the tap runs alongside the table's own recognizers.
    std::optional<bool> gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
        ui::GestureRecognizer&, ui::GestureRecognizer&) override {
        return true;
    }

protected:
    ZDGridViewColumn() = default;

private:
    int headerHeight_ = 0;
    std::shared_ptr<ui::View> headerView_;
    std::vector<std::shared_ptr<ui::View>> arCells_;
    int size_ = 0;
};
