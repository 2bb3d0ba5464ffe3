// Tables: batched insertions, deletions, moves and reloads of rows and sections, checked against
// the data source and animated.
#include "ui/TableViewUpdates.h"

#include <algorithm>
#include <cstdio>

namespace ui {

namespace {

using RowAnim = TableViewRowAnimation;

enum SectionState : char { Kept, Deleted, Reloaded, MovedOut };

std::string str(int n) {
    return std::to_string(n);
}

// Where a row that comes in starts, and its alpha there.
void entranceStart(RowAnim animation, Rect& rect, double& alpha) {
    switch (animation) {
    case RowAnim::None: break;
    case RowAnim::Right: rect.origin.x += rect.width(); break;
    case RowAnim::Left: rect.origin.x -= rect.width(); break;
    case RowAnim::Top: rect.origin.y -= rect.height(), alpha = 0; break;
    case RowAnim::Bottom: rect.origin.y += rect.height(), alpha = 0; break;
    case RowAnim::Fade:
    case RowAnim::Middle:
    case RowAnim::Automatic: alpha = 0; break;
    }
}

}  // namespace

std::optional<IndexPath> TableUpdateMap::newPathOf(const IndexPath& old) const {
    if (old.section < 0 || old.section >= static_cast<int>(newOfOld.size()))
        return std::nullopt;
    const auto& rows = newOfOld[old.section];
    if (old.row < 0 || old.row >= static_cast<int>(rows.size()))
        return std::nullopt;
    return rows[old.row];
}

std::optional<IndexPath> TableUpdateMap::oldPathOf(const IndexPath& now) const {
    if (now.section < 0 || now.section >= static_cast<int>(oldOfNew.size()))
        return std::nullopt;
    const auto& rows = oldOfNew[now.section];
    if (now.row < 0 || now.row >= static_cast<int>(rows.size()))
        return std::nullopt;
    return rows[now.row];
}

std::variant<TableUpdateMap, std::string> computeUpdateMap(const TableUpdateBatch& batch,
                                                           const std::vector<int>& oldRows,
                                                           const std::vector<int>& newRows) {
    const int oldCount = static_cast<int>(oldRows.size());
    const int newCount = static_cast<int>(newRows.size());
    TableUpdateMap map;

    // Sections.
    std::vector<SectionState> state(oldCount, Kept);
    std::vector<int> oldOfNewSection(newCount, -2);  // -2: not placed yet, -1: inserted
    std::map<int, RowAnim> oldSectionAnimation, newSectionAnimation;
    for (auto [s, animation] : batch.deletedSections) {
        if (s < 0 || s >= oldCount)
            return "attempt to delete section " + str(s) + ", but there are only " + str(oldCount) + " sections";
        if (state[s] != Kept)
            return "section " + str(s) + " is deleted twice";
        state[s] = Deleted;
        oldSectionAnimation[s] = animation;
    }
    for (auto [s, animation] : batch.reloadedSections) {
        if (s < 0 || s >= oldCount)
            return "attempt to reload section " + str(s) + ", but there are only " + str(oldCount) + " sections";
        if (state[s] != Kept)
            return "section " + str(s) + " is both reloaded and deleted";
        state[s] = Reloaded;
        oldSectionAnimation[s] = animation;
    }
    for (auto [from, to] : batch.sectionMoves) {
        if (from < 0 || from >= oldCount || state[from] != Kept)
            return "attempt to move section " + str(from) + ", which is gone or moved already";
        if (to < 0 || to >= newCount || oldOfNewSection[to] != -2)
            return "attempt to move section " + str(from) + " to " + str(to) + ", which is taken or out of range";
        state[from] = MovedOut;
        oldOfNewSection[to] = from;
    }
    for (auto [s, animation] : batch.insertedSections) {
        if (s < 0 || s >= newCount)
            return "attempt to insert section " + str(s) + ", but there are only " + str(newCount) +
                   " sections after the update";
        if (oldOfNewSection[s] != -2)
            return "section " + str(s) + " is inserted twice or is a move's target";
        oldOfNewSection[s] = -1;
        newSectionAnimation[s] = animation;
    }
    const std::string sectionMismatch =
        "the number of sections after the update (" + str(newCount) + ") must equal the number before (" +
        str(oldCount) + ") plus those inserted (" + str(static_cast<int>(batch.insertedSections.size())) +
        ") minus those deleted (" + str(static_cast<int>(batch.deletedSections.size())) + ")";
    int next = 0;
    auto skipGone = [&] {
        while (next < oldCount && (state[next] == Deleted || state[next] == MovedOut))
            ++next;
    };
    for (int ns = 0; ns < newCount; ++ns) {
        if (oldOfNewSection[ns] != -2)
            continue;
        skipGone();
        if (next >= oldCount)
            return sectionMismatch;
        oldOfNewSection[ns] = next++;
    }
    skipGone();
    if (next < oldCount)
        return sectionMismatch;
    map.newSectionOfOld.assign(oldCount, -1);
    for (int ns = 0; ns < newCount; ++ns) {
        if (oldOfNewSection[ns] >= 0)
            map.newSectionOfOld[oldOfNewSection[ns]] = ns;
    }

    // Rows.
    std::vector<std::vector<char>> gone(oldCount);  // per old row: deleted or moved out
    for (int s = 0; s < oldCount; ++s)
        gone[s].assign(oldRows[s], 0);
    auto validOld = [&](const IndexPath& p) {
        return p.section >= 0 && p.section < oldCount && p.row >= 0 && p.row < oldRows[p.section];
    };
    auto validNew = [&](const IndexPath& p) {
        return p.section >= 0 && p.section < newCount && p.row >= 0 && p.row < newRows[p.section];
    };
    auto wholeOld = [&](int s) { return state[s] == Deleted || state[s] == Reloaded; };
    auto wholeNew = [&](int s) {
        int o = oldOfNewSection[s];
        return o < 0 || state[o] == Reloaded;
    };
    for (auto [p, animation] : batch.deletes) {
        if (!validOld(p))
            return "attempt to delete row " + p.describe() + ", which does not exist before the update";
        if (wholeOld(p.section))
            continue;
        if (gone[p.section][p.row])
            return "row " + p.describe() + " is deleted twice";
        gone[p.section][p.row] = 1;
        map.deleted[p] = animation;
    }
    for (auto [p, animation] : batch.reloads) {
        if (!validOld(p))
            return "attempt to reload row " + p.describe() + ", which does not exist before the update";
        if (wholeOld(p.section))
            continue;
        if (gone[p.section][p.row])
            return "row " + p.describe() + " is both reloaded and deleted";
        map.reloaded[p] = animation;
    }
    std::map<IndexPath, std::optional<IndexPath>> fixed;  // new rows that are inserted or moved in
    for (auto [from, to] : batch.moves) {
        if (!validOld(from) || wholeOld(from.section) || gone[from.section][from.row] ||
            map.reloaded.count(from))
            return "attempt to move row " + from.describe() + ", which is gone, reloaded or moved already";
        if (!validNew(to) || wholeNew(to.section) || fixed.count(to))
            return "attempt to move row " + from.describe() + " to " + to.describe() +
                   ", which is taken or out of range";
        gone[from.section][from.row] = 2;
        fixed[to] = from;
    }
    for (auto [p, animation] : batch.inserts) {
        if (!validNew(p))
            return "attempt to insert row " + p.describe() + ", which does not exist after the update";
        if (wholeNew(p.section))
            continue;
        if (fixed.count(p))
            return "row " + p.describe() + " is inserted twice or is a move's target";
        fixed[p] = std::nullopt;
        map.inserted[p] = animation;
    }

    map.oldOfNew.resize(newCount);
    for (int ns = 0; ns < newCount; ++ns) {
        auto& rows = map.oldOfNew[ns];
        rows.assign(newRows[ns], std::nullopt);
        int o = oldOfNewSection[ns];
        if (wholeNew(ns)) {
            RowAnim animation = o < 0 ? newSectionAnimation[ns] : oldSectionAnimation[o];
            for (int r = 0; r < newRows[ns]; ++r)
                map.inserted[{ns, r}] = animation;
            continue;
        }
        std::vector<int> survivors;
        int deleted = 0, movedOut = 0;
        for (int r = 0; r < oldRows[o]; ++r) {
            if (!gone[o][r])
                survivors.push_back(r);
            else
                (gone[o][r] == 1 ? deleted : movedOut)++;
        }
        auto first = fixed.lower_bound({ns, 0});
        auto last = fixed.lower_bound({ns + 1, 0});
        int inserted = 0, movedIn = 0;
        for (auto it = first; it != last; ++it)
            (it->second ? movedIn : inserted)++;
        if (static_cast<int>(survivors.size()) + inserted + movedIn != newRows[ns])
            return "the number of rows in section " + str(ns) + " after the update (" + str(newRows[ns]) +
                   ") must equal the number before (" + str(oldRows[o]) + ") plus those inserted (" + str(inserted) +
                   ") minus those deleted (" + str(deleted) + ") plus those moved in (" + str(movedIn) +
                   ") minus those moved out (" + str(movedOut) + ")";
        size_t k = 0;
        for (int r = 0; r < newRows[ns]; ++r) {
            if (auto it = fixed.find({ns, r}); it != fixed.end())
                rows[r] = it->second;
            else
                rows[r] = IndexPath{o, survivors[k++]};
        }
    }
    for (int s = 0; s < oldCount; ++s) {
        if (wholeOld(s)) {
            for (int r = 0; r < oldRows[s]; ++r)
                map.deleted[{s, r}] = oldSectionAnimation[s];
        }
    }
    map.newOfOld.resize(oldCount);
    for (int s = 0; s < oldCount; ++s)
        map.newOfOld[s].assign(oldRows[s], std::nullopt);
    for (int ns = 0; ns < newCount; ++ns) {
        for (int r = 0; r < newRows[ns]; ++r) {
            if (const auto& old = map.oldOfNew[ns][r])
                map.newOfOld[old->section][old->row] = IndexPath{ns, r};
        }
    }
    // A reloaded row comes back with a new cell.
    for (auto [p, animation] : map.reloaded) {
        if (auto now = map.newOfOld[p.section][p.row])
            map.inserted[*now] = animation;
    }
    return map;
}

// ---- The table's side ----

TableUpdateBatch& TableView::batch() {
    if (!batch_)
        batch_ = std::make_unique<TableUpdateBatch>();
    return *batch_;
}

void TableView::beginUpdates() {
    ++updateDepth_;
}

void TableView::endUpdates() {
    if (updateDepth_ == 0) {
        std::fprintf(stderr, "TableView: endUpdates without beginUpdates\n");
        return;
    }
    if (--updateDepth_ > 0 || !batch_)
        return;
    TableUpdateBatch pending = std::move(*batch_);
    batch_.reset();
    applyUpdates(std::move(pending));
}

#define DAREV_TABLE_UPDATE(statement) \
    do {                              \
        beginUpdates();               \
        statement;                    \
        endUpdates();                 \
    } while (0)

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
    DAREV_TABLE_UPDATE(for (const auto& p : paths) batch().inserts.emplace_back(p, animation));
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
    DAREV_TABLE_UPDATE(for (const auto& p : paths) batch().deletes.emplace_back(p, animation));
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
    DAREV_TABLE_UPDATE(for (const auto& p : paths) batch().reloads.emplace_back(p, animation));
}

