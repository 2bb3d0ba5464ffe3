// Batches of table updates and how they map the old rows onto the new ones (internal to
// ui::TableView).
//
// Contract: plain values. Deletions, reloads and move sources name old index paths and
// sections; insertions and move targets new ones. computeUpdateMap checks a batch against the
// old and new row counts the way the platform does and answers the mapping, or the reason the
// batch does not fit the data.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ui/IndexPath.h"
#include "ui/TableView.h"

namespace ui {

struct TableUpdateBatch {
    std::vector<std::pair<IndexPath, TableViewRowAnimation>> deletes, inserts, reloads;
    std::vector<std::pair<IndexPath, IndexPath>> moves;
    std::vector<std::pair<int, TableViewRowAnimation>> deletedSections, insertedSections, reloadedSections;
    std::vector<std::pair<int, int>> sectionMoves;

    bool empty() const {
        return deletes.empty() && inserts.empty() && reloads.empty() && moves.empty() && deletedSections.empty() &&
               insertedSections.empty() && reloadedSections.empty() && sectionMoves.empty();
    }
};

struct TableUpdateMap {
    std::vector<int> newSectionOfOld;  // -1: gone
    std::vector<std::vector<std::optional<IndexPath>>> newOfOld;  // per old section and row
    std::vector<std::vector<std::optional<IndexPath>>> oldOfNew;  // per new section and row
    std::map<IndexPath, TableViewRowAnimation> deleted;   // old rows that go (or are reloaded)
    std::map<IndexPath, TableViewRowAnimation> inserted;  // new rows that come (or are reloaded)
    std::map<IndexPath, TableViewRowAnimation> reloaded;  // old rows kept in place with a new cell

    std::optional<IndexPath> newPathOf(const IndexPath& old) const;
    std::optional<IndexPath> oldPathOf(const IndexPath& now) const;
};

// `oldRows` and `newRows`: the row counts of each section before and after.
std::variant<TableUpdateMap, std::string> computeUpdateMap(const TableUpdateBatch& batch,
                                                           const std::vector<int>& oldRows,
                                                           const std::vector<int>& newRows);

}  // namespace ui
