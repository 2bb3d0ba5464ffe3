// Table cells: the rows of a ui::TableView, with the standard text and image layouts, an
// accessory, selection and highlight backgrounds, and the editing controls.
//
// Contract:
// - Main thread only. Made by create() (or a subclass's factory that calls initWithStyle);
//   a cell starts 320 × 44. Subviews a cell shows go into contentView(); the cell itself holds
//   the background views, the accessory, the editing control, the delete-confirmation button
//   and the separator.
// - textLabel(), detailTextLabel() and imageView() are made on first use and laid out by
//   layoutSubviews for the style (detailTextLabel() is null in the Default style). An image view
//   without an image and an empty label take no room.
// - A cell belongs to at most one table at a time (held weakly); the table sets its
//   editing style, separator and selection state, and hears taps on the accessory button, the
//   editing control and the delete-confirmation button.
// - prepareForReuse() runs when the table hands the cell out again from its reuse pool, before
//   the data source configures it: it clears selection, highlight and the delete confirmation.
#pragma once

#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {

class Button;
class Control;
class ImageView;
class Label;
class TableView;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
enum class TableViewCellEditingStyle { None, Delete, Insert };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };

class TableViewCell : public View {
public:
    static std::shared_ptr<TableViewCell> create(TableViewCellStyle style = TableViewCellStyle::Default,
                                                 const std::string& reuseIdentifier = "");
    std::string className() const override { return "TableViewCell"; }

    // Set-up: frame 320 × 44 and the content view. Subclasses call it first from their factory.
    virtual void initWithStyle(TableViewCellStyle style, const std::string& reuseIdentifier);
    // A Default-style cell without reuse identifier, in `frame`.
    void initWithFrame(const Rect& frame) override;

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    const std::shared_ptr<View>& contentView() const { return contentView_; }
    const std::shared_ptr<Label>& textLabel();
    const std::shared_ptr<Label>& detailTextLabel();
    const std::shared_ptr<ImageView>& imageView();

    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    // A custom accessory; it replaces the one of accessoryType while set.
    const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> view);
    // The accessory shown now (the custom one or the built one); null when none is shown.
    std::shared_ptr<View> currentAccessoryView() const;

    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    // Shown behind the content while the cell is selected or highlighted; without one, the
    // selection style gives a coloured view.
    const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);
    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected) { setSelected(selected, false); }
    virtual void setSelected(bool selected, bool animated);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { setHighlighted(highlighted, false); }
    virtual void setHighlighted(bool highlighted, bool animated);
    bool isEditing() const { return editing_; }
    void setEditing(bool editing) { setEditing(editing, false); }
    virtual void setEditing(bool editing, bool animated);

    // The style the table gave the row for editing mode.
    TableViewCellEditingStyle editingStyle() const { return editingStyle_; }
    bool showingDeleteConfirmation() const { return deleteButton_ != nullptr; }
    // The editing control (in editing mode with a style) and the delete-confirmation button;
    // null while not shown.
    const std::shared_ptr<Control>& editingControl() const { return editingControl_; }
    const std::shared_ptr<Button>& deleteConfirmationButton() const { return deleteButton_; }

    virtual void prepareForReuse();

    void layoutSubviews() override;

protected:
    TableViewCell() = default;

private:
    friend class TableView;

    void updateSelectionDisplay(bool animated);
    void updateAccessory();
    void setEditingStyle(TableViewCellEditingStyle style);
    void showDeleteConfirmation(const std::string& title, bool animated);
    void hideDeleteConfirmation(bool animated);
    void setSeparator(TableViewCellSeparatorStyle style, const Color& color, const EdgeInsets& inset);
    void setTable(const std::shared_ptr<TableView>& table) { table_ = table; }
    std::shared_ptr<TableView> table() const { return table_.lock(); }
    // Hands the control's taps to the table as `action` (none once the cell or the table is gone).
    void forwardTapsToTable(Control& control, void (TableView::*action)(TableViewCell&));
    void layoutContent(Size size);

    TableViewCellStyle style_ = TableViewCellStyle::Default;
    std::string reuseIdentifier_;
    std::weak_ptr<TableView> table_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    std::shared_ptr<View> accessoryView_;
    std::shared_ptr<View> builtAccessory_;  // made for accessoryType
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    std::shared_ptr<View> shownSelectedBackground_;  // in the tree while selected or highlighted
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Blue;
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
    TableViewCellEditingStyle editingStyle_ = TableViewCellEditingStyle::None;
    std::shared_ptr<Control> editingControl_;
    std::shared_ptr<Button> deleteButton_;
    std::shared_ptr<View> separatorView_;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::None;
    EdgeInsets separatorInset_;
};

}  // namespace ui
