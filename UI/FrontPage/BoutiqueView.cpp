#include "UI/FrontPage/BoutiqueView.h"

#include <cmath>

#include "Assist/NSURLEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/ZDChannelResponses.h"
#include "Logic/Engine/ZDLogicEngine_Channel.h"
#include "Logic/Engine/ZDResponse.h"
#include "SDK/Analytics/UT.h"
#include "UI/FrontPage/FrontPageModuleHost.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/ZDImageView.h"
#include "UI/Kit/ZDPageControl.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"

namespace boutique_view {

constexpr double kPanelHeight = 315;
constexpr size_t kDetailBatch = 9;

std::shared_ptr<ui::Label> label(const ui::Rect& frame, const ui::Font& font, const ui::Color& color,
                                 const std::string& text) {
    auto made = ui::Label::create(frame);
    made->setFont(font);
    made->setTextColor(color);
    made->setBackgroundColor(ui::Color::clear());
    made->setText(text);
    return made;
}

bool isThemeCommand(int32_t command) {
    return command == ZDLogicEngine_Channel::kChannelThemes || command == ZDLogicEngine_Channel::kFindThemes ||
           command == ZDLogicEngine_Channel::kFindThemeDetails || command == ZDLogicEngine_Channel::kHotThemes;
}

}  // namespace boutique_view

// --- BoutiqueEntry ---------------------------------------------------------------------------

std::string BoutiqueEntry::name() const {
    if (item) return item->name.value_or("");
    return theme ? theme->name.value_or("") : "";
}

std::string BoutiqueEntry::desc() const { return item ? item->desc.value_or("") : ""; }

std::optional<std::string> BoutiqueEntry::image() const {
    if (item) return item->image;
    return theme ? theme->image : std::nullopt;
}

std::optional<std::string> BoutiqueEntry::action() const {
    if (item) return item->action;
    return theme ? theme->action : std::nullopt;
}

std::shared_ptr<ui::Image> BoutiqueEntry::imageData() const {
    if (item) return item->imageData;
    return theme ? theme->imageData : nullptr;
}

void BoutiqueEntry::setImageData(std::shared_ptr<ui::Image> image) const {
    if (item) item->imageData = std::move(image);
    else if (theme) theme->imageData = std::move(image);
}

// --- BoutiqueCellView ------------------------------------------------------------------------

std::shared_ptr<BoutiqueCellView> BoutiqueCellView::create(const ui::Rect& frame) {
    auto view = std::make_shared<BoutiqueCellView>();
    view->setFrame(frame);
    return view;
}

void BoutiqueCellView::loadLineView() {
    setBackgroundColor(ui::Color::clear());
    while (!subviews().empty()) subviews().back()->removeFromSuperview();

    std::weak_ptr<BoutiqueCellView> weak = std::static_pointer_cast<BoutiqueCellView>(sharedFromThis());
    const BoutiqueEntry* entries[] = {&item1, &item2, &item3};
    const ui::Rect areas[] = {{0, 0, 213, 213}, {214, 0, 106, 106}, {214, 107, 106, 106}};
    void (BoutiqueCellView::*selectors[])() = {&BoutiqueCellView::theme1Selected, &BoutiqueCellView::theme2Selected,
                                              &BoutiqueCellView::theme3Selected};
    for (size_t at = 0; at < 3; ++at) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        auto selector = selectors[at];
        button->addTarget(sharedFromThis(), [weak, selector](ui::Control&, unsigned) {
            if (auto self = weak.lock()) (self.get()->*selector)();
        }, ui::ControlEventTouchUpInside);
        if (*entries[at]) {
            auto area = ui::View::create(areas[at]);
            area->setBackgroundColor(ui::Color::clear());
            showLineDetail(*area, *entries[at]);
            addSubview(area);
            button->setFrame(areas[at]);
        } else {
            button->setFrame({});
        }
        addSubview(button);
    }

    const double width = frame().size.width;
    auto title = boutique_view::label({15, 228, width - 30, 15}, ui::Font::boldSystemFont(15), ui::Color::black(),
                                      item1.name());
    title->setTextAlignment(ui::TextAlignment::Center);
    addSubview(title);
    auto desc = boutique_view::label({15, 253, width - 30, 30}, ui::Font::systemFont(12), ui::Color::hex(0x888888),
                                     item1.desc());
    desc->setTextAlignment(ui::TextAlignment::Center);
    desc->setNumberOfLines(2);
    addSubview(desc);
}

