// The purchase sheet's SKU choice and its recomputations: which values can be tapped, which
// SKU the rows name, and the stock line, quantity bounds, limit badge, totals, deposit,
// periodic description and service rows that follow every change.
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Assist/UIColorEX.h"
#include "Logic/Engine/ZDDetail.h"
#include "Logic/Engine/ZDDetailTrade.h"
#include "UI/Detail/DetailPurchasePriceView.h"
#include "UI/Detail/PurchaseController.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/UILabelAutoResize.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "base/Bundle.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace purchase_choice {

// The "<property>:<value>" pairs of a SKU path, whole.
std::set<std::string> pairsOf(const std::string& path) {
    std::set<std::string> pairs;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find(';', start), path.size());
        if (end > start) pairs.insert(path.substr(start, end - start));
        start = end + 1;
    }
    return pairs;
}

std::string pairText(int64_t propId, int64_t valueId) { return std::to_string(propId) + ":" + std::to_string(valueId); }

// `format` with its first conversion replaced by `argument`'s text.
std::string withArgument(std::string format, const std::string& argument) {
    for (size_t at = format.find('%'); at != std::string::npos; at = format.find('%', at + 1)) {
        size_t end = at + 1;
        while (end < format.size() && std::string("0123456789.l").find(format[end]) != std::string::npos) ++end;
        if (end < format.size() && std::string("@dDiu").find(format[end]) != std::string::npos)
            return format.replace(at, end - at + 1, argument);
    }
    return format;
}

