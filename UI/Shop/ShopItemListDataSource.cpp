#include "UI/Shop/ShopItemListDataSource.h"

#include <algorithm>
#include <cstdlib>

#include "Assist/NSURLEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Gateway/KVItemListEX.h"
#include "Logic/Gateway/ZOZEGetShopCategoryItemListRequestEX.h"
#include "SDK/Gateway/ZapiRequestQueue.h"
#include "UI/Search/ItemListCell.h"
#include "ui/Image.h"
#include "ui/TableView.h"

namespace shop_item_loader {

// A whole number of the text; 0 for anything else (an empty category is category 0).
int wholeNumber(const std::string& text) {
    if (text.empty()) return 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return end && *end == '\0' ? static_cast<int>(value) : 0;
}

std::shared_ptr<ui::Image> imageOf(const ZDCacheObject& object) {
    if (object.isImage()) return object.image();
    if (object.isData() && object.data()) return ui::Image::withData(*object.data());
    return nullptr;
}

}  // namespace shop_item_loader

std::shared_ptr<ShopItemListDataSource> ShopItemListDataSource::create(const std::string& shopId,
                                                                       const std::string& catId,
                                                                       const std::string& pageSize,
                                                                       const std::string& sort) {
    if (shopId.empty()) return nullptr;
    std::shared_ptr<ShopItemListDataSource> loader(new ShopItemListDataSource());
    loader->shopId = shopId;
    loader->catId = catId;
    loader->sort = sort;
    if (!pageSize.empty()) loader->pageSize = pageSize;
    // Room for a page; a loader without a page size still downloads (the capacity is a hint).
    loader->varDownloader_ =
        VariableOrderDownloader::create(static_cast<uint32_t>(std::max(0, shop_item_loader::wholeNumber(pageSize))));
    auto& downloader = *loader->varDownloader_;
    downloader.useMemoryCache = true;
    downloader.downloadCache = ZDURLCache::permanenceCache();
    downloader.delegate = loader;
    std::weak_ptr<ShopItemListDataSource> weak = loader;
    downloader.itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& userInfo) {
        if (auto self = weak.lock()) self->downloadImageFinished(object, userInfo);
    };
    downloader.continueDownload();
    return loader;
}

ShopItemListDataSource::~ShopItemListDataSource() {
    if (varDownloader_) {
        varDownloader_->itemFinishedSelector = nullptr;
        varDownloader_->removeAllTasks();
    }
    ZapiRequestQueue::removeRequestWithDelegate(this);
}

void ShopItemListDataSource::startLoad() {
    if (!itemList_.empty()) return;
    if (request_) {
        request_->cancel();
        request_.reset();
    }
    request_ = ZOZEGetShopCategoryItemListRequestEX::create();
    if (!pageSize.empty()) request_->pageSize = pageSize;
    request_->shopId = shopId;
    request_->categoryId = shop_item_loader::wholeNumber(catId);
    request_->sortType = ZOZEGetShopCategoryItemListRequestEX::string2sortType(sort);
    request_->setDelegate(shared_from_this());
    request_->requestDidFinishSelector = VADODServer::selector(&ShopItemListDataSource::requestDidFinish);
    request_->requestDidFailedSelector = VADODServer::selector(&ShopItemListDataSource::requestDidFail);
    loading_ = true;
    request_->sendRequest();
}

void ShopItemListDataSource::requestDidFinish(ZOZEGetShopCategoryItemListRequestEX& request) {
    if (&request != request_.get()) return;
    auto keep = shared_from_this();
    loading_ = false;
    auto rows = request.buildItemList();
    if (!rows) {
        // A reply without data is no page.
        finished_ = false;
        if (auto listener = delegate.lock()) listener->shopItemListDSLoadFail(*this);
        return;
    }
    finished_ = true;
    for (const auto& row : *rows) {
        itemList_.push_back(row);
        // The picture at the size an item row shows it.
        const std::string url = item_cells::pictureURL(*row, ItemListCell::kPictureSide);
        varDownloader_->addTask(NSURLEX::URLWithStringAddingPercentEscapes(url).value_or(url));
    }
    totalResults = static_cast<uint64_t>(std::max<int64_t>(0, request.total()));
    if (auto listener = delegate.lock()) listener->shopItemListDSLoadSuccess(*this);
}

void ShopItemListDataSource::requestDidFail(ZOZEGetShopCategoryItemListRequestEX& request) {
    if (&request != request_.get()) return;
    auto keep = shared_from_this();
    loading_ = false;
    finished_ = false;
    if (auto listener = delegate.lock()) listener->shopItemListDSLoadFail(*this);
}

void ShopItemListDataSource::downloadImageFinished(const ZDCacheObject& object, const std::any& userInfo) {
    const auto* path = std::any_cast<ui::IndexPath>(&userInfo);
    if (!path) return;
    auto image = shop_item_loader::imageOf(object);
    if (!image) return;
    if (auto listener = delegate.lock()) listener->imageDownloaded(image, *path);
}

std::shared_ptr<ui::TableViewCell> ShopItemListDataSource::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path, const std::string& reuseIdentifier) {
    if (path.row < 0 || static_cast<size_t>(path.row) >= itemList_.size()) return nullptr;
    auto cell = std::dynamic_pointer_cast<ItemListCell>(table.dequeueReusableCellWithIdentifier(reuseIdentifier));
    if (!cell) {
        cell = ItemListCell::create(reuseIdentifier);
        cell->setBackgroundImage(ZDImage::imageNamed("darev_bg_Detail_bg"));
    }
    ItemListData& item = *itemList_[static_cast<size_t>(path.row)];
    cell->configWithListData(item);
    cell->setIsLastCell(static_cast<size_t>(path.row) + 1 == itemList_.size());
    varDownloader_->startTaskAtIndex(static_cast<uint32_t>(path.row), path);
    const std::string url = item_cells::pictureURL(item, ItemListCell::kPictureSide);
    if (!url.empty())
        if (auto cached = ZDURLCache::sharedCache()->imageWithUrl(url)) cell->setImg(cached);
    return cell;
}

double ShopItemListDataSource::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) const {
    return ItemListCell::cellHeight();
}