void BoutiqueCellView::showLineDetail(ui::View& area, const BoutiqueEntry& theme) {
    auto picture = theme.imageData();
    if (!picture) return;
    auto view = makePictureView({0, 0, area.frame().size.width, area.frame().size.height}, PictureFit::Fill);
    view->setImage(picture);
    area.addSubview(view);
}

void BoutiqueCellView::theme1Selected() {
    if (auto owner = del.lock()) owner->handleAction(item1);
}
void BoutiqueCellView::theme2Selected() {
    if (auto owner = del.lock()) owner->handleAction(item2);
}
void BoutiqueCellView::theme3Selected() {
    if (auto owner = del.lock()) owner->handleAction(item3);
}

// --- BoutiqueView ----------------------------------------------------------------------------

std::shared_ptr<BoutiqueView> BoutiqueView::create(const ui::Rect& frame) {
    auto view = std::make_shared<BoutiqueView>();
    view->setFrame(frame);
    return view;
}

BoutiqueView::~BoutiqueView() {
    if (entryDownloader_) entryDownloader_->delegate.reset();
    ZDLogicEngine::sharedEngine()->cancelRequest(static_cast<ZDLogicEngineDelegate*>(this));
}

std::shared_ptr<ZDSFrontPageItem> BoutiqueView::document() {
    auto home = del.lock();
    return home ? home->frontPageItem() : nullptr;
}

void BoutiqueView::buildViewDetail() { initView(); }

void BoutiqueView::initView() {
    const double width = frame().size.width;
    auto feed = document();
    setBackgroundColor(ui::Color::clear());
    addSubview(boutique_view::label({10, 17, 300, 15}, ui::Font::systemFont(15), ui::Color::black(),
                                    feed ? feed->boutiqueTitle.value_or("") : ""));

    auto showAll = makeShowAllButton({230, 21, 100, 14}, 14, 42);
    std::weak_ptr<BoutiqueView> weak = std::static_pointer_cast<BoutiqueView>(sharedFromThis());
    showAll->addTarget(sharedFromThis(), [weak](ui::Control&, unsigned) {
        if (auto self = weak.lock()) self->showAllThemeClick();
    }, ui::ControlEventTouchUpInside);
    addSubview(showAll);

    bgView = ui::View::create({0, 42, width, boutique_view::kPanelHeight});
    bgView->setBackgroundColor(ui::Color::whiteColor());
    addSubview(bgView);

    boutiqueScrollView = ui::ScrollView::create({0, 1, width, 330});
    boutiqueScrollView->setBackgroundColor(ui::Color::clear());
    boutiqueScrollView->pagingEnabled = true;
    boutiqueScrollView->alwaysBounceHorizontal = true;
    boutiqueScrollView->alwaysBounceVertical = false;
    boutiqueScrollView->showsHorizontalScrollIndicator = false;
    boutiqueScrollView->showsVerticalScrollIndicator = false;
    boutiqueScrollView->directionalLockEnabled = true;
    boutiqueScrollView->exclusiveTouch = false;
    boutiqueScrollView->setDelegate(std::static_pointer_cast<BoutiqueView>(sharedFromThis()));
    bgView->addSubview(boutiqueScrollView);

    pageCtrl = ZDPageControl::create();
    pageCtrl->hidesForSinglePage = true;
    pageCtrl->setStyle(1);
    pageCtrl->normalImage = ZDImage::imageNamed("darev_dot_gray_nor");
    pageCtrl->selectedImage = ZDImage::imageNamed("darev_dot_gray_hl");
    bgView->addSubview(pageCtrl);

    auto line = ui::View::create({0, boutique_view::kPanelHeight - 0.5, width, 0.5});
    line->setBackgroundColor(ui::Color::hex(0xCCCCCC));
    bgView->addSubview(line);

    boutiqueCells.clear();
    entryDownloader();
    requestCategoryThemes();
}

