// The cart screen's table, selection, editing, deletion, quantity changes and checkout.
#include <algorithm>

#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Database/ZDLocalBagManager.h"
#include "Logic/Engine/ZDCartResponses.h"
#include "Logic/Engine/ZDLogicEngine_Cart.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "SDK/Gateway/ZAPI.h"
#include "SDK/Analytics/UT.h"
#include "UI/Cart/BagGroupHeader.h"
#include "UI/Cart/BagModelsConverter.h"
#include "UI/Cart/BagText.h"
#include "UI/Cart/PriceToolbarView.h"
#include "UI/Cart/ZDBagCell.h"
#include "UI/Cart/ZDBagViewController.h"
#include "UI/Detail/DetailController.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Kit/ZDTableView.h"
#include "UI/Kit/ZDUIKits.h"
#include "UI/Order/ZDOrderViewController.h"
#include "base/JsonRead.h"
#include "ui/BarButtonItem.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TextLayout.h"

namespace bag_table {

constexpr char kLineCell[] = "groupCellIden";
constexpr char kTailCell[] = "groupTail";
constexpr char kEmptyCell[] = "emptyCell";

std::string errorText(const ZDResponseError& error, const std::string& fallbackKey) {
    if (!error.errorString.empty() && error.errorCode != -700) return error.errorString;
    return bag_text::localized(fallbackKey);
}

ZDResponseError replyError(const ZDResponse& reply, const std::string& fallbackKey) {
    ZDResponseError error;
    error.publicCMDID = reply.publicCMDID;
    error.errorString = reply.retMsg.empty() ? bag_text::localized(fallbackKey) : reply.retMsg;
    return error;
}

base::Json cartIdsOf(const BagGroupModel& group) {
    base::Json ids = base::Json::array();
    for (const auto& id : group.getAllItemCartIds()) ids.push_back(id);
    return ids;
}

// The user information of one quantity change.
struct UpdateTag {
    std::shared_ptr<BagItemModel> line;
    uint64_t sequence = 0;
};

}  // namespace bag_table

// --- rows ----------------------------------------------------------------------------------------

std::optional<int> ZDBagViewController::numberOfSectionsInTableView(ui::TableView& table) {
    table.showsVerticalScrollIndicator = !groupModels_.empty();
    return groupModels_.empty() ? 1 : static_cast<int>(groupModels_.size());
}

int ZDBagViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    if (groupModels_.empty()) return 1;
    return static_cast<int>(groupModels_.at(static_cast<size_t>(section))->itemList.size()) + 1;
}

std::optional<double> ZDBagViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) {
    return groupModels_.empty() ? 0 : 50;
}

std::shared_ptr<ui::View> ZDBagViewController::tableViewViewForHeaderInSection(ui::TableView& table, int section) {
    if (groupModels_.empty()) {
        auto none = ui::View::create({0, 0, 320, 0});
        none->setBackgroundColor(ui::Color::clear());
        return none;
    }
    const auto& group = groupModels_.at(static_cast<size_t>(section));
    auto header = std::dynamic_pointer_cast<BagGroupHeader>(group->headerView);
    if (!header) {
        header = BagGroupHeader::create({0, 0, table.bounds().width(), 50});
        header->setGroupModel(group);
        header->cellDelegate = self();
        group->headerView = header;
    }
    header->setFrame({0, 0, table.bounds().width(), 50});
    header->setChecked(isAllSelectedInGroup(*group));
    return header;
}

std::optional<double> ZDBagViewController::tableViewHeightForRowAtIndexPath(ui::TableView& table,
                                                                            const ui::IndexPath& path) {
    if (groupModels_.empty()) return table.bounds().height();
    const auto& group = *groupModels_.at(static_cast<size_t>(path.section));
    const int lines = static_cast<int>(group.itemList.size());
    if (path.row >= lines) return 5;
    const auto& line = group.itemList[static_cast<size_t>(path.row)];
    line->cellHeight = ZDBagCell::calculateHeight(line, path.row >= lines - 1 ? 1 : 0);
    return line->cellHeight;
}

