// The header and footer views a table makes from section titles: a label on a plain band
// (plain tables) or a gray caption above / below the section (grouped tables).
//
// Contract: main thread only; made by the table for sections whose delegate gives no view of
// its own. The label follows the view's width in layoutSubviews.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/View.h"

namespace ui {

class Label;

class TableViewHeaderFooterView : public View {
public:
    static std::shared_ptr<TableViewHeaderFooterView> create(const std::string& title, bool grouped, bool footer);
    std::string className() const override { return "TableViewHeaderFooterView"; }

    const std::shared_ptr<Label>& textLabel() const { return textLabel_; }
    bool isFooter() const { return footer_; }

    void layoutSubviews() override;

protected:
    TableViewHeaderFooterView() = default;

private:
    std::shared_ptr<Label> textLabel_;
    bool grouped_ = false;
    bool footer_ = false;
};

}  // namespace ui
