#include "UI/Search/CategoryFolderController.h"

#include <cmath>

#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/CategoryDocuments.h"
#include "Logic/Engine/ZDIntlBrandResponses.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "SDK/Gateway/KVSDKEX.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

namespace category_folder {

constexpr char kRowIdentifier[] = "CategoryBrandColumnIdentifier";
const ui::Color kGridBackground = ui::Color::hex(0xEFEFF4);

// Forwards the grid rows' questions to the grid while it lives.
class RowDelegate final : public ZDGridViewColumnDelegate {
public:
    explicit RowDelegate(std::weak_ptr<CategoryFolderController> grid) : grid_(std::move(grid)) {}
    int numberOfColumns(ZDGridViewColumn&) override { return CategoryFolderController::kColumns; }
    std::shared_ptr<ui::View> cellForColumns(ZDGridViewColumn& row, std::shared_ptr<ui::View> previous,
                                             const std::any& data, const ui::Rect& frame) override {
        auto grid = grid_.lock();
        return grid ? grid->cellForColumns(row, std::move(previous), data, frame) : nullptr;
    }
    void cellDidSelect(ZDGridViewColumn& row, const std::shared_ptr<ui::View>& column) override {
        if (auto grid = grid_.lock()) grid->cellDidSelect(row, column);
    }

private:
    std::weak_ptr<CategoryFolderController> grid_;
};

// The part of a brand name after its last "/" (the whole name without one).
std::string shownName(const std::optional<std::string>& name) {
    if (!name) return "";
    const auto slash = name->rfind('/');
    return slash == std::string::npos ? *name : name->substr(slash + 1);
}

}  // namespace category_folder

// --- the tile ------------------------------------------------------------------------------------

std::shared_ptr<CategoryFolderCell> CategoryFolderCell::create(const ui::Rect& frame) {
    auto cell = std::make_shared<CategoryFolderCell>();
    cell->initWithFrame(frame);
    return cell;
}

void CategoryFolderCell::initWithFrame(const ui::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(ui::Color::clear());
    backgroundView_ = ui::ImageView::create({0, 0, 78.5, 78.5});
    backgroundView_->setBackgroundColor(ui::Color::whiteColor());
    addSubview(backgroundView_);
    imgView_ = ui::ImageView::create({7, 7.25, 64, 64});
    imgView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    backgroundView_->addSubview(imgView_);
}

void CategoryFolderCell::configWithData(const ZDLogicModel_IntlBrand& brand) {
    imgView_->setImage(nullptr);
    cellName = category_folder::shownName(brand.brandName);
    categoryId = std::to_string(brand.shopId);
    imgURLString = brand.brandImgUrl.value_or("");
}

void CategoryFolderCell::setImg(std::shared_ptr<ui::Image> image) { imgView_->setImage(std::move(image)); }

// --- the grid ------------------------------------------------------------------------------------

std::shared_ptr<CategoryFolderController> CategoryFolderController::create() {
    auto grid = std::make_shared<CategoryFolderController>();
    grid->init();
    grid->rowDelegate_ = std::make_shared<category_folder::RowDelegate>(grid);
    return grid;
}

CategoryFolderController::~CategoryFolderController() {
    if (downloader_) {
        downloader_->itemFinishedSelector = nullptr;
        downloader_->delegate.reset();
    }
}

void CategoryFolderController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // The title the owner gave before the push shows in the title label the stack gave it.
    if (title()) setTitle(title());
    // The grid starts below the navigation bar: its rows are fixed, it does not scroll under it.
    edgesForExtendedLayout = ui::RectEdgeNone;
    view()->setBackgroundColor(ui::Color::whiteColor());
    auto self = std::static_pointer_cast<CategoryFolderController>(sharedFromThis());
    tableView_ = ui::TableView::create(view()->bounds(), ui::TableViewStyle::Plain);
    tableView_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(category_folder::kGridBackground);
    tableView_->scrollEnabled = false;
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
    view()->addSubview(tableView_);

    downloader_ = VariableOrderDownloader::create(20);
    downloader_->delegate = self;
    std::weak_ptr<CategoryFolderController> weak = self;
    downloader_->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& userInfo) {
        if (auto grid = weak.lock()) grid->loadImageFinished(object, userInfo);
    };
    downloader_->useMemoryCache = true;
    downloader_->downloadCache = ZDURLCache::permanenceCache();
    downloader_->continueDownload();
    refreshList();
}

void CategoryFolderController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (downloader_) downloader_->continueDownload();
}

void CategoryFolderController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    if (downloader_) downloader_->pauseDownload();
}