std::string money(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace purchase_choice

// --- SKU choice ------------------------------------------------------------------------------

void PurchaseController::updateSKUSelections(SKUView* changed) {
    const ZDDetail& detail = *itemDetail_;
    if (!detail.sku || detail.sku->props.empty()) return;
    std::vector<std::shared_ptr<ZDDetailItemSku>> candidates = detail.sku->skus;
    if (changed) {
        if (const auto value = changed->selectedValue()) {
            // Only the changed row's choice narrows the candidates, by its whole pair.
            const std::string pair = purchase_choice::pairText(changed->pid, value->valueID);
            std::erase_if(candidates, [&](const std::shared_ptr<ZDDetailItemSku>& sku) {
                return sku && !sku->propPath.empty() && !purchase_choice::pairsOf(sku->propPath).contains(pair);
            });
        }
    }
    for (const auto& row : skuViews_) {
        if (row.get() == changed) continue;
        const auto found = detail.sku->propsMap.find(std::to_string(static_cast<uint64_t>(row->pid)));
        const auto prop = found == detail.sku->propsMap.end() ? nullptr : found->second;
        if (!prop) {
            for (int k = 0; k < row->elementCount(); ++k) row->setElementEnabled(false, k);
            continue;
        }
        for (size_t k = 0; k < prop->values.size(); ++k) {
            const auto& value = prop->values[k];
            const std::string pair = value ? purchase_choice::pairText(prop->propID, value->valueID) : "";
            const bool enabled = value && std::any_of(candidates.begin(), candidates.end(), [&](const auto& sku) {
                                     return sku && (sku->propPath.empty() || purchase_choice::pairsOf(sku->propPath).contains(pair)) &&
                                            detail.getSKUInventoryCount(sku) > 0 && detail.canSellSKU(sku->skuID);
                                 });
            row->setElementEnabled(enabled, static_cast<int>(k));
        }
    }
}

void PurchaseController::initializeSKUSelections() {
    const ZDDetail& detail = *itemDetail_;
    updateSKUSelections(nullptr);
    if (!detail.sku) return;
    if (detail.sku->props.size() == 1) {
        // The first SKU that can be sold and has stock; none when no SKU can be bought.
        std::shared_ptr<ZDDetailItemSku> first;
        for (const auto& sku : detail.sku->skus)
            if (sku && detail.canSellSKU(sku->skuID) && detail.getSKUInventoryCount(sku) > 0) {
                first = sku;
                break;
            }
        setSelectedSku(first);
        return;
    }
    for (const auto& row : skuViews_)
        if (row->elementCount() == 1) row->setSelectedIndex(0);
}

std::optional<bool> PurchaseController::skuViewShouldChangeSelectedProperty(SKUView& view, int, int newIndex) {
    const ZDDetail& detail = *itemDetail_;
    if (!detail.sku) return false;
    std::string path;
    for (size_t r = 0; r < skuViews_.size(); ++r) {
        const auto& row = skuViews_[r];
        const auto found = detail.sku->propsMap.find(std::to_string(static_cast<uint64_t>(row->pid)));
        if (found == detail.sku->propsMap.end() || !found->second) return row.get() != &view;
        const auto& prop = found->second;
        const int index = row.get() == &view ? newIndex : row->selectedIndex();
        if (row.get() != &view && (index < 0 || index >= static_cast<int>(prop->values.size()))) return true;
        if (index < 0 || index >= static_cast<int>(prop->values.size()) || !prop->values[static_cast<size_t>(index)])
            return false;
        path += purchase_choice::pairText(prop->propID, prop->values[static_cast<size_t>(index)]->valueID);
        if (r + 1 < skuViews_.size()) path += ";";
    }
    const auto sku = detail.getSKUByPath(path);
    if (!sku || !detail.canSellSKU(sku->skuID)) return false;
    selectedSku_ = sku;
    return true;
}

void PurchaseController::skuViewDidChangeSelectedProperty(SKUView& view, int newIndex) {
    const ZDDetail& detail = *itemDetail_;
    updateSKUSelections(&view);
    if (detail.sku) {
        const auto found = detail.sku->propsMap.find(std::to_string(static_cast<uint64_t>(view.pid)));
        if (found != detail.sku->propsMap.end() && found->second && newIndex >= 0 &&
            newIndex < static_cast<int>(found->second->values.size()))
            if (const auto& value = found->second->values[static_cast<size_t>(newIndex)]) updateItemImage(value->image);
    }
    if (detail.service && detail.service->hasService()) adjustViewFrame();
    updateTotalPrice();
    updateRepositoryQuantity();
    updateLimitCount();
}

void PurchaseController::updateSelectedSku() {
    const ZDDetail& detail = *itemDetail_;
    if (selectedSku_ && detail.sku && !skuViews_.empty()) {
        for (const std::string& part : detail_sku::split(selectedSku_->propPath, ';')) {
            const auto pieces = detail_sku::split(part, ':');
            if (pieces.size() != 2) break;
            const auto found = detail.sku->propsMap.find(pieces[0]);
            for (const auto& row : skuViews_) {
                if (std::to_string(row->pid) != pieces[0]) continue;
                if (found == detail.sku->propsMap.end() || !found->second) continue;
                const auto& prop = found->second;
                const auto value = prop->valuesMap.find(pieces[1]);
                if (value == prop->valuesMap.end()) continue;
                const auto at = std::find(prop->values.begin(), prop->values.end(), value->second);
                if (at != prop->values.end()) row->setSelectedIndex(static_cast<int>(at - prop->values.begin()));
                break;
            }
        }
    }
    updateRepositoryQuantity();
    updateTotalPrice();
}

// --- quantity, stock, prices -----------------------------------------------------------------

void PurchaseController::updateRepositoryQuantity() {
    if (!reponsitoryLabel_ || !quantityInputBox_) return;
    const ZDDetail& detail = *itemDetail_;
    const auto limits = detail.getLimitCount(selectedSkuId());
    const int64_t stock = detail.getSKUInventoryCount(selectedSku_);
    reponsitoryLabel_->setText(
        purchase_choice::withArgument(base::Bundle::localizedString("purchase_repository_fmt"), std::to_string(stock)));
    UILabelAutoResize::autoResize(*reponsitoryLabel_);
    int64_t maximum = stock;
    if (limits && !limits->empty()) {
        if ((*limits)[0] != 0 && (*limits)[0] < stock) maximum = (*limits)[0];
        if (limits->size() == 2) quantityInputBox_->setMinValue(static_cast<uint32_t>(std::max<int64_t>(1, (*limits)[1])));
    }
    // The box moves its value into the bounds and tells the sheet when it does.
    quantityInputBox_->setMaxValue(static_cast<uint32_t>(std::max<int64_t>(0, maximum)));
}

std::string PurchaseController::limitText() const {
    if (!limitNumView_) return "";
    auto label = std::dynamic_pointer_cast<ui::Label>(limitNumView_->viewWithTag(kLimitLabelTag));
    return label ? label->text() : "";
}

void PurchaseController::updateLimitCount() {
    if (!limitNumView_) return;
    auto label = std::dynamic_pointer_cast<ui::Label>(limitNumView_->viewWithTag(kLimitLabelTag));
    if (!label) return;
    std::string text;
    const auto limits = itemDetail_->getLimitCount(selectedSkuId());
    auto count = [](int64_t n) { return std::to_string(n); };
    if (limits && limits->size() == 1) {
        if ((*limits)[0] > 0) text = "限购" + count((*limits)[0]) + "件";
    } else if (limits && limits->size() == 2) {
        const int64_t most = (*limits)[0], fewest = (*limits)[1];
        if (most != 0) {
            if (most == fewest && fewest > 0)
                text = "限购" + count(most) + "件";
            else if (fewest < most)
                text = "限购" + count(fewest != 0 ? fewest : 1) + "~" + count(most) + "件";
        } else if (fewest > 0) {
            text = count(fewest) + "件起售";
        }
    }
    label->setText(text);
    UILabelAutoResize::autoResizeWidth(*label);
    if (!text.empty()) {
        ui::Rect frame = limitNumView_->frame();
        frame.size.width = label->frame().width() + 15;
        limitNumView_->setFrame(frame);
    }
}

std::optional<std::pair<double, double>> PurchaseController::unchosenUnitPriceRange() const {
    const ZDDetail& detail = *itemDetail_;
    if (selectedSku_ || !detail.item || !detail.item->hasSku || !detail.sku) return std::nullopt;
    std::set<std::string> chosen;
    for (const auto& row : skuViews_)
        if (const auto value = row->selectedValue()) chosen.insert(purchase_choice::pairText(row->pid, value->valueID));
    std::optional<std::pair<double, double>> inStock, sellable;
    auto widen = [](std::optional<std::pair<double, double>>& range, double price) {
        range = range ? std::pair{std::min(range->first, price), std::max(range->second, price)} : std::pair{price, price};
    };
    for (const auto& sku : detail.sku->skus) {
        if (!sku || !detail.canSellSKU(sku->skuID)) continue;
        const std::set<std::string> pairs = purchase_choice::pairsOf(sku->propPath);
        if (!std::includes(pairs.begin(), pairs.end(), chosen.begin(), chosen.end())) continue;
        const double price = detail.getSKUPrice(sku, periodIndex_);
        widen(sellable, price);
        if (detail.getSKUInventoryCount(sku) > 0) widen(inStock, price);
    }
    return inStock ? inStock : sellable;
}

void PurchaseController::updateTotalPrice() {
    if (!totalPriceView_) return;
    const ZDDetail& detail = *itemDetail_;
    unitPrice_ = detail.getSKUPrice(selectedSku_, periodIndex_);
    const uint32_t pieces = quantity_;
    const double services = detail.service && detail.service->hasService()
                                ? static_cast<double>(getSelectedServicePrice() * static_cast<float>(pieces))
                                : 0;
    if (detail.presale && detail.trade && detail.trade->isPresell()) updateDepositPrice();
    if (const auto range = unchosenUnitPriceRange()) {
        const std::string lowest = purchase_choice::money(range->first * pieces + services);
        const std::string highest = purchase_choice::money(range->second * pieces + services);
        totalPriceView_->setPriceString(lowest == highest ? lowest : lowest + "~" + highest);
    } else {
        totalPriceView_->setPriceString(purchase_choice::money(unitPrice_ * pieces + services));
    }
    auto place = [](const std::shared_ptr<DetailPurchasePriceView>& view, const std::shared_ptr<ui::Label>& caption) {
        const ui::Size size = view->sizeThatFits({});
        const ui::Rect before = view->frame();
        view->setFrame({300 - size.width, before.midY() - size.height / 2, size.width, size.height});
        if (caption) {
            ui::Rect frame = caption->frame();
            frame.origin.x = view->frame().x() - frame.width();
            caption->setFrame(frame);
        }
    };
    place(totalPriceView_, totalPriceLabel_);
    if (depositPriceView_) place(depositPriceView_, depositPriceLabel_);

    if (!detail.periodicOrder || !periodicPriceDescriptionView_) return;
    std::vector<std::string> lines;
    const auto& plans = detail.periodicOrder->itemList;
    // A plan index outside the offer's plans means no plan: no description lines.
    if (periodIndex_ >= 0 && periodIndex_ < static_cast<int32_t>(plans.size()) && plans[static_cast<size_t>(periodIndex_)]) {
        const auto& plan = *plans[static_cast<size_t>(periodIndex_)];
        const int32_t n = static_cast<int32_t>(pieces) * plan.deliveryTimes;
        const std::string sign = base::Bundle::localizedString("common_coin_type");
        const float planPrice = static_cast<float>(plan.price) / 100.0f;
        const float saving = static_cast<float>(detail.periodicOrder->fixedPrice - plan.price) / 100.0f * static_cast<float>(n);
        std::string format = base::Bundle::localizedString("purchase_periodic_desc");
        // Arguments in order: an integer, a text, a number, a text, a number.
        std::string line;
        int next = 0;
        for (size_t at = 0; at < format.size(); ++at) {
            if (format[at] != '%' || at + 1 >= format.size()) {
                line += format[at];
                continue;
            }
            size_t end = at + 1;
            while (end < format.size() && std::string("0123456789.l").find(format[end]) != std::string::npos) ++end;
            if (end >= format.size()) break;
            const std::string spec = format.substr(at, end - at + 1);
            char piece[64] = "";
            switch (next++) {
            case 0: std::snprintf(piece, sizeof piece, "%d", n); break;
            case 1: line += sign; break;
            case 2: std::snprintf(piece, sizeof piece, (spec.substr(0, spec.size() - 1) + "f").c_str(), static_cast<double>(planPrice)); break;
            case 3: line += sign; break;
            case 4: std::snprintf(piece, sizeof piece, (spec.substr(0, spec.size() - 1) + "f").c_str(), static_cast<double>(saving)); break;
            default: break;
            }
            line += piece;
            at = end;
        }
        lines.push_back(line);
        if (detail.periodicOrder->payType == 1)
            lines.push_back("总价: " + sign + purchase_choice::money(static_cast<double>(plan.price * n) / 100.0) + "，递减支付各阶段款项");
    }
    periodicPriceDescriptionView_->setDescriptions(lines);
    const double height = periodicPriceDescriptionView_->drawContent(nullptr);
    ui::Rect frame = periodicPriceDescriptionView_->frame();
    if (height != frame.height()) {
        frame.size.height = height;
        periodicPriceDescriptionView_->setFrame(frame);
        adjustViewFrame();
    }
}

void PurchaseController::updateDepositPrice() {
    if (!depositPriceView_ || !itemDetail_->presale) return;
    const double deposit = static_cast<double>(itemDetail_->presale->price) / 100.0 * quantity_;
    depositPriceView_->setPriceString(purchase_choice::money(deposit));
}

void PurchaseController::updatePeriodicIntervalView() {
    const auto& offer = itemDetail_->periodicOrder;
    if (!offer || !periodicIntervalView_ || periodIndex_ < 0) return;
    if (static_cast<size_t>(periodIndex_) < offer->itemList.size())
        periodicIntervalView_->updateInterval(offer->itemList[static_cast<size_t>(periodIndex_)]);
}

void PurchaseController::updateQuantity() {
    if (quantityInputBox_) {
        quantityInputBox_->setQuantityValue(quantity_);
        quantity_ = quantityInputBox_->quantityValue();
    }
    updateTotalPrice();
}

void PurchaseController::periodicitySelectViewDidSelectPeriodicity(PeriodicitySelectView&, int index) {
    periodIndex_ = index;
    updatePeriodicIntervalView();
    updateTotalPrice();
}

void PurchaseController::didQuantityInputBoxChanged(ZDQuantityInputBox& box) {
    quantity_ = box.quantityValue();
    updateTotalPrice();
}

// --- services --------------------------------------------------------------------------------

double PurchaseController::buildServiceViews(double y) {
    removeAllServiceViews();
    const ZDDetail& detail = *itemDetail_;
    if (!detail.service) return 0;
    const bool hasSku = detail.item && detail.item->hasSku;
    if (hasSku && !selectedSku_) return 0;
    const auto found = detail.service->skuServiceListMap.find(hasSku ? std::to_string(selectedSku_->skuID) : "0");
    if (found == detail.service->skuServiceListMap.end() || found->second.empty()) return 0;
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    serviceLabel_ = ui::Label::create({10, y, 300, 20});
    serviceLabel_->setBackgroundColor(ui::Color::clear());
    serviceLabel_->setFont(theme.fontDetailTitle.value_or(ui::Font::boldSystemFont(14)));
    serviceLabel_->setTextColor(theme.colorDetailNormal.value_or(UIColorEX::colorWithHexValue(0x333333)));
    serviceLabel_->setText(base::Bundle::localizedString("purchase_service_label"));
    UILabelAutoResize::autoResizeHeight(*serviceLabel_);
    view()->addSubview(serviceLabel_);
    double rowY = serviceLabel_->frame().maxY() + 7;
    for (const auto& entry : found->second) {
        auto row = ServiceView::initWithService(entry, detail.service, selectedSkuId());
        row->delegate = self();
        ui::Rect frame = row->frame();
        frame.origin.y = rowY;
        row->setFrame(frame);
        view()->addSubview(row);
        serviceViews_.push_back(row);
        rowY = frame.maxY() + 12;
    }
    return rowY - 12 - y;
}

void PurchaseController::removeAllServiceViews() {
    if (serviceViews_.empty()) return;
    if (serviceLabel_) serviceLabel_->removeFromSuperview();
    for (const auto& row : serviceViews_) row->removeFromSuperview();
    serviceViews_.clear();
}

std::string PurchaseController::selectedServicesString() {
    std::string text;
    for (const auto& row : serviceViews_) {
        const std::string chosen = row->getSelectedService();
        if (chosen.empty()) continue;
        text += (text.empty() ? "" : "-") + chosen;
    }
    return text;
}

std::string PurchaseController::selectedServicesDesc() {
    std::string text;
    for (const auto& row : serviceViews_) {
        const std::string chosen = row->getSelectedServiceDesc();
        if (chosen.empty()) continue;
        text += (text.empty() ? "" : ",") + chosen;
    }
    return text;
}

float PurchaseController::getSelectedServicePrice() {
    float sum = 0;
    for (const auto& row : serviceViews_) sum += row->getSelectedServicePrice();
    return sum;
}

void PurchaseController::serviceViewDidChangeSelectedProperty(ServiceView& changed, int) {
    const auto& service = itemDetail_->service;
    if (service && service->serviceType == "house" && changed.serviceItemPrice) {
        for (const auto& row : serviceViews_)
            if (row.get() != &changed && row->serviceItemPrice && row->serviceItemPrice->serviceId != changed.serviceItemPrice->serviceId)
                row->unselectAllService();
    }
    updateTotalPrice();
}