std::shared_ptr<ui::TableViewCell> ZDBagViewController::emptyCell() {
    if (emptyCell_) return emptyCell_;
    const double width = tableView_ ? tableView_->bounds().width() : 320;
    emptyCell_ = ui::TableViewCell::create(ui::TableViewCellStyle::Default, bag_table::kEmptyCell);
    emptyCell_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    emptyCell_->setBackgroundColor(ui::Color::hex(0xEFEFF4));
    auto picture = ui::ImageView::create({(width - 80) / 2, 114, 80, 80});
    picture->setImage(ZDImage::imageNamed("darev_empty_icon_cart.png"));
    emptyCell_->addSubview(picture);
    const ui::Font font = ui::Font::systemFont(14);
    const double rowHeight = ui::sizeWithFont("A", font).height;
    auto label = ui::Label::create({0, 214, width, rowHeight});
    label->setText(bag_text::localized("ShopCart_empty"));
    label->setFont(font);
    label->setTextColor(ui::Color::hex(0x333333));
    label->setBackgroundColor(ui::Color::clear());
    label->setTextAlignment(ui::TextAlignment::Center);
    emptyCell_->addSubview(label);
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({(width - 145) / 2, 214 + rowHeight + 15, 145, 40});
    button->setTitle(bag_text::localized("ShopCart_empty_btnTitle"), ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(16));
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    button->setBackgroundColor(ui::Color::rgba(208 / 255.0, 0, 0));
    button->layer()->setCornerRadius(3);
    button->layer()->setMasksToBounds(true);
    std::weak_ptr<ZDBagViewController> weak = self();
    button->addTarget(
        self(),
        [weak](ui::Control&, unsigned) {
            if (auto screen = weak.lock()) screen->actionEmpty();
        },
        ui::ControlEventTouchUpInside);
    emptyCell_->addSubview(button);
    return emptyCell_;
}

std::shared_ptr<ui::TableViewCell> ZDBagViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                      const ui::IndexPath& path) {
    if (groupModels_.empty()) return emptyCell();
    const auto& group = *groupModels_.at(static_cast<size_t>(path.section));
    const int lines = static_cast<int>(group.itemList.size());
    if (path.row >= lines) {
        auto tail = table.dequeueReusableCellWithIdentifier(bag_table::kTailCell);
        if (!tail) {
            tail = ui::TableViewCell::create(ui::TableViewCellStyle::Default, bag_table::kTailCell);
            tail->setBackgroundColor(ui::Color::clear());
            tail->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        }
        return tail;
    }
    const auto& line = group.itemList[static_cast<size_t>(path.row)];
    auto cell = std::dynamic_pointer_cast<ZDBagCell>(table.dequeueReusableCellWithIdentifier(bag_table::kLineCell));
    if (!cell) {
        cell = ZDBagCell::create(bag_table::kLineCell, !line->isValid);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        auto itemView = ZDBagItemView::create({0, 0, table.bounds().width(), 10});
        itemView->setBackgroundColor(ui::Color::whiteColor());
        cell->setCellDelegate(self());
        cell->setBagItemView(itemView);
    }
    cell->invalidItem = !line->isValid;
    cell->bagItemView->selectImageView->setHidden(!line->isValid || line->isCombo);
    const bool last = path.row >= lines - 1;
    cell->setCellType(last ? 1 : 0);
    cell->splitLine->setHidden(last);
    cell->bottomLine->setHidden(!last);
    cell->bagItemView->setItemModel(line);
    const ui::Rect frame = cell->bagItemView->frame();
    cell->bagItemView->setFrame({frame.x(), frame.y(), frame.width(), line->cellHeight});
    if (isEditing_ && !line->isCombo)
        cell->showNumView(false);
    else
        cell->hideNumView(false);
    if (line->isValid) {
        uint32_t maximum = static_cast<uint32_t>(line->maxQuantity);
        if (line->limit >= 1 && static_cast<uint32_t>(line->limit) < maximum) maximum = static_cast<uint32_t>(line->limit);
        cell->numView->setupWithValue(static_cast<uint32_t>(line->quantity), static_cast<uint32_t>(line->multiple),
                                      maximum, static_cast<uint32_t>(line->multiple));
    }
    cell->showSelected(isInSelectedItems(selectionKey(*line)));
    return cell;
}

