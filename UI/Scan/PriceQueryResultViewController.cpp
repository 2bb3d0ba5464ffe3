#include "UI/Scan/PriceQueryResultViewController.h"

#include <algorithm>
#include <cstdio>

#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/ZDLogicEngine_Price.h"
#include "Logic/Engine/ZDPriceItemModel.h"
#include "UI/Detail/DetailController.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDImageView.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "base/Bundle.h"
#include "base/StringUtil.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TableView.h"

namespace {

std::shared_ptr<ui::Label> priceCellLabel(const ui::Rect& frame, const ui::Font& font, uint32_t colour) {
    auto label = ui::Label::create(frame);
    label->setFont(font);
    label->setTextColor(ui::Color::hex(colour));
    label->setBackgroundColor(ui::Color::clear());
    label->shadowColor = ui::Color::whiteColor();
    label->shadowOffset = {0, 1};
    return label;
}

void fitWidth(ui::Label& label) {
    ui::Rect frame = label.frame();
    frame.size.width = label.text().empty() ? 0 : label.sizeThatFits({1000, frame.height()}).width;
    label.setFrame(frame);
}

std::string formatted(const std::string& format, const std::string& value) {
    std::string out = format;
    const size_t at = out.find("%@");
    if (at != std::string::npos)
        out.replace(at, 2, value);
    else
        out += value;
    return out;
}

}  // namespace

// --- cells -----------------------------------------------------------------------------------

std::shared_ptr<PriceItemCell> PriceItemCell::create() {
    auto cell = std::shared_ptr<PriceItemCell>(new PriceItemCell());
    cell->initWithStyle(ui::TableViewCellStyle::Default, kIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Three lines in the row's 60 points: the seller, the item's title, the sales line.
    cell->nameLabel = priceCellLabel({5, 5, 200, 15}, ui::Font::boldSystemFont(15), 0x333333);
    cell->titleLabel = priceCellLabel({5, 23, 200, 14}, ui::Font::systemFont(12), 0x666666);
    cell->soldLabel = priceCellLabel({5, 41, 0, 12}, ui::Font::systemFont(12), 0x9E9E9E);
    cell->shippingImageView = ZDImageView::create({5, 41, 25, 13});
    cell->shippingImageView->setImage(ZDImage::imageNamed("darev_icon_freeshipping"));
    cell->shippingImageView->setBackgroundColor(ui::Color::clear());
    cell->addressLabel = priceCellLabel({30, 41, 25, 12}, ui::Font::systemFont(12), 0x9E9E9E);
    cell->priceLabel = priceCellLabel({240, 0, 50, 15}, ui::Font::systemFont(16), 0xCC0000);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             cell->nameLabel, cell->titleLabel, cell->soldLabel, cell->shippingImageView, cell->addressLabel,
             cell->priceLabel})
        cell->contentView()->addSubview(view);
    return cell;
}

void PriceItemCell::setCellWithName(const std::string& name, std::optional<int64_t> soldNum, int64_t sellerPayPost,
                                    const std::string& address, double price) {
    nameLabel->setText(name);
    soldLabel->setHidden(!soldNum);
    soldLabel->setText(soldNum ? formatted(base::Bundle::localizedString("detail_salecount_fmt"),
                                           std::to_string(*soldNum))
                               : "");
    addressLabel->setText(address);
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", price);
    priceLabel->setText(formatted(base::Bundle::localizedString("category_cny"), text));
    showSellerPayPost = sellerPayPost == 1;
    shippingImageView->setHidden(!showSellerPayPost);
    setNeedsLayout();
}

void PriceItemCell::setItemTitle(const std::string& title) {
    titleLabel->setText(title);
    setNeedsLayout();
}

void PriceItemCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    for (const auto& label : {nameLabel, soldLabel, addressLabel, priceLabel})
        fitWidth(*label);
    shippingImageView->setHidden(!showSellerPayPost);
    const double soldRight = soldLabel->isHidden() ? soldLabel->frame().x() : soldLabel->frame().maxX();
    ui::Rect mark = shippingImageView->frame();
    mark.origin.x = soldRight + 10;
    shippingImageView->setFrame(mark);
    ui::Rect address = addressLabel->frame();
    address.origin.x = (showSellerPayPost ? mark.maxX() : soldRight) + 10;
    addressLabel->setFrame(address);
    ui::Rect price = priceLabel->frame();
    price.origin.x = bounds().width() - 25 - price.width();
    price.origin.y = (cellHeight() - price.height()) / 2;
    priceLabel->setFrame(price);
    // A long title ends in an ellipsis short of the price.
    ui::Rect title = titleLabel->frame();
    title.size.width = std::max(0.0, price.x() - 10 - title.x());
    titleLabel->setFrame(title);
}

std::shared_ptr<EmptyPriceCell> EmptyPriceCell::create() {
    auto cell = std::shared_ptr<EmptyPriceCell>(new EmptyPriceCell());
    cell->initWithStyle(ui::TableViewCellStyle::Default, kIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setClipsToBounds(false);
    double imageHeight = 0;
    if (auto image = ZDImage::imageNamed("darev_icon_list_blank.png")) {
        auto blank = ui::ImageView::create({(320 - image->size().width) / 2, 60, image->size().width,
                                            image->size().height});
        blank->setImage(image);
        cell->contentView()->addSubview(blank);
        imageHeight = image->size().height;
    }
    auto message = ui::Label::create({0, imageHeight + 80, 320, 40});
    message->setFont(ui::Font::systemFont(15));
    message->setTextColor(ui::Color::hex(0x888888));
    message->setTextAlignment(ui::TextAlignment::Center);
    message->setBackgroundColor(ui::Color::clear());
    message->setText(base::Bundle::localizedString("QRResult_search_empty"));
    cell->contentView()->addSubview(message);
    return cell;
}

std::shared_ptr<PriceHeaderView> PriceHeaderView::create() {
    auto header = std::shared_ptr<PriceHeaderView>(new PriceHeaderView());
    header->initWithFrame({0, 0, 320, headerHeight()});
    header->setBackgroundColor(ui::Color::whiteColor());
    header->productImageView = ZDImageView::create({7.5, 7.5, 60, 60});
    header->productImageView->layer()->setBorderColor(ui::Color::whiteColor());
    header->productImageView->layer()->setBorderWidth(2);
    header->productImageView->layer()->setCornerRadius(2);
    header->productImageView->setClipsToBounds(true);
    header->productImageView->setStyle(1);
    header->addSubview(header->productImageView);
    header->productNameLabel = ui::Label::create({75.5, 7.5, 210, 85});
    header->productNameLabel->setBackgroundColor(ui::Color::clear());
    header->productNameLabel->setFont(ui::Font::systemFont(14));
    header->productNameLabel->setTextColor(ui::Color::hex(0x1A1A1A));
    header->productNameLabel->setNumberOfLines(0);
    header->addSubview(header->productNameLabel);
    auto arrows = ui::ImageView::create({0, headerHeight(), 320, 6});
    arrows->setImage(ZDImage::imageNamed("darev_line_scan_arrows"));
    header->addSubview(arrows);
    return header;
}

void PriceHeaderView::setHeaderWithTitle(const std::string& title, const std::shared_ptr<ui::Image>& image) {
    productNameLabel->setText(title);
    ui::Rect frame = productNameLabel->frame();
    frame.size.height = productNameLabel->sizeThatFits({frame.width(), 1000}).height;
    productNameLabel->setFrame(frame);
    setHeaderWithImage(image);
}

void PriceHeaderView::setHeaderWithImage(const std::shared_ptr<ui::Image>& image) { productImageView->setImage(image); }

// --- the screen --------------------------------------------------------------------------------

std::shared_ptr<PriceQueryResultViewController> PriceQueryResultViewController::initWithBarCode(
    const std::string& code, const std::shared_ptr<ZDPriceQueryResponse>& priceInfo) {
    auto screen = ZDViewController::create<PriceQueryResultViewController>();
    screen->edgesForExtendedLayout = ui::RectEdgeNone;  // the list starts under the navigation bar
    if (priceInfo) {
        screen->majorImageUrl = priceInfo->majorImage;
        screen->hasMore = priceInfo->hasMore;
        screen->items = priceInfo->items;
        screen->productTitle = priceInfo->title;
    }
    screen->currentPage = 1;
    screen->isLoading = false;
    screen->barcode = code;
    screen->setTitle(base::Bundle::localizedString("QRResultType_scan_title"));
    screen->varDownloader_ = VariableOrderDownloader::create(20);
    screen->varDownloader_->delegate = std::static_pointer_cast<void>(screen->me());
    std::weak_ptr<PriceQueryResultViewController> weak = screen->me();
    screen->varDownloader_->itemFinishedSelector = [weak](const ZDCacheObject&, const std::any& info) {
        if (auto page = weak.lock())
            page->loadImageFinished(info);
    };
    screen->varDownloader_->useMemoryCache = true;
    screen->varDownloader_->downloadCache = ZDURLCache::permanenceCache();
    if (!screen->majorImageUrl.empty())
        screen->varDownloader_->addTask(screen->majorImageUrl);
    if (!priceInfo) {
        ZDTipsManager::sharedManager()->postLoading(base::Bundle::localizedString("common_loading"));
        screen->requestPage();
    }
    return screen;
}

std::shared_ptr<PriceQueryResultViewController> PriceQueryResultViewController::me() {
    return std::static_pointer_cast<PriceQueryResultViewController>(sharedFromThis());
}

PriceQueryResultViewController::~PriceQueryResultViewController() {
    ZDLogicEngine_Price::sharedEngine()->cancelRequest(this);
}

void PriceQueryResultViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    const ui::Rect bounds = view()->bounds();
    view()->setBackgroundColor(ui::Color::hex(0xF2F2F2));
    tableView = ui::TableView::create({0, 0, bounds.width(), bounds.height()});
    tableView->setBackgroundColor(ui::Color::clear());
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView->setDataSource(me());
    tableView->setDelegate(me());
    view()->addSubview(tableView);
    loadMoreView = LoadMoreView::create({0, 0, bounds.width(), 50});
    loadMoreView->setBackgroundColor(ui::Color::clear());
    loadMoreView->delegate = me();
    tableView->addSubview(loadMoreView);
    navigationItem()->setTitle(base::Bundle::localizedString("QR_scan_result_title"));
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    std::weak_ptr<PriceQueryResultViewController> weak = me();
    navigationItem()->setLeftBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        base::Bundle::localizedString("common_back"), theme.imgNavBackBtnNormal, theme.imgNavBackBtnDown, me(),
        [weak] {
            if (auto page = weak.lock())
                page->actionBack();
        }));
}

