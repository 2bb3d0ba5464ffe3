#include "UI/Detail/PurchaseController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "Assist/NSURLEX.h"
#include "Assist/UIColorEX.h"
#include "Assist/UIViewEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/ZDDetail.h"
#include "Logic/Engine/ZDDetailTrade.h"
#include "Logic/Engine/ZDItemInfoResponse.h"
#include "Logic/Engine/ZDLogicEngine_Detail.h"
#include "Logic/Engine/ZDLogicEngine_Item.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "UI/Detail/DetailCustomButton.h"
#include "UI/Detail/DetailPurchasePriceView.h"
#include "UI/Detail/MultiLabelGiftView.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/UILabelAutoResize.h"
#include "UI/Kit/ZDImageView.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDScrollView.h"
#include "base/Bundle.h"
#include "base/NotificationCenter.h"
#include "ui/AttributedString.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/Window.h"

const char* const ZDPurchaseAddCartSuccessNotification = "ZDPurchaseAddCartSuccessNotification";

namespace purchase_sheet {

constexpr char kVureroSuccess[] = "_ZDVureroSuccessNotification_";
constexpr char kVureroFail[] = "_ZDVureroFailNotification_";

ui::Color hex(uint32_t value) { return UIColorEX::colorWithHexValue(value); }

// The sheet's scroll view, which tells the sheet when its size changes (the navigation stack
// gives it its height after it is laid out), so the footer floats at the new bottom edge.
class SheetScrollView : public ZDScrollView {
public:
    static std::shared_ptr<SheetScrollView> create(const ui::Rect& frame) {
        std::shared_ptr<SheetScrollView> view(new SheetScrollView());
        view->initWithFrame(frame);
        return view;
    }
    std::function<void()> sizeChanged;
    void setFrame(const ui::Rect& frame) override {
        const ui::Size before = this->frame().size;
        ZDScrollView::setFrame(frame);
        if (frame.size != before && sizeChanged) sizeChanged();
    }
};

}  // namespace purchase_sheet

std::shared_ptr<PurchaseController> PurchaseController::initWithItem(std::shared_ptr<ZDDetail> itemDetail) {
    if (!itemDetail) return nullptr;
    auto sheet = ZDViewController::create<PurchaseController>();
    sheet->itemDetail_ = std::move(itemDetail);
    const ZDDetail& detail = *sheet->itemDetail_;
    sheet->quantity_ = detail.periodicOrder && detail.periodicOrder->minPerDelivery >= 1
                           ? static_cast<uint32_t>(detail.periodicOrder->minPerDelivery)
                           : 1;
    const auto address = detail.delivery ? detail.delivery->deliveryAddress : nullptr;
    if (detail.salesTerritory && address) sheet->currentDeliveryCity_ = detail.salesTerritory->findCityById(address->areaId);
    if (!sheet->currentDeliveryCity_ && address) {
        auto division = std::make_shared<ZDDetailDivision>();
        division->divisionId = address->areaId;
        division->name = address->address;
        sheet->currentDeliveryCity_ = std::move(division);
    }
    sheet->divisionBeforeRequest_ = sheet->currentDeliveryCity_;
    std::weak_ptr<PurchaseController> weak = sheet;
    auto& centre = base::NotificationCenter::defaultCenter();
    centre.addObserver(sheet, ui::KeyboardWillShowNotification, nullptr, [weak](const base::Notification& n) {
        if (auto self = weak.lock()) self->keyboardWillShow(n);
    });
    centre.addObserver(sheet, ui::KeyboardWillHideNotification, nullptr, [weak](const base::Notification& n) {
        if (auto self = weak.lock()) self->keyboardWillHide(n);
    });
    centre.addObserver(sheet, purchase_sheet::kVureroSuccess, nullptr, [weak](const base::Notification&) {
        if (auto self = weak.lock()) self->actionVureroSuccess();
    });
    centre.addObserver(sheet, purchase_sheet::kVureroFail, nullptr, [weak](const base::Notification&) {
        if (auto self = weak.lock()) self->actionVureroFail();
    });

    sheet->varDownloader_ = VariableOrderDownloader::create(1);
    sheet->varDownloader_->delegate = sheet;
    sheet->varDownloader_->useMemoryCache = true;
    sheet->varDownloader_->downloadCache = ZDURLCache::permanenceCache();
    sheet->varDownloader_->itemFinishedSelector = [](const ZDCacheObject& object, const std::any& userInfo) {
        const auto* target = std::any_cast<std::weak_ptr<ZDImageView>>(&userInfo);
        auto view = target ? target->lock() : nullptr;
        if (!view) return;
        std::shared_ptr<ui::Image> image = object.image();
        if (!image && object.data()) image = ui::Image::withData(*object.data());
        if (image) view->setImage(image);
    };
    sheet->hidesBottomBarWhenPushed = true;
    // The sheet scrolls below the navigation bar, never under it.
    sheet->edgesForExtendedLayout = ui::RectEdgeNone;
    return sheet;
}