std::optional<ui::TableViewCellEditingStyle> ZDBagViewController::tableViewEditingStyleForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& path) {
    auto line = bagItemModeAtIndexPath(path);
    if (groupModels_.empty() || isEditing_ || !line || line->isCombo) return ui::TableViewCellEditingStyle::None;
    return ui::TableViewCellEditingStyle::Delete;
}

std::optional<std::string> ZDBagViewController::tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    return bag_text::localized("common_delete");
}

void ZDBagViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    if (isLoading_) return;
    if (resignEditingInputBox()) return;
    auto line = bagItemModeAtIndexPath(path);
    if (!line) return;
    auto group = line->bagGroupModel.lock();
    if (!group || !group->isValid) return;
    const std::string key = selectionKey(*line);
    if (line->isCombo) {
        if (isInSelectedItems(key))
            unSelectAllBagItemInGroup(*group);
        else
            selectAllBagItemInGroup(*group);
        return;
    }
    const bool selected = isInSelectedItems(key);
    if (selected)
        remove4SelectedItems(key);
    else
        add2SelectedItems(key);
    if (auto cell = std::dynamic_pointer_cast<ZDBagCell>(table.cellForRowAtIndexPath(path))) cell->showSelected(!selected);
    updateViews();
    if (auto header = std::dynamic_pointer_cast<BagGroupHeader>(group->headerView))
        header->setChecked(isAllSelectedInGroup(*group));
}

void ZDBagViewController::scrollViewWillBeginDragging(ui::ScrollView&) { resignEditingInputBox(); }

// --- lookup and selection --------------------------------------------------------------------------

std::shared_ptr<BagItemModel> ZDBagViewController::bagItemModeAtIndexPath(const ui::IndexPath& path) const {
    if (path.section < 0 || static_cast<size_t>(path.section) >= groupModels_.size()) return nullptr;
    const auto& lines = groupModels_[static_cast<size_t>(path.section)]->itemList;
    if (path.row < 0 || static_cast<size_t>(path.row) >= lines.size()) return nullptr;
    return lines[static_cast<size_t>(path.row)];
}

std::optional<ui::IndexPath> ZDBagViewController::indexPathAtBagItemModel(const std::string& groupId,
                                                                         const std::string& cartId) const {
    for (size_t section = 0; section < groupModels_.size(); ++section) {
        if (groupModels_[section]->groupId != groupId) continue;
        const auto& lines = groupModels_[section]->itemList;
        for (size_t row = 0; row < lines.size(); ++row)
            if (lines[row]->cartId == cartId)
                return ui::IndexPath::indexPathForRow(static_cast<int>(row), static_cast<int>(section));
    }
    return std::nullopt;
}

std::string ZDBagViewController::selectionKey(const BagItemModel& item) {
    auto group = item.bagGroupModel.lock();
    return item.itemId + "_" + (item.skuId.empty() ? "0" : item.skuId) + "_" + (group ? group->groupId : "");
}

bool ZDBagViewController::isInSelectedItems(const std::string& key) const {
    return std::find(selectedItemsId_.begin(), selectedItemsId_.end(), key) != selectedItemsId_.end();
}

void ZDBagViewController::add2SelectedItems(const std::string& key) {
    if (!isInSelectedItems(key)) selectedItemsId_.push_back(key);
}

void ZDBagViewController::remove4SelectedItems(const std::string& key) {
    auto found = std::find(selectedItemsId_.begin(), selectedItemsId_.end(), key);
    if (found != selectedItemsId_.end()) selectedItemsId_.erase(found);
}

void ZDBagViewController::pruneSelection() {
    // Keys of lines no longer shown would enable checkout and count in the delete question.
    std::vector<std::string> kept;
    for (const std::string& key : selectedItemsId_) {
        bool shown = false;
        for (const auto& group : groupModels_)
            for (const auto& line : group->itemList) shown |= group->isValid && selectionKey(*line) == key;
        if (shown) kept.push_back(key);
    }
    selectedItemsId_ = std::move(kept);
}

void ZDBagViewController::selectAllBagItem() {
    for (const auto& group : groupModels_)
        if (group->isValid)
            for (const auto& line : group->itemList) add2SelectedItems(selectionKey(*line));
    updateViews();
    if (tableView_) tableView_->reloadData();
}

