// The purchase sheet's delivery area: the area row, the province and city picker in an
// action sheet, and the relocation query whose reply replaces the area-dependent branches of
// the held detail. A reply is merged only when it answers the division currently picked; a
// failed query puts back the division the sheet was last priced for.
#include <algorithm>
#include <string>

#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/ZDDetail.h"
#include "Logic/Engine/ZDLogicEngine_Detail.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "UI/Detail/PurchaseController.h"
#include "UI/Kit/UILabelAutoResize.h"
#include "base/Bundle.h"
#include "base/JsonRead.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/SegmentedControl.h"
#include "ui/TextField.h"
#include "ui/TextLayout.h"
#include "ui/Window.h"

namespace purchase_area {

ui::Color dark() { return ui::Color::hex(0x333333); }

std::shared_ptr<ZDDetailDivision> cityOrProvince(const std::shared_ptr<ZDDetailDivision>& province, size_t city) {
    if (!province) return nullptr;
    if (province->divisions.empty()) return province;
    return city < province->divisions.size() ? province->divisions[city] : province;
}

}  // namespace purchase_area

double PurchaseController::buildAreaView(double y) {
    const auto& territory = itemDetail_->salesTerritory;
    if (!territory || territory->isAllEnable) {
        if (areaLabel_) areaLabel_->removeFromSuperview();
        if (areaButton_) areaButton_->removeFromSuperview();
        if (areaTipLabel_) areaTipLabel_->removeFromSuperview();
        return 0;
    }
    if (!areaLabel_) {
        areaLabel_ = ui::Label::create({10, y, 300, 20});
        areaLabel_->setBackgroundColor(ui::Color::clear());
        areaLabel_->setFont(ui::Font::boldSystemFont(14));
        areaLabel_->setTextColor(purchase_area::dark());
        areaLabel_->setText(base::Bundle::localizedString("purchase_area_label"));
        UILabelAutoResize::autoResizeHeight(*areaLabel_);
    }
    if (!areaLabel_->superview()) view()->addSubview(areaLabel_);
    areaLabel_->setFrame({10, y, 300, areaLabel_->frame().height()});
    if (!areaButton_) {
        areaButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
        areaButton_->setBackgroundColor(ui::Color::whiteColor());
        std::weak_ptr<PurchaseController> weak = self();
        areaButton_->addTarget(
            self(),
            [weak](ui::Control&, unsigned) {
                if (auto sheet = weak.lock()) sheet->showDeliveryLocations();
            },
            ui::ControlEventTouchUpInside);
        auto arrow = ui::ImageView::create();
        arrow->setImage(ZDImage::imageNamed("detail_sku_arrow"));
        arrow->setFrame({0, 0, 13, 9});
        arrow->tag = kAreaArrowTag;
        areaButton_->addSubview(arrow);
        auto title = ui::Label::create({10, 0, 70, 46});
        title->tag = kAreaTitleTag;
        title->setBackgroundColor(ui::Color::clear());
        title->setTextColor(ui::Color::black());
        title->setFont(ui::Font::boldSystemFont(14));
        areaButton_->addSubview(title);
        areaButton_->setFrame({10, 0, 90, 46});
    }
    if (!areaButton_->superview()) view()->addSubview(areaButton_);
    ui::Rect frame = areaButton_->frame();
    frame.origin.y = y + areaLabel_->frame().height() + 7;
    areaButton_->setFrame(frame);
    if (!areaTipLabel_) {
        areaTipLabel_ = ui::Label::create({0, 0, 100, 46});
        areaTipLabel_->setBackgroundColor(ui::Color::clear());
        areaTipLabel_->setFont(ui::Font::boldSystemFont(14));
        areaTipLabel_->setTextColor(purchase_area::dark());
        areaTipLabel_->setText(base::Bundle::localizedString("purchase_area_tip_label"));
        UILabelAutoResize::autoResizeWidth(*areaTipLabel_);
    }
    if (!areaTipLabel_->superview()) view()->addSubview(areaTipLabel_);
    areaTipLabel_->setFrame({frame.maxX() + 10, frame.y(), areaTipLabel_->frame().width(), frame.height()});
    return areaLabel_->frame().height() + frame.height() + 7;
}

