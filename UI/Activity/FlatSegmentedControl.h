// A segmented control drawn flat in one main colour: an outline with rounded corners, clear
// unselected segments, solid selected segments and no dividers. It takes this look only when
// it comes out of an interface file (awakeFromNib); made in code it keeps the plain control's.
//
// Contract: main thread only. Interface files are laid out in code here: a screen that places
// the control in its layout makes it with fromInterfaceFile, which wakes it as the file would.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/SegmentedControl.h"

class FlatSegmentedControl : public ui::SegmentedControl {
public:
    static constexpr double kCornerRadius = 5;

    static std::shared_ptr<FlatSegmentedControl> create(const ui::Rect& frame = {});
    static std::shared_ptr<FlatSegmentedControl> withItems(const std::vector<ui::SegmentItem>& items);
    // Made as an interface file makes it: placed at `frame` with the items, then woken.
    static std::shared_ptr<FlatSegmentedControl> fromInterfaceFile(const ui::Rect& frame,
                                                                   const std::vector<ui::SegmentItem>& items);
    std::string className() const override { return "FlatSegmentedControl"; }

    // The wake-up from an interface file: styles the control.
    void awakeFromNib();
    void setUpStyle();
    void apperance();

    ui::Color mainColor = ui::Color::rgba(0.69, 0.09, 0, 1);
    ui::Font font = ui::Font::named("HelveticaNeue", 14);

    // A transparent image of `size` at the screen's scale, a rectangle with corners of
    // `roundSize` (the whole image when 0) filled with the colour.
    static std::shared_ptr<ui::Image> imageWithColor(const ui::Color& color, ui::Size size, double roundSize);
    // A 1 by 1 image of the colour.
    static std::shared_ptr<ui::Image> imageWithColor(const ui::Color& color);

protected:
    FlatSegmentedControl() = default;
};
