// A vertical scroll view that shows items in columns of independent heights. Each column is an
// inner ZDTableView with scrolling off; the outer view does the scrolling and, on every layout
// pass, pins the inner tables to the visible window at the outer content offset, so all
// columns move together.
//
// Contract: main thread only. Made with create(). The data source and delegate are held
// weakly; the view is the data source and delegate of its inner tables (held weakly by them).
// Invalid columns given to numberOfRowsInColumn and dequeueReusableCellWithIdentifier throw
// base::Exception "WaterFlow_IllegalAugument"; the other path-taking calls ignore them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "ui/ScrollView.h"
#include "ui/TableViewDataSource.h"

class ZDTableView;
class WaterFlowView;

struct WaterFlowIndexPath {
    int row = 0;
    int column = 0;

    static WaterFlowIndexPath indexPathForRow(int row, int column) { return {row, column}; }
    bool operator==(const WaterFlowIndexPath&) const = default;
    // "[row:%d, column:%d]".
    std::string description() const;
};

// Every method is optional.
class WaterFlowViewDataSource {
public:
    virtual ~WaterFlowViewDataSource() = default;
    virtual std::optional<int> numberOfColumnsInWaterFlowView(WaterFlowView&) { return std::nullopt; }
    virtual std::optional<int> waterFlowViewNumberOfRowsInColumn(WaterFlowView&, int /*column*/) {
        return std::nullopt;
    }
    // Must give a cell for every row it reports.
    virtual std::shared_ptr<ui::TableViewCell> waterFlowViewCellForRowAtIndexPath(WaterFlowView&,
                                                                                  const WaterFlowIndexPath&) {
        return nullptr;
    }
};

// Every method is optional; the scroll-view callbacks reach the same object.
class WaterFlowViewDelegate : public ui::ScrollViewDelegate {
public:
    virtual std::optional<double> waterFlowViewHeightForRowAtIndexPath(WaterFlowView&, const WaterFlowIndexPath&) {
        return std::nullopt;
    }
    virtual void waterFlowViewDidSelectRowAtIndexPath(WaterFlowView&, const WaterFlowIndexPath&) {}
};

class WaterFlowView : public ui::ScrollView, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr int kColumnTagBase = 4096;
    static constexpr const char* kIllegalArgument = "WaterFlow_IllegalAugument";

    static std::shared_ptr<WaterFlowView> create(const ui::Rect& frame = {});
    ~WaterFlowView() override;
    std::string className() const override { return "WaterFlowView"; }

    std::weak_ptr<WaterFlowViewDataSource> dataSource;
    std::shared_ptr<WaterFlowViewDelegate> waterFlowDelegate() const { return delegate_.lock(); }
    // Sets the scroll view's delegate too.
    void setWaterFlowDelegate(const std::shared_ptr<WaterFlowViewDelegate>& delegate);
    ui::EdgeInsets marginInset;
    double columnSpace = 0;

    int columnCount() const { return columnCount_; }
    int numberOfColumns() const { return columnCount_; }
    // Reloads first while there are no columns.
    double columnWidth();
    const std::vector<std::shared_ptr<ZDTableView>>& tableViews() const { return tableViews_; }

    void reloadData();
    int numberOfRowsInColumn(int column);
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(const std::optional<WaterFlowIndexPath>& path) const;
    std::shared_ptr<ui::TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier, int column);
    void insertRowsAtIndexPaths(const std::vector<WaterFlowIndexPath>& paths, ui::TableViewRowAnimation animation);
    void deselectRowAtIndexPath(const WaterFlowIndexPath& path, bool animated);
    // One list of table paths (row, section 0) per table, in column order; paths with a bad
    // column are dropped. Nullopt for an empty list.
    std::optional<std::vector<std::vector<ui::IndexPath>>> generateNSIndexPathArray(
        const std::vector<WaterFlowIndexPath>& paths) const;
    void checkColumn(int column) const;

    // Spreads `items` over the columns, each into the currently shortest one (lowest index on
    // a tie). The running heights start from the items the columns already hold, measured by
    // the same handler, so a page appended later fills the short columns first.
    template <class T>
    static void generateWaterFlowColumnItems(const std::vector<T>& items, int columnCount,
                                             std::optional<std::vector<std::vector<T>>>* existColumnItems,
                                             const std::function<double(const T&)>& calcHeightHandler);

    void layoutSubviews() override;
    void touchesBegan(const ui::TouchSet& touches, ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, ui::Event& event) override;

    // The inner tables' data source and delegate.
    int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    WaterFlowView() = default;

private:
    void relayoutSubTablesWithReloadData(bool reload);
    static int columnOf(const ui::TableView& table);

    int columnCount_ = 0;
    double columnWidth_ = 0;
    std::vector<std::shared_ptr<ZDTableView>> tableViews_;
    std::weak_ptr<WaterFlowViewDelegate> delegate_;
};

template <class T>
void WaterFlowView::generateWaterFlowColumnItems(const std::vector<T>& items, int columnCount,
                                                 std::optional<std::vector<std::vector<T>>>* existColumnItems,
                                                 const std::function<double(const T&)>& calcHeightHandler) {
    if (items.empty() || !existColumnItems || columnCount <= 0)
        return;
    auto& columns = *existColumnItems;
    if (!columns)
        columns.emplace(static_cast<size_t>(columnCount));
    else if (columns->size() != static_cast<size_t>(columnCount))
        throw base::Exception(kIllegalArgument, "existColumnItems count error");
    if (!calcHeightHandler)
        throw base::Exception(kIllegalArgument, "calcHeightHandler can't be nil");
    std::vector<double> heights(static_cast<size_t>(columnCount), 0);
    for (size_t c = 0; c < heights.size(); ++c)
        for (const T& placed : (*columns)[c])
            heights[c] += calcHeightHandler(placed);
    auto shortest = [&] {
        size_t best = 0;
        for (size_t c = 1; c < heights.size(); ++c)
            if (heights[c] < heights[best])
                best = c;
        return best;
    };
    size_t target = shortest();
    for (const T& item : items) {
        (*columns)[target].push_back(item);
        heights[target] += calcHeightHandler(item);
        target = shortest();
    }
}