void ZDBagViewController::unSelectAllBagItem() {
    selectedItemsId_.clear();
    updateViews();
    if (tableView_) tableView_->reloadData();
}

void ZDBagViewController::selectAllBagItemInGroup(const BagGroupModel& group) {
    for (const auto& line : group.itemList) add2SelectedItems(selectionKey(*line));
    updateViews();
    if (tableView_) tableView_->reloadData();
}

void ZDBagViewController::unSelectAllBagItemInGroup(const BagGroupModel& group) {
    for (const auto& line : group.itemList) remove4SelectedItems(selectionKey(*line));
    updateViews();
    if (tableView_) tableView_->reloadData();
}

std::vector<std::shared_ptr<BagItemModel>> ZDBagViewController::getSelectedItemModels() const {
    std::vector<std::shared_ptr<BagItemModel>> selected;
    for (const auto& group : groupModels_)
        if (group->isValid)
            for (const auto& line : group->itemList)
                if (isInSelectedItems(selectionKey(*line))) selected.push_back(line);
    return selected;
}

bool ZDBagViewController::isAllBagItemSelected() const {
    size_t all = 0;
    for (const auto& group : groupModels_)
        if (group->isValid) all += group->itemList.size();
    return all != 0 && getSelectedItemModels().size() == all;
}

bool ZDBagViewController::isAllSelectedInGroup(const BagGroupModel& group) const {
    if (group.itemList.empty()) return false;
    for (const auto& line : group.itemList)
        if (!isInSelectedItems(selectionKey(*line))) return false;
    return true;
}

void ZDBagViewController::onSelectAllBtnClicked(ui::Button&) {
    if (resignEditingInputBox()) return;
    if (isAllBagItemSelected())
        unSelectAllBagItem();
    else
        selectAllBagItem();
}

void ZDBagViewController::onHeaderCheckBtnClicked(ui::Button&, const std::shared_ptr<BagGroupModel>& group) {
    if (resignEditingInputBox() || !group || !group->isValid) return;
    if (isAllSelectedInGroup(*group))
        unSelectAllBagItemInGroup(*group);
    else
        selectAllBagItemInGroup(*group);
}

void ZDBagViewController::onHeaderImageClicked(const std::shared_ptr<BagItemModel>& item) {
    if (resignEditingInputBox() || !item) return;
    auto detail = DetailController::create();
    if (!detail->userTrackRecordV2) detail->userTrackRecordV2 = std::make_shared<UserTrackRecordV2>();
    detail->userTrackRecordV2->listType = "购物车";
    detail->setItemID(item->itemId);
    if (auto navigation = navigationController()) navigation->pushViewController(detail, true);
}

void ZDBagViewController::onQuantityBeginEditing(ZDQuantityInputBox& box) {
    inputingQuantityBox_ = std::static_pointer_cast<ZDQuantityInputBox>(box.sharedFromThis());
}

void ZDBagViewController::onQuantityEndEditing(ZDQuantityInputBox& box) {
    if (inputingQuantityBox_.lock().get() == &box) inputingQuantityBox_.reset();
}

bool ZDBagViewController::resignEditingInputBox() {
    auto box = inputingQuantityBox_.lock();
    if (!box) return false;
    box->textField()->resignFirstResponder();
    inputingQuantityBox_.reset();
    return true;
}

void ZDBagViewController::actionEmpty() {
    if (auto navigation = navigationController()) navigation->popToRootViewControllerAnimated(false);
    ZDShellServices::shared().showHomeTab();
}

void ZDBagViewController::keyboardWillShow(const base::Notification& notification) {
    if (!tableView_) return;
    const auto frame = ui::rectFromJson(base::jsonObject(notification.userInfo, ui::KeyboardFrameBeginUserInfoKey));
    const double height = frame ? frame->height() : 0;
    auto table = tableView_;
    // The inset is the keyboard's height, however many times it is announced.
    ui::View::animateWithDuration(0.25, [table, height] {
        ui::EdgeInsets inset = table->contentInset();
        table->setContentInset({inset.top, 0, height, 0});
    });
    if (auto box = inputingQuantityBox_.lock())
        for (auto view = box->superview(); view; view = view->superview())
            if (auto cell = std::dynamic_pointer_cast<ZDBagCell>(view)) {
                for (const auto& visible : tableView_->visibleCells())
                    if (visible == cell)
                        if (auto path = tableView_->indexPathForCell(*cell))
                            tableView_->scrollToRowAtIndexPath(*path, ui::TableViewScrollPosition::Top, false);
                break;
            }
}