std::shared_ptr<VariableOrderDownloader> BoutiqueView::entryDownloader() {
    if (!entryDownloader_) {
        entryDownloader_ = VariableOrderDownloader::create(20);
        entryDownloader_->setQueuePriority(picturePriority());
        entryDownloader_->convertDataToImage = true;  // decoded off the main thread
        entryDownloader_->useMemoryCache = true;
        entryDownloader_->downloadCache = ZDURLCache::permanenceCache();
        entryDownloader_->delegate = sharedFromThis();
        std::weak_ptr<BoutiqueView> weak = std::static_pointer_cast<BoutiqueView>(sharedFromThis());
        entryDownloader_->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& userInfo) {
            auto self = weak.lock();
            const auto* entry = std::any_cast<BoutiqueEntry>(&userInfo);
            if (!self || !entry) return;
            std::shared_ptr<ui::Image> image = object.image();
            if (!image && object.data()) image = ui::Image::withData(*object.data());
            self->loadPreviewImageFinished(image, *entry);
        };
    }
    return entryDownloader_;
}

void BoutiqueView::requestCategoryThemes() {
    if (flags.isLoading) return;
    ZDLogicEngine_Channel::sharedEngine()->getFindThemeList(std::static_pointer_cast<BoutiqueView>(sharedFromThis()));
    flags.isLoading = true;
}

void BoutiqueView::buildViewDetailByZDSData() {
    displayItems.clear();
    if (auto feed = document())
        for (const auto& item : feed->boutiqueItems) displayItems.push_back(BoutiqueEntry{item, nullptr});
    buildBoutiqueViews();
}

void BoutiqueView::buildViewDetailByCombinedData() {
    auto feed = document();
    displayItems.clear();
    for (size_t at = 0; at < themes.size(); ++at) {
        if (feed && at < feed->boutiqueItems.size())
            displayItems.push_back(BoutiqueEntry{feed->boutiqueItems[at], nullptr});
        else
            displayItems.push_back(BoutiqueEntry{nullptr, themes[at]});
    }
    buildBoutiqueViews();
}

void BoutiqueView::buildBoutiqueViews() {
    boutiqueCells.clear();
    if (!boutiqueScrollView) return;
    const ui::Size area = boutiqueScrollView->frame().size;
    const size_t pages = (displayItems.size() + 2) / 3;
    for (size_t k = 0; k < pages; ++k) {
        auto page = BoutiqueCellView::create({0, 0, area.width, area.height});
        BoutiqueEntry* slots[] = {&page->item1, &page->item2, &page->item3};
        for (size_t at = 0; at < 3 && 3 * k + at < displayItems.size(); ++at) {
            *slots[at] = displayItems[3 * k + at];
            loadCellImage(*page, 3 * k + at);
        }
        page->del = std::static_pointer_cast<BoutiqueView>(sharedFromThis());
        page->loadLineView();
        boutiqueCells.push_back(page);
    }
    buildScrollCells();
}

void BoutiqueView::buildScrollCells() {
    if (!boutiqueScrollView) return;
    while (!boutiqueScrollView->subviews().empty()) boutiqueScrollView->subviews().back()->removeFromSuperview();
    const ui::Size area = boutiqueScrollView->frame().size;
    const double w = area.width;
    for (size_t k = 0; k < boutiqueCells.size(); ++k) {
        auto& page = boutiqueCells[k];
        page->userInteractionEnabled = true;
        page->setHidden(false);
        page->setFrame({w * static_cast<double>(k), 0, w, area.height});
        boutiqueScrollView->addSubview(page);
    }
    boutiqueScrollView->scrollEnabled = boutiqueCells.size() > 1;
    pageCtrl->setNumberOfPages(static_cast<int>(boutiqueCells.size()));
    pageCtrl->pageSpacing = 5;
    pageCtrl->sizeToFit();
    pageCtrl->setCenter({frame().size.width / 2, boutique_view::kPanelHeight - 17.5});
    boutiqueScrollView->setContentSize({w * static_cast<double>(boutiqueCells.size()), area.height});
    boutiqueScrollView->setContentOffset({0, 0});
}

void BoutiqueView::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    if (boutiqueCells.size() <= 1 || !boutiqueScrollView) return;
    const double width = boutiqueScrollView->frame().size.width;
    if (width <= 0) return;
    pageCtrl->setCurrentPage(static_cast<int>(scrollView.contentOffset().x / width));
}

void BoutiqueView::loadCellImage(BoutiqueCellView&, size_t index) {
    if (index >= displayItems.size()) return;
    const BoutiqueEntry& entry = displayItems[index];
    const std::optional<std::string> image = entry.image();
    if (!isHttpPicture(image)) return;
    const std::optional<std::string> escaped =
        NSURLEX::URLWithStringAddingPercentEscapes(sizedPictureURL(*image, 200, 97));
    if (!escaped) return;
    auto loader = entryDownloader();
    loader->addTask(*escaped);
    loader->startTaskAtIndex(loader->count() - 1, entry);
}

