#include "Logic/Engine/ZDLogicEngine_Cart.h"

#include <utility>

#include "Logic/Engine/ZDURLRequest.h"
#include "base/JsonRead.h"

namespace cart_engine {

int64_t int64Of(const std::string& text) { return base::int64Value(base::Json(text)); }

bool present(const ZDLogicEngine_Cart::Text& text) { return text.has_value() && !text->empty(); }

// An id member of an operation: a number as it is, anything else read as a number; 0 when
// missing.
base::Json idMember(const base::Json& operation, const char* key) {
    if (!operation.is_object() || !operation.contains(key)) return 0;
    const base::Json& value = operation[key];
    if (value.is_number_integer()) return value;
    return base::int64Value(value);
}

std::string cleanDescription(std::string text) {
    static constexpr std::string_view kOpen = "<li title=", kClose = "</li>";
    if (text.size() >= kOpen.size() + kClose.size() && text.compare(0, kOpen.size(), kOpen) == 0 &&
        text.compare(text.size() - kClose.size(), kClose.size(), kClose) == 0) {
        const size_t start = text.find("\">");
        const size_t end = text.find(kClose);
        // Without the end of the opening tag the element is taken whole.
        if (start != std::string::npos && start + 2 <= end) text = text.substr(start + 2, end - start - 2);
    }
    std::string kept;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v') kept += c;
    std::string result;
    for (char c : kept) {
        if (c == ',')
            result += "\uFF0C";
        else
            result += c;
    }
    return result;
}

std::shared_ptr<KVBagGroup> groupOf(const base::Json& object) {
    auto group = KVModel::modelWithJSON<KVBagGroup>(object.is_object() ? object : base::Json());
    ZDLogicEngine_Cart::assignBagGroupInfo(*group->groupInfo, replyMember(object, "groupinfo"));
    return group;
}

std::vector<std::shared_ptr<KVUpdateBagGroup>> relatedGroupsOf(const base::Json& data) {
    return KVModel::modelArrayWithJSON<KVUpdateBagGroup>(base::jsonArray(data, "cartRes"));
}

}  // namespace cart_engine

std::shared_ptr<ZDLogicEngine_Cart> ZDLogicEngine_Cart::sharedEngine() { return singleton<ZDLogicEngine_Cart>(); }

void ZDLogicEngine_Cart::queryCartList(const Text& tpId, const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    base::Json params = base::Json::object();
    if (cart_engine::present(tpId)) params["tpId"] = cart_engine::int64Of(*tpId);
    sendApi("darevCart.queryCartList", params, kQueryCartList, delegate);
}

void ZDLogicEngine_Cart::addCartItem(const Text& tpId, const Text& itemId, const Text& skuId, const Text& quantity,
                                     const Text& divisionId, const Text& serviceId, const Text& campaignId,
                                     const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    if (!cart_engine::present(itemId) || !cart_engine::present(quantity)) return;
    base::Json params = base::Json::object();
    if (cart_engine::present(tpId)) params["tpId"] = cart_engine::int64Of(*tpId);
    params["itemId"] = cart_engine::int64Of(*itemId);
    params["quantity"] = base::intValue(base::Json(*quantity));
    if (cart_engine::present(skuId)) params["skuId"] = cart_engine::int64Of(*skuId);
    if (divisionId) params["divisionId"] = *divisionId;
    if (serviceId) params["serviceId"] = *serviceId;
    if (campaignId) params["campaignId"] = *campaignId;
    sendApi("darevCart.addCart", params, kAddCart, delegate);
}

void ZDLogicEngine_Cart::updateCartCount(const Text& tpId, const base::Json& relationalItemIds,
                                         const base::Json& operates, std::any userInfo,
                                         const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    sendApi("darevCart.updateCartCount",
            buildModifyParameters(tpId, relationalItemIds, operates, kOperateQuantity), kUpdateCartCount, delegate,
            std::move(userInfo));
}

void ZDLogicEngine_Cart::deleteCartItem(const Text& tpId, const base::Json& relationalItemIds,
                                        const base::Json& operates, int operateType, std::any userInfo,
                                        const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    sendApi("darevCart.delCart", buildModifyParameters(tpId, relationalItemIds, operates, operateType), kDelCart,
            delegate, std::move(userInfo));
}