void ZDBagViewController::keyboardWillHide(const base::Notification&) {
    if (!tableView_) return;
    auto table = tableView_;
    ui::View::animateWithDuration(0.25, [table] {
        ui::EdgeInsets inset = table->contentInset();
        table->setContentInset({inset.top, 0, 0, 0});
    });
}

// --- editing ---------------------------------------------------------------------------------------

void ZDBagViewController::showBackButton(bool shown) {
    if (auto back = navigationItem()->leftBarButtonItem(); back && back->customView())
        back->customView()->setHidden(!shown);
}

void ZDBagViewController::actionEdit() {
    UserTrackManagerV2::ctrlClicked("Button-EditShopCart", UTPage(*this));
    isEditing_ = true;
    // An open swipe-delete button closes: rows offer no delete while editing.
    if (tableView_) tableView_->setEditing(false, true);
    showBackButton(false);
    std::weak_ptr<ZDBagViewController> weak = self();
    navigationItem()->setRightBarButtonItem(
        ZDNavigationBar::createBarButtonForMe(bag_text::localized("common_complete"), "", "", self(), [weak] {
            if (auto screen = weak.lock()) screen->actionComplete();
        }));
    if (tableView_)
        for (const auto& cell : tableView_->visibleCells())
            if (auto line = std::dynamic_pointer_cast<ZDBagCell>(cell))
                if (line->bagItemView && line->bagItemView->itemModel() && !line->bagItemView->itemModel()->isCombo)
                    line->showNumView(true);
    updateViews();
}

void ZDBagViewController::actionComplete() {
    isEditing_ = false;
    if (tableView_)
        for (const auto& cell : tableView_->visibleCells())
            if (auto line = std::dynamic_pointer_cast<ZDBagCell>(cell)) line->hideNumView(true);
    showBackButton(true);
    setRightButtonEdit();
    updateViews();
}

void ZDBagViewController::confirmBatchDelete(const std::function<void()>& onConfirm) {
    if (selectedItemsId_.empty()) {
        ZDTipsManager::sharedManager()->postMessage(bag_text::localized("ShopCart_bat_delete_select"));
        return;
    }
    const std::string title = bag_text::format(bag_text::localized("ShopCart_bat_delete_title"),
                                               {static_cast<int64_t>(selectedItemsId_.size())});
    if (ZDUIKits::modalMessageBox("", title, bag_text::localized("common_cancel"), bag_text::localized("common_ok")) == 1)
        onConfirm();
}

void ZDBagViewController::actionBalanceOrBatDelete() {
    if (isEditing_) {
        UserTrackManagerV2::ctrlClicked("Button-BatDeleteCartItem", UTPage(*this));
        std::weak_ptr<ZDBagViewController> weak = self();
        confirmBatchDelete([weak] {
            if (auto screen = weak.lock()) screen->requestBatchDelBag(screen->getSelectedItemModels());
        });
        return;
    }
    UserTrackManagerV2::ctrlClicked("Button-CartBalance", UTPage(*this));
    checkout();
}

void ZDBagViewController::actionLoginOrBatLocalDelete() {
    if (isEditing_) {
        std::weak_ptr<ZDBagViewController> weak = self();
        confirmBatchDelete([weak] {
            auto screen = weak.lock();
            if (!screen) return;
            screen->deleteCartItemsFromLocal(screen->getSelectedItemModels());
            screen->updateViews();
            if (screen->tableView_) screen->tableView_->reloadData();
        });
        return;
    }
    portableLogin_ = ZDPortableLogin::create();
    portableLogin_->infoTag = 170;
    portableLogin_->delegate = self();
    portableLogin_->showLoginBox();
}

