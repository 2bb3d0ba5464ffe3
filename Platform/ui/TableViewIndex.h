// The section index of a table: a column of short titles along the right edge. Touching or
// dragging over a title asks the table to show that title's section.
//
// Contract: main thread only; made and placed by its table (held weakly), which keeps it in
// view while the content scrolls. Titles sit in equal slots (at most kSlotHeight tall) centred
// vertically. Dragging over the index does not scroll the table: the index's own pan
// recognizer begins on the first move, before the table's.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {

class PanGestureRecognizer;
class TableView;

// An index title drawn as the platform's search symbol (a magnifying glass) instead of text.
inline constexpr char kTableViewIndexSearch[] = "{search}";

class TableViewIndex final : public View {
public:
    static constexpr double kSlotHeight = 16;

    static std::shared_ptr<TableViewIndex> create(const std::shared_ptr<TableView>& table);
    std::string className() const override { return "TableViewIndex"; }

    const std::vector<std::string>& titles() const { return titles_; }
    void setTitles(std::vector<std::string> titles);
    // The slot of title `index` in the index's bounds.
    Rect rectForTitle(int index) const;
    // The title under y (clamped to the first and last); none without titles.
    std::optional<int> titleIndexAtY(double y) const;

    void drawRect(GraphicsContext& context, const Rect& rect) override;
    std::optional<std::string> dumpText() const override;
    void touchesBegan(const TouchSet& touches, Event& event) override;
    void touchesEnded(const TouchSet& touches, Event& event) override;
    void touchesCancelled(const TouchSet& touches, Event& event) override;

private:
    TableViewIndex() = default;
    double slotHeight() const;
    void choose(double y);

    std::weak_ptr<TableView> table_;
    std::vector<std::string> titles_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::optional<int> current_;  // the title last chosen by the finger that is down
};

}  // namespace ui
