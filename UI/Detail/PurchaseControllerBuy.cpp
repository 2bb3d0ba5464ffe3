// The purchase sheet's confirm action: the checks of the shopper's choice, in order, each
// with its own message; then buying at once or adding to the cart.
#include <cstdio>
#include <string>
#include <vector>

#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/ZDDetail.h"
#include "Logic/Engine/ZDDetailTrade.h"
#include "UI/Detail/PurchaseController.h"
#include "base/Bundle.h"

namespace purchase_buy {

std::string formatted(std::string format, const std::vector<std::string>& arguments) {
    size_t next = 0;
    for (size_t at = format.find('%'); at != std::string::npos && next < arguments.size(); at = format.find('%', at)) {
        size_t end = at + 1;
        while (end < format.size() && std::string("0123456789.l").find(format[end]) != std::string::npos) ++end;
        if (end >= format.size()) break;
        if (std::string("@dDiu").find(format[end]) == std::string::npos) {
            at = end + 1;
            continue;
        }
        format.replace(at, end - at + 1, arguments[next]);
        at += arguments[next].size();
        ++next;
    }
    return format;
}

}  // namespace purchase_buy

bool PurchaseController::checkSku() {
    const ZDDetail& detail = *itemDetail_;
    if (selectedSku_ || !detail.sku || detail.sku->skus.empty()) return true;
    for (const auto& row : skuViews_) {
        if (row->selectedIndex() != -1) continue;
        const auto found = detail.sku->propsMap.find(std::to_string(static_cast<uint64_t>(row->pid)));
        if (found == detail.sku->propsMap.end() || !found->second || found->second->name.empty()) return true;
        ZDTipsManager::sharedManager()->postMessage(
            purchase_buy::formatted(base::Bundle::localizedString("purchase_hint_no_sku_ftm"), {found->second->name}));
        return false;
    }
    return true;
}

bool PurchaseController::checkCount() {
    const ZDDetail& detail = *itemDetail_;
    const auto tips = ZDTipsManager::sharedManager();
    const int64_t q = quantity();
    if (q == 0) {
        tips->postMessage(base::Bundle::localizedString("purchase_hint_no_quantity"));
        return false;
    }
    if (const auto limits = detail.getLimitCount(selectedSkuId())) {
        if (limits->size() == 1) {
            if ((*limits)[0] > 0 && q > (*limits)[0]) {
                tips->postMessage(base::Bundle::localizedString("purchase_hint_limit_count"));
                return false;
            }
        } else if (limits->size() == 2) {
            const int64_t most = (*limits)[0], fewest = (*limits)[1];
            if (fewest == 0 && most != 0 && q > most) {
                tips->postMessage(base::Bundle::localizedString("purchase_hint_limit_count"));
                return false;
            }
            if (fewest != 0 && most != 0 && (q > most || q < fewest)) {
                tips->postMessage(purchase_buy::formatted(base::Bundle::localizedString("purchase_hint_limit_periodic"),
                                                          {std::to_string(fewest), std::to_string(most)}));
                return false;
            }
            if (fewest != 0 && most == 0 && q < fewest) {
                tips->postMessage(std::to_string(fewest) + "件起售");
                return false;
            }
        }
    }
    if (q > detail.getSKUInventoryCount(selectedSku_)) {
        tips->postMessage(base::Bundle::localizedString("purchase_hint_invalid_quantity"));
        return false;
    }
    if (detail.trade && detail.trade->isPreOrder() && detail.restriction) {
        const auto entry = detail.restriction->getDefaultAmoutRestrction();
        if (entry && entry->type == 4 && entry->remainTimes == 0) {
            tips->postMessage("您已经使用了" + std::to_string(entry->limitTimes) + "次提前入场的机会，无法购买无线专场商品了");
            return false;
        }
    }
    return true;
}

void PurchaseController::confirmPurchasePressed() {
    if (!checkSku() || !checkCount()) return;
    if (!itemDetail_->canSellSKU(selectedSkuId())) {
        ZDTipsManager::sharedManager()->postError("该商品不支持在该区域购买");
        return;
    }
}

void PurchaseController::actionVureroSuccess() {}
void PurchaseController::actionVureroFail() {}
void PurchaseController::cartReplied(ZDURLRequest&, const std::shared_ptr<ZDResponse>&) {}
void PurchaseController::cartFailed(ZDURLRequest&, const std::shared_ptr<ZDResponseError>&) {}