void ZDBagViewController::checkout() {
    const auto lines = getSelectedItemModels();
    std::optional<std::string> marketSeller;
    bool normalMet = false;
    for (const auto& line : lines) {
        const char* broken = nullptr;
        if (!line->isMarket) {
            if (marketSeller) broken = "ShopCart_order_cross_fail";
            normalMet = true;
        } else if (line->multiple > 1 && line->quantity % line->multiple != 0) {
            ZDTipsManager::sharedManager()->postMessage(
                bag_text::format(bag_text::localized("ShopCart_multiple_buy_error"), {int64_t{line->multiple}}));
            return;
        } else if (normalMet || (marketSeller && *marketSeller != line->sellerId)) {
            broken = "ShopCart_order_cross_fail";
        } else {
            marketSeller = line->sellerId;
        }
        if (broken) {
            ZDTipsManager::sharedManager()->postMessage(bag_text::localized(broken));
            return;
        }
    }
    if (lines.empty()) {
        ZDTipsManager::sharedManager()->postError(bag_text::localized("ShopCart_choose_zero"));
        return;
    }
    std::string ids;
    for (const auto& line : lines) ids += (ids.empty() ? "" : ",") + line->cartId;
    std::shared_ptr<ui::ViewController> form;
    if (const auto& maker = orderFormMaker()) {
        form = maker(ids, marketSeller, self());
    } else {
        auto cartForm = ZDOrderViewController::initWithFormType(ZDOrderViewController::kFormCart);
        cartForm->setCartIdsString(ids);
        cartForm->setMarketSellerId(marketSeller);
        cartForm->setDelegate(self());
        form = cartForm;
    }
    if (!form) return;
    orderForm_ = form;
    if (auto navigation = navigationController()) navigation->pushViewController(form, true);
}

// --- deleting --------------------------------------------------------------------------------------

void ZDBagViewController::tableViewCommitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                     const ui::IndexPath& path) {
    UserTrackManagerV2::ctrlClicked("Button-DeleteCartItem", UTPage(*this));
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    auto line = bagItemModeAtIndexPath(path);
    if (!line) return;
    if (ZAPI::isLoggedIn()) {
        requestDeleteBagItem(line);
        return;
    }
    deleteCartItemsFromLocal({line});
    updateViews();
    if (tableView_) tableView_->reloadData();
}

void ZDBagViewController::requestDeleteBagItem(const std::shared_ptr<BagItemModel>& item) {
    auto group = item->bagGroupModel.lock();
    if (item->isValid && !group) return;
    isLoading_ = true;
    ZDTipsManager::sharedManager()->postLoading(bag_text::localized("common_loading"));
    deleteRequestsByQueue_.reset();
    const base::Json related =
        item->isValid && group ? bag_table::cartIdsOf(*group) : base::Json::array({item->cartId});
    ZDLogicEngine_Cart::sharedEngine()->deleteCartItem(
        item->isMarket ? std::optional<std::string>(item->sellerId) : std::nullopt, related,
        base::Json::array({item->buildDeleteOperate(-1)}), ZDLogicEngine_Cart::kOperateDeleteOne,
        std::vector<std::shared_ptr<BagItemModel>>{item}, self());
    actionShouldRefresh();
}

void ZDBagViewController::requestBatchDelBag(const std::vector<std::shared_ptr<BagItemModel>>& items) {
    if (items.empty()) return;
    isLoading_ = true;
    ZDTipsManager::sharedManager()->postLoading(bag_text::localized("common_loading"));
    deleteRequestsByQueue_ = ZDBagDeleteRequest::buildBatch(items);
    deleteItemsFromQueue();
}

void ZDBagViewController::deleteItemsFromQueue() {
    if (deleteRequestsByQueue_ && !deleteRequestsByQueue_->empty()) {
        auto request = deleteRequestsByQueue_->front();
        deleteRequestsByQueue_->erase(deleteRequestsByQueue_->begin());
        base::Json related = base::Json::array();
        for (const auto& id : request->relationIdList) related.push_back(id);
        ZDLogicEngine_Cart::sharedEngine()->deleteCartItem(request->typeId, related, request->operateList,
                                                           ZDLogicEngine_Cart::kOperateDeleteBatch,
                                                           request->deletedItems, self());
        actionShouldRefresh();
        return;
    }
    isLoading_ = false;
    ZDTipsManager::sharedManager()->cleanUp(true);
    deleteRequestsByQueue_.reset();
}