PurchaseController::~PurchaseController() {
    if (varDownloader_) {
        varDownloader_->itemFinishedSelector = nullptr;
        varDownloader_->removeAllTasks();
    }
    ZDLogicEngine::sharedEngine()->cancelRequest(this);
    base::NotificationCenter::defaultCenter().removeObserver(this);
    if (scrollView_) scrollView_->setDelegate(nullptr);
}

void PurchaseController::setType(int type) {
    type_ = type;
    if (type_ == 1)
        for (const auto& row : skuViews_) row->setEnabled(false);
}

void PurchaseController::setSelectedSku(std::shared_ptr<ZDDetailItemSku> sku) {
    selectedSku_ = std::move(sku);
    updateSelectedSku();
}

uint32_t PurchaseController::quantity() {
    if (quantityInputBox_) quantity_ = quantityInputBox_->quantityValue();
    return quantity_;
}

void PurchaseController::setQuantity(uint32_t quantity) {
    quantity_ = quantity;
    updateQuantity();
}

int64_t PurchaseController::selectedSkuId() const { return selectedSku_ ? selectedSku_->skuID : 0; }

int64_t PurchaseController::deliveryDivisionId() const {
    if (currentDeliveryCity_ && currentDeliveryCity_->divisionId != 0) return currentDeliveryCity_->divisionId;
    const auto& delivery = itemDetail_->delivery;
    return delivery && delivery->deliveryAddress ? delivery->deliveryAddress->areaId : 0;
}

std::shared_ptr<ui::Label> PurchaseController::captionLabel(const std::string& text, double size, bool bold,
                                                            uint32_t colour) {
    auto label = ui::Label::create({10, 0, 300, 20});
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(bold ? ui::Font::boldSystemFont(size) : ui::Font::systemFont(size));
    label->setTextColor(purchase_sheet::hex(colour));
    label->setText(text);
    UILabelAutoResize::autoResize(*label);
    return label;
}