base::Json ZDLogicEngine_Cart::buildModifyParameters(const Text& tpId, const base::Json& relationalItemIds,
                                                     const base::Json& operates, int operateType) {
    base::Json params = base::Json::object();
    if (cart_engine::present(tpId)) params["tpId"] = cart_engine::int64Of(*tpId);
    base::Json related = base::Json::array();
    if (relationalItemIds.is_array())
        for (const base::Json& id : relationalItemIds) {
            if (id.is_number())
                related.push_back(id);
            else if (id.is_string())
                related.push_back(cart_engine::int64Of(id.get<std::string>()));
        }
    params["relationCartId"] = related;
    base::Json operations = base::Json::array();
    if (operates.is_array())
        for (const base::Json& operation : operates)
            operations.push_back({{"cartId", cart_engine::idMember(operation, "cartId")},
                                  {"itemId", cart_engine::idMember(operation, "itemId")},
                                  {"skuId", cart_engine::idMember(operation, "skuId")},
                                  {"quantity", base::jsonInt(operation, "quantity")}});
    params["operateList"] = operations;
    params["operateType"] = operateType;
    return params;
}

void ZDLogicEngine_Cart::assignBagGroupInfo(KVBagGroupInfo& info, const base::Json& source) {
    info.groupTitle = base::jsonString(source, "groupTitle");
    info.groupId = base::jsonString(source, "groupId");
    info.groupType = base::jsonString(source, "groupType");
    info.groupPromotionInfo = base::jsonString(source, "groupPromotionInfo");
    const base::Json& descriptions = base::jsonArray(source, "groupDesc");
    if (descriptions.empty()) return;
    info.groupDesc.clear();
    for (const base::Json& element : descriptions)
        info.groupDesc.push_back(cart_engine::cleanDescription(base::stringValue(element)));
}

std::shared_ptr<ZDResponse> ZDLogicEngine_Cart::requestSuccess(ZDURLRequest& request, const base::Json& document) {
    const int32_t command = request.publicCMDID;
    std::shared_ptr<ZDCartResponse> reply;
    switch (command) {
    case kQueryCartList: reply = std::make_shared<ZDCartQueryResponse>(); break;
    case kAddCart: reply = std::make_shared<ZDCartAddResponse>(); break;
    case kUpdateCartCount: reply = std::make_shared<ZDCartUpdateCountResponse>(); break;
    case kDelCart: reply = std::make_shared<ZDCartDeleteResponse>(); break;
    default: return nullptr;
    }
    reply->publicCMDID = command;
    const base::Json& ret = base::jsonObject(document, "ret");
    reply->retCode = base::jsonInt(ret, "retCod");
    reply->retMsg = base::jsonString(ret, "retMsg");
    if (reply->retCode != 0) return reply;

    const base::Json& data = base::jsonObject(document, "data");
    if (auto query = std::dynamic_pointer_cast<ZDCartQueryResponse>(reply)) {
        for (const base::Json& object : base::jsonArray(data, "validGroupList")) {
            auto group = cart_engine::groupOf(object);
            if (!group->itemList.empty()) query->validGroupList.push_back(group);
        }
        if (data.contains("invalidGroup") && !data["invalidGroup"].is_null())
            query->invalidGroup = cart_engine::groupOf(data["invalidGroup"]);
    } else if (auto add = std::dynamic_pointer_cast<ZDCartAddResponse>(reply)) {
        const base::Json sent = base::Json::parse(request.paramJsonString, nullptr, false);
        if (sent.is_object() && sent.contains("skuId") && sent["skuId"].is_number())
            add->skuId = sent["skuId"].get<int64_t>();
    } else if (auto update = std::dynamic_pointer_cast<ZDCartUpdateCountResponse>(reply)) {
        if (const auto* info = std::any_cast<ZDCartUpdateCountUserInfo>(&request.userInfo)) {
            update->quantity = info->quantity;
            update->editingItem = info->editingItem;
        }
        update->relatedGroups = cart_engine::relatedGroupsOf(data);
    } else if (auto removal = std::dynamic_pointer_cast<ZDCartDeleteResponse>(reply)) {
        removal->deletedItems = request.userInfo;
        removal->relatedGroups = cart_engine::relatedGroupsOf(data);
    }
    return reply;
}
