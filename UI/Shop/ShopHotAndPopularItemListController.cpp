#include "UI/Shop/ShopHotAndPopularItemListController.h"

#include "Assist/ZDImage.h"
#include "Logic/Gateway/KVItemListEX.h"
#include "UI/Detail/DetailController.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Search/ItemListCell.h"
#include "UI/Shop/ShopItemListController.h"
#include "base/Bundle.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace shop_short_list {

constexpr char kItemCell[] = "ShopItemCell";
constexpr char kLoadingCell[] = "ShopItemCellLoading";
constexpr char kEmptyCell[] = "ShopItemCellNoItem";
constexpr char kMoreCell[] = "ShopItemCellMore";

ui::Color backingColour() {
    auto pattern = ZDImage::imageNamed("darev_bg_Detail_bg");
    return pattern ? ui::Color::patternImage(pattern) : ui::Color::hex(0xEFEFF4);
}

}  // namespace shop_short_list

std::shared_ptr<ShopHotAndPopularItemListController> ShopHotAndPopularItemListController::initWithDataSource(
    const std::shared_ptr<ShopItemListDataSource>& dataSource) {
    auto list = ZDViewController::create<ShopHotAndPopularItemListController>();
    list->dataSource_ = dataSource;
    return list;
}

ShopHotAndPopularItemListController::~ShopHotAndPopularItemListController() {
    if (tableView_) {
        tableView_->setDataSource(nullptr);
        tableView_->setDelegate(nullptr);
    }
}

void ShopHotAndPopularItemListController::loadView() {
    auto root = ui::View::create({0, 0, 320, 480});
    root->setBackgroundColor(ui::Color::whiteColor());
    setView(root);
    tableView_ = ui::TableView::create(root->bounds(), ui::TableViewStyle::Plain);
    tableView_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    tableView_->setBackgroundColor(ui::Color::clear());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    bottomView_ = ui::View::create({0, 0, 320, 600});
    bottomView_->setBackgroundColor(shop_short_list::backingColour());
    // Behind the rows, below the last one (placeBottomView).
    tableView_->insertSubviewAtIndex(bottomView_, 0);
    root->addSubview(tableView_);
}

void ShopHotAndPopularItemListController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    edgesForExtendedLayout = ui::RectEdgeNone;
    auto me = std::static_pointer_cast<ShopHotAndPopularItemListController>(sharedFromThis());
    tableView_->setDataSource(me);
    tableView_->setDelegate(me);
    const bool hot = dataSource_ && dataSource_->sort == ShopItemListSortHotsale;
    setTitle(base::Bundle::localizedString(hot ? "shop_seg_hotsale" : "shop_seg_time"));
    if (dataSource_) {
        dataSource_->delegate = me;
        dataSource_->startLoad();
    }
    // A loader handed over with its items shows them at once.
    tableView_->reloadData();
    placeBottomView();
}

void ShopHotAndPopularItemListController::placeBottomView() {
    tableView_->layoutIfNeeded();
    bottomView_->setFrame({0, tableView_->contentSize().height, 320, 600});
    tableView_->sendSubviewToBack(bottomView_.get());
}

void ShopHotAndPopularItemListController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    reportShopIdPageProperty(*this);
}

// --- rows ------------------------------------------------------------------------------------

int ShopHotAndPopularItemListController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    const size_t items = dataSource_ ? dataSource_->itemList().size() : 0;
    return items == 0 ? 1 : static_cast<int>(items) + 1;
}

std::shared_ptr<ui::TableViewCell> ShopHotAndPopularItemListController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    const size_t items = dataSource_ ? dataSource_->itemList().size() : 0;
    if (items == 0) return dataSource_ && dataSource_->loading() ? loadingCell(table) : emptyCell(table);
    if (static_cast<size_t>(path.row) < items)
        return dataSource_->tableViewCellForRowAtIndexPath(table, path, shop_short_list::kItemCell);
    return moreCell(table);
}

std::optional<double> ShopHotAndPopularItemListController::tableViewHeightForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    const size_t items = dataSource_ ? dataSource_->itemList().size() : 0;
    const double tableHeight = table.bounds().size.height;
    if (items == 0) return tableHeight;
    const auto row = static_cast<size_t>(path.row);
    if (row >= items) return kMoreRowHeight;
    double height = dataSource_->tableViewHeightForRowAtIndexPath(table, path);
    if (row + 1 == items) {
        // The item rows fill at least the table: the last one takes what the rows leave. The
        // sum is made here for this list alone, whatever rows the table asked before.
        double sum = 0;
        for (size_t at = 0; at < items; ++at)
            sum += dataSource_->tableViewHeightForRowAtIndexPath(table, ui::IndexPath::indexPathForRow(static_cast<int>(at), 0));
        if (sum < tableHeight) height += tableHeight - sum;
    }
    return height;
}

