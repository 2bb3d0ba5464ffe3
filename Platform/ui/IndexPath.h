// Index paths: a row within a section of a table.
//
// Contract: plain values, any thread. Paths order by section, then row. A missing path (the
// platform's nil) is std::optional<IndexPath>.
#pragma once

#include <compare>
#include <cstdio>
#include <string>

namespace ui {

struct IndexPath {
    int section = 0;
    int row = 0;

    static IndexPath indexPathForRow(int row, int section) { return {section, row}; }

    auto operator<=>(const IndexPath&) const = default;
    bool operator==(const IndexPath&) const = default;

    // "[section, row]", for logs and test messages.
    std::string describe() const {
        char text[32];
        std::snprintf(text, sizeof text, "[%d, %d]", section, row);
        return text;
    }
};

}  // namespace ui
