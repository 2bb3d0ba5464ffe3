#include "UI/MyCenter/ZDCollectItemViews.h"

#include <any>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "Assist/NSStringEX.h"
#include "Assist/UIColorEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDConfig.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "base/Bundle.h"
#include "ui/GraphicsContext.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"

namespace collect_rows {

std::string text(const char* key) { return base::Bundle::localizedString(key); }

constexpr char kDefaultPicture[] = "darev_default_160.png";

// "%0.2f" of a value.
std::string twoDecimals(double value) {
    char shown[64];
    std::snprintf(shown, sizeof shown, "%0.2f", value);
    return shown;
}

// A localised format with one "%d".
std::string withNumber(const char* key, long long value) {
    std::string format = text(key);
    const auto at = format.find("%d");
    if (at == std::string::npos) return format + " " + std::to_string(value);
    return format.replace(at, 2, std::to_string(value));
}

void drawCutLine(ui::GraphicsContext& context, double x, double y, double width) {
    if (auto line = ZDImage::imageNamed(ZDNavigationBar::themeLib().imgCategoryCellCutLine)) {
        context.drawImage(*line, ui::Rect{x, y, width - x, 1});
        return;
    }
    context.setFillColor(UIColorEX::colorWithHexValue(0xDDDDDD));
    context.fillRect({x, y, width - x, 1});
}

}  // namespace collect_rows

// --- row base -------------------------------------------------------------------------------

ZDCollectRowView::~ZDCollectRowView() {
    if (downloader_) downloader_->delegate.reset();
}

void ZDCollectRowView::setUp(const ui::Rect& frame) {
    initWithFrame(frame);
    imageView_ = ui::ImageView::create({11, 10, 80, 80});
    imageView_->layer()->setBorderWidth(0.5);
    imageView_->layer()->setBorderColor(UIColorEX::colorWithHexValue(0xDDDDDD));
    addSubview(imageView_);
    auto label = [this](const ui::Rect& place, double size, uint32_t colour) {
        auto made = ui::Label::create(place);
        made->setFont(ui::Font::systemFont(size));
        made->setTextColor(UIColorEX::colorWithHexValue(colour));
        made->setBackgroundColor(ui::Color::clear());
        addSubview(made);
        return made;
    };
    titleLabel_ = label({102, 10, 198, 38}, 14, 0x1A1A1A);
    titleLabel_->setNumberOfLines(2);
    priceLabel_ = label({102, 48, 198, 20}, 16, 0xCC0000);
    popularityLabel_ = label({102, 72, 198, 16}, 12, 0x9E9E9E);
    stockLabel_ = label({102, 72, 0, 16}, 12, 0x9E9E9E);
}

void ZDCollectRowView::showTexts() {
    // The title in at most two lines of 198 points.
    const auto lines = NSStringEX::splitStringForWidthUseFont(titleText(), 198, titleLabel_->font())
                           .value_or(std::vector<std::string>{});
    std::string title;
    for (size_t k = 0; k < lines.size() && k < 2; ++k) title += (k ? "\n" : "") + lines[k];
    titleLabel_->setText(title);
    priceLabel_->setText(priceText());
    popularityLabel_->setText(popularityText());
    popularityLabel_->sizeToFit();
    popularityLabel_->setFrame({102, 72, popularityLabel_->frame().width(), 16});
    stockLabel_->setText(stockText());
    stockLabel_->sizeToFit();
    stockLabel_->setFrame({popularityLabel_->frame().maxX() + 10, 72, stockLabel_->frame().width(), 16});
}

void ZDCollectRowView::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    setNeedsDisplay();
}

void ZDCollectRowView::showPicture(const std::string& url) {
    pictureUrl_ = url;
    setNeedsDisplay();
    std::shared_ptr<ui::Image> cached = url.empty() ? nullptr : ZDURLCache::sharedCache()->imageWithUrl(url);
    imageView_->setImage(cached ? cached : ZDImage::imageNamed(collect_rows::kDefaultPicture));
    if (url.empty() || cached) return;
    if (!downloader_) {
        downloader_ = VariableOrderDownloader::create(1);
        downloader_->useMemoryCache = true;
        downloader_->downloadCache = ZDURLCache::permanenceCache();
        auto self = std::static_pointer_cast<ZDCollectRowView>(sharedFromThis());
        downloader_->delegate = self;
        std::weak_ptr<ZDCollectRowView> weak = self;
        downloader_->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& context) {
            auto row = weak.lock();
            if (!row || context.type() != typeid(std::string)) return;
            std::shared_ptr<ui::Image> image = object.image();
            if (!image && object.data()) image = ui::Image::withData(*object.data());
            row->pictureArrived(std::any_cast<std::string>(context), image);
        };
    }
    downloader_->removeAllTasks();
    downloader_->addTask(url);
    downloader_->startTaskAtIndex(0, std::any(url));
}

void ZDCollectRowView::pictureArrived(const std::string& url, const std::shared_ptr<ui::Image>& image) {
    // A row given another record meanwhile keeps its own picture.
    if (url != pictureUrl_ || !image) return;
    imageView_->setImage(image);
}