void PriceQueryResultViewController::actionBack() {
    if (auto target = delegate.lock())
        if (target->priceQueryResultBack(*this))
            return;
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void PriceQueryResultViewController::requestPage() {
    if (isLoading)
        return;
    isLoading = true;
    ZDLogicEngine_Price::sharedEngine()->sendPriceQueryWithGtin(barcode, currentPage, kPageSize, me());
}

int PriceQueryResultViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    if (!items.empty())
        return static_cast<int>(items.size());
    return isLoading ? 0 : 1;
}

std::shared_ptr<ui::TableViewCell> PriceQueryResultViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    if (items.empty()) {
        if (auto reused = table.dequeueReusableCellWithIdentifier(EmptyPriceCell::kIdentifier))
            return reused;
        return EmptyPriceCell::create();
    }
    auto cell = std::dynamic_pointer_cast<PriceItemCell>(table.dequeueReusableCellWithIdentifier(PriceItemCell::kIdentifier));
    if (!cell) {
        cell = PriceItemCell::create();
        auto arrow = ui::ImageView::create();
        if (auto image = ZDImage::imageNamed("darev_icon_profile_arrowright.png")) {
            arrow->setImage(image);
            arrow->setFrame({0, 0, image->size().width, image->size().height});
        }
        cell->setAccessoryView(arrow);
    }
    const auto& offer = *items[static_cast<size_t>(path.row)];
    cell->setCellWithName(offer.sellerNick.value_or(""), offer.selledNum, offer.sellerPay.value_or(0),
                          offer.addr.value_or(""), offer.price.value_or(0));
    cell->setItemTitle(offer.name.value_or(""));
    return cell;
}