void BoutiqueView::loadPreviewImageFinished(const std::shared_ptr<ui::Image>& image, const BoutiqueEntry& entry) {
    if (!entry || !image) return;
    entry.setImageData(image);
    for (size_t at = 0; at < displayItems.size(); ++at) {
        if (!(displayItems[at] == entry)) continue;
        if (at / 3 < boutiqueCells.size()) boutiqueCells[at / 3]->loadLineView();
        return;
    }
}

void BoutiqueView::handleAction(const BoutiqueEntry& entry) {
    if (!entry) return;
    size_t position = 0;
    while (position < displayItems.size() && !(displayItems[position] == entry)) ++position;
    auto feed = document();
    const std::string title = feed ? feed->boutiqueTitle.value_or("") : "";
    UserTrackManagerV2::ctrlClicked("Homepage-" + title + "-" + std::to_string(position + 1), UTPage(*this));
    auto home = del.lock();
    if (home && entry.action()) home->handleSubviewAction(*entry.action(), *this);
}

void BoutiqueView::showAllThemeClick() {
    auto feed = document();
    auto home = del.lock();
    if (home && feed && feed->boutiqueAction) home->handleSubviewAction(*feed->boutiqueAction, *this);
    UserTrackManagerV2::ctrlClicked("Homepage-" + (feed ? feed->boutiqueTitle.value_or("") : "") + "-All",
                                    UTPage(*this));
}

void BoutiqueView::loadMoreThemeDetails(int start) {
    if (isLoadingMore || start < 0) return;
    isLoadingMore = true;
    base::Json list = base::Json::array();
    for (size_t at = static_cast<size_t>(start); at < themes.size() && list.size() < boutique_view::kDetailBatch; ++at)
        list.push_back({{"contentType", themes[at]->contentType.value_or("")}, {"id", themes[at]->channelId}});
    ZDLogicEngine_Channel::sharedEngine()->getFindThemeDetailList(
        list, "theme", std::static_pointer_cast<BoutiqueView>(sharedFromThis()));
}

void BoutiqueView::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>& data) {
    if (!data) return;
    if (data->publicCMDID == ZDLogicEngine_Channel::kFindThemes) {
        flags.isLoading = false;
        auto reply = std::dynamic_pointer_cast<ZDFindThemesResponse>(data);
        if (reply && reply->retCode == 0) {
            themes = reply->themes;
            flags.isLoadFailed = false;
            buildViewDetailByCombinedData();
            return;
        }
        flags.isLoadFailed = true;
        ZDTipsManager::sharedManager()->postError("操作失败");
        // Without themes the block still shows the feed's own entries.
        if (boutiqueCells.empty()) buildViewDetailByZDSData();
        return;
    }
    if (data->publicCMDID == ZDLogicEngine_Channel::kFindThemeDetails) {
        isLoadingMore = false;
        auto reply = std::dynamic_pointer_cast<ZDFindThemeDetailsResponse>(data);
        if (!reply || reply->retCode != 0) {
            ZDTipsManager::sharedManager()->postError("操作失败");
            return;
        }
        for (const auto& fresh : reply->themes)
            for (auto& theme : themes)
                if (theme->channelId == fresh->channelId) theme = fresh;
        for (const auto& theme : themes) {
            if (!isHttpPicture(theme->image) || theme->imageData) continue;
            const auto escaped = NSURLEX::URLWithStringAddingPercentEscapes(sizedPictureURL(*theme->image, 200, 97));
            if (!escaped) continue;
            auto loader = entryDownloader();
            loader->addTask(*escaped);
            loader->startTaskAtIndex(loader->count() - 1, BoutiqueEntry{nullptr, theme});
        }
    }
}

void BoutiqueView::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponseError>& data) {
    if (!data || !boutique_view::isThemeCommand(data->publicCMDID)) return;
    flags.isLoading = false;
    flags.isLoadFailed = true;
    isLoadingMore = false;
    ZDTipsManager::sharedManager()->postMessage(data->errorString);
    if (data->publicCMDID == ZDLogicEngine_Channel::kFindThemes && boutiqueCells.empty()) buildViewDetailByZDSData();
}
