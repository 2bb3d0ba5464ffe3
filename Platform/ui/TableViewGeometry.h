// The vertical layout of a table: where its header view, sections (header, rows, footer) and
// footer view lie, kept as prefix sums of the heights so that rects come in constant time and
// the rows at a point or in a band by binary search.
//
// Contract: a plain value, main thread like its table. Fill tableHeaderHeight, the sections'
// header and footer heights and row heights (addRow), then call finish() before asking.
// Widths are the caller's: rects come with x 0 and the given width.
#pragma once

#include <optional>
#include <vector>

#include "ui/Geometry.h"
#include "ui/IndexPath.h"

namespace ui {

class TableGeometry {
public:
    struct Section {
        double top = 0;  // set by finish()
        double headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> rowEnds;  // rowEnds[i]: bottom of row i, from the first row's top

        int rows() const { return static_cast<int>(rowEnds.size()); }
        double rowsHeight() const { return rowEnds.empty() ? 0 : rowEnds.back(); }
        double rowsTop() const { return top + headerHeight; }
        double height() const { return headerHeight + rowsHeight() + footerHeight; }
        double bottom() const { return top + height(); }
        void addRow(double height) { rowEnds.push_back(rowsHeight() + height); }
    };

    double tableHeaderHeight = 0;
    double tableFooterHeight = 0;
    std::vector<Section> sections;

    // Places the sections one after the other below the table header.
    void finish();

    int numberOfSections() const { return static_cast<int>(sections.size()); }
    int numberOfRows(int section) const;
    int totalRows() const;
    double contentHeight() const;

    Rect rectForSection(int section, double width) const;
    Rect rectForHeader(int section, double width) const;
    Rect rectForFooter(int section, double width) const;
    Rect rectForRow(const IndexPath& path, double width) const;
    double rowTop(const IndexPath& path) const;
    double rowHeight(const IndexPath& path) const;

    // The row whose band [top, bottom) holds y; none over headers, footers and gaps.
    std::optional<IndexPath> rowAtY(double y) const;
    // The rows whose bands meet [minY, maxY) (an empty row counts when it lies inside), in order.
    std::vector<IndexPath> rowsInBand(double minY, double maxY) const;
    // The first and last such rows; none when the band holds no row.
    using RowRange = std::pair<IndexPath, IndexPath>;
    std::optional<RowRange> rowRangeInBand(double minY, double maxY) const;
    // The same answer, found by stepping from `hint` (the range of a nearby band, such as the
    // one before a small scroll) when its rows lie a few steps away, else by binary search.
    std::optional<RowRange> rowRangeInBand(double minY, double maxY, const std::optional<RowRange>& hint) const;
    // The sections whose rects meet [minY, maxY).
    std::pair<int, int> sectionRangeInBand(double minY, double maxY) const;  // [first, last), may be empty

private:
    // The first section whose bottom lies below y (sections.size() when none).
    int sectionBelow(double y) const;
    // The hint's section when the hint is a row of it and its rows start above maxY.
    const Section* hintedSection(const IndexPath& hint, double maxY) const;
    // The range's ends found from a hint; none when the hint does not lead to them quickly.
    std::optional<IndexPath> firstRowFrom(const IndexPath& hint, double minY, double maxY) const;
    std::optional<IndexPath> lastRowFrom(const IndexPath& hint, double maxY) const;
};

}  // namespace ui