void ZDCollectRowView::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
    collect_rows::drawCutLine(context, 102, 99, bounds().width());
}

// --- a like of the app server ---------------------------------------------------------------

std::shared_ptr<ZDCollectItemView> ZDCollectItemView::create(const ui::Rect& frame) {
    auto row = std::shared_ptr<ZDCollectItemView>(new ZDCollectItemView);
    row->setUp(frame);
    row->setBackgroundColor(ui::Color::clear());
    return row;
}

void ZDCollectItemView::setLikeItem(std::shared_ptr<ZDLikeItemModel> item) {
    likeItem_ = std::move(item);
    showTexts();
    const std::string preview = likeItem_ ? likeItem_->previewURL : std::string();
    showPicture(preview.empty() ? std::string() : KVImageUtilEX::getThumbnail(KVImageUtilEX::Url(preview)).value_or(""));
}

std::string ZDCollectItemView::titleText() const { return likeItem_ ? likeItem_->itemName : std::string(); }

std::string ZDCollectItemView::priceText() const {
    if (!likeItem_) return {};
    return collect_rows::text("common_coin_type") +
           collect_rows::twoDecimals(std::strtod(likeItem_->price.c_str(), nullptr) / 100);
}

std::string ZDCollectItemView::popularityText() const {
    return likeItem_ ? collect_rows::withNumber("MyLike_popularity", likeItem_->likeCnt) : std::string();
}

std::string ZDCollectItemView::stockText() const {
    if (!likeItem_) return {};
    return collect_rows::text("MyLike_message_quantity") + ":" + std::to_string(likeItem_->stock);
}

// --- a favourite of the web site ------------------------------------------------------------

std::string ZDCollectWebsiteItemView::pictureBase() {
    return ZDConfig::stringValue("ZC_URL_IMAGE_UPLOADS").value_or("https://img.darev.example/img/uploaded/i3");
}

std::string ZDCollectWebsiteItemView::pictureUrlOf(const KVCollectItemData& record) {
    const std::string path = KVCollectItemData::text(record.picurl);
    if (path.empty()) return {};
    const std::string thumbnail = KVImageUtilEX::getThumbnail(KVImageUtilEX::Url(path)).value_or("");
    return thumbnail.empty() ? std::string() : pictureBase() + thumbnail;
}

std::shared_ptr<ZDCollectWebsiteItemView> ZDCollectWebsiteItemView::create(const ui::Rect& frame) {
    auto row = std::shared_ptr<ZDCollectWebsiteItemView>(new ZDCollectWebsiteItemView);
    row->setUp(frame);
    row->setBackgroundColor(ui::Color::whiteColor());
    return row;
}

void ZDCollectWebsiteItemView::setCollectItemData(std::shared_ptr<KVCollectItemData> record) {
    collectItemData_ = std::move(record);
    showTexts();
    showPicture(collectItemData_ ? pictureUrlOf(*collectItemData_) : std::string());
}

std::string ZDCollectWebsiteItemView::titleText() const {
    return collectItemData_ ? KVCollectItemData::text(collectItemData_->title) : std::string();
}

std::string ZDCollectWebsiteItemView::priceText() const {
    if (!collectItemData_) return {};
    return collect_rows::text("common_coin_type") +
           collect_rows::twoDecimals(KVCollectItemData::number(collectItemData_->price));
}

std::string ZDCollectWebsiteItemView::popularityText() const {
    if (!collectItemData_) return {};
    return collect_rows::withNumber("MyLike_website_popularity",
                                    KVCollectItemData::integer(collectItemData_->collectorcount));
}

// --- header row -----------------------------------------------------------------------------

std::shared_ptr<ZDCollectWebSiteHeaderView> ZDCollectWebSiteHeaderView::create(const ui::Rect& frame) {
    auto header = std::shared_ptr<ZDCollectWebSiteHeaderView>(new ZDCollectWebSiteHeaderView);
    header->initWithFrame(frame);
    header->setBackgroundColor(ui::Color::whiteColor());
    return header;
}

std::optional<std::string> ZDCollectWebSiteHeaderView::dumpText() const {
    return collect_rows::text("MyLike_webSite_header_title");
}

void ZDCollectWebSiteHeaderView::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
    const ui::Rect b = bounds();
    collect_rows::drawCutLine(context, 0, 59, b.width());
    const std::string title = collect_rows::text("MyLike_webSite_header_title");
    const ui::Font font = ui::Font::systemFont(17);
    const ui::Size size = ui::sizeWithFont(title, font);
    const double x = (b.width() - size.width) / 2;
    context.setShadow({1, 1}, 1, ui::Color::whiteColor());
    ui::drawText(context, title, {x, 30 - size.height / 2, size.width, size.height}, font,
                 UIColorEX::colorWithHexValue(0x333333));
    context.clearShadow();
    if (auto arrow = ZDImage::imageNamed("darev_icon_profile_arrowright")) {
        const ui::Size arrowSize = arrow->size();
        context.drawImage(*arrow, ui::Rect{x + size.width + 10, 30 - arrowSize.height / 2, arrowSize.width,
                                           arrowSize.height});
    }
}