std::string CategoryFolderController::formatImageUrl(const std::string& url) {
    const double scale = ui::Screen::mainScreen()->scale();
    const double side = KVSDKEX::isHighResolutionMode() ? 64 * scale : 64 * scale / 1.5;
    const int pixels = static_cast<int>(side);
    return KVImageUtilEX::getImageUrl(url, pixels, pixels);
}

void CategoryFolderController::refreshList() {
    if (!downloader_ || !tableView_) return;
    downloader_->removeAllTasks();
    for (const auto& brand : datas) {
        const auto address = brand ? brand->brandImgUrl : std::nullopt;
        downloader_->addTask(category_documents::isWebAddress(address)
                                 ? category_documents::downloadURL(formatImageUrl(*address))
                                 : std::string());
    }
    tableView_->scrollEnabled = true;
    tableView_->reloadData();
}

void CategoryFolderController::configWithData(const std::vector<std::shared_ptr<ZDLogicModel_IntlBrand>>& list) {
    datas = list;
    refreshList();
}

int CategoryFolderController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>((datas.size() + kColumns - 1) / kColumns);
}

std::optional<double> CategoryFolderController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return CategoryFolderCell::cellHeight();
}

std::shared_ptr<ui::TableViewCell> CategoryFolderController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto row = std::dynamic_pointer_cast<ZDGridViewColumn>(
        table.dequeueReusableCellWithIdentifier(category_folder::kRowIdentifier));
    if (!row) {
        row = ZDGridViewColumn::create(category_folder::kRowIdentifier);
        row->setBackgroundColor(ui::Color::clear());
        row->zdGridViewColumnDelegate = rowDelegate_;
        row->leftMargins = 0;
        row->rightMargins = -2;
    }
    row->setFrame({0, 0, table.bounds().width(), CategoryFolderCell::cellHeight()});
    row->contentView()->setFrame(row->bounds());
    int filled = 0;
    for (int c = 0; c < kColumns; ++c) {
        const size_t i = static_cast<size_t>(path.row) * kColumns + static_cast<size_t>(c);
        if (i >= datas.size() || !datas[i]) break;
        row->configWithData(datas[i], c);
        ++filled;
        auto tile = std::dynamic_pointer_cast<CategoryFolderCell>(row->getCellOfColumn(c));
        if (!tile) continue;
        if (auto cached = ZDURLCache::sharedCache()->imageWithUrl(formatImageUrl(tile->getImgUrl())))
            tile->setImg(cached);
        else if (downloader_)
            downloader_->startTaskAtIndex(static_cast<uint32_t>(i),
                                          ui::IndexPath{path.section, static_cast<int>(i)});
    }
    row->setColumnSize(filled);
    return row;
}

std::shared_ptr<ui::View> CategoryFolderController::cellForColumns(ZDGridViewColumn&, std::shared_ptr<ui::View> previous,
                                                                   const std::any& data, const ui::Rect& frame) {
    const auto* brand = std::any_cast<std::shared_ptr<ZDLogicModel_IntlBrand>>(&data);
    auto tile = std::dynamic_pointer_cast<CategoryFolderCell>(previous);
    const ui::Rect tileFrame{frame.x(), frame.y(), frame.width(), CategoryFolderCell::cellHeight()};
    if (tile)
        tile->setFrame(tileFrame);
    else
        tile = CategoryFolderCell::create(tileFrame);
    if (brand && *brand) tile->configWithData(**brand);
    return tile;
}

void CategoryFolderController::cellDidSelect(ZDGridViewColumn&, const std::shared_ptr<ui::View>& column) {
    auto tile = std::dynamic_pointer_cast<CategoryFolderCell>(column);
    auto delegate = folderCellSelectDelegate.lock();
    if (tile && delegate) delegate->onCellSelect(*this, tile->getCellName(), tile->getCellId());
}

void CategoryFolderController::loadImageFinished(const ZDCacheObject& object, const std::any& userInfo) {
    const auto* path = std::any_cast<ui::IndexPath>(&userInfo);
    if (!path || !tableView_ || path->row < 0) return;
    std::shared_ptr<ui::Image> image = object.isImage()                   ? object.image()
                                       : object.isData() && object.data() ? ui::Image::withData(*object.data())
                                                                          : nullptr;
    if (!image) return;
    auto row = std::dynamic_pointer_cast<ZDGridViewColumn>(
        tableView_->cellForRowAtIndexPath({path->section, path->row / kColumns}));
    if (!row) return;
    if (auto tile = std::dynamic_pointer_cast<CategoryFolderCell>(row->getCellOfColumn(path->row % kColumns)))
        tile->setImg(image);
}