void PurchaseController::loadView() {
    using purchase_sheet::hex;
    const ZDDetail& detail = *itemDetail_;
    auto scroll = purchase_sheet::SheetScrollView::create(ui::Screen::mainScreen()->bounds());
    std::weak_ptr<PurchaseController> weak = self();
    scroll->sizeChanged = [weak] {
        if (auto sheet = weak.lock()) sheet->pinFooter();
    };
    scrollView_ = scroll;
    scrollView_->setBackgroundColor(hex(0xEFEFF4));
    scrollView_->alwaysBounceVertical = true;
    scrollView_->setDelegate(self());
    setView(scrollView_);
    const auto& root = scrollView_;

    imgView_ = ZDImageView::create({10, 10, 80, 80});
    imgView_->setStyle(1);
    imgView_->setBackgroundColor(ui::Color::whiteColor());
    root->addSubview(imgView_);
    if (detail.item && !detail.item->images.empty()) updateItemImage(detail.item->images.front());

    itemNameLabel_ = ui::Label::create({99, 10, 210, 80});
    itemNameLabel_->setBackgroundColor(ui::Color::clear());
    itemNameLabel_->setFont(ui::Font::boldSystemFont(14));
    itemNameLabel_->setTextColor(hex(0x333333));
    itemNameLabel_->setNumberOfLines(0);
    itemNameLabel_->setText(detail.item ? detail.item->title : "");
    UILabelAutoResize::autoResizeHeight(*itemNameLabel_);
    if (itemNameLabel_->frame().height() > 80) {
        ui::Rect frame = itemNameLabel_->frame();
        frame.size.height = 80;
        itemNameLabel_->setFrame(frame);
    }
    root->addSubview(itemNameLabel_);

    if (detail.sku) {
        for (const auto& prop : detail.sku->props) {
            auto row = SKUView::initWithProperty(prop);
            row->delegate = self();
            row->itemDetail = itemDetail_;
            root->addSubview(row);
            skuViews_.push_back(row);
        }
    }

    if (detail.periodicOrder) {
        periodicitySelectView_ = PeriodicitySelectView::create({0, 0, 320, 0}, detail.periodicOrder);
        periodicitySelectView_->delegate = self();
        root->addSubview(periodicitySelectView_);
        periodicIntervalView_ = PeriodicIntervalView::create({0, 0, 320, 0});
        root->addSubview(periodicIntervalView_);
        periodicitySelectView_->setSelectedPeriodicityIndex(0);
        periodicPriceDescriptionView_ = PeriodicPriceDescriptionView::create({0, 0, 320, 0});
        root->addSubview(periodicPriceDescriptionView_);
    }

    quantityLabel_ = captionLabel(
        base::Bundle::localizedString(detail.periodicOrder ? "purchase_quantity_label2" : "purchase_quantity_label"), 14,
        true, 0x333333);
    root->addSubview(quantityLabel_);

    if (detail.getLimitCount(selectedSkuId())) {
        auto background = ZDImage::imageNamed("detail_sku_limitacount_bg");
        limitNumView_ = ui::ImageView::create();
        limitNumView_->setImage(background ? background->stretchable(15, 0) : nullptr);
        limitNumView_->setFrame({quantityLabel_->frame().maxX() + 10, 0, 15, 17});
        auto label = ui::Label::create({7, 0, 0, 17});
        label->tag = kLimitLabelTag;
        label->setBackgroundColor(ui::Color::clear());
        label->setTextColor(ui::Color::whiteColor());
        label->setFont(ui::Font::systemFont(13));
        limitNumView_->addSubview(label);
        root->addSubview(limitNumView_);
        updateLimitCount();
    }

    quantityInputBox_ = ZDQuantityInputBox3::create({10, 0, 154, 40});
    quantityInputBox_->delegate = self();
    root->addSubview(quantityInputBox_);

    if (detail.superMarket && detail.superMarket->unitCount > 0) {
        char text[64];
        std::snprintf(text, sizeof text, "X %d 件", detail.superMarket->unitCount);
        ui::AttributedString units(text, {.font = ui::Font::systemFont(12), .foregroundColor = hex(0x333333)});
        if (units.length() > 3) units.addAttributes({.foregroundColor = hex(0xB00000)}, {1, units.length() - 3});
        unitCountLabel_ = ui::Label::create({quantityInputBox_->frame().maxX() + 10, 0, 100, 16});
        unitCountLabel_->setBackgroundColor(ui::Color::clear());
        unitCountLabel_->setAttributedText(units);
        root->addSubview(unitCountLabel_);
    }

    reponsitoryLabel_ = captionLabel("", 12, false, 0x888888);
    root->addSubview(reponsitoryLabel_);

    if (detail.presale && !detail.presale->gifts.empty()) {
        giftLabel_ = captionLabel("赠品", 14, true, 0x333333);
        root->addSubview(giftLabel_);
        giftView_ = MultiLabelGiftView::create({10, 0, 300, MultiLabelGiftView::calculateHeight(detail.presale->gifts)},
                                               itemDetail_);
        if (giftView_) root->addSubview(giftView_);
    }

    separator_ = UIViewEX::addOnePixelLine(root, {0, 0, 320, 0}, hex(0xCCCCCC));
    separator_->tag = kSeparatorTag;

    const bool firstPayOnly = detail.periodicOrder && detail.periodicOrder->payType == 1;
    totalPriceView_ = DetailPurchasePriceView::initWithPriceString(std::nullopt);
    root->addSubview(totalPriceView_);
    totalPriceLabel_ = captionLabel(
        base::Bundle::localizedString(firstPayOnly ? "purchase_first_pay_price" : "purchase_total_price"), 14, false,
        0x333333);
    totalPriceLabel_->setTextAlignment(ui::TextAlignment::Right);
    root->addSubview(totalPriceLabel_);

    const bool presell = detail.presale && detail.trade && detail.trade->isPresell();
    if (presell) {
        // Paid in full, the total is what the shopper pays now: the deposit is named as a part
        // of it, as the item page names it.
        const bool full = detail.presale->isFullPayment;
        depositPriceView_ = DetailPurchasePriceView::initWithPriceString(std::nullopt);
        root->addSubview(depositPriceView_);
        depositPriceLabel_ = captionLabel(
            base::Bundle::localizedString(full ? "purchase_total_deposit_included" : "purchase_total_deposit"), 14, false,
            0x333333);
        depositPriceLabel_->setTextAlignment(ui::TextAlignment::Right);
        root->addSubview(depositPriceLabel_);
        totalPriceView_->setPriceColor(hex(full ? 0xB00000 : 0x333333));
        depositPriceView_->setPriceColor(hex(full ? 0x333333 : 0xB00000));
    }

    if (detail.trade && detail.trade->isPreOrder() && detail.restriction) {
        const auto entry = detail.restriction->getDefaultAmoutRestrction();
        if (entry && entry->type == 4) {
            const std::string number = std::to_string(entry->remainTimes);
            ui::AttributedString line("您还剩" + number + "次在无线专场中提前入场的机会",
                                      {.font = ui::Font::systemFont(14), .foregroundColor = hex(0x888888)});
            line.addAttributes({.foregroundColor = hex(0xB00000)}, {3, number.size()});
            preOrderTimeLimitLbl_ = ui::Label::create({10, 0, 300, 20});
            preOrderTimeLimitLbl_->setBackgroundColor(ui::Color::clear());
            preOrderTimeLimitLbl_->setTextAlignment(ui::TextAlignment::Center);
            preOrderTimeLimitLbl_->setAttributedText(line);
            root->addSubview(preOrderTimeLimitLbl_);
        }
    }

    confirmButton_ = DetailCustomButton::create({10, 0, 300, 46});
    auto background = ZDImage::imageNamed("sku_button_buy_normal");
    if (background) background = background->stretchable(8, 8);
    confirmButton_->setNormalImg(background);
    confirmButton_->setHightlightImg(background);
    auto icon = ui::ImageView::create();
    icon->setImage(ZDImage::imageNamed(isImmediatelyBuy ? "detail_buybtn_icon" : "detail_cartbtn_icon"));
    const ui::Size iconSize = icon->image() ? icon->image()->size() : ui::Size{20, 20};
    icon->setFrame({100, (46 - iconSize.height) / 2, iconSize.width, iconSize.height});
    confirmButton_->bgView()->addSubview(icon);
    auto title = confirmButton_->titleLabel();
    title->setFont(ui::Font::boldSystemFont(16));
    title->setTextColor(ui::Color::whiteColor());
    title->setText(base::Bundle::localizedString(isImmediatelyBuy ? "purchase_confirm" : "purchase_confirm_add_cart"));
    UILabelAutoResize::autoResizeWidth(*title);
    title->setFrame(ui::Rect{icon->frame().maxX() + 5, 0, title->frame().width(), 46});
    confirmButton_->setTarget(self(), &PurchaseController::confirmButtonTapped);
    root->addSubview(confirmButton_);
}