void ZDBagViewController::handleDeleteFromCartFailure(const ZDResponseError& error) {
    isLoading_ = false;
    ZDTipsManager::sharedManager()->cleanUp(true);
    deleteRequestsByQueue_.reset();
    ZDTipsManager::sharedManager()->postError(bag_table::errorText(error, "ShopCart_delete_fail"));
}

void ZDBagViewController::deleteBagItem(const BagItemModel& item) {
    remove4SelectedItems(selectionKey(item));
    auto group = item.bagGroupModel.lock();
    auto path = indexPathAtBagItemModel(group ? group->groupId : "", item.cartId);
    if (!path) return;
    auto& holder = groupModels_[static_cast<size_t>(path->section)];
    holder->itemList.erase(holder->itemList.begin() + path->row);
    if (holder->itemList.empty()) groupModels_.erase(groupModels_.begin() + path->section);
}

void ZDBagViewController::deleteCartItemsFromLocal(const std::vector<std::shared_ptr<BagItemModel>>& items) {
    for (const auto& line : items) {
        auto group = line->bagGroupModel.lock();
        auto info = KVModel::model<KVBagGroupInfo>();
        info->groupId = group ? group->groupId : "";
        auto stored = KVModel::model<KVBagGroupItem>();
        stored->itemHiddenPart->itemId = line->itemId;
        stored->itemHiddenPart->skuId = line->skuId;
        stored->itemHiddenPart->isMarket = line->isMarket;
        ZDLocalBagManager::sharedManager()->deleteBag(*info, *stored);
        UserTrackManagerV2::sharedInstance()->deleteUserTrackRecordWithItemID(line->itemId, line->skuId);
        deleteBagItem(*line);
    }
}

void ZDBagViewController::clearInvalidItems() {
    for (auto group = groupModels_.rbegin(); group != groupModels_.rend(); ++group)
        if (!(*group)->isValid) {
            requestBatchDelBag((*group)->itemList);
            return;
        }
}

// --- quantities ------------------------------------------------------------------------------------

void ZDBagViewController::onQuantityChanged(ZDQuantityInputBox& box, const std::shared_ptr<BagItemModel>& item) {
    if (!item) return;
    const int quantity = static_cast<int>(box.quantityValue());
    if (ZAPI::isLoggedIn()) {
        requestUpdateBagItem(item, quantity);
        return;
    }
    auto group = item->bagGroupModel.lock();
    auto info = KVModel::model<KVBagGroupInfo>();
    info->groupId = group ? group->groupId : "";
    info->groupType = group ? group->groupType : "";
    auto stored = KVModel::model<KVBagGroupItem>();
    stored->itemHiddenPart->itemId = item->itemId;
    stored->itemHiddenPart->skuId = item->skuId;
    stored->itemHiddenPart->isMarket = item->isMarket;
    ZDLocalBagManager::sharedManager()->updateBag(*info, *stored, quantity);
    item->quantity = quantity;
    item->totalPrice = item->unitPrice * quantity;
    redrawLine(*item);
    // The totals and hints follow the new quantity at once.
    updateViews();
}

void ZDBagViewController::requestUpdateBagItem(const std::shared_ptr<BagItemModel>& item, int quantity) {
    auto group = item->bagGroupModel.lock();
    if (!group) return;
    // One change of a line at a time: a later one waits for the answer to the one in flight
    // (only the newest waiting change is kept), so the server sees them in the shopper's order.
    if (updating_.count(item->cartId)) {
        queuedUpdates_[item->cartId] = {item, quantity};
        return;
    }
    isLoading_ = true;
    ++updatesInFlight_;
    updating_.insert(item->cartId);
    const uint64_t sequence = ++updateSequence_;
    latestUpdate_[item->cartId] = sequence;
    ZDLogicEngine_Cart::sharedEngine()->updateCartCount(
        item->isMarket ? std::optional<std::string>(item->sellerId) : std::nullopt, bag_table::cartIdsOf(*group),
        base::Json::array({item->buildDeleteOperate(quantity)}),
        ZDCartUpdateCountUserInfo{quantity, bag_table::UpdateTag{item, sequence}}, self());
    actionShouldRefresh();
}