std::shared_ptr<ui::TableViewCell> ShopHotAndPopularItemListController::loadingCell(ui::TableView& table) {
    auto cell = table.dequeueReusableCellWithIdentifier(shop_short_list::kLoadingCell);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, shop_short_list::kLoadingCell);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        auto indicator = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
        indicator->tag = kIndicatorTag;
        cell->contentView()->addSubview(indicator);
    }
    cell->setBackgroundColor(bottomView_->backgroundColor());
    const double header = table.tableHeaderView() ? table.tableHeaderView()->frame().size.height : 0;
    if (auto indicator = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(cell->contentView()->viewWithTag(kIndicatorTag))) {
        const ui::Size size = indicator->frame().size;
        indicator->setFrame({(table.bounds().size.width - size.width) / 2,
                             (table.bounds().size.height - header) / 2 - size.height / 2, size.width, size.height});
        indicator->startAnimating();
    }
    return cell;
}

std::shared_ptr<ui::TableViewCell> ShopHotAndPopularItemListController::emptyCell(ui::TableView& table) {
    auto cell = table.dequeueReusableCellWithIdentifier(shop_short_list::kEmptyCell);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, shop_short_list::kEmptyCell);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        auto label = ui::Label::create({(table.bounds().size.width - 100) / 2, 62.5, 100, 40});
        const ThemeLib& theme = ZDNavigationBar::themeLib();
        label->setText(base::Bundle::localizedString("shop_seg_no_item"));
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setBackgroundColor(ui::Color::clear());
        if (theme.fontDetailNormal) label->setFont(*theme.fontDetailNormal);
        if (theme.colorDetailGray) label->setTextColor(*theme.colorDetailGray);
        if (theme.colorDetailShadow) label->shadowColor = *theme.colorDetailShadow;
        label->shadowOffset = {0, 1};
        cell->contentView()->addSubview(label);
    }
    cell->setBackgroundColor(bottomView_->backgroundColor());
    return cell;
}

std::shared_ptr<ui::TableViewCell> ShopHotAndPopularItemListController::moreCell(ui::TableView& table) {
    auto cell = table.dequeueReusableCellWithIdentifier(shop_short_list::kMoreCell);
    if (cell) return cell;
    cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, shop_short_list::kMoreCell);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    if (auto pattern = ZDImage::imageNamed(theme.imgCategoryCellBg))
        cell->setBackgroundColor(ui::Color::patternImage(pattern));
    auto label = ui::Label::create({0, 0, 320, kMoreRowHeight});
    label->setText(base::Bundle::localizedString("shop_view_more_item"));
    label->setFont(ui::Font::systemFont(18));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    cell->contentView()->addSubview(label);
    auto arrow = ui::ImageView::create({282, 19.5, 8, 11});
    arrow->setImage(ZDImage::imageNamed("darev_icon_profile_arrowright"));
    cell->contentView()->addSubview(arrow);
    return cell;
}

void ShopHotAndPopularItemListController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    const size_t items = dataSource_ ? dataSource_->itemList().size() : 0;
    if (static_cast<size_t>(path.row) < items) {
        auto cell = std::dynamic_pointer_cast<ItemListCell>(table.cellForRowAtIndexPath(path));
        const std::string itemId = cell ? cell->getItemId() : dataSource_->itemList()[static_cast<size_t>(path.row)]->item_id;
        auto detail = DetailController::create();
        detail->setItemID(itemId);
        detail->unionId = unionId;
        if (auto navigation = navigationController()) navigation->pushViewController(detail, true);
        return;
    }
    UserTrackManagerV2::ctrlClicked("Button-ShopAll", UTPage(*this));
    openFullList();
}

void ShopHotAndPopularItemListController::openFullList() {
    if (!dataSource_) return;
    auto list = ShopItemListController::create();
    list->shopId = dataSource_->shopId;
    list->setTitle(base::Bundle::localizedString("shop_itemlist_all"));
    list->unionId = unionId;
    if (auto navigation = navigationController()) navigation->pushViewController(list, true);
}

// --- the loader ------------------------------------------------------------------------------

void ShopHotAndPopularItemListController::loaded(ShopItemListDataSource& loader) {
    if (&loader != dataSource_.get() || !tableView_) return;
    tableView_->reloadData();
    placeBottomView();
}

void ShopHotAndPopularItemListController::shopItemListDSLoadSuccess(ShopItemListDataSource& loader) { loaded(loader); }
void ShopHotAndPopularItemListController::shopItemListDSLoadFail(ShopItemListDataSource& loader) { loaded(loader); }

void ShopHotAndPopularItemListController::imageDownloaded(const std::shared_ptr<ui::Image>& image,
                                                          const ui::IndexPath& path) {
    if (!tableView_) return;
    if (auto cell = std::dynamic_pointer_cast<ItemListCell>(tableView_->cellForRowAtIndexPath(path))) cell->setImg(image);
}
