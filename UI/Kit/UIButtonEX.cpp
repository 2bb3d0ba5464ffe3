#include "UI/Kit/UIButtonEX.h"

#include <iterator>
#include <map>
#include <memory>

namespace {

// Insets kept beside buttons. An entry holds the button weakly: a new button at the address of
// a gone one finds no stale entry, and gone buttons' entries are dropped on the next store.
struct HitInsetsEntry {
    std::weak_ptr<const ui::Responder> owner;
    ui::EdgeInsets insets;
};

std::map<const ui::Button*, HitInsetsEntry>& hitInsetsTable() {
    static std::map<const ui::Button*, HitInsetsEntry> table;
    return table;
}

void dropGoneButtons(std::map<const ui::Button*, HitInsetsEntry>& table) {
    for (auto it = table.begin(); it != table.end();)
        it = it->second.owner.expired() ? table.erase(it) : std::next(it);
}

}  // namespace

namespace UIButtonEX {

void setHitEdgeInsets(ui::Button& button, const ui::EdgeInsets& insets) {
    // From the first insets on, every button of the process is hit-tested here; buttons
    // without insets get the view's own answer, as before.
    ui::Button::setPointInsideHook(&pointInside);
    auto& table = hitInsetsTable();
    dropGoneButtons(table);
    std::weak_ptr<const ui::Responder> owner = button.weak_from_this();
    if (owner.expired())
        return;
    table[&button] = {std::move(owner), insets};
}

ui::EdgeInsets hitEdgeInsets(const ui::Button& button) {
    const auto& table = hitInsetsTable();
    auto found = table.find(&button);
    if (found == table.end() || found->second.owner.lock().get() != &button)
        return {};
    return found->second.insets;
}

bool pointInside(ui::Button& button, ui::Point point, ui::Event* event) {
    const ui::EdgeInsets insets = hitEdgeInsets(button);
    if (insets == ui::EdgeInsets{} || !button.isEnabled() || button.isHidden())
        return button.View::pointInside(point, event);
    const ui::Rect b = button.bounds();
    const ui::Rect area{b.origin.x + insets.left, b.origin.y + insets.top, b.size.width - insets.left - insets.right,
                        b.size.height - insets.top - insets.bottom};
    return area.contains(point);
}

}  // namespace UIButtonEX