void ZDBagViewController::updateAnswered(const std::string& cartId) {
    if (updatesInFlight_ > 0) --updatesInFlight_;
    updating_.erase(cartId);
    auto queued = queuedUpdates_.find(cartId);
    if (queued != queuedUpdates_.end()) {
        auto [line, quantity] = queued->second;
        queuedUpdates_.erase(queued);
        requestUpdateBagItem(line, quantity);
    }
    if (updatesInFlight_ == 0) isLoading_ = false;
}

void ZDBagViewController::handleUpdateReply(const std::shared_ptr<ZDResponse>& data, ZDURLRequest& request) {
    const auto* info = std::any_cast<ZDCartUpdateCountUserInfo>(&request.userInfo);
    const auto* sent = info ? std::any_cast<bag_table::UpdateTag>(&info->editingItem) : nullptr;
    const std::string cartId = sent && sent->line ? sent->line->cartId : std::string();
    if (data->retCode != 0) {
        handleUpdateCountFailure(bag_table::replyError(*data, "ShopCart_update_count_fail"), request);
        return;
    }
    auto reply = std::dynamic_pointer_cast<ZDCartUpdateCountResponse>(data);
    const auto* tag = reply ? std::any_cast<bag_table::UpdateTag>(&reply->editingItem) : nullptr;
    // A reply to an older change of the line than the newest sent does not win.
    if (tag && tag->line && latestUpdate_[tag->line->cartId] == tag->sequence) {
        tag->line->quantity = reply->quantity;
        for (const auto& group : reply->relatedGroups) updateBagItemPrice(*group);
    }
    updateAnswered(cartId);
    updateViews();
}

void ZDBagViewController::handleUpdateCountFailure(const ZDResponseError& error, ZDURLRequest& request) {
    ZDTipsManager::sharedManager()->postError(bag_table::errorText(error, "ShopCart_update_count_fail"));
    const auto* info = std::any_cast<ZDCartUpdateCountUserInfo>(&request.userInfo);
    const auto* tag = info ? std::any_cast<bag_table::UpdateTag>(&info->editingItem) : nullptr;
    if (!tag || !tag->line) return;
    const auto line = tag->line;
    updateAnswered(line->cartId);
    if (!tableView_) return;
    for (const auto& cell : tableView_->visibleCells())
        if (auto shown = std::dynamic_pointer_cast<ZDBagCell>(cell))
            if (shown->bagItemView && shown->bagItemView->itemModel() == line)
                shown->numView->setQuantityValue(static_cast<uint32_t>(line->quantity));
}

void ZDBagViewController::updateBagItemPrice(const KVUpdateBagGroup& group) {
    for (const auto& related : group.itemList) {
        auto path = indexPathAtBagItemModel(group.groupId, related->cartId);
        if (!path) continue;
        auto line = bagItemModeAtIndexPath(*path);
        // The reply's prices are in hundredths, as the list's are.
        line->unitPrice = BagModelsConverter::amountOf(related->unitPrice);
        line->totalPrice = BagModelsConverter::amountOf(related->tprice);
        line->originalPrice = BagModelsConverter::amountOf(related->originalPrice);
        line->descendPrice = BagModelsConverter::amountOf(related->descendPrice);
        redrawLine(*line);
    }
}

void ZDBagViewController::redrawLine(const BagItemModel& item) {
    if (!tableView_) return;
    for (const auto& cell : tableView_->visibleCells())
        if (auto line = std::dynamic_pointer_cast<ZDBagCell>(cell))
            if (line->bagItemView && line->bagItemView->itemModel().get() == &item) {
                line->bagItemView->setItemModel(line->bagItemView->itemModel());
                line->bagItemView->setNeedsDisplay();
            }
}

// --- payment results ---------------------------------------------------------------------------------

void ZDBagViewController::reactToPayment(bool /*success*/) {
    // The order form that started the payment shows its result and where the shopper goes
    // next; the cart that opened it only knows that its lines have become orders, so its next
    // appearance loads the cart again. Other cart screens leave their navigation alone.
    if (!orderForm_.lock()) return;
    actionShouldRefresh();
}

void ZDBagViewController::actionVureroSuccess() { reactToPayment(true); }

void ZDBagViewController::actionVureroFail() { reactToPayment(false); }
