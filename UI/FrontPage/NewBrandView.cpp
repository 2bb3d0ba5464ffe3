#include "UI/FrontPage/NewBrandView.h"

#include "Assist/NSURLEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Gateway/ZOZEBrandNewGetBrandList.h"
#include "SDK/Analytics/UT.h"
#include "UI/Brand/NewBrandDetailViewController.h"
#include "UI/FrontPage/FrontPageModuleHost.h"
#include "UI/FrontPage/NewBrandListViewController.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDImageView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace new_brand_view {
constexpr char kTitle[] = "品牌新品";
}

std::shared_ptr<NewBrandView> NewBrandView::create(const ui::Rect& frame) {
    auto view = std::make_shared<NewBrandView>();
    view->setFrame(frame);
    view->setup();
    return view;
}

NewBrandView::~NewBrandView() {
    if (varDownloader_) varDownloader_->delegate.reset();
    varDownloader_.reset();
    del.reset();
}

void NewBrandView::setup() {
    const double width = frame().size.width;
    const double height = frame().size.height;
    itemsArray.clear();
    titleLabel = ui::Label::create({10, 10, 200, 15});
    titleLabel->setFont(ui::Font::systemFont(15));
    titleLabel->setTextColor(ui::Color::black());
    titleLabel->setBackgroundColor(ui::Color::clear());
    titleLabel->setText(new_brand_view::kTitle);
    addSubview(titleLabel);

    showAllButton = makeShowAllButton({230, 14, 100, 14}, 14, 35);
    std::weak_ptr<NewBrandView> weak = std::static_pointer_cast<NewBrandView>(sharedFromThis());
    showAllButton->addTarget(sharedFromThis(), [weak](ui::Control&, unsigned) {
        if (auto self = weak.lock()) self->showAllButtonClicked();
    }, ui::ControlEventTouchUpInside);
    addSubview(showAllButton);

    bgView = ui::View::create({0, 35, width, height - 30});
    bgView->setBackgroundColor(ui::Color::hex(0xCBCBCB));
    addSubview(bgView);
    auto line = ui::View::create({0, bgView->frame().size.height - 0.5, width, 0.5});
    line->setBackgroundColor(ui::Color::hex(0xCCCCCC));
    bgView->addSubview(line);

    if (!varDownloader_) {
        varDownloader_ = brandPictureDownloader(sharedFromThis());
        // The tiles' pictures and logos show together: each goes out as its tile is made,
        // rather than after the round trip of the one before.
        varDownloader_->maxConcurrentTaskCount = static_cast<uint32_t>(2 * kMaxTiles);
        varDownloader_->setQueuePriority(picturePriority());
        varDownloader_->convertDataToImage = true;  // decoded off the main thread
    }
}

void NewBrandView::buildViewDetail() {
    auto host = frontPageModuleHost(del);
    auto answer = host ? host->brandNewList() : nullptr;
    if (answer && !answer->brandList.empty()) setBrandItems(answer->brandList);
}

std::shared_ptr<ui::Image> NewBrandView::picture(const std::string& url, double width, double height,
                                                 const std::shared_ptr<ui::View>& target) {
    const std::string sized = sizedPictureURL(url, width, height);
    if (auto cached = ZDURLCache::sharedCache()->imageWithUrl(sized)) return cached;
    if (const auto escaped = NSURLEX::URLWithStringAddingPercentEscapes(sized)) {
        varDownloader_->addTask(*escaped);
        varDownloader_->startTaskAtIndex(varDownloader_->count() - 1, std::weak_ptr<ui::View>(target));
    }
    return nullptr;
}

void NewBrandView::setBrandItems(const std::vector<std::shared_ptr<ZOZEBrandNewBrand>>& brands) {
    for (auto& tile : itemsArray)
        if (tile->superview() == bgView) tile->removeFromSuperview();
    itemsArray.clear();
    if (brands.empty()) return;
    const double panelWidth = bgView->frame().size.width;
    auto self = std::static_pointer_cast<NewBrandView>(sharedFromThis());
    for (size_t at = 0; at < brands.size() && at < kMaxTiles; ++at) {
        const auto& brand = brands[at];
        auto tile = NewBrandItem::create();
        tile->titleLabel->setText(brand->brandName.value_or(""));
        tile->delegate = self;
        tile->index = static_cast<int>(at);
        if (brand->itemImg && !brand->itemImg->empty()) {
            if (auto image = picture(*brand->itemImg, (panelWidth - 2) / 3, 106, tile->imageButton)) {
                tile->imageButton->setImage(image, ui::ControlStateNormal);
                tile->imageButton->setImage(image, ui::ControlStateHighlighted);
            }
        }
        if (brand->brandImg && !brand->brandImg->empty()) {
            if (auto image = picture(*brand->brandImg, 45, 22, tile->logoView)) tile->logoView->setImage(image);
        }
        itemsArray.push_back(tile);
        bgView->addSubview(tile);
    }
    setNeedsLayout();
}

void NewBrandView::layoutSubviews() {
    FrontPageModuleView::layoutSubviews();
    if (!bgView) return;
    const ui::Size panel = bgView->frame().size;
    double x = 0;
    for (auto& tile : itemsArray) {
        tile->setFrame({x, 0, (panel.width - 1) / 3, panel.height - 0.5});
        x += tile->frame().size.width + 0.5;
    }
}

base::Json NewBrandView::trackingArguments() {
    auto host = frontPageModuleHost(del);
    auto answer = host ? host->brandNewList() : nullptr;
    return {{"alg_id", answer && answer->algId ? *answer->algId : ""}};
}

bool NewBrandView::newBrandItem(NewBrandItem&, int index) {
    auto host = frontPageModuleHost(del);
    auto home = host ? host->hostController() : nullptr;
    const std::string control = std::string("Homepage-") + new_brand_view::kTitle + "-" + std::to_string(index + 1);
    if (home) UserTrackManagerV2::ctrlClicked(control, UTPage(*home), trackingArguments());
    auto answer = host ? host->brandNewList() : nullptr;
    if (!answer || index < 0 || static_cast<size_t>(index) >= answer->brandList.size()) return true;
    auto record = std::make_shared<UserTrackRecordV2>();
    record->listType = new_brand_view::kTitle;
    auto detail = NewBrandDetailViewController::initWithBrand(answer->brandList[static_cast<size_t>(index)]);
    detail->userTrackRecordV2 = record;
    detail->hidesBottomBarWhenPushed = true;
    auto navigation = home ? home->navigationController() : nullptr;
    if (navigation) navigation->pushViewController(detail, true);
    return true;
}

void NewBrandView::showAllButtonClicked() {
    auto host = frontPageModuleHost(del);
    auto home = host ? host->hostController() : nullptr;
    if (home)
        UserTrackManagerV2::ctrlClicked(std::string("Homepage-") + new_brand_view::kTitle + "-All", UTPage(*home),
                                        trackingArguments());
    auto record = std::make_shared<UserTrackRecordV2>();
    record->listType = new_brand_view::kTitle;
    auto list = NewBrandListViewController::create();
    list->userTrackRecordV2 = record;
    list->hidesBottomBarWhenPushed = true;
    auto navigation = home ? home->navigationController() : nullptr;
    if (navigation) navigation->pushViewController(list, true);
}