std::optional<std::string> PurchaseController::updateDeliveryAreaLocation() {
    const ZDDetail& detail = *itemDetail_;
    if (!detail.salesTerritory || detail.salesTerritory->isAllEnable) return std::nullopt;
    std::string place;
    if (currentDeliveryCity_)
        place = currentDeliveryCity_->name;
    else if (detail.delivery && detail.delivery->deliveryAddress)
        place = detail.delivery->deliveryAddress->address;
    const std::string text = base::Bundle::localizedString("purchase_to_area") + " " + place;
    setAreaTitle(text);
    return text;
}

void PurchaseController::setAreaTitle(const std::string& text) {
    if (text.empty() || !areaButton_) return;
    auto title = std::dynamic_pointer_cast<ui::Label>(areaButton_->viewWithTag(kAreaTitleTag));
    auto arrow = areaButton_->viewWithTag(kAreaArrowTag);
    if (!title || !arrow) return;
    const double arrowWidth = arrow->frame().width();
    ui::Rect frame = areaButton_->frame();
    frame.size.width = std::max(90.0, ui::sizeWithFont(text, title->font()).width + 20 + arrowWidth);
    areaButton_->setFrame(frame);
    arrow->setFrame({frame.width() - arrowWidth - 5, (frame.height() - arrow->frame().height()) / 2, arrowWidth,
                     arrow->frame().height()});
    title->setText(text);
    title->setFrame({10, 0, 0, frame.height()});
    UILabelAutoResize::autoResizeWidth(*title);
    if (areaTipLabel_) {
        ui::Rect tip = areaTipLabel_->frame();
        tip.origin.x = frame.maxX() + 10;
        areaTipLabel_->setFrame(tip);
    }
}

void PurchaseController::showDeliveryLocations() {
    if (quantityInputBox_ && quantityInputBox_->textField()->isFirstResponder())
        quantityInputBox_->textField()->resignFirstResponder();
    if (!pickerActionSheet_) {
        pickerActionSheet_ = ui::ActionSheet::create("", self());
        deliveryLocaionsPickView_ = ui::PickerView::create({0, 40, view()->frame().width(), 216});
        deliveryLocaionsPickView_->setDataSource(self());
        deliveryLocaionsPickView_->setDelegate(self());
        deliveryLocaionsPickView_->setShowsSelectionIndicator(true);
        pickerActionSheet_->addSubview(deliveryLocaionsPickView_);
    }
    selectDeliveryCity();
    deliveryLocaionsPickView_->reloadAllComponents();
    showPicker();
}

void PurchaseController::selectDeliveryCity() {
    if (!currentDeliveryCity_ || currentDeliveryCity_->divisionId == 0) return;
    const auto& territory = itemDetail_->salesTerritory;
    if (!territory) return;
    const int64_t wanted = currentDeliveryCity_->divisionId;
    for (size_t i = 0; i < territory->divisions.size(); ++i) {
        const auto& province = territory->divisions[i];
        if (!province) continue;
        if (province->divisions.empty()) {
            if (province->divisionId != wanted) continue;
            currentDeliveryCity_ = province;
            if (deliveryLocaionsPickView_) {
                deliveryLocaionsPickView_->selectRow(static_cast<int>(i), 0, false);
                deliveryLocaionsPickView_->reloadAllComponents();
                deliveryLocaionsPickView_->selectRow(0, 1, false);
            }
            return;
        }
        for (size_t j = 0; j < province->divisions.size(); ++j) {
            if (!province->divisions[j] || province->divisions[j]->divisionId != wanted) continue;
            currentDeliveryCity_ = province->divisions[j];
            if (deliveryLocaionsPickView_) {
                deliveryLocaionsPickView_->selectRow(static_cast<int>(i), 0, false);
                deliveryLocaionsPickView_->reloadAllComponents();
                deliveryLocaionsPickView_->selectRow(static_cast<int>(j), 1, false);
            }
            return;
        }
    }
    if (!territory->divisions.empty()) currentDeliveryCity_ = purchase_area::cityOrProvince(territory->divisions.front(), 0);
}

