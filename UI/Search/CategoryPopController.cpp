#include "UI/Search/CategoryPopController.h"

#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDProjectConfiguration.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/CategoryDocuments.h"
#include "Logic/Engine/ZDCategoryResponse.h"
#include "Logic/Engine/ZDIntlBrandResponses.h"
#include "Logic/Engine/ZDLogicEngine_Category.h"
#include "Logic/Engine/ZDLogicEngine_IntlBrand.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "UI/Kit/OpenSchemeServices.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Search/CategoryPopCell.h"
#include "UI/Search/ItemListController.h"
#include "UI/Shop/ShopController.h"
#include "base/Bundle.h"
#include "base/DispatchQueue.h"
#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace category_pop {

constexpr char kCellIdentifier[] = "CategoryCellIdentifier";
constexpr char kTitle[] = "所有商品分类";
constexpr char kCancel[] = "取消";
constexpr char kArrowImage[] = "darev_icon_profile_arrowright.png";

// A row of the table: the cell and the row's view inside it.
class PopTableCell final : public ui::TableViewCell {
public:
    static std::shared_ptr<PopTableCell> create(double width) {
        std::shared_ptr<PopTableCell> cell(new PopTableCell);
        cell->initWithStyle(ui::TableViewCellStyle::Default, kCellIdentifier);
        auto ground = ui::View::create({0, 0, width, CategoryPopController::kRowHeight});
        ground->setBackgroundColor(ui::Color::whiteColor());
        cell->setBackgroundView(ground);
        auto selected = ui::View::create({0, 0, width, CategoryPopController::kRowHeight});
        selected->setBackgroundColor(ui::Color::hex(0xE3E3E3));
        cell->setSelectedBackgroundView(selected);
        cell->setAccessoryView(ui::ImageView::withImage(ZDImage::imageNamed(kArrowImage)));
        cell->popCell = CategoryPopCell::create({0, 0, width, CategoryPopController::kRowHeight});
        cell->popCell->setBackgroundColor(ui::Color::clear());
        cell->contentView()->addSubview(cell->popCell);
        return cell;
    }
    std::string className() const override { return "CategoryPopTableCell"; }

    std::shared_ptr<CategoryPopCell> popCell;

private:
    PopTableCell() = default;
};

// A category's id for the tracking record: "0" for none.
std::string idOrZero(const CategoryData& node) {
    return node.categoryId && !node.categoryId->empty() ? *node.categoryId : "0";
}

}  // namespace category_pop

CategoryPopController::~CategoryPopController() {
    if (refreshHeader_) refreshHeader_->delegate.reset();
    if (downloader_) {
        downloader_->itemFinishedSelector = nullptr;
        downloader_->delegate.reset();
    }
}

void CategoryPopController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    // The table starts below the navigation bar (this platform leaves insets to the screen).
    edgesForExtendedLayout = ui::RectEdgeNone;
    view()->setBackgroundColor(ui::Color::hex(0xEFEFF4));
    setTitle(std::string(category_pop::kTitle));
    auto self = std::static_pointer_cast<CategoryPopController>(sharedFromThis());
    std::weak_ptr<CategoryPopController> weak = self;
    navigationItem()->setRightBarButtonItem(
        ZDNavigationBar::createBarButtonForMe(category_pop::kCancel, "", "", self, [weak] {
            if (auto page = weak.lock()) page->btnBackClick();
        }));
    base::NotificationCenter::defaultCenter().addObserver(self, _ZDWillOpenSchemeNotification_, nullptr,
                                                          [weak](const base::Notification&) {
                                                              if (auto page = weak.lock()) page->schemeEventRestoreUI();
                                                          });

    downloader_ = VariableOrderDownloader::create(20);
    downloader_->delegate = self;
    downloader_->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& userInfo) {
        if (auto page = weak.lock()) page->loadImageFinished(object, userInfo);
    };
    downloader_->useMemoryCache = true;
    downloader_->downloadCache = ZDURLCache::permanenceCache();
    downloader_->continueDownload();
    asyncGetCategoryDataFromLocal();
    getIntlBrandsFromLocal();

    tableView_ = ui::TableView::create(view()->bounds(), ui::TableViewStyle::Plain);
    tableView_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setSeparatorColor(ui::Color::clear());
    tableView_->setBackgroundColor(ui::Color::clear());
    if (tableView_->backgroundView()) tableView_->backgroundView()->setHidden(true);
    tableView_->showsVerticalScrollIndicator = false;
    tableView_->setContentInset({});
    tableView_->setClipsToBounds(false);
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
    view()->addSubview(tableView_);
    refreshHeader_ = ZDRefreshControl::create(tableView_);
    refreshHeader_->delegate = self;
    refreshHeader_->refreshLastUpdatedDate();

    getIntlBrandsFromServer();
    getCategoryDataFromServer();
}

