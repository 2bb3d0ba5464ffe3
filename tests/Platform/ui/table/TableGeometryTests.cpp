// The vertical layout of a table: the rows of a band found from a hint (the rows of the band
// before a scroll) are the rows a search finds.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "ui/TableViewGeometry.h"

namespace {

using ui::IndexPath;
using ui::TableGeometry;
using Range = TableGeometry::RowRange;

TableGeometry makeGeometry() {
    TableGeometry g;
    g.tableHeaderHeight = 15;
    g.tableFooterHeight = 20;
    auto section = [&](double header, std::vector<double> rows, double footer) {
        TableGeometry::Section s;
        s.headerHeight = header;
        s.footerHeight = footer;
        for (double h : rows)
            s.addRow(h);
        g.sections.push_back(s);
    };
    std::vector<double> mixed{44, 0, 30, 0, 0, 64};
    for (int i = 0; i < 20; ++i)
        mixed.push_back(i % 3 == 0 ? 52 : 44);
    section(22, mixed, 10);
    section(5, {}, 0);  // empty, with a header
    section(0, std::vector<double>(30, 50), 0);
    section(0, {}, 0);  // empty and flat
    section(22, {0, 0}, 22);
    section(0, {44}, 300);
    g.finish();
    return g;
}

TEST(TableGeometryTest, ARangeFoundFromAHintIsTheOneASearchFinds) {
    const TableGeometry g = makeGeometry();
    const std::vector<std::optional<Range>> fixedHints{
        std::nullopt,
        Range{{0, 0}, {0, 3}},
        Range{{0, 25}, {2, 0}},
        Range{{2, 29}, {2, 29}},
        Range{{4, 1}, {5, 0}},
        Range{{1, 0}, {1, 0}},      // a section without rows
        Range{{0, 100}, {9, 0}},    // rows and sections that do not exist
        Range{{-1, 0}, {0, -1}},
    };
    int compared = 0;
    for (double height : {0.0, 1.0, 30.0, 440.0, 5000.0}) {
        std::optional<Range> previous;  // as a scroll in small steps gives it
        for (double minY = -60; minY < g.contentHeight() + 60; minY += 7) {
            double maxY = minY + height;
            auto expected = g.rowRangeInBand(minY, maxY);
            auto hints = fixedHints;
            hints.push_back(previous);
            for (const auto& hint : hints) {
                auto found = g.rowRangeInBand(minY, maxY, hint);
                ASSERT_EQ(found, expected) << "band [" << minY << ", " << maxY << ")";
                ++compared;
            }
            previous = expected;
        }
    }
    EXPECT_GT(compared, 1000);
    // The band at a row boundary: the row ending there is out, the one starting there in.
    double top = g.rowTop({2, 3});
    Range hint{{2, 0}, {2, 8}};
    EXPECT_EQ(g.rowRangeInBand(top, top + 100, hint), (Range{{2, 3}, {2, 4}}));
}

}  // namespace