void PurchaseController::showPicker() {
    auto done = ui::SegmentedControl::withItems({base::Bundle::localizedString("common_complete")});
    done->setFrame({260, 7, 50, 30});
    done->momentary = true;
    std::weak_ptr<PurchaseController> weak = self();
    done->addTarget(
        self(),
        [weak](ui::Control&, unsigned) {
            if (auto sheet = weak.lock()) sheet->hidePicker();
        },
        ui::ControlEventValueChanged);
    pickerActionSheet_->addSubview(done);
    if (auto window = ui::Window::keyWindow()) pickerActionSheet_->showInView(window);
    pickerActionSheet_->setBounds({0, 0, 320, 485});
}

void PurchaseController::hidePicker() {
    if (pickerActionSheet_) pickerActionSheet_->dismissWithClickedButtonIndex(0, true);
    if (currentDeliveryCity_ && currentDeliveryCity_->divisionId != currentDivisionId_) {
        currentDivisionId_ = currentDeliveryCity_->divisionId;
        changeAreaRequest();
    }
}

int PurchaseController::pickerViewNumberOfRowsInComponent(ui::PickerView& picker, int component) {
    const auto& territory = itemDetail_->salesTerritory;
    if (!territory) return component == 0 ? 0 : 1;
    if (component == 0) return static_cast<int>(territory->divisions.size());
    if (component == 1) {
        const int row = picker.selectedRowInComponent(0);
        if (row >= 0 && row < static_cast<int>(territory->divisions.size()) && territory->divisions[static_cast<size_t>(row)] &&
            !territory->divisions[static_cast<size_t>(row)]->divisions.empty())
            return static_cast<int>(territory->divisions[static_cast<size_t>(row)]->divisions.size());
    }
    return 1;
}

std::optional<std::string> PurchaseController::pickerViewTitleForRow(ui::PickerView& picker, int row, int component) {
    const auto& territory = itemDetail_->salesTerritory;
    if (!territory || row < 0) return std::nullopt;
    if (component == 0)
        return static_cast<size_t>(row) < territory->divisions.size() && territory->divisions[static_cast<size_t>(row)]
                   ? std::optional(territory->divisions[static_cast<size_t>(row)]->name)
                   : std::nullopt;
    if (component != 1) return std::nullopt;
    const int chosen = picker.selectedRowInComponent(0);
    if (chosen < 0 || static_cast<size_t>(chosen) >= territory->divisions.size()) return std::nullopt;
    const auto& province = territory->divisions[static_cast<size_t>(chosen)];
    if (!province) return std::nullopt;
    if (province->divisions.empty()) return province->name;
    return static_cast<size_t>(row) < province->divisions.size() && province->divisions[static_cast<size_t>(row)]
               ? std::optional(province->divisions[static_cast<size_t>(row)]->name)
               : std::nullopt;
}

void PurchaseController::pickerViewDidSelectRow(ui::PickerView& picker, int row, int component) {
    const auto& territory = itemDetail_->salesTerritory;
    if (!territory || row < 0) return;
    if (component == 0) {
        if (static_cast<size_t>(row) >= territory->divisions.size()) return;
        currentDeliveryCity_ = purchase_area::cityOrProvince(territory->divisions[static_cast<size_t>(row)], 0);
        picker.reloadAllComponents();
    } else if (component == 1) {
        const int chosen = picker.selectedRowInComponent(0);
        if (chosen < 0 || static_cast<size_t>(chosen) >= territory->divisions.size()) return;
        currentDeliveryCity_ = purchase_area::cityOrProvince(territory->divisions[static_cast<size_t>(chosen)],
                                                             static_cast<size_t>(row));
    }
    updateDeliveryAreaLocation();
    updateRepositoryQuantity();
    updateTotalPrice();
}

void PurchaseController::changeAreaRequest() {
    if (!itemDetail_->item || !currentDeliveryCity_) return;
    ++locateQueriesInFlight_;
    ZDLogicEngine_Detail::sharedEngine()->queryDarevDetailLocate(itemDetail_->item->itemID, currentDeliveryCity_->divisionId,
                                                                 self());
}