// --- the lists' sources ------------------------------------------------------------------------

std::string CategoryPopController::libraryPath(const std::string& fileName) {
    return ZDProjectConfiguration::libDir() + "/" + fileName;
}

std::optional<CategoryData::List> CategoryPopController::getCatDataFromLibPath() {
    return category_documents::readCategories(libraryPath(ZDNavigationBar::themeLib().fileCategory), true);
}

std::optional<CategoryData::List> CategoryPopController::getCatDataFromBundle() {
    return category_documents::readCategories(base::Bundle::pathForResource("Category", "json"), false);
}

std::optional<CategoryPopController::BrandList> CategoryPopController::getIntlBrandsFromLibPath() {
    return category_documents::readIntlBrands(libraryPath(ZDNavigationBar::themeLib().intlBrands), true);
}

CategoryPopController::BrandList CategoryPopController::getIntlBrandsFromBundle() {
    return category_documents::readIntlBrands(base::Bundle::pathForResource("IntlBrand", "json"), false)
        .value_or(BrandList{});
}

void CategoryPopController::asyncGetCategoryDataFromLocal() {
    std::weak_ptr<CategoryPopController> weak = std::static_pointer_cast<CategoryPopController>(sharedFromThis());
    base::DispatchQueue::global()->async([weak] {
        auto list = getCatDataFromLibPath();
        if (!list) list = getCatDataFromBundle();
        if (!list) return;
        base::dispatchMain([weak, list = std::move(*list)]() mutable {
            auto page = weak.lock();
            // A server list shown already is newer than any stored copy.
            if (!page || page->serverCategoriesApplied_) return;
            page->datas = std::move(list);
            if (page->isViewLoaded() && page->tableView_) page->tableView_->reloadData();
        });
    });
}

void CategoryPopController::getIntlBrandsFromLocal() {
    if (intlBrands) return;
    intlBrands = getIntlBrandsFromLibPath();
    if (!intlBrands) intlBrands = getIntlBrandsFromBundle();
}

void CategoryPopController::getCategoryDataFromServer() {
    ZDLogicEngine_Category::sharedEngine()->getCategoryWithDelegate(
        std::static_pointer_cast<CategoryPopController>(sharedFromThis()));
    isLoadingCategory = true;
}

void CategoryPopController::getIntlBrandsFromServer() {
    ZDLogicEngine_IntlBrand::sharedEngine()->getIntlBrandsWithDelegate(
        std::static_pointer_cast<CategoryPopController>(sharedFromThis()));
    isLoadingIntlBrand = true;
}

void CategoryPopController::loadingEnded() {
    lastRefreshDate = base::Date::now();
    if (refreshHeader_) refreshHeader_->refreshScrollViewDidFinishedLoading();
}

void CategoryPopController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest& request,
                                                 const std::shared_ptr<ZDResponse>& data) {
    if (request.publicCMDID == ZDLogicEngine_Category::kGetCategory)
        applyCategoryReply(request, data);
    else if (request.publicCMDID == ZDLogicEngine_IntlBrand::kIntlBrands)
        applyIntlBrandReply(request, data);
}

void CategoryPopController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest& request,
                                              const std::shared_ptr<ZDResponseError>&) {
    if (request.publicCMDID == ZDLogicEngine_Category::kGetCategory)
        isLoadingCategory = false;
    else if (request.publicCMDID == ZDLogicEngine_IntlBrand::kIntlBrands)
        isLoadingIntlBrand = false;
    else
        return;
    loadingEnded();
}

