// What the sift screens of an item list share: their texts, labels, hairlines, check-mark
// pictures, the "common_ok" confirm button and the screen measures they size tables by.
//
// Contract: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/AttributedString.h"
#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/TableView.h"

namespace ui {
class BarButtonItem;
class Image;
class Label;
class View;
class ViewController;
}  // namespace ui

namespace sift_look {

// The check pictures of the sub-screens' rows.
inline constexpr char kChecked[] = "darev_icon_shopcart_chooseD";
inline constexpr char kUnchecked[] = "darev_icon_shopcart_choose";
inline constexpr char kPressMask[] = "darev_pressmask";
inline constexpr uint32_t kLineColour = 0xCCCCCC;

// The localised text of a key.
std::string text(const char* key);
// A label with a clear background.
std::shared_ptr<ui::Label> label(const ui::Rect& frame, uint32_t colour, double fontSize,
                                 ui::TextAlignment alignment = ui::TextAlignment::Left);
// A hairline of a colour.
std::shared_ptr<ui::View> line(const ui::Rect& frame, uint32_t colour, double alpha = 1);
// A package picture by name (null when the package has none).
std::shared_ptr<ui::Image> picture(const std::string& name);
// The pressed background of a row: the press mask picture over the row's size.
std::shared_ptr<ui::View> pressedBackground(const ui::Size& size);
// The right bar button that confirms a sub-screen ("common_ok", no pictures); the action runs
// while `screen` lives.
void setConfirmButton(ui::ViewController& screen, const std::shared_ptr<void>& target, std::function<void()> action);
// The screen's height and the status bar's thickness (the smaller side of its frame).
double screenHeight();
double statusBarThickness();
// A plain table of the sift screens: no separators, a clear background, `owner` its data
// source and delegate. The caller places it.
template <class Owner>
std::shared_ptr<ui::TableView> plainTable(const ui::Rect& frame, const std::shared_ptr<Owner>& owner) {
    auto table = ui::TableView::create(frame, ui::TableViewStyle::Plain);
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setBackgroundColor(ui::Color::clear());
    table->setDataSource(owner);
    table->setDelegate(owner);
    return table;
}
// Every "from" in `text` replaced by "to".
std::string replaced(std::string text, const std::string& from, const std::string& to);

}  // namespace sift_look