void PurchaseController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    setTitle(base::Bundle::localizedString(isImmediatelyBuy ? "purchase_title_buy_now" : "purchase_title_add_cart"));
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    std::weak_ptr<PurchaseController> weak = self();
    navigationItem()->setLeftBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        base::Bundle::localizedString("common_back"), theme.imgNavBackBtnNormal, theme.imgNavBackBtnDown, self(), [weak] {
            if (auto sheet = weak.lock()) sheet->actionBack();
        }));

    updateQuantity();
    initializeSKUSelections();
    updateSelectedSku();
    updateRepositoryQuantity();
    updateTotalPrice();
    for (const auto& row : skuViews_) {
        const auto value = row->selectedValue();
        if (value && !value->image.empty()) {
            updateItemImage(value->image);
            break;
        }
    }
    adjustViewFrame();
    updateDeliveryAreaLocation();
    if (unionId.empty() && itemDetail_->item)
        ZDLogicEngine_Item::sharedEngine()->getBuyMark(itemDetail_->item->itemID, static_cast<int32_t>(currentDivisionId_),
                                                       self());
}

void PurchaseController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    pinFooter();
}

void PurchaseController::adjustViewFrame() {
    if (!scrollView_) return;
    const ZDDetail& detail = *itemDetail_;
    auto moveTo = [](const std::shared_ptr<ui::View>& view, double y) {
        if (!view) return;
        ui::Rect frame = view->frame();
        frame.origin.y = y;
        view->setFrame(frame);
    };
    double y = imgView_->frame().maxY() + 18;
    if (const double height = buildAreaView(y); height > 0) {
        updateDeliveryAreaLocation();
        y += height + 18;
    }
    for (const auto& row : skuViews_) {
        moveTo(row, y);
        y += row->frame().height() + 18;
    }
    if (periodicitySelectView_) {
        moveTo(periodicitySelectView_, y);
        y += periodicitySelectView_->frame().height();
        moveTo(periodicIntervalView_, y);
        y += periodicIntervalView_->frame().height();
    }
    moveTo(quantityLabel_, y);
    moveTo(limitNumView_, y);
    const double boxY = y + quantityLabel_->frame().height() + 7;
    moveTo(quantityInputBox_, boxY);
    moveTo(unitCountLabel_, boxY + 13);
    updateRepositoryQuantity();
    moveTo(reponsitoryLabel_, boxY + quantityInputBox_->frame().height() + 7);
    y = reponsitoryLabel_->frame().maxY() + 18;

    if (detail.service && detail.service->hasService()) {
        if (const double height = buildServiceViews(y); height > 0) y += height + 18;
    } else {
        removeAllServiceViews();
    }
    if (giftLabel_) {
        moveTo(giftLabel_, y);
        y = giftLabel_->frame().maxY() + 7;
        if (giftView_) {
            moveTo(giftView_, y);
            y = giftView_->frame().maxY();
        }
        y += 18;
    }
    separator_->setFrame({0, y - 9, 320, UIViewEX::getOnePixelLineHeight()});
    y = separator_->frame().maxY() + 10;
    if (periodicPriceDescriptionView_) {
        moveTo(periodicPriceDescriptionView_, y);
        y += periodicPriceDescriptionView_->frame().height() + 10;
    }
    y += 5;

    std::vector<std::pair<std::shared_ptr<DetailPurchasePriceView>, std::shared_ptr<ui::Label>>> rows;
    if (depositPriceView_ && detail.presale && detail.presale->isFullPayment) {
        rows = {{totalPriceView_, totalPriceLabel_}, {depositPriceView_, depositPriceLabel_}};
    } else if (depositPriceView_) {
        rows = {{depositPriceView_, depositPriceLabel_}, {totalPriceView_, totalPriceLabel_}};
    } else {
        rows = {{totalPriceView_, totalPriceLabel_}};
    }
    for (const auto& [price, caption] : rows) {
        moveTo(caption, y);
        ui::Rect frame = price->frame();
        frame.origin.y = y - 6;
        if (frame.size.height == 0) frame.size.height = caption->frame().height() + 12;
        price->setFrame(frame);
        y = caption->frame().maxY() + 8;
    }
    updateTotalPrice();
    y = rows.back().second->frame().maxY() + 12;
    if (preOrderTimeLimitLbl_) {
        moveTo(preOrderTimeLimitLbl_, y);
        y += preOrderTimeLimitLbl_->frame().height() + 12;
    }
    moveTo(confirmButton_, y);
    double navigationHeight = 44;
    if (auto navigation = navigationController()) navigationHeight = navigation->navigationBar()->frame().height();
    scrollView_->setContentSize(
        {scrollView_->frame().width(), std::max(confirmButton_->frame().maxY() + 5, view()->frame().height() - navigationHeight)});

    footerViews_.clear();
    for (const auto& [price, caption] : rows) {
        footerViews_.emplace_back(caption, caption->frame().y());
        footerViews_.emplace_back(price, price->frame().y());
    }
    if (preOrderTimeLimitLbl_) footerViews_.emplace_back(preOrderTimeLimitLbl_, preOrderTimeLimitLbl_->frame().y());
    footerViews_.emplace_back(confirmButton_, confirmButton_->frame().y());
    footerTop_ = rows.front().second->frame().y() - 10;
    footerBottom_ = confirmButton_->frame().maxY() + 5;
    pinFooter();
}

