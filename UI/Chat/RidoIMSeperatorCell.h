// The separator row of the chat list: a centred grey label (a time or a notice) in a 22-point
// row, styled like a row's time label.
//
// Contract: main thread.
#pragma once

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Label;
}

class RidoIMSeperatorCell final : public ui::TableViewCell {
public:
    static std::shared_ptr<RidoIMSeperatorCell> create(const std::string& reuseIdentifier = "SeperatorCellId");
    std::string className() const override { return "RidoIMSeperatorCell"; }

    void configCell(const std::string& text);
    const std::shared_ptr<ui::Label>& customLabel() const { return customLabel_; }

private:
    RidoIMSeperatorCell() = default;
    std::shared_ptr<ui::Label> customLabel_;
};
