#include "ui/TableViewGeometry.h"

#include <algorithm>

namespace ui {

void TableGeometry::finish() {
    double y = tableHeaderHeight;
    for (Section& s : sections) {
        s.top = y;
        y += s.height();
    }
}

int TableGeometry::numberOfRows(int section) const {
    if (section < 0 || section >= numberOfSections())
        return 0;
    return sections[section].rows();
}

int TableGeometry::totalRows() const {
    int total = 0;
    for (const Section& s : sections)
        total += s.rows();
    return total;
}

double TableGeometry::contentHeight() const {
    double y = sections.empty() ? tableHeaderHeight : sections.back().bottom();
    return y + tableFooterHeight;
}

Rect TableGeometry::rectForSection(int section, double width) const {
    if (section < 0 || section >= numberOfSections())
        return Rect::zero();
    const Section& s = sections[section];
    return {0, s.top, width, s.height()};
}

Rect TableGeometry::rectForHeader(int section, double width) const {
    if (section < 0 || section >= numberOfSections())
        return Rect::zero();
    const Section& s = sections[section];
    return {0, s.top, width, s.headerHeight};
}

Rect TableGeometry::rectForFooter(int section, double width) const {
    if (section < 0 || section >= numberOfSections())
        return Rect::zero();
    const Section& s = sections[section];
    return {0, s.rowsTop() + s.rowsHeight(), width, s.footerHeight};
}

double TableGeometry::rowTop(const IndexPath& path) const {
    const Section& s = sections[path.section];
    return s.rowsTop() + (path.row > 0 ? s.rowEnds[path.row - 1] : 0);
}

double TableGeometry::rowHeight(const IndexPath& path) const {
    const Section& s = sections[path.section];
    return s.rowEnds[path.row] - (path.row > 0 ? s.rowEnds[path.row - 1] : 0);
}

Rect TableGeometry::rectForRow(const IndexPath& path, double width) const {
    if (path.section < 0 || path.section >= numberOfSections() || path.row < 0 ||
        path.row >= sections[path.section].rows())
        return Rect::zero();
    return {0, rowTop(path), width, rowHeight(path)};
}

int TableGeometry::sectionBelow(double y) const {
    auto it = std::partition_point(sections.begin(), sections.end(),
                                   [y](const Section& s) { return s.bottom() <= y; });
    return static_cast<int>(it - sections.begin());
}

std::optional<IndexPath> TableGeometry::rowAtY(double y) const {
    int s = sectionBelow(y);
    if (s >= numberOfSections())
        return std::nullopt;
    const Section& sec = sections[s];
    double local = y - sec.rowsTop();
    if (local < 0 || local >= sec.rowsHeight())
        return std::nullopt;
    auto it = std::upper_bound(sec.rowEnds.begin(), sec.rowEnds.end(), local);
    return IndexPath{s, static_cast<int>(it - sec.rowEnds.begin())};
}

std::optional<TableGeometry::RowRange> TableGeometry::rowRangeInBand(double minY, double maxY) const {
    if (maxY <= minY)
        return std::nullopt;
    // First: the first row whose bottom lies below minY.
    std::optional<IndexPath> first;
    for (int s = sectionBelow(minY); s < numberOfSections() && !first; ++s) {
        const Section& sec = sections[s];
        if (sec.rowsTop() >= maxY)
            break;
        auto it = std::upper_bound(sec.rowEnds.begin(), sec.rowEnds.end(), minY - sec.rowsTop());
        if (it != sec.rowEnds.end())
            first = IndexPath{s, static_cast<int>(it - sec.rowEnds.begin())};
    }
    if (!first)
        return std::nullopt;
    // Last: the last row whose top lies above maxY.
    auto sit = std::partition_point(sections.begin(), sections.end(),
                                    [maxY](const Section& s) { return s.rowsTop() < maxY; });
    for (int s = static_cast<int>(sit - sections.begin()) - 1; s >= first->section; --s) {
        const Section& sec = sections[s];
        if (sec.rowEnds.empty())
            continue;
        double t = maxY - sec.rowsTop();
        // Rows with a top below t: row 0 (top 0 < t) and each later row i with rowEnds[i-1] < t.
        auto it = std::lower_bound(sec.rowEnds.begin(), sec.rowEnds.end() - 1, t);
        IndexPath last{s, static_cast<int>(it - sec.rowEnds.begin())};
        if (last < *first)
            return std::nullopt;
        return std::make_pair(*first, last);
    }
    return std::nullopt;
}

namespace {
// How far a hint may be from the answer before a binary search is cheaper.
constexpr int kHintSteps = 8;
}  // namespace

const TableGeometry::Section* TableGeometry::hintedSection(const IndexPath& hint, double maxY) const {
    if (hint.section < 0 || hint.section >= numberOfSections())
        return nullptr;
    const Section& sec = sections[hint.section];
    if (hint.row < 0 || hint.row >= sec.rows() || sec.rowsTop() >= maxY)
        return nullptr;
    return &sec;
}

// The band's first row is the first row of the table whose bottom lies below minY (when its
// section starts above maxY). Stepping stays within the hint's section.
std::optional<IndexPath> TableGeometry::firstRowFrom(const IndexPath& hint, double minY, double maxY) const {
    const Section* hinted = hintedSection(hint, maxY);
    if (!hinted)
        return std::nullopt;
    const Section& sec = *hinted;
    int r = hint.row;
    double local = minY - sec.rowsTop();
    const auto& ends = sec.rowEnds;
    int steps = 0;
    if (ends[r] > local) {
        while (r > 0 && ends[r - 1] > local) {
            if (++steps > kHintSteps)
                return std::nullopt;
            --r;
        }
        // Rows of earlier sections end at or above this section's top.
        if (r == 0 && minY < sec.top)
            return std::nullopt;
    } else {
        while (ends[r] <= local) {
            if (r + 1 >= sec.rows() || ++steps > kHintSteps)
                return std::nullopt;
            ++r;
        }
    }
    return IndexPath{hint.section, r};
}

// The band's last row is the last row of the table whose top lies above maxY. Stepping stays
// within the hint's section.
std::optional<IndexPath> TableGeometry::lastRowFrom(const IndexPath& hint, double maxY) const {
    const Section* hinted = hintedSection(hint, maxY);
    if (!hinted)
        return std::nullopt;
    const Section& sec = *hinted;
    int r = hint.row;
    double t = maxY - sec.rowsTop();
    const auto& ends = sec.rowEnds;
    int steps = 0;
    auto top = [&](int row) { return row > 0 ? ends[row - 1] : 0.0; };
    if (top(r) < t) {
        while (r + 1 < sec.rows() && ends[r] < t) {
            if (++steps > kHintSteps)
                return std::nullopt;
            ++r;
        }
        // Rows of later sections start at or below the next section's rows.
        if (r + 1 == sec.rows() && hint.section + 1 < numberOfSections() &&
            sections[hint.section + 1].rowsTop() < maxY)
            return std::nullopt;
    } else {
        while (top(r) >= t) {
            if (++steps > kHintSteps)
                return std::nullopt;
            --r;  // row 0 starts above t: the section's rows start above maxY
        }
    }
    return IndexPath{hint.section, r};
}

std::optional<TableGeometry::RowRange> TableGeometry::rowRangeInBand(double minY, double maxY,
                                                                     const std::optional<RowRange>& hint) const {
    if (!hint || maxY <= minY)
        return rowRangeInBand(minY, maxY);
    auto first = firstRowFrom(hint->first, minY, maxY);
    auto last = first ? lastRowFrom(hint->second, maxY) : std::nullopt;
    if (!first || !last)
        return rowRangeInBand(minY, maxY);
    if (*last < *first)
        return std::nullopt;
    return std::make_pair(*first, *last);
}

std::vector<IndexPath> TableGeometry::rowsInBand(double minY, double maxY) const {
    std::vector<IndexPath> rows;
    auto range = rowRangeInBand(minY, maxY);
    if (!range)
        return rows;
    auto [first, last] = *range;
    for (int s = first.section; s <= last.section; ++s) {
        int from = s == first.section ? first.row : 0;
        int to = s == last.section ? last.row : sections[s].rows() - 1;
        for (int r = from; r <= to; ++r)
            rows.push_back({s, r});
    }
    return rows;
}

std::pair<int, int> TableGeometry::sectionRangeInBand(double minY, double maxY) const {
    int first = sectionBelow(minY);
    auto it = std::partition_point(sections.begin(), sections.end(),
                                   [maxY](const Section& s) { return s.top < maxY; });
    int end = static_cast<int>(it - sections.begin());
    return {first, std::max(first, end)};
}

}  // namespace ui
