// The purchase sheet: pushed by the item detail screen's buy and cart buttons with the item's
// detail tree. One vertical scroll view shows the picture and title, the delivery area, one
// SKU row per sale property, the periodic plans, the quantity box with its limit badge and
// stock line, the services of the chosen SKU, presale gifts, the total and deposit, the
// early-entry line and the confirm button, which buys at once or adds to the cart as the
// sheet was opened.
//
// Every change (SKU, quantity, plan, service, area) ends in a recomputation of stock, bounds,
// limits, prices and services from the detail tree. Values are enabled by whole
// "property:value" pairs of the SKU paths; a one-property item starts on its first SKU that
// can be sold and has stock. An area change asks the app server for the item at the new
// division; a reply for another division than the current one is dropped, and a failed one
// puts the previous division back, so the division sent on is always the one priced.
//
// Contract: main thread only. Made with initWithItem(); the opener then sets the delegate,
// the selected SKU, the union id, isImmediatelyBuy and the ttid, and pushes it. The delegate
// is held weakly. The sheet cancels its requests when it goes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "UI/Detail/PeriodicitySelectView.h"
#include "UI/Detail/SKUView.h"
#include "UI/Detail/ServiceView.h"
#include "UI/Kit/ZDQuantityInputBox.h"
#include "UI/Kit/ZDRefreshNotifications.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Order/ZDOrderViewController.h"
#include "ui/ActionSheet.h"
#include "ui/PickerView.h"
#include "ui/ScrollView.h"

namespace base {
struct Notification;
}  // namespace base
namespace ui {
class Button;
class ImageView;
class Label;
class SegmentedControl;
}  // namespace ui
class DetailCustomButton;
class DetailPurchasePriceView;
class MultiLabelGiftView;
class PurchaseController;
class VariableOrderDownloader;
class ZDDetail;
class ZDDetailDivision;
class ZDDetailItemSku;
class ZDImageView;
class ZDScrollView;
class ZDDetailTrade;
class ZOZEFkGroupJoinReqeust;

extern const char* const ZDPurchaseAddCartSuccessNotification;

class PurchaseControllerDelegate {
public:
    virtual ~PurchaseControllerDelegate() = default;
    // Sent when the shopper leaves with the back button. Answer false: not implemented.
    virtual bool purchaseControllerBackWithSelectedSKU(PurchaseController&, const std::shared_ptr<ZDDetailItemSku>&) {
        return false;
    }
};

