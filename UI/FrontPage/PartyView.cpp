#include "UI/FrontPage/PartyView.h"

#include "Assist/NSURLEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/ZDIntlBrandResponses.h"
#include "Logic/Engine/ZDLogicEngine_IntlBrand.h"
#include "Logic/Engine/ZDResponse.h"
#include "UI/FrontPage/FrontPageModuleHost.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"

std::shared_ptr<PartyView> PartyView::create(const ui::Rect& frame) {
    auto view = std::make_shared<PartyView>();
    view->setFrame(frame);
    return view;
}

PartyView::~PartyView() {
    if (bannerDownloader_) bannerDownloader_->delegate.reset();
    bannerDownloader_.reset();
    ZDLogicEngine_DarevMarketEntry::sharedEngine()->cancelRequest(static_cast<ZDLogicEngineDelegate*>(this));
}

std::shared_ptr<VariableOrderDownloader> PartyView::bannerDownloader() {
    if (!bannerDownloader_) {
        bannerDownloader_ = VariableOrderDownloader::create(20);
        bannerDownloader_->setQueuePriority(picturePriority());
        bannerDownloader_->convertDataToImage = true;  // decoded off the main thread
        bannerDownloader_->useMemoryCache = true;
        bannerDownloader_->downloadCache = ZDURLCache::permanenceCache();
        bannerDownloader_->delegate = sharedFromThis();
        bannerDownloader_->itemFinishedSelector = [](const ZDCacheObject& object, const std::any& userInfo) {
            const auto* target = std::any_cast<std::weak_ptr<ui::Button>>(&userInfo);
            auto button = target ? target->lock() : nullptr;
            if (!button) return;
            std::shared_ptr<ui::Image> image = object.image();
            if (!image && object.data()) image = ui::Image::withData(*object.data());
            button->setImage(image, ui::ControlStateNormal);
        };
    }
    return bannerDownloader_;
}

void PartyView::buildViewDetail() { initView(); }

void PartyView::initView() {
    bannerDownloader();
    auto home = del.lock();
    feed = home ? home->frontPageItem() : nullptr;
    if (!feed) return;
    bool hasMarket = false;
    for (const auto& entry : feed->partyItems) hasMarket = hasMarket || entry.isDarevMarket;
    if (hasMarket)
        ZDLogicEngine_DarevMarketEntry::sharedEngine()->getMarketEntry(
            std::static_pointer_cast<PartyView>(sharedFromThis()));
    else
        buildViewDetailByItems();
}

void PartyView::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>& data) {
    if (!data || data->publicCMDID != ZDLogicEngine_DarevMarketEntry::kMarketEntry) return;
    auto reply = std::dynamic_pointer_cast<ZDMarketEntryResponse>(data);
    if (reply && reply->result == 0 && feed) {
        auto& entries = feed->partyItems;
        for (size_t at = entries.size(); at-- > 0;) {
            if (!entries[at].isDarevMarket) continue;
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        }
    }
    buildViewDetailByItems();
}

void PartyView::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponseError>& data) {
    if (!data || data->publicCMDID != ZDLogicEngine_DarevMarketEntry::kMarketEntry) return;
    buildViewDetailByItems();
}

void PartyView::buildViewDetailByItems() {
    if (!feed || feed->partyItems.empty()) return;
    const size_t n = feed->partyItems.size();
    const double count = static_cast<double>(n);
    const double width = frame().size.width;
    setBackgroundColor(ui::Color::clear());
    ui::Rect grown = frame();
    grown.size.height += 97 * count + 50;
    setFrame(grown);

    auto title = ui::Label::create({10, 17, 300, 15});
    title->setFont(ui::Font::systemFont(15));
    title->setTextColor(ui::Color::black());
    title->setBackgroundColor(ui::Color::clear());
    title->setText(feed->partyTitle.value_or(""));
    addSubview(title);

    bgView = ui::View::create({0, 42, width, 91 * count + 12.5 * (count - 1)});
    bgView->setBackgroundColor(ui::Color::clear());
    addSubview(bgView);

    std::weak_ptr<PartyView> weak = std::static_pointer_cast<PartyView>(sharedFromThis());
    for (size_t at = 0; at < n; ++at) {
        const ZDSPartyItem& entry = feed->partyItems[at];
        auto button = ui::Button::create({0, 103 * static_cast<double>(at), 320, 91});
        button->setBackgroundColor(ui::Color::clear());
        button->adjustsImageWhenHighlighted = false;
        fillButtonImage(*button);
        button->tag = static_cast<int>(at);
        button->accessibilityIdentifier = "collection-" + std::to_string(at);
        button->exclusiveTouch = true;
        button->addTarget(sharedFromThis(), [weak](ui::Control& sender, unsigned) {
            if (auto self = weak.lock()) self->portalBtnClick(sender.tag);
        }, ui::ControlEventTouchUpInside);
        bgView->addSubview(button);
        const auto escaped = entry.image ? NSURLEX::URLWithStringAddingPercentEscapes(*entry.image) : std::nullopt;
        if (escaped) {
            auto loader = bannerDownloader();
            loader->addTask(*escaped);
            loader->startTaskAtIndex(loader->count() - 1, std::weak_ptr<ui::Button>(button));
        } else {
            button->setImage(ZDImage::imageNamed("front_market"), ui::ControlStateNormal);
        }
    }
    if (auto host = frontPageModuleHost(del)) host->expandContentHeight(103 * count + 20);
}

void PartyView::portalBtnClick(int tag) {
    if (!feed || tag < 0 || static_cast<size_t>(tag) >= feed->partyItems.size()) return;
    report(feed->partyTitle.value_or(""), std::to_string(tag + 1), feed->partyItems[static_cast<size_t>(tag)].action);
}