void CategoryPopController::applyCategoryReply(ZDURLRequest& request, const std::shared_ptr<ZDResponse>& data) {
    isLoadingCategory = false;
    loadingEnded();
    auto reply = std::dynamic_pointer_cast<ZDCategoryResponse>(data);
    if (!reply) return;
    auto list = ZDLogicModel_Category::convertToOldCategoryDataWithNewCategoryLV1s(reply->modules);
    if (list.empty()) return;
    // Stored as received, for the next opening; a failed write still shows the new list.
    if (auto text = request.responseString())
        base::writeFileAtomically(libraryPath(ZDNavigationBar::themeLib().fileCategory), *text);
    serverCategoriesApplied_ = true;
    datas.clear();
    if (downloader_) downloader_->removeAllTasks();
    for (auto& node : list) {
        if (downloader_) downloader_->addTask(node ? category_documents::downloadURL(node->imageURL) : std::string());
        datas.push_back(std::move(node));
    }
    if (tableView_) tableView_->reloadData();
}

void CategoryPopController::applyIntlBrandReply(ZDURLRequest& request, const std::shared_ptr<ZDResponse>& data) {
    isLoadingIntlBrand = false;
    loadingEnded();
    auto reply = std::dynamic_pointer_cast<ZDIntlBrandResponse>(data);
    if (!reply || reply->intlBrandArray.empty()) return;
    if (auto text = request.responseString())
        base::writeFileAtomically(libraryPath(ZDNavigationBar::themeLib().intlBrands), *text);
    // The grid reads the brands afresh each time the row is tapped: no reload.
    intlBrands = reply->intlBrandArray;
}

void CategoryPopController::refreshDidTriggerRefresh(ZDRefreshControl&) {
    getIntlBrandsFromServer();
    getCategoryDataFromServer();
}

bool CategoryPopController::refreshDataSourceIsLoading(ZDRefreshControl&) {
    return isLoadingIntlBrand && isLoadingCategory;
}

std::optional<base::Date> CategoryPopController::refreshDataSourceLastUpdated(ZDRefreshControl&) {
    if (!lastRefreshDate) lastRefreshDate = base::Date::now();
    return lastRefreshDate;
}

// --- the screen ------------------------------------------------------------------------------------

void CategoryPopController::btnBackClick() { dismissViewController(true); }

void CategoryPopController::schemeEventRestoreUI() {
    // Another app is about to come to the front: no row stays highlighted behind it.
    if (!tableView_) return;
    for (const auto& path : tableView_->indexPathsForVisibleRows()) tableView_->deselectRowAtIndexPath(path, false);
}

CategoryPopIntlBrandEntry CategoryPopController::intlBrandEntry() const {
    return {kIntlBrandTitle, kIntlBrandImage, intlBrands.value_or(BrandList{})};
}

std::shared_ptr<CategoryData> CategoryPopController::categoryOfRow(int row) const {
    if (row < 1 || static_cast<size_t>(row) > datas.size()) return nullptr;
    return datas[static_cast<size_t>(row - 1)];
}

int CategoryPopController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return datas.empty() ? 0 : static_cast<int>(datas.size()) + 1;
}

std::optional<double> CategoryPopController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> CategoryPopController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                        const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<category_pop::PopTableCell>(
        table.dequeueReusableCellWithIdentifier(category_pop::kCellIdentifier));
    if (!cell) cell = category_pop::PopTableCell::create(table.bounds().width());
    auto& view = *cell->popCell;
    view.setShowBottomline(static_cast<size_t>(path.row) != datas.size());
    if (path.row == 0) {
        view.configWithIntlBrand(intlBrandEntry());
        return cell;
    }
    auto node = categoryOfRow(path.row);
    if (!node) return cell;
    view.configWithCategoryData(*node);
    if (category_documents::isWebAddress(node->imageURL)) {
        if (auto cached = ZDURLCache::sharedCache()->imageWithUrl(*node->imageURL))
            view.setImg(cached);
        else if (downloader_)
            downloader_->startTaskAtIndex(static_cast<uint32_t>(path.row - 1), path.row - 1);
    }
    return cell;
}