class PurchaseController : public ZDViewController,
                           public SKUViewDelegate,
                           public ServiceViewDelegate,
                           public PeriodicitySelectViewDelegate,
                           public ZDQuantityInputBoxDelegate,
                           public ui::PickerViewDataSource,
                           public ui::PickerViewDelegate,
                           public ui::ActionSheetDelegate,
                           public ui::ScrollViewDelegate,
                           public ZDOrderViewControllerDelegate {
public:
    static constexpr int kLimitLabelTag = 47874;
    static constexpr int kSeparatorTag = 47873;
    static constexpr int kAreaArrowTag = 170;
    static constexpr int kAreaTitleTag = 171;

    // nullptr without a detail.
    static std::shared_ptr<PurchaseController> initWithItem(std::shared_ptr<ZDDetail> itemDetail);
    PurchaseController() = default;
    ~PurchaseController() override;
    std::string className() const override { return "PurchaseController"; }

    // --- properties ------------------------------------------------------------------------
    std::weak_ptr<PurchaseControllerDelegate> delegate;
    bool isImmediatelyBuy = false;
    std::string cartItemID;
    std::string ttid;
    int type() const { return type_; }
    // 1 locks every SKU row.
    void setType(int type);
    const std::shared_ptr<ZDDetailItemSku>& selectedSku() const { return selectedSku_; }
    void setSelectedSku(std::shared_ptr<ZDDetailItemSku> sku);
    // The quantity box's value (stored as the sheet's quantity).
    uint32_t quantity();
    void setQuantity(uint32_t quantity);

    const std::shared_ptr<ZDDetail>& itemDetail() const { return itemDetail_; }
    double unitPrice() const { return unitPrice_; }
    int32_t periodIndex() const { return periodIndex_; }
    int32_t buyMark() const { return zdBuymark_; }
    const std::shared_ptr<ZDDetailDivision>& currentDeliveryCity() const { return currentDeliveryCity_; }
    int64_t currentDivisionId() const { return currentDivisionId_; }
    // The division sent with cart lines: the current one's id, else the address's area id.
    int64_t deliveryDivisionId() const;

    // --- the screen ------------------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    // The sheet has its frame by now: the footer floats at its bottom edge or sits in place.
    void viewWillAppear(bool animated) override;
    void adjustViewFrame();
    void updateItemImage(const std::string& url);
    void keyboardWillShow(const base::Notification& notification);
    void keyboardWillHide(const base::Notification& notification);
    void actionBack();
    void scrollViewWillBeginDragging(ui::ScrollView&) override;
    void scrollViewDidScroll(ui::ScrollView&) override;
    // The total rows, the early-entry line and the confirm button end the sheet. While their
    // place lies below the visible part of the sheet (a small phone, many rows), they float at
    // its bottom edge over a bar of the sheet's colour with a hairline on top, so the total and
    // the button are always in sight; scrolled down to their place they settle there.
    void pinFooter();
    // Where the footer's top is in the sheet's content as it floats, and whether it floats.
    double footerTop() const { return footerShownTop_; }
    bool isFooterFloating() const { return footerBar_ && !footerBar_->isHidden(); }

    const std::vector<std::shared_ptr<SKUView>>& skuViews() const { return skuViews_; }
    const std::vector<std::shared_ptr<ServiceView>>& serviceViews() const { return serviceViews_; }
    const std::shared_ptr<ZDScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ZDImageView>& imageView() const { return imgView_; }
    const std::shared_ptr<ui::Label>& itemNameLabel() const { return itemNameLabel_; }
    const std::shared_ptr<ZDQuantityInputBox3>& quantityInputBox() const { return quantityInputBox_; }
    const std::shared_ptr<ui::Label>& repositoryLabel() const { return reponsitoryLabel_; }
    const std::shared_ptr<ui::ImageView>& limitNumView() const { return limitNumView_; }
    std::string limitText() const;
    const std::shared_ptr<ui::Label>& unitCountLabel() const { return unitCountLabel_; }
    const std::shared_ptr<DetailPurchasePriceView>& totalPriceView() const { return totalPriceView_; }
    const std::shared_ptr<ui::Label>& totalPriceLabel() const { return totalPriceLabel_; }
    const std::shared_ptr<DetailPurchasePriceView>& depositPriceView() const { return depositPriceView_; }
    const std::shared_ptr<MultiLabelGiftView>& giftView() const { return giftView_; }
    const std::shared_ptr<ui::Label>& preOrderTimeLimitLabel() const { return preOrderTimeLimitLbl_; }
    const std::shared_ptr<DetailCustomButton>& confirmButton() const { return confirmButton_; }
    const std::shared_ptr<PeriodicitySelectView>& periodicitySelectView() const { return periodicitySelectView_; }
    const std::shared_ptr<PeriodicIntervalView>& periodicIntervalView() const { return periodicIntervalView_; }
    const std::shared_ptr<PeriodicPriceDescriptionView>& periodicPriceDescriptionView() const {
        return periodicPriceDescriptionView_;
    }
    bool isKeyboardShowed() const { return isKeyboardShowed_; }

    // --- SKU choice ------------------------------------------------------------------------
    void initializeSKUSelections();
    void updateSKUSelections(SKUView* changed);
    void updateSelectedSku();
    std::optional<bool> skuViewShouldChangeSelectedProperty(SKUView& view, int current, int newIndex) override;
    void skuViewDidChangeSelectedProperty(SKUView& view, int newIndex) override;

    // --- quantity, stock, prices, services ---------------------------------------------------
    void updateRepositoryQuantity();
    void updateLimitCount();
    // The total; until the rows name a SKU, the unit prices of the SKUs the values chosen so
    // far still allow (those that can be sold with stock, else those that can be sold) give
    // it: the one price, or "lowest~highest".
    void updateTotalPrice();
    // The lowest and highest unit price of those SKUs; nullopt once a SKU is chosen, for an
    // item without SKUs, or when no SKU is left.
    std::optional<std::pair<double, double>> unchosenUnitPriceRange() const;
    void updateDepositPrice();
    void updatePeriodicIntervalView();
    void updateQuantity();
    double buildServiceViews(double y);
    void removeAllServiceViews();
    std::string selectedServicesString();
    std::string selectedServicesDesc();
    float getSelectedServicePrice();
    void serviceViewDidChangeSelectedProperty(ServiceView& view, int index) override;
    void periodicitySelectViewDidSelectPeriodicity(PeriodicitySelectView& view, int index) override;
    void didQuantityInputBoxChanged(ZDQuantityInputBox& box) override;

    // --- delivery area -----------------------------------------------------------------------
    double buildAreaView(double y);
    std::optional<std::string> updateDeliveryAreaLocation();
    void setAreaTitle(const std::string& text);
    void showDeliveryLocations();
    void selectDeliveryCity();
    void showPicker();
    void hidePicker();
    void changeAreaRequest();
    // The area-dependent branches of `from` replace those of `target`.
    static void mergeItemDetail(ZDDetail& target, const ZDDetail& from);
    int numberOfComponentsInPickerView(ui::PickerView&) override { return 2; }
    int pickerViewNumberOfRowsInComponent(ui::PickerView&, int component) override;
    std::optional<std::string> pickerViewTitleForRow(ui::PickerView&, int row, int component) override;
    void pickerViewDidSelectRow(ui::PickerView&, int row, int component) override;
    // Relocation queries sent and not yet answered.
    int locateQueriesInFlight() const { return locateQueriesInFlight_; }
    // After a login that a buy-now asked for on a sheet located for a visitor: the item asked
    // again, now for the shopper, whose orders go to their default address. Where that lies
    // in the city shown, the buy goes on; elsewhere the sheet moves there, with that city's
    // prices and stock, and the shopper confirms again. Without an answer the buy goes on.
    void locateForShopper();
    bool isLocatingForShopper() const { return locatingForShopper_; }
    const std::shared_ptr<ui::Button>& areaButton() const { return areaButton_; }
    const std::shared_ptr<ui::Label>& areaLabel() const { return areaLabel_; }
    const std::shared_ptr<ui::ActionSheet>& pickerActionSheet() const { return pickerActionSheet_; }
    const std::shared_ptr<ui::PickerView>& deliveryLocationsPickView() const { return deliveryLocaionsPickView_; }

    // --- confirm -----------------------------------------------------------------------------
    void confirmPurchasePressed();
    // Each shows its own message when it answers false.
    bool checkSku();
    bool checkCount();
    void confirmButtonTapped(DetailCustomButton&) { confirmPurchasePressed(); }
    // Payment results: when this sheet's order form is the one paying, a tip, then back to
    // the screen below the sheet.
    void actionVureroSuccess();
    void actionVureroFail();
    void immediateBuy();
    void zundabuy();
    void zozeBuy(const std::shared_ptr<ZDDetailTrade>& trade, const std::optional<std::string>& tgKey);
    void fkGroupJoinRequest();
    void fkReqeustSuccess(ZOZEFkGroupJoinReqeust& request);
    void fkReqeustFail(ZOZEFkGroupJoinReqeust& request);
    // The order form ended a web payment: back on the sheet.
    bool zdOrderViewControllerData(ZDOrderViewController& form, const base::Json& data) override;
    void addToCartList(const std::shared_ptr<ZDDetail>& detail, const std::shared_ptr<ZDDetailItemSku>& sku,
                       const std::string& quantityText);
    void addToNetworkCart(const std::shared_ptr<ZDDetail>& detail, const std::shared_ptr<ZDDetailItemSku>& sku,
                          const std::string& quantityText);
    void addToLocalCart(const std::shared_ptr<ZDDetail>& detail, const std::shared_ptr<ZDDetailItemSku>& sku,
                        const std::string& quantityText);
    // The order form opened last, while it lives.
    std::shared_ptr<ZDOrderViewController> orderForm() const { return orderForm_.lock(); }

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

private:
    std::shared_ptr<PurchaseController> self() {
        return std::static_pointer_cast<PurchaseController>(shared_from_this());
    }
    std::shared_ptr<ui::Label> captionLabel(const std::string& text, double size, bool bold, uint32_t colour);
    void cartReplied(ZDURLRequest& request, const std::shared_ptr<ZDResponse>& data);
    void pushOrderForm(const std::shared_ptr<ZDOrderViewController>& form);
    // What both buy-now forms take from the sheet besides the item: the chosen services, the
    // delivery area chosen in the picker and the pre-order flag.
    void passChoices(ZDOrderViewController& form);
    void leaveAfterPayment(const std::string& text, bool paid);
    std::string localServicesText();
    // After a successful add: the sheet leaves and tells the page that opened it.
    void addedToCart();
    void cartFailed(ZDURLRequest& request, const std::shared_ptr<ZDResponseError>& data);
    std::shared_ptr<ui::Button> areaArrowButton();
    void locateReplied(ZDURLRequest& request, const std::shared_ptr<ZDResponse>& data);
    void locateFailed(ZDURLRequest& request);
    void shopperLocated(const std::shared_ptr<ZDResponse>& data);
    // Whether the item's price and stock depend on the delivery area the sheet shows.
    bool isAreaPriced() const;
    int64_t selectedSkuId() const;

    std::shared_ptr<ZDDetail> itemDetail_;
    std::vector<std::shared_ptr<SKUView>> skuViews_;
    std::vector<std::shared_ptr<ServiceView>> serviceViews_;
    int32_t zdBuymark_ = 0;
    double unitPrice_ = 0;
    std::shared_ptr<ZDDetailDivision> currentDeliveryCity_;
    int64_t currentDivisionId_ = 0;
    // The division the sheet was priced for before the running relocation query.
    std::shared_ptr<ZDDetailDivision> divisionBeforeRequest_;
    int64_t divisionIdBeforeRequest_ = 0;
    int locateQueriesInFlight_ = 0;
    bool locatingForShopper_ = false;
    bool isKeyboardShowed_ = false;
    double viewTopBeforeKeyboard_ = 0;
    int32_t periodIndex_ = 0;
    std::shared_ptr<VariableOrderDownloader> varDownloader_;
    std::shared_ptr<ZDScrollView> scrollView_;
    std::shared_ptr<ZDImageView> imgView_;
    std::shared_ptr<ui::Label> itemNameLabel_;
    std::shared_ptr<PeriodicitySelectView> periodicitySelectView_;
    std::shared_ptr<PeriodicIntervalView> periodicIntervalView_;
    std::shared_ptr<PeriodicPriceDescriptionView> periodicPriceDescriptionView_;
    std::shared_ptr<ui::Label> reponsitoryLabel_;
    std::shared_ptr<ui::ImageView> limitNumView_;
    std::shared_ptr<ui::Label> quantityLabel_;
    std::shared_ptr<ZDQuantityInputBox3> quantityInputBox_;
    std::shared_ptr<ui::Label> unitCountLabel_;
    std::shared_ptr<ui::Label> totalPriceLabel_;
    std::shared_ptr<DetailPurchasePriceView> totalPriceView_;
    std::shared_ptr<ui::Label> depositPriceLabel_;
    std::shared_ptr<DetailPurchasePriceView> depositPriceView_;
    std::shared_ptr<ui::Label> giftLabel_;
    std::shared_ptr<MultiLabelGiftView> giftView_;
    std::shared_ptr<ui::View> separator_;
    std::shared_ptr<ui::Label> areaLabel_;
    std::shared_ptr<ui::Button> areaButton_;
    std::shared_ptr<ui::Label> areaTipLabel_;
    std::shared_ptr<ui::ActionSheet> pickerActionSheet_;
    std::shared_ptr<ui::PickerView> deliveryLocaionsPickView_;
    std::shared_ptr<ui::Label> serviceLabel_;
    std::shared_ptr<ui::Label> preOrderTimeLimitLbl_;
    std::shared_ptr<DetailCustomButton> confirmButton_;
    std::vector<std::pair<std::shared_ptr<ui::View>, double>> footerViews_;  // with their own y
    std::shared_ptr<ui::View> footerBar_;
    double footerTop_ = 0, footerBottom_ = 0, footerShownTop_ = 0;
    uint32_t quantity_ = 1;
    int type_ = 0;
    std::shared_ptr<ZDDetailItemSku> selectedSku_;
    std::weak_ptr<ZDOrderViewController> orderForm_;
};
