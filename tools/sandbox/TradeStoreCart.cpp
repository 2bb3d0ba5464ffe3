#include "sandbox/TradeStore.h"

#include <algorithm>

#include "base/JsonRead.h"
#include "sandbox/Catalogue.h"
#include "sandbox/RoadSupport.h"
#include "sandbox/TradeStoreSupport.h"

namespace sandbox {

using namespace trade_store;

// --- cart --------------------------------------------------------------------------------

TradeStore::Answer TradeStore::addBag(const std::string& user, const base::Json& data) {
    std::lock_guard lock(mutex_);
    const std::string quantityText = text(data, "quantity");
    const int quantity = quantityText.empty() ? 1 : base::intValue(data["quantity"]);
    const std::string skuId = text(data, "skuId").empty() ? "0" : text(data, "skuId");
    base::Json& cart = shopperLocked(user)["cart"];
    int already = 0;
    base::Json* same = nullptr;
    for (auto& line : cart)
        if (line["itemId"] == text(data, "itemNumId") && line["skuId"] == skuId) same = &line;
    if (same) already = (*same)["quantity"].get<int>();
    Pick p = pick(catalogue_, state_["stockTaken"], text(data, "itemNumId"), skuId, quantity + already);
    if (p.error) return {p.error};
    std::string cartId;
    if (same) {
        (*same)["quantity"] = quantity + already;
        cartId = (*same)["cartId"];
    } else {
        cartId = nextIdLocked(5000000000LL);
        cart.push_back({{"cartId", cartId}, {"itemId", std::to_string(p.item->id)}, {"skuId", skuId},
                        {"quantity", quantity}});
    }
    saveLocked();
    return {kOk, {{"cartId", cartId}}};
}

TradeStore::Answer TradeStore::updateBagCount(const std::string& user, const base::Json& data) {
    std::lock_guard lock(mutex_);
    for (auto& line : shopperLocked(user)["cart"]) {
        if (line["cartId"] != text(data, "cartId")) continue;
        Pick p = pick(catalogue_, state_["stockTaken"], line["itemId"], line["skuId"], base::jsonInt(data, "quantity"));
        if (p.error) return {p.error};
        line["quantity"] = p.quantity;
        saveLocked();
        return {kOk,
                {{"relatedGroup",
                  {{"groupId", std::to_string(p.item->shopId)},
                   {"itemList", base::Json::array({{{"cartId", line["cartId"]}, {"quantity", std::to_string(p.quantity)}}})}}}}};
    }
    return {kNoCart};
}

TradeStore::Answer TradeStore::deleteBag(const std::string& user, const base::Json& data) {
    std::lock_guard lock(mutex_);
    base::Json& cart = shopperLocked(user)["cart"];
    for (size_t k = 0; k < cart.size(); ++k)
        if (cart[k]["cartId"] == text(data, "cartId")) {
            cart.erase(k);
            saveLocked();
            return {kOk};
        }
    return {kNoCart};
}

TradeStore::Answer TradeStore::buildConfirmOrderInfo(const std::string& user, const base::Json& data,
                                                     bool secondGeneration) {
    std::lock_guard lock(mutex_);
    const base::Json& cart = shopperLocked(user)["cart"];
    std::vector<std::string> wanted;
    const std::string ids = text(data, "cartIds");
    for (size_t start = 0; secondGeneration && start <= ids.size();) {
        size_t comma = std::min(ids.find(',', start), ids.size());
        if (comma > start) wanted.push_back(ids.substr(start, comma - start));
        start = comma + 1;
    }
    // The first generation names no lines: it confirms the whole cart.
    if (!secondGeneration)
        for (const auto& line : cart) wanted.push_back(line["cartId"]);
    if (wanted.empty()) return {kNoCart};
    const std::string addressId = text(data, "addressId");
    const bool asked = secondGeneration && !addressId.empty();
    const base::Json address = asked ? addressFor(user, addressId) : defaultAddressFor(user);
    if (address.is_null()) return {asked ? kNoAddress : kNoAddresses};

    // Sections by seller, in the order their first line was asked for.
    std::vector<std::pair<int64_t, std::vector<Pick>>> sections;
    std::vector<std::vector<std::string>> sectionCartIds;
    std::vector<std::vector<Quote>> sectionQuotes;
    for (const auto& cartId : wanted) {
        auto line = std::find_if(cart.begin(), cart.end(), [&](const auto& l) { return l["cartId"] == cartId; });
        if (line == cart.end()) return {kNoCart};
        Pick p = pick(catalogue_, state_["stockTaken"], (*line)["itemId"], (*line)["skuId"], (*line)["quantity"].get<int>());
        if (p.error) return {p.error};
        auto section = std::find_if(sections.begin(), sections.end(), [&](const auto& s) { return s.first == p.item->shopId; });
        if (section == sections.end()) {
            sections.push_back({p.item->shopId, {}});
            sectionCartIds.emplace_back();
            sectionQuotes.emplace_back();
            section = sections.end() - 1;
        }
        section->second.push_back(p);
        sectionCartIds[section - sections.begin()].push_back(cartId);
        sectionQuotes[section - sections.begin()].push_back(lineQuote(*p.item, p.sku, *line));
    }

    const std::string token = randomHex(12);
    base::Json confirmed = base::Json::object();
    base::Json parts = base::Json::array(), orderItems = base::Json::array();
    int64_t allGoods = 0, allPost = 0;
    for (size_t s = 0; s < sections.size(); ++s) {
        const CatalogueShop* shop = catalogue_.shop(sections[s].first);
        const std::string sellerId = std::to_string(sections[s].first);
        int64_t goods = 0, post = 0;
        base::Json items = base::Json::array(), oldItems = base::Json::array();
        for (size_t k = 0; k < sections[s].second.size(); ++k) {
            const Pick& p = sections[s].second[k];
            const std::string& cartId = sectionCartIds[s][k];
            // What each piece costs with its services.
            const int64_t unit = sectionQuotes[s][k].unit();
            goods += unit * p.quantity;
            post = std::max(post, catalogue_.postageCents(*p.item, cityOfDivision(text(address, "divisionCode"))));
            confirmed[cartId] = p.quantity;
            base::Json display = {{"pic", linePicture(*p.item, p.sku)}, {"promPrice", std::to_string(unit * p.quantity)},
                                  {"quantity", std::to_string(p.quantity)}, {"skuInfo", skuText(*p.item, p.sku)},
                                  {"title", p.item->title}, {"unionId", ""}, {"userNumId", sellerId}};
            // The services in the line's price, named as buy-now names them, with one piece's share.
            if (!sectionQuotes[s][k].serviceNames.empty()) {
                display["serviceDesc"] = sectionQuotes[s][k].serviceNames;
                display["servicePrice"] = std::to_string(sectionQuotes[s][k].services);
            }
            items.push_back(
                {{"cartItemDisplayPart", display},
                 {"cartItemHiddenPart", {{"cartId", cartId}, {"itemId", std::to_string(p.item->id)},
                                         {"oldPrice", std::to_string(sectionQuotes[s][k].original + sectionQuotes[s][k].services)},
                                         {"skuId", p.sku ? std::to_string(p.sku->id) : "0"}, {"unionId", ""},
                                         {"userNumId", sellerId}}},
                 {"cartItemHiddenData", {{"attributes", {{"cart_" + cartId, std::to_string(p.quantity)}}}}}});
            base::Json properties = base::Json::array();
            for (const SkuChoice& choice : skuChoices(*p.item, p.sku))
                properties.push_back({{"propertyText", choice.property->name}, {"actualValueText", choice.value->name}});
            oldItems.push_back({{"cartDOApi", {{"cartId", cartId}, {"quantity", std::to_string(p.quantity)},
                                               {"unitPrice", std::to_string(unit)}, {"status", "1"},
                                               {"stockCount", std::to_string(stockLeftOf(state_["stockTaken"], *p.item, p.sku))},
                                               {"skuDO", {{"propertyList", properties}}},
                                               {"itemDOApi", {{"itemId", std::to_string(p.item->id)}, {"title", p.item->title},
                                                              {"pictUrl", linePicture(*p.item, p.sku)},
                                                              {"sellerDOApi", {{"userId", sellerId}, {"nick", shop ? shop->nick : ""}}}}}}}});
        }
        const auto choices = postagesOf(post);
        base::Json modes = base::Json::array();
        for (const auto& choice : choices)
            modes.push_back({{"mode", choice.mode}, {"name", choice.name}, {"postFee", std::to_string(choice.cents)}});
        allGoods += goods;
        allPost += choices.front().cents;
        parts.push_back({{"cartConfig", {{"type", "0"}, {"id", sellerId}, {"name", shop ? shop->nick : ""}}},
                         {"cartItemManifestPartList", items},
                         {"cartOrderLevelPart",
                          {{"cartOrderDisplayPart", {{"orderTotalPrice", std::to_string(goods)}}},
                           {"cartOrderHiddenData", {{"attributes", {{"order_" + sellerId, sellerId},
                                                                    {sellerId + "|post", choices.front().mode}}}}}}},
                         {"cartOrderPostPart", {{"orderPostInfoPart", modes[0]}, {"orderPostInfoPartList", modes}}}});
        orderItems.push_back({{"sellerDOApi", {{"userId", sellerId}, {"nick", shop ? shop->nick : ""}, {"email", ""}}},
                              {"cartInfoListApi", oldItems},
                              {"orderPostInfoListApi", modes},
                              {"freePostFee", post == 0 ? "true" : "false"},
                              {"totalFee", std::to_string(goods)},
                              {"realAllTotalFee", std::to_string(goods)},
                              {"discountFee", "0"},
                              {"sellerPostFee", std::to_string(choices.front().cents)},
                              {"anonymous", "false"}});
    }
    pruneOffersLocked();
    state_["offers"][token] = {{"user", user}, {"cart", confirmed}, {"expires", now() + kOfferLifetime}};
    saveLocked();
    if (!secondGeneration)
        return {kOk,
                {{"confirmOrderInfo", {{"auctualTotalFee", std::to_string(allGoods + allPost)},
                                       {"discountFee", "0"}, {"hasPromotion", "false"},
                                       {"invalidateNum", "0"}, {"postFeeCent", std::to_string(allPost)},
                                       {"totalPoint", "0"}, {"usePoint", "0"}}},
                 {"orderInfoString", token},
                 {"orderInfoListApi", orderItems}}};
    return {kOk,
            {{"confirmOrderInfo", {{"addressPart", address},
                                   {"cartOrderManifestPartList", parts},
                                   {"manifestPart", {{"cartAllOrderHiddenData", {{"attributes", {{"confirmToken", token}}}}}}}}}}};
}

TradeStore::Answer TradeStore::createCartOrder(const std::string& user, const base::Json& data) {
    std::lock_guard lock(mutex_);
    base::Json& offers = state_["offers"];
    const std::string token = text(data, "confirmToken");
    if (token.empty() || !offers.contains(token) || offers[token]["user"] != user ||
        now() > offers[token]["expires"].get<double>())
        return {kOfferGone};
    const base::Json confirmed = offers[token]["cart"];
    const base::Json address = addressFor(user, text(data, "addressId"));
    if (address.is_null()) return {kNoAddress};
    base::Json& cart = shopperLocked(user)["cart"];

    // Lines by seller, each as confirmed; the data must carry every confirmed line unchanged.
    std::vector<std::pair<int64_t, base::Json>> bySeller;
    for (const auto& [cartId, quantity] : confirmed.items()) {
        if (text(data, "cart_" + cartId) != std::to_string(quantity.get<int>()))
            return {GatewayRoad::kBadParameter};
        auto line = std::find_if(cart.begin(), cart.end(), [&](const auto& l) { return l["cartId"] == cartId; });
        if (line == cart.end()) return {kNoCart};
        Pick p = pick(catalogue_, state_["stockTaken"], (*line)["itemId"], (*line)["skuId"], quantity.get<int>());
        if (p.error) return {p.error};
        auto seller = std::find_if(bySeller.begin(), bySeller.end(), [&](const auto& s) { return s.first == p.item->shopId; });
        if (seller == bySeller.end()) {
            bySeller.push_back({p.item->shopId, base::Json::array()});
            seller = bySeller.end() - 1;
        }
        seller->second.push_back(lineOf(p, "", lineQuote(*p.item, p.sku, *line)));
    }
    std::vector<Postage> chosen;
    for (const auto& [shopId, lines] : bySeller) {
        int64_t post = 0;
        for (const auto& line : lines)
            post = std::max(post, catalogue_.postageCents(*catalogue_.item(number(line["itemId"])),
                                                          cityOfDivision(text(address, "divisionCode"))));
        const auto choices = postagesOf(post);
        const Postage* postage = postageFor(choices, text(data, std::to_string(shopId) + "|post"));
        if (!postage) return {kBadShipping};
        chosen.push_back(*postage);
    }
    std::string bizIds, payIds;
    for (size_t s = 0; s < bySeller.size(); ++s) {
        base::Json lines = bySeller[s].second;
        for (auto& line : lines) line["oid"] = nextIdLocked(3200000000000000LL);
        const std::string id = nextIdLocked(3100000000000000LL);
        const std::string payId = "2026" + nextIdLocked(1000000000000LL);
        shopperLocked(user)["orders"].push_back(newOrder(id, payId, user, catalogue_.shop(bySeller[s].first),
                                                         std::move(lines), chosen[s], address, "", now()));
        takeStockLocked(shopperLocked(user)["orders"].back()["lines"], 1);
        bizIds += (bizIds.empty() ? "" : ",") + id;
        payIds += (payIds.empty() ? "" : ",") + payId;
    }
    for (const auto& [cartId, quantity] : confirmed.items())
        for (size_t k = 0; k < cart.size(); ++k)
            if (cart[k]["cartId"] == cartId) {
                cart.erase(k);
                break;
            }
    offers.erase(token);
    saveLocked();
    return {kOk, {{"orderIds", {{"bizOrderIds", bizIds}, {"vureroOrderIds", payIds}}}}};
}

}  // namespace sandbox