std::shared_ptr<CategoryPopCell> CategoryPopController::popCellOfRow(int row) const {
    if (!tableView_) return nullptr;
    auto cell = std::dynamic_pointer_cast<category_pop::PopTableCell>(tableView_->cellForRowAtIndexPath({0, row}));
    return cell ? cell->popCell : nullptr;
}

void CategoryPopController::loadImageFinished(const ZDCacheObject& object, const std::any& userInfo) {
    const int* index = std::any_cast<int>(&userInfo);
    if (!index) return;
    std::shared_ptr<ui::Image> image = object.isImage()                   ? object.image()
                                       : object.isData() && object.data() ? ui::Image::withData(*object.data())
                                                                          : nullptr;
    if (!image) return;
    // Off screen the icon is dropped: the row asks the cache again when it shows.
    if (auto view = popCellOfRow(*index + 1)) view->setImg(image);
}

void CategoryPopController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    auto navigation = navigationController();
    if (!navigation) return;
    auto self = std::static_pointer_cast<CategoryPopController>(sharedFromThis());
    if (path.row == 0) {
        auto grid = CategoryFolderController::create();
        grid->datas = intlBrandEntry().intlBrands;
        grid->folderCellSelectDelegate = self;
        grid->setTitle(std::string(kIntlBrandTitle));
        navigation->pushViewController(grid, true);
        return;
    }
    auto node = categoryOfRow(path.row);
    if (!node) return;
    cateLV2FolderIndexPath = path;
    auto folder = CategoryLV2FolderController::create();
    folder->cateLV2Array = node->subCategories.value_or(CategoryData::List{});
    folder->cateLV2FolderCellSelectDelegate = self;
    folder->setTitle(node->name.value_or(""));
    navigation->pushViewController(folder, true);
}

void CategoryPopController::onCateLV2CellSelect(CategoryLV2FolderController&, const std::shared_ptr<CategoryData>& lv2Category,
                                                const std::shared_ptr<CategoryData>& lv3Category) {
    if (!lv2Category) return;
    auto first = cateLV2FolderIndexPath ? categoryOfRow(cateLV2FolderIndexPath->row) : nullptr;
    auto record = std::make_shared<UserTrackRecordV2>();
    record->listType = "类目";
    record->addListParam("0");
    record->addListParam(first ? first->name : std::nullopt);
    record->addListParam(category_pop::idOrZero(*lv2Category));
    record->addListParam(lv2Category->name);
    if (lv3Category) {
        record->addListParam(category_pop::idOrZero(*lv3Category));
        record->addListParam(lv3Category->name);
    } else {
        record->addListParam("0");
        record->addListParam("0");
    }

    const CategoryData& target = lv3Category ? *lv3Category : *lv2Category;
    auto list = ItemListController::create();
    list->userTrackRecordV2 = record;
    list->setTitle(target.name.value_or(""));
    list->setCategoryId(target.categoryId.value_or(""));
    if (target.keyword && !target.keyword->empty()) list->setKeyword(*target.keyword);
    if (target.para.is_object()) {
        auto prop = target.para.find("prop");
        if (prop != target.para.end() && prop->is_string()) list->setProp(prop->get<std::string>());
    }
    if (auto navigation = navigationController()) navigation->pushViewController(list, true);
}

void CategoryPopController::onCellSelect(CategoryFolderController&, const std::string& keyWord,
                                         const std::string& categoryId) {
    UserTrackManagerV2::ctrlClicked("Cell-IntlBrand-" + keyWord, UTPage(*this));
    auto shop = ShopController::initWithShopId(categoryId, std::nullopt, std::nullopt);
    if (auto navigation = navigationController()) navigation->pushViewController(shop, true);
}

void CategoryPopController::scrollViewDidScroll(ui::ScrollView&) {
    if (refreshHeader_) refreshHeader_->refreshScrollViewDidScroll();
}

void CategoryPopController::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    if (refreshHeader_) refreshHeader_->refreshScrollViewDidEndDragging();
}