void PurchaseController::mergeItemDetail(ZDDetail& target, const ZDDetail& from) {
    target.price = from.price;
    target.salesTerritory = from.salesTerritory;
    target.inventory = from.inventory;
    target.service = from.service;
    target.delivery = from.delivery;
}

namespace purchase_area {

// The division a relocation query asked about, from the data it sent.
std::optional<int64_t> askedDivision(const ZDURLRequest& request) {
    const base::Json sent = base::Json::parse(request.paramJsonString, nullptr, false);
    if (!sent.is_object() || !sent.contains("locationId")) return std::nullopt;
    return base::int64Value(sent["locationId"]);
}

}  // namespace purchase_area

void PurchaseController::locateReplied(ZDURLRequest& request, const std::shared_ptr<ZDResponse>& data) {
    --locateQueriesInFlight_;
    // A reply for a division the shopper has since left is out of date.
    if (purchase_area::askedDivision(request) != currentDivisionId_) return;
    auto reply = std::dynamic_pointer_cast<ZDDetailResponse>(data);
    if (!reply || !reply->itemDetail) return;
    mergeItemDetail(*itemDetail_, *reply->itemDetail);
    divisionBeforeRequest_ = currentDeliveryCity_;
    divisionIdBeforeRequest_ = currentDivisionId_;
    initializeSKUSelections();
    updateLimitCount();
    adjustViewFrame();
}

void PurchaseController::locateFailed(ZDURLRequest& request) {
    --locateQueriesInFlight_;
    if (purchase_area::askedDivision(request) != currentDivisionId_) return;
    // The held detail is still priced for the division before: go back to it, so orders and
    // cart lines never carry a division whose prices and stock were not shown.
    currentDeliveryCity_ = divisionBeforeRequest_;
    currentDivisionId_ = divisionIdBeforeRequest_;
    updateDeliveryAreaLocation();
    updateRepositoryQuantity();
    updateTotalPrice();
}

// --- the shopper's own place after a login ----------------------------------------------------

bool PurchaseController::isAreaPriced() const {
    return itemDetail_->salesTerritory && !itemDetail_->salesTerritory->isAllEnable;
}

void PurchaseController::locateForShopper() {
    if (!itemDetail_->item) {
        immediateBuy();
        return;
    }
    locatingForShopper_ = true;
    ZDLogicEngine_Detail::sharedEngine()->queryDarevDetail(itemDetail_->item->itemID, self());
}

void PurchaseController::shopperLocated(const std::shared_ptr<ZDResponse>& data) {
    if (!locatingForShopper_) return;
    locatingForShopper_ = false;
    auto reply = std::dynamic_pointer_cast<ZDDetailResponse>(data);
    const auto detail = reply ? reply->itemDetail : nullptr;
    const auto address = detail && detail->delivery ? detail->delivery->deliveryAddress : nullptr;
    // An area picked meanwhile is the one the order is for; without an answer, or at the city
    // already shown, the sheet's prices are the shopper's.
    if (!address || currentDivisionId_ != 0 || (currentDeliveryCity_ && currentDeliveryCity_->divisionId == address->areaId)) {
        immediateBuy();
        return;
    }
    mergeItemDetail(*itemDetail_, *detail);
    std::shared_ptr<ZDDetailDivision> located;
    if (itemDetail_->salesTerritory) located = itemDetail_->salesTerritory->findCityById(address->areaId);
    if (!located) {
        located = std::make_shared<ZDDetailDivision>();
        located->divisionId = address->areaId;
        located->name = address->address;
    }
    currentDeliveryCity_ = located;
    divisionBeforeRequest_ = located;
    // The shopper's choice stays; values without stock in the new city turn off, each chosen
    // value narrowing the other rows as a tap on it does.
    updateSKUSelections(nullptr);
    for (const auto& row : skuViews_)
        if (row->selectedValue()) updateSKUSelections(row.get());
    updateLimitCount();
    adjustViewFrame();
    ZDTipsManager::sharedManager()->postMessage("已按您的收货地址更新价格和库存，请确认后购买");
}
