// A one-line choice field that opens a list of text choices beneath itself. A touch-down on
// the field opens the list (and a second one closes it); choosing a row puts its text into
// the field and closes the list; a tap anywhere else closes it through a half-transparent
// catcher (ZDFloatLayer) laid over the list's superview. The choice is read back from the
// field: nobody is told of it. Opening and closing are immediate.
//
// Contract: main thread only. Made with create(). The list is the data source and delegate of
// its own table (held weakly by it) and the float layer's delegate; it owns the float layer.
// The field, table and float layer are built once from the start values: later changes of
// borderStyle, listBgColor or lineWidth do not reach them (lineColor is read at each drawing).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Kit/ZDButton.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/View.h"

class ZDDropDownList : public ui::View,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate,
                       public ZDFloatLayerDelegate {
public:
    static constexpr const char* kCellIdentifier = "listviewid";

    static std::shared_ptr<ZDDropDownList> create(const ui::Rect& frame);
    std::string className() const override { return "ZDDropDownList"; }

    // A caption the owner may keep; the list does not show it.
    std::optional<std::string> title;
    std::shared_ptr<ui::TextField> textField;
    // Read when the table next loads its rows.
    std::vector<std::string> list{"1", "2", "3", "4"};
    std::shared_ptr<ui::TableView> listView;
    ui::Rect oldFrame;  // closed: the frame the list was made with
    ui::Rect newFrame;  // open: the same with five times the height
    ui::Color lineColor = ui::Color::lightGray();
    ui::Color listBgColor = ui::Color::whiteColor();
    double lineWidth = 1;
    ui::TextBorderStyle borderStyle = ui::TextBorderStyle::RoundedRect;
    std::shared_ptr<ZDFloatLayer> _floatLayer;

    bool showList() const { return showList_; }
    void setShowList(bool show);

    // Touch-down on the field (and the catcher's tap): opens a closed list, closes an open one.
    void dropdown();
    // Any other touch on the field: the field gives up the keyboard, so it never stays editing.
    void dropup();
    void drawView();

    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
    void initWithFrame(const ui::Rect& frame) override;

    int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void onSingleTap(ZDFloatLayer& layer) override;

protected:
    ZDDropDownList() = default;

private:
    bool showList_ = false;
};