void PurchaseController::pinFooter() {
    if (!scrollView_ || footerViews_.empty()) return;
    const double visibleBottom = scrollView_->bounds().maxY();
    const double shift = std::min(0.0, visibleBottom - footerBottom_);
    footerShownTop_ = footerTop_ + shift;
    if (!footerBar_) {
        footerBar_ = ui::View::create();
        footerBar_->setBackgroundColor(purchase_sheet::hex(0xEFEFF4));
        footerBar_->userInteractionEnabled = false;
        auto hairline = ui::View::create({0, 0, 320, UIViewEX::getOnePixelLineHeight()});
        hairline->setBackgroundColor(purchase_sheet::hex(0xCCCCCC));
        footerBar_->addSubview(hairline);
        scrollView_->addSubview(footerBar_);
    }
    footerBar_->setFrame({0, footerShownTop_, scrollView_->bounds().width(), footerBottom_ - footerTop_});
    footerBar_->setHidden(shift == 0);
    scrollView_->bringSubviewToFront(footerBar_.get());
    for (const auto& [view, y] : footerViews_) {
        ui::Rect frame = view->frame();
        frame.origin.y = y + shift;
        view->setFrame(frame);
        scrollView_->bringSubviewToFront(view.get());
    }
}

void PurchaseController::scrollViewDidScroll(ui::ScrollView&) { pinFooter(); }