std::optional<double> PriceQueryResultViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                      const ui::IndexPath&) {
    return PriceItemCell::cellHeight();
}

std::optional<double> PriceQueryResultViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) {
    return !items.empty() || !productTitle.empty() || hasMore ? PriceHeaderView::headerHeight() : 0;
}

std::shared_ptr<ui::View> PriceQueryResultViewController::tableViewViewForHeaderInSection(ui::TableView&, int) {
    if (!headerView)
        headerView = PriceHeaderView::create();
    std::shared_ptr<ui::Image> picture =
        majorImageUrl.empty() ? nullptr : ZDURLCache::sharedCache()->imageWithUrl(majorImageUrl);
    if (!picture) {
        picture = ZDImage::imageNamed("darev_default_160");
        if (!majorImageUrl.empty() && varDownloader_ && varDownloader_->count() > 0)
            varDownloader_->startTaskAtIndex(0, std::any(0), true);
    }
    headerView->setHeaderWithTitle(productTitle, picture);
    return headerView;
}

void PriceQueryResultViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (items.empty() || path.row < 0 || static_cast<size_t>(path.row) >= items.size())
        return;
    const auto& offer = *items[static_cast<size_t>(path.row)];
    auto detail = DetailController::create();
    detail->setItemID(offer.itemId ? std::to_string(*offer.itemId) : "");
    if (auto navigation = navigationController())
        navigation->pushViewController(detail, true);
}

void PriceQueryResultViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (loadMoreView)
        loadMoreView->loadMoreScrollViewDidScroll(scrollView);
}

void PriceQueryResultViewController::loadMoreScrollViewDidTriggerLoadMore(LoadMoreView&) {
    if (isLoading)
        return;
    isLoadingMore = true;
    // The page after the offers held, in the lookup's page size.
    currentPage = static_cast<int32_t>(items.size() / kPageSize) + 1;
    requestPage();
}

void PriceQueryResultViewController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&,
                                                          const std::shared_ptr<ZDResponse>& data) {
    ZDTipsManager::sharedManager()->cleanUp(true);
    auto reply = std::dynamic_pointer_cast<ZDPriceQueryResponse>(data);
    if (reply) {
        majorImageUrl = reply->majorImage;
        productTitle = reply->title;
        if (isLoadingMore) {
            isLoadingMore = false;
            if (loadMoreView && tableView)
                loadMoreView->loadMoreScrollViewDidFinishedLoading(*tableView);
            // A page may overlap what is held when the list changed on the server.
            const size_t start = static_cast<size_t>(currentPage - 1) * kPageSize;
            for (size_t at = 0; at < reply->items.size(); ++at)
                if (start + at >= items.size())
                    items.push_back(reply->items[at]);
        } else {
            items = reply->items;
        }
        hasMore = reply->hasMore;
        if (tableView)
            tableView->reloadData();
    }
    isLoading = false;
}

void PriceQueryResultViewController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&,
                                                       const std::shared_ptr<ZDResponseError>&) {
    ZDTipsManager::sharedManager()->cleanUp(true);
    isLoading = false;
    if (loadMoreView && tableView)
        loadMoreView->loadMoreScrollViewDidFinishedLoading(*tableView);
    if (isLoadingMore) {
        isLoadingMore = false;
        currentPage -= 1;
    }
}

void PriceQueryResultViewController::loadImageFinished(const std::any& userInfo) {
    const int* index = std::any_cast<int>(&userInfo);
    if (!index || *index != 0 || !headerView)
        return;
    headerView->setHeaderWithImage(ZDURLCache::sharedCache()->imageWithUrl(majorImageUrl));
}
