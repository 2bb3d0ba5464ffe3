#include "UI/Search/ItemListController.h"

#include "Assist/NSStringEX.h"
#include "Logic/Gateway/KVItemListEX.h"
#include "Logic/Gateway/ZOZEGetItemListRequestEX.h"
#include "UI/Detail/DetailController.h"
#include "base/Bundle.h"
#include "ui/Color.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"

void ItemListController::setKeyword(const std::string& keyword) {
    keyword_ = keyword;
    showSearch();
}

void ItemListController::setCategoryId(const std::string& categoryId) {
    categoryId_ = categoryId;
    showSearch();
}

void ItemListController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    edgesForExtendedLayout = ui::RectEdgeNone;  // the page starts below the navigation bar
    // A title given before the push shows now that the stack gave the page its title label.
    if (title())
        setTitle(title());
    view()->setBackgroundColor(ui::Color::hex(0xEFEFF4));
    searchLabel_ = ui::Label::create(ui::Rect(10, 10, view()->bounds().size.width - 20, 30));
    view()->addSubview(searchLabel_);
    showSearch();
    const ui::Rect bounds = view()->bounds();
    table_ = ui::TableView::create({0, 50, bounds.size.width, bounds.size.height - 50});
    table_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    auto self = std::static_pointer_cast<ItemListController>(sharedFromThis());
    table_->setDataSource(self);
    table_->setDelegate(self);
    view()->addSubview(table_);

    if (!searchesItems())
        return;
    auto request = ZOZEGetItemListRequestEX::create();
    if (!keyword_.empty())
        request->keyWord = NSStringEX::escapedURLString(keyword_);
    if (!categoryId_.empty())
        request->categoryId = categoryId_;
    request->pageNo = 1;
    request->pageSize = kPageSize;
    prepareSearch(*request);
    request->setDelegate(self);
    request->requestDidFinishSelector = VADODServer::selector(&ItemListController::searchFinished);
    request->sendRequest();
}

void ItemListController::showSearch() {
    if (!searchLabel_)
        return;
    std::string text = keyword_;
    if (!categoryId_.empty())
        text += (text.empty() ? "" : " ") + std::string("cat:") + categoryId_;
    searchLabel_->setText(text);
}

void ItemListController::searchFinished(VADODServer& request) {
    auto* search = dynamic_cast<ZOZEGetItemListRequestEX*>(&request);
    auto result = search ? search->buildItemList() : nullptr;
    if (!result)
        return;
    items_ = result->itemList;
    table_->reloadData();
}

int ItemListController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(items_.size());
}

std::shared_ptr<ui::TableViewCell> ItemListController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                     const ui::IndexPath& path) {
    static const std::string kIdentifier = "ItemRow";
    auto cell = table.dequeueReusableCellWithIdentifier(kIdentifier);
    if (!cell)
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, kIdentifier);
    const auto& item = *items_.at(static_cast<size_t>(path.row));
    cell->textLabel()->setText(item.title);
    cell->detailTextLabel()->setText(base::Bundle::localizedString("common_coin_type") + item.price);
    return cell;
}

void ItemListController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    auto navigation = navigationController();
    if (!navigation || static_cast<size_t>(path.row) >= items_.size())
        return;
    auto detail = DetailController::create();
    detail->setItemID(items_[static_cast<size_t>(path.row)]->item_id);
    navigation->pushViewController(detail, true);
}
