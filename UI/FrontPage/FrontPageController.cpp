#include "UI/FrontPage/FrontPageController.h"

#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDURLCache.h"
#include "Core/ActionEngine.h"
#include "Logic/Engine/ZDBannerResponses.h"
#include "Logic/Engine/ZDLogicEngine_Banner.h"
#include "base/Bundle.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"

namespace {
constexpr int kPictureTag = 0x4650;
}

std::shared_ptr<FrontPageController> FrontPageController::create() {
    return ZDViewController::create<FrontPageController>();
}

FrontPageController::~FrontPageController() {
    if (downloader_)
        downloader_->delegate.reset();
}

void FrontPageController::init() {
    ZDViewController::init();
    edgesForExtendedLayout = ui::RectEdgeNone;
    setTitle(base::Bundle::localizedString("tabbar_homepage_title"));
}

void FrontPageController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    table_ = ui::TableView::create(view()->bounds());
    table_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    auto self = std::static_pointer_cast<FrontPageController>(sharedFromThis());
    table_->setDataSource(self);
    table_->setDelegate(self);
    view()->addSubview(table_);
    ZDLogicEngine_Banner::sharedEngine()->getBannerListDelegate(self);
}

void FrontPageController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&,
                                               const std::shared_ptr<ZDResponse>& data) {
    auto list = std::dynamic_pointer_cast<ZDBannerListResponse>(data);
    if (!list)
        return;
    banners_ = list->rows;
    pictures_.assign(banners_.size(), nullptr);
    if (downloader_)
        downloader_->delegate.reset();
    downloader_ = VariableOrderDownloader::create(static_cast<uint32_t>(banners_.size()));
    std::weak_ptr<FrontPageController> weak = std::static_pointer_cast<FrontPageController>(sharedFromThis());
    downloader_->delegate = weak;
    downloader_->useMemoryCache = true;
    downloader_->downloadCache = ZDURLCache::lastmodifyCache();
    downloader_->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& userInfo) {
        auto self = weak.lock();
        const size_t* index = std::any_cast<size_t>(&userInfo);
        if (!self || !index || *index >= self->pictures_.size())
            return;
        auto image = object.isImage() ? object.image()
                                      : object.isData() && object.data() ? ui::Image::withData(*object.data()) : nullptr;
        if (!image)
            return;
        self->pictures_[*index] = image;
        self->table_->reloadData();
    };
    for (size_t index = 0; index < banners_.size(); ++index) {
        downloader_->addTask(banners_[index]->image);
        downloader_->startTaskAtIndex(static_cast<uint32_t>(index), index);
    }
    table_->reloadData();
}

int FrontPageController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(banners_.size());
}

std::shared_ptr<ui::TableViewCell> FrontPageController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                       const ui::IndexPath& path) {
    static const std::string kIdentifier = "BannerCell";
    auto cell = table.dequeueReusableCellWithIdentifier(kIdentifier);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kIdentifier);
        auto picture = ui::ImageView::create();
        picture->tag = kPictureTag;
        picture->setContentMode(ui::ContentMode::ScaleAspectFill);
        picture->setClipsToBounds(true);
        cell->contentView()->addSubview(picture);
    }
    const size_t row = static_cast<size_t>(path.row);
    auto picture = std::dynamic_pointer_cast<ui::ImageView>(cell->contentView()->viewWithTag(kPictureTag));
    if (picture) {
        picture->setFrame({0, 0, table.bounds().size.width, *tableViewHeightForRowAtIndexPath(table, path)});
        picture->setImage(row < pictures_.size() ? pictures_[row] : nullptr);
    }
    return cell;
}

std::optional<double> FrontPageController::tableViewHeightForRowAtIndexPath(ui::TableView& table,
                                                                            const ui::IndexPath& path) {
    const size_t row = static_cast<size_t>(path.row);
    const double height = row < banners_.size() && banners_[row]->height > 0 ? banners_[row]->height : 120;
    return height * table.bounds().size.width / 320;
}

void FrontPageController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    const size_t row = static_cast<size_t>(path.row);
    if (row >= banners_.size() || banners_[row]->action.empty())
        return;
    ActionEngine::sharedInstance()->doAction(banners_[row]->action, navigationController(), base::Json::object());
}