void PurchaseController::updateItemImage(const std::string& url) {
    if (url.empty() || !imgView_) return;
    const std::string thumbnail = KVImageUtilEX::getThumbnail(url).value_or(url);
    if (auto cached = ZDURLCache::sharedCache()->imageWithUrl(thumbnail)) {
        imgView_->setImage(cached);
        return;
    }
    varDownloader_->removeAllTasks();
    varDownloader_->addTask(NSURLEX::URLWithStringAddingPercentEscapes(thumbnail).value_or(thumbnail));
    varDownloader_->startTaskAtIndex(varDownloader_->count() - 1, std::weak_ptr<ZDImageView>(imgView_));
}

void PurchaseController::keyboardWillShow(const base::Notification& notification) {
    if (isKeyboardShowed_ || !quantityInputBox_) return;
    const base::Json* begin = notification.userInfo.is_object() && notification.userInfo.contains(ui::KeyboardFrameBeginUserInfoKey)
                                  ? &notification.userInfo[ui::KeyboardFrameBeginUserInfoKey]
                                  : nullptr;
    const double keyboard = begin ? ui::rectFromJson(*begin).value_or(ui::Rect{}).height() : 0;
    auto window = ui::Window::keyWindow();
    if (!window) return;
    const ui::Rect box = quantityInputBox_->convertRectToView(quantityInputBox_->bounds(), nullptr);
    const double gap = std::trunc(window->frame().height() - box.maxY());
    viewTopBeforeKeyboard_ = view()->frame().y();
    if (keyboard > gap) {
        const double shift = keyboard - gap;
        std::weak_ptr<ui::View> moved = view();
        ui::View::animateWithDuration(0.3, [moved, shift] {
            if (auto root = moved.lock()) {
                ui::Rect frame = root->frame();
                frame.origin.y -= shift;
                root->setFrame(frame);
            }
        });
    }
    isKeyboardShowed_ = true;
}

void PurchaseController::keyboardWillHide(const base::Notification&) {
    if (!isKeyboardShowed_) return;
    // Back where the view was before the keyboard came (below the navigation bar).
    std::weak_ptr<ui::View> moved = view();
    const double top = viewTopBeforeKeyboard_;
    ui::View::animateWithDuration(0.3, [moved, top] {
        if (auto root = moved.lock()) {
            ui::Rect frame = root->frame();
            frame.origin.y = top;
            root->setFrame(frame);
        }
    });
    isKeyboardShowed_ = false;
}

void PurchaseController::scrollViewWillBeginDragging(ui::ScrollView&) {
    if (isKeyboardShowed_ && quantityInputBox_) quantityInputBox_->textField()->resignFirstResponder();
}

void PurchaseController::actionBack() {
    if (auto listener = delegate.lock()) listener->purchaseControllerBackWithSelectedSKU(*this, selectedSku_);
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void PurchaseController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest& request,
                                              const std::shared_ptr<ZDResponse>& data) {
    switch (request.publicCMDID) {
    case ZDLogicEngine_Item::kItemInfo:
        if (auto reply = std::dynamic_pointer_cast<ZDItemInfoResponse>(data)) zdBuymark_ = reply->buyMark;
        break;
    case ZDLogicEngine_Detail::kQueryDetailLocate:
        locateReplied(request, data);
        break;
    case ZDLogicEngine_Detail::kQueryDetail:
        shopperLocated(data);
        break;
    default:
        cartReplied(request, data);
        break;
    }
}

void PurchaseController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest& request,
                                           const std::shared_ptr<ZDResponseError>& data) {
    if (request.publicCMDID == ZDLogicEngine_Detail::kQueryDetailLocate) {
        locateFailed(request);
        return;
    }
    if (request.publicCMDID == ZDLogicEngine_Detail::kQueryDetail) {
        shopperLocated(nullptr);
        return;
    }
    cartFailed(request, data);
}
