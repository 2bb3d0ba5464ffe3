// One page of a shop's items in one sort order, loaded through the gateway's shop item
// search, with their pictures and the item rows a table shows for them. The shop home runs
// three (newest, hot sales, popularity) and the short hot and newest lists are built on one.
//
// Contract: main thread only. Made with create(); nothing for an empty shop id. A loader
// loads one page with items in its life: startLoad() does nothing once it holds items, and a
// failed loader may be started again. The delegate is held weakly; a loader that goes
// cancels its request and its downloads, so no callback follows.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SDK/Gateway/VADODServerDelegate.h"
#include "ui/IndexPath.h"

namespace ui {
class Image;
class TableView;
class TableViewCell;
}  // namespace ui
class ItemListData;
class ShopItemListDataSource;
class VariableOrderDownloader;
class ZDCacheObject;
class ZOZEGetShopCategoryItemListRequestEX;

// The sort keywords of a shop's item lists; the price orders are "bid" and "_bid".
inline constexpr char ShopItemListSortTime[] = "oldstarts";
inline constexpr char ShopItemListSortHotsale[] = "hotsell";
inline constexpr char ShopItemListSortMoods[] = "coefp";

// What a loader tells its holder; every operation optional.
class ShopItemListDSDelegate {
public:
    virtual ~ShopItemListDSDelegate() = default;
    virtual void shopItemListDSLoadSuccess(ShopItemListDataSource& /*loader*/) {}
    virtual void shopItemListDSLoadFail(ShopItemListDataSource& /*loader*/) {}
    // A picture of a row, with the index path given when its download was started.
    virtual void imageDownloaded(const std::shared_ptr<ui::Image>& /*image*/, const ui::IndexPath& /*path*/) {}
};

class ShopItemListDataSource : public VADODServerDelegate,
                               public std::enable_shared_from_this<ShopItemListDataSource> {
public:
    // initWithShopId:catId:pageSize:sort:; nullptr for an empty shop id.
    static std::shared_ptr<ShopItemListDataSource> create(const std::string& shopId, const std::string& catId,
                                                          const std::string& pageSize, const std::string& sort);
    ~ShopItemListDataSource() override;
    ShopItemListDataSource(const ShopItemListDataSource&) = delete;
    ShopItemListDataSource& operator=(const ShopItemListDataSource&) = delete;

    std::string shopId;
    std::string catId;
    std::string pageSize;
    std::string sort;
    // A holder may overwrite it (the home's popularity row takes part of another page).
    uint64_t totalResults = 0;
    std::weak_ptr<ShopItemListDSDelegate> delegate;

    std::vector<std::shared_ptr<ItemListData>>& itemList() { return itemList_; }
    const std::vector<std::shared_ptr<ItemListData>>& itemList() const { return itemList_; }
    bool loading() const { return loading_; }
    bool finished() const { return finished_; }
    const std::shared_ptr<ZOZEGetShopCategoryItemListRequestEX>& request() const { return request_; }
    const std::shared_ptr<VariableOrderDownloader>& varDownloader() const { return varDownloader_; }

    void startLoad();

    // The item row of `path.row`, nullptr outside the items; its picture task is started
    // with the index path as user info.
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path,
                                                                      const std::string& reuseIdentifier);
    double tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) const;
    // Holders handle the selection.
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {}

    void requestDidFinish(ZOZEGetShopCategoryItemListRequestEX& request);
    void requestDidFail(ZOZEGetShopCategoryItemListRequestEX& request);
    void downloadImageFinished(const ZDCacheObject& object, const std::any& userInfo);

private:
    ShopItemListDataSource() = default;

    std::vector<std::shared_ptr<ItemListData>> itemList_;
    bool loading_ = false;
    bool finished_ = false;
    std::shared_ptr<ZOZEGetShopCategoryItemListRequestEX> request_;
    std::shared_ptr<VariableOrderDownloader> varDownloader_;
};
