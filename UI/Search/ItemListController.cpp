#include "UI/Search/ItemListController.h"

#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/ZDLogicEngine_ItemSearch.h"
#include "Logic/Gateway/KVItemListEX.h"
#include "ui/Color.h"

const std::vector<std::shared_ptr<ItemListData>>& ItemListController::items() const {
    static const std::vector<std::shared_ptr<ItemListData>> none;
    return itemList_ ? itemList_->listDatas() : none;
}

void ItemListController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    edgesForExtendedLayout = ui::RectEdgeNone;  // the page starts below the navigation bar
    // A title given before the push shows now that the stack gave the page its title label.
    if (title()) setTitle(title());
    view()->setBackgroundColor(ui::Color::hex(0xEFEFF4));
    if (!searchesItems()) return;

    auto self = std::static_pointer_cast<ItemListController>(sharedFromThis());
    itemList_ = UniversalItemListViewController::create();
    itemList_->setParentController(self);
    itemList_->setDataSource(self);
    itemList_->setDelegate(self);
    itemList_->enableSift = true;
    itemList_->pageNo = 1;
    if (!keyword_.empty()) itemList_->filter().keyword = keyword_;
    if (!categoryId_.empty()) itemList_->filter().categoryId = categoryId_;
    if (prop_) itemList_->filter().prop = prop_;
    prepareFilter(itemList_->filter());
    addChildViewController(itemList_);
    itemList_->view()->setFrame(view()->bounds());
    itemList_->view()->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    view()->addSubview(itemList_->view());
}

void ItemListController::requestItemList(ItemSearchFilter& filter) {
    ItemSearchQuery query;
    query.keyword = filter.keyword.value_or("");
    query.page = static_cast<int>(itemList_ ? itemList_->pageNo : 1);
    query.categoryId = filter.categoryId.value_or("");
    query.location = filter.location.value_or("");
    query.startPrice = filter.startPrice;
    query.endPrice = filter.endPrice;
    query.sort = filter.orderBy.value_or("");
    query.online = filter.pzOnline;
    query.points = filter.manyPoints;
    query.vip = filter.vip;
    query.miaoSha = filter.miaoSha;
    query.postFee = filter.postFee;
    query.brandIds = filter.brandIds.value_or("");
    query.prop = filter.prop.value_or("");
    query.auctionTag = filter.auctionTag;
    // A newer request replaces one still on its way (a sort tapped while a page loads).
    ZDLogicEngine::sharedEngine()->cancelRequest(static_cast<const ZDLogicEngineDelegate*>(this));
    ZDLogicEngine_ItemSearch::sharedEngine()->getItemSearchList(
        query, std::static_pointer_cast<ItemListController>(sharedFromThis()));
}

void ItemListController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>& data) {
    auto reply = std::dynamic_pointer_cast<ZDItemSearchResponse>(data);
    if (!reply || reply->publicCMDID != ZDLogicEngine_ItemSearch::kItemSearch || !itemList_) return;
    KVItemListEX result;
    if (!result.initWithDictionary(reply->responseDic)) {
        itemList_->refreshFailed();
        return;
    }
    itemList_->refreshData(std::optional(result.itemList), result.total_results, &result.brandList, &result.catList,
                           nullptr);
}

void ItemListController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponseError>& data) {
    if (!data || data->publicCMDID != ZDLogicEngine_ItemSearch::kItemSearch || !itemList_) return;
    ZDTipsManager::sharedManager()->postError(data->errorString);
    itemList_->refreshFailed();
}

void ItemListController::navigationBarDidDecrease(double decrease) {
    if (!itemList_) return;
    ui::Rect frame = itemList_->view()->frame();
    frame.origin.y = -decrease;
    frame.size.height = view()->bounds().size.height + decrease;
    itemList_->view()->setFrame(frame);
}
