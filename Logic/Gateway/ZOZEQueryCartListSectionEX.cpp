#include "Logic/Gateway/ZOZEQueryCartListSectionEX.h"

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "Logic/Gateway/OrderFormModel.h"
#include "base/Bundle.h"
#include "base/JsonRead.h"

ZOZEQueryCartListSectionEX::ZOZEQueryCartListSectionEX(const base::Json& d, int type) {
    using gateway::memberAt;
    const base::Json& config = base::jsonObject(d, "cartConfig");
    const std::string configType = base::jsonString(config, "type");
    if (base::hasKey(d, "cartConfig") && config.is_object() && configType == "0") {
        cartConfigType = 0;
        shopOwner = KVModel::model<KVUser>();
        // The seller's id is the section owner's uid, which the cart migration reads back.
        shopOwner->uid = base::jsonString(config, "id");
        shopOwner->nick = base::jsonString(config, "name");
    } else if (base::hasKey(d, "cartConfig") && config.is_object() && configType == "1") {
        cartConfigType = 1;
        activity = KVModel::modelWithJSON<KVActivityInfoEX>(config);
    }
    if (type == 1) {
        const base::Json& lines = base::jsonArray(d, "cartItemManifestPartList");
        if (lines.is_array() && !lines.empty()) cartItems = KVModel::modelArrayWithJSON<KVCartItemEXV2>(lines);
        if (auto* total = memberAt(d, {"cartOrderLevelPart", "cartOrderDisplayPart", "orderTotalPrice"});
            total && !total->is_null())
            orderTotalPrice = base::stringValue(*total);
        if (auto* hidden = memberAt(d, {"cartOrderLevelPart", "cartOrderHiddenData"})) cartOrderHiddenData = *hidden;
        if (auto* post = memberAt(d, {"cartOrderPostPart", "orderPostInfoPart"}); post && post->is_object())
            defaultPost = KVModel::modelWithJSON<KVCartOrderPostMode>(*post);
        if (auto* posts = memberAt(d, {"cartOrderPostPart", "orderPostInfoPartList"}); posts && posts->is_array() && !posts->empty())
            postList = KVModel::modelArrayWithJSON<KVCartOrderPostMode>(*posts);
    } else if (type == 0) {
        if (base::hasKey(d, "attributes")) attributes = d["attributes"];
        const base::Json& lines = base::jsonArray(d, "cartList");
        if (lines.is_array() && !lines.empty()) cartItems = KVModel::modelArrayWithJSON<KVCartItemEXV2>(lines);
    }
}

base::Json ZOZEQueryCartListSectionEX::getCartInfo(const std::string& postage) const {
    if (cartOrderHiddenData.is_null()) return nullptr;
    base::Json attributes = base::Json::object();
    const base::Json& given = base::jsonObject(cartOrderHiddenData, "attributes");
    if (given.is_object())
        for (const auto& [key, value] : given.items())
            attributes[key] = key.find("|post") != std::string::npos ? base::Json(postage) : value;
    return {{"attributes", attributes}};
}

std::vector<base::Json> ZOZEQueryCartListSectionEX::getItemHiddenDataArray() const {
    std::vector<base::Json> hidden;
    for (const auto& line : cartItems)
        if (line && !line->cartItemHiddenData.is_null()) hidden.push_back(line->cartItemHiddenData);
    return hidden;
}

std::shared_ptr<FormSectionElement> ZOZEQueryCartListSectionEX::toFormSection() const {
    auto section = std::make_shared<FormSectionElement>();
    section->sectionType = FormSectionElement::kSellerSection;
    section->name = shopOwner ? shopOwner->nick : "";
    section->itemCount = static_cast<int32_t>(cartItems.size());
    section->realTotal = base::doubleValue(base::Json(orderTotalPrice.value_or(""))) / 100;
    for (const auto& line : cartItems) {
        auto item = std::make_shared<RowElementItem>();
        item->itemId = base::int64Value(base::Json(line->itemId.value_or("")));
        item->skuId = base::int64Value(base::Json(line->skuId.value_or("")));
        item->sellerId = line->userNumId.value_or("");
        item->title = line->title.value_or("");
        item->pic_url = line->pic.value_or("");
        item->quantity = static_cast<int32_t>(line->quantity);
        // Lines of a confirmation always have a quantity; a line without one has no unit price.
        item->price = line->quantity == 0
                          ? 0
                          : base::doubleValue(base::Json(line->promPrice.value_or(""))) / line->quantity / 100;
        item->skuDesc = line->skuInfo.value_or("");
        auto row = std::make_shared<FormRowElement>();
        row->cellType = FormRowElement::kItemCell;
        row->elementData = item;
        section->rowElementList.push_back(row);
    }
    auto postage = std::make_shared<RowElementPostage>();
    postage->postageId = defaultPost ? defaultPost->mode : "";
    const std::string coin = base::Bundle::localizedString("common_coin_type");
    for (const auto& mode : postList.value_or(std::vector<std::shared_ptr<KVCartOrderPostMode>>{})) {
        auto option = std::make_shared<ElementPostageItem>();
        option->postageId = mode->mode;
        option->price = mode->postFeeValue();
        option->title = mode->optionTitle(coin);
        postage->postageList.push_back(option);
    }
    auto row = std::make_shared<FormRowElement>();
    row->cellType = FormRowElement::kPostageCell;
    row->elementData = postage;
    section->rowElementList.push_back(row);
    return section;
}

std::shared_ptr<OrderFormModel> ZOZEQueryCartListSectionEX::toFormModel() const {
    auto form = std::make_shared<OrderFormModel>();
    form->elementList.push_back(toFormSection());
    return form;
}

void ZOZEQueryCartListSectionEX::updateFromFormModel(const OrderFormModel& form) {
    for (const auto& section : form.elementList) {
        if (!section || !defaultPost) continue;
        defaultPost->mode = section->getShopPostageId().value_or("");
    }
}
