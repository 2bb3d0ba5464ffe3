// Picker views: one or more spinning wheels (components) of rows; the row under the centre
// line of each wheel is its selected row.
//
// Contract:
// - Main thread only. The data source and delegate are held weakly. Counts are read from
//   the data source when the picker first lays out and on reloadAllComponents/reloadComponent;
//   titles and row views are asked for lazily, for the rows that come into view. A row view
//   from pickerViewViewForRow is offered back as `reusingView` once it leaves the view.
// - Each wheel is a view of the picker (componentView()) that takes touches: a drag turns it,
//   a flick carries on by its speed, and a tap on a row turns it to that row; when it comes
//   to rest (0.3 s of easing on the run loop's clock) on a row other than the one selected
//   before, the delegate hears pickerViewDidSelectRow. selectRow in code never tells it.
// - Without delegate sizes, rows are 32 points high and the components share the width
//   (4 points apart). A picker works wherever it is added (an action sheet, a panel).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {

class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView&) = 0;
    virtual int pickerViewNumberOfRowsInComponent(PickerView&, int component) = 0;
};

// Every method is optional. A row shows the delegate's view when it gives one (nullptr:
// not implemented), else its title.
class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual std::optional<std::string> pickerViewTitleForRow(PickerView&, int /*row*/, int /*component*/) {
        return std::nullopt;
    }
    virtual std::shared_ptr<View> pickerViewViewForRow(PickerView&, int /*row*/, int /*component*/,
                                                       const std::shared_ptr<View>& /*reusingView*/) {
        return nullptr;
    }
    virtual std::optional<double> pickerViewRowHeightForComponent(PickerView&, int /*component*/) {
        return std::nullopt;
    }
    virtual std::optional<double> pickerViewWidthForComponent(PickerView&, int /*component*/) {
        return std::nullopt;
    }
    virtual void pickerViewDidSelectRow(PickerView&, int /*row*/, int /*component*/) {}
};

class PickerView : public View {
public:
    static constexpr double kDefaultRowHeight = 32;

    static std::shared_ptr<PickerView> create(const Rect& frame = {});
    std::string className() const override { return "PickerView"; }

    std::shared_ptr<PickerViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<PickerViewDataSource>& dataSource);
    std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<PickerViewDelegate>& delegate);

    int numberOfComponents();
    int numberOfRowsInComponent(int component);
    Size rowSizeForComponent(int component);
    // The view showing a row, when the row is in view; null otherwise.
    std::shared_ptr<View> viewForRow(int row, int component);
    // The wheel of a component (null when there is none).
    std::shared_ptr<View> componentView(int component);

    void reloadAllComponents();
    void reloadComponent(int component);
    // Turns the wheel to the row (clamped to the rows there are); the delegate is not told.
    void selectRow(int row, int component, bool animated);
    // -1 when the component has no rows (or does not exist).
    int selectedRowInComponent(int component);

    bool showsSelectionIndicator() const { return showsSelectionIndicator_; }
    void setShowsSelectionIndicator(bool shows);

    void layoutSubviews() override;
    void initWithFrame(const Rect& frame) override;

protected:
    PickerView() = default;

private:
    class Wheel;
    friend class Wheel;
    // Reads the component count and makes or drops wheels (once, then on reload).
    void loadComponentsIfNeeded();
    void placeWheels();
    Wheel* wheel(int component);

    std::weak_ptr<PickerViewDataSource> dataSource_;
    std::weak_ptr<PickerViewDelegate> delegate_;
    std::vector<std::shared_ptr<Wheel>> wheels_;
    std::shared_ptr<View> selectionIndicator_;
    bool loaded_ = false;
    bool showsSelectionIndicator_ = false;
};

}  // namespace ui