void TableView::moveRowAtIndexPath(const IndexPath& from, const IndexPath& to) {
    DAREV_TABLE_UPDATE(batch().moves.emplace_back(from, to));
}

void TableView::insertSections(const std::vector<int>& sections, TableViewRowAnimation animation) {
    DAREV_TABLE_UPDATE(for (int s : sections) batch().insertedSections.emplace_back(s, animation));
}

void TableView::deleteSections(const std::vector<int>& sections, TableViewRowAnimation animation) {
    DAREV_TABLE_UPDATE(for (int s : sections) batch().deletedSections.emplace_back(s, animation));
}

void TableView::reloadSections(const std::vector<int>& sections, TableViewRowAnimation animation) {
    DAREV_TABLE_UPDATE(for (int s : sections) batch().reloadedSections.emplace_back(s, animation));
}

void TableView::moveSection(int from, int to) {
    DAREV_TABLE_UPDATE(batch().sectionMoves.emplace_back(from, to));
}

#undef DAREV_TABLE_UPDATE

void TableView::applyUpdates(TableUpdateBatch pending) {
    if (pending.empty())
        return;
    if (needsReload_) {  // nothing shown yet: the first load reads the new data
        reloadData();
        return;
    }
    auto ds = dataSource();
    std::vector<int> oldRows, newRows;
    for (int s = 0; s < geometry_.numberOfSections(); ++s)
        oldRows.push_back(geometry_.numberOfRows(s));
    int sections = ds ? std::max(0, ds->numberOfSectionsInTableView(*this).value_or(1)) : 0;
    for (int s = 0; s < sections; ++s)
        newRows.push_back(std::max(0, ds->tableViewNumberOfRowsInSection(*this, s)));
    auto result = computeUpdateMap(pending, oldRows, newRows);
    if (auto* why = std::get_if<std::string>(&result)) {
        std::fprintf(stderr, "TableView: invalid update: %s; reloading the data\n", why->c_str());
        reloadData();
        return;
    }
    const TableUpdateMap& map = std::get<TableUpdateMap>(result);
    const TableGeometry before = geometry_;

    // Cells of rows that stay move with them; the others leave.
    std::vector<std::pair<std::shared_ptr<TableViewCell>, RowAnim>> leaving;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> kept;
    for (auto& [path, cell] : cells_) {
        auto now = map.newPathOf(path);
        auto deleted = map.deleted.find(path);
        auto reloaded = map.reloaded.find(path);
        if (now && deleted == map.deleted.end() && reloaded == map.reloaded.end())
            kept[*now] = cell;
        else
            leaving.emplace_back(cell, deleted != map.deleted.end() ? deleted->second
                                       : reloaded != map.reloaded.end() ? reloaded->second
                                                                        : RowAnim::Fade);
    }
    cells_ = std::move(kept);
    for (auto* views : {&headers_, &footers_}) {
        std::map<int, std::shared_ptr<View>> moved;
        for (auto& [s, view] : *views) {
            bool reloaded = std::any_of(pending.reloadedSections.begin(), pending.reloadedSections.end(),
                                        [s = s](const auto& r) { return r.first == s; });
            int now = s < static_cast<int>(map.newSectionOfOld.size()) ? map.newSectionOfOld[s] : -1;
            if (now >= 0 && !reloaded)
                moved[now] = view;
            else if (view)
                view->removeFromSuperview();
        }
        *views = std::move(moved);
    }
    auto remap = [&](std::optional<IndexPath>& path) {
        if (path)
            path = map.reloaded.count(*path) || map.deleted.count(*path) ? std::nullopt : map.newPathOf(*path);
    };
    remap(selected_);
    remap(swipedRow_);

    loadGeometry();
    updateSectionIndex();
    inLayout_ = true;
    updateContentSize();
    inLayout_ = false;

    // Rows now in view without a cell start where they come from: outside their place for the
    // inserted ones, at their old place for the ones that slide in.
    Rect b = bounds();
    double width = cellWidth();
    if (auto range = geometry_.rowRangeInBand(b.minY(), b.maxY())) {
        auto [first, last] = *range;
        for (int s = first.section; s <= last.section; ++s) {
            int to = s == last.section ? last.row : geometry_.numberOfRows(s) - 1;
            for (int r = s == first.section ? first.row : 0; r <= to; ++r) {
                IndexPath path{s, r};
                if (cells_.count(path))
                    continue;
                Rect start = geometry_.rectForRow(path, width);
                double alpha = 1;
                if (auto in = map.inserted.find(path); in != map.inserted.end())
                    entranceStart(in->second, start, alpha);
                else if (auto old = map.oldPathOf(path))
                    start = before.rectForRow(*old, width);
                auto cell = makeCell(path);
                View::performWithoutAnimation([&] {
                    cell->setFrame(start);
                    cell->setAlpha(alpha);
                });
                placeCell(cell, path);
            }
        }
    }

    std::vector<std::pair<std::shared_ptr<TableViewCell>, RowAnim>> animated;
    for (auto& [cell, animation] : leaving) {
        if (animation == RowAnim::None) {
            enqueueCell(cell);
        } else {
            leavingCells_.push_back(cell);
            animated.emplace_back(cell, animation);
        }
    }
    std::vector<std::shared_ptr<TableViewCell>> gone;
    for (auto& [cell, animation] : animated)
        gone.push_back(cell);
    std::weak_ptr<TableView> weak = std::static_pointer_cast<TableView>(sharedFromThis());
    View::animateWithDuration(kRowAnimationDuration, [&] {
        for (auto& [path, cell] : cells_) {
            Rect rect = geometry_.rectForRow(path, width);
            if (cell->frame() != rect)
                cell->setFrame(rect);
            if (cell->alpha() != 1)
                cell->setAlpha(1);
        }
        for (auto& [cell, animation] : animated) {
            Rect end = cell->frame();
            double alpha = 0;
            switch (animation) {
            case RowAnim::Right: end.origin.x += end.width(), alpha = 1; break;
            case RowAnim::Left: end.origin.x -= end.width(), alpha = 1; break;
            case RowAnim::Top: end.origin.y -= end.height(); break;
            case RowAnim::Bottom: end.origin.y += end.height(); break;
            default: break;
            }
            cell->setFrame(end);
            cell->setAlpha(alpha);
        }
        inLayout_ = true;
        layoutHeadersAndFooters();
        layoutFixedViews();
        inLayout_ = false;
    }, [weak, gone = std::move(gone)](bool) {
        auto self = weak.lock();
        if (!self)
            return;
        for (const auto& cell : gone) {
            auto it = std::find(self->leavingCells_.begin(), self->leavingCells_.end(), cell);
            if (it == self->leavingCells_.end())
                continue;  // reloadData took it already
            self->leavingCells_.erase(it);
            self->enqueueCell(cell);
        }
        self->layoutVisible();
    });
}

}  // namespace ui
