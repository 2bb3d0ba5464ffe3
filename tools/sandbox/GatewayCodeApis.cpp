#include "sandbox/GatewayCodeApis.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "base/JsonRead.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/RoadSupport.h"
#include "sandbox/SearchApis.h"

namespace sandbox {

namespace code_apis {

constexpr char kUnknownTinyCode[] = "FAIL_BIZ_TINYCODE_NOT_EXIST::二维码不存在";
constexpr char kDigits36[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// True for 8, 12, 13 or 14 digits whose last is the GS1 check digit of the others.
bool isBarcode(const std::string& code) {
    if (code.size() != 8 && code.size() != 12 && code.size() != 13 && code.size() != 14)
        return false;
    if (!decimal(code))
        return false;
    int sum = 0;
    // Weights 3 and 1 alternate from the digit next to the check digit leftwards.
    for (size_t at = 0; at + 1 < code.size(); ++at) {
        const size_t fromRight = code.size() - 2 - at;
        sum += (code[at] - '0') * (fromRight % 2 == 0 ? 3 : 1);
    }
    return (10 - sum % 10) % 10 == code.back() - '0';
}

const CatalogueItem& productOf(const std::string& barcode) {
    return Catalogue::shared().items[barcodeItemIndex(barcode)];
}

GatewayRoad::ApiAnswer barcodeSearch(const base::Json& data) {
    GatewayRoad::ApiAnswer answer;
    const std::string barcode = base::jsonString(data, "barcode");
    if (barcode.empty()) {
        answer.code = GatewayRoad::kBadParameter;
        return answer;
    }
    if (!isBarcode(barcode)) {
        answer.data = {{"result", {{"resultCode", "1"}, {"resultMessage", "未找到对应的商品"}}}};
        return answer;
    }
    const CatalogueItem& product = productOf(barcode);
    answer.data = {{"result",
                    {{"resultCode", "0"},
                     {"resultMessage", "成功"},
                     {"epid", std::to_string(product.id)},
                     {"keyword", product.title},
                     {"dataSource", "catalogue"}}}};
    return answer;
}

GatewayRoad::ApiAnswer beepoSearch(const base::Json& data, const std::string& origin, const ListViewer& viewer) {
    GatewayRoad::ApiAnswer answer;
    const std::string content = base::jsonString(data, "content");
    if (content.empty()) {
        answer.code = GatewayRoad::kBadParameter;
        return answer;
    }
    if (!isBarcode(content)) {
        answer.data = {{"ret", "1"}, {"cardList", base::Json::array()}};
        return answer;
    }
    const Catalogue& catalogue = Catalogue::shared();
    const CatalogueItem& product = productOf(content);
    const std::vector<const CatalogueItem*> offers = catalogue.offersLike(product);
    base::Json auctions = base::Json::array();
    for (const CatalogueItem* item : offers) {
        const CatalogueShop* shop = catalogue.shop(item->shopId);
        const std::string link = origin + "/m/item/" + std::to_string(item->id) + ".htm";
        auctions.push_back({{"nid", std::to_string(item->id)},
                            {"title", item->title},
                            {"seller", shop ? shop->nick : ""},
                            {"type", "1"},  // an offer on the marketplace
                            {"price", viewer.listed(*item)},
                            {"line", link},
                            {"wap", link},
                            {"gps", ""},
                            {"engineSrc", "catalogue"}});
    }
    const CatalogueCategory* category = catalogue.category(product.categoryId);
    base::Json card = {{"cardNo", std::to_string(product.id)},
                       {"cardName", category ? category->name : ""},
                       {"seq", "1"},
                       {"action", "item:id=" + std::to_string(product.id)},
                       {"pic", origin + product.picture},
                       {"title", product.title},
                       {"propStr", ""},
                       {"score", "4.8"},
                       {"count", std::to_string(auctions.size())},
                       {"auctionList", auctions}};
    answer.data = {{"ret", "0"},
                   {"epid", std::to_string(product.id)},
                   {"keyword", product.title},
                   {"cardList", base::Json::array({card})}};
    return answer;
}

// The target a tiny code names, when it names one of the catalogue.
std::optional<std::pair<TinyCodeTarget, int64_t>> targetOf(const std::string& code) {
    if (code.size() < 2 || code.size() > 14) return std::nullopt;
    TinyCodeTarget target;
    switch (code[0]) {
        case 'i': target = TinyCodeTarget::Item; break;
        case 's': target = TinyCodeTarget::Shop; break;
        case 'a': target = TinyCodeTarget::Activity; break;
        default: return std::nullopt;
    }
    int64_t id = 0;
    for (size_t at = 1; at < code.size(); ++at) {
        const char* digit = std::char_traits<char>::find(kDigits36, 36, code[at]);
        if (!digit) return std::nullopt;
        id = id * 36 + (digit - kDigits36);
    }
    return std::make_pair(target, id);
}

GatewayRoad::ApiAnswer tinyCodeAction(const base::Json& data, const std::string& origin) {
    GatewayRoad::ApiAnswer answer;
    std::string code = base::jsonString(data, "code");
    if (code.empty()) {
        answer.code = GatewayRoad::kBadParameter;
        return answer;
    }
    // A short link as printed ("http://<tiny-code host>/<code>") names the code it ends with.
    if (const size_t scheme = code.find("://"); scheme != std::string::npos) {
        const size_t slash = code.find('/', scheme + 3);
        code = slash == std::string::npos ? "" : code.substr(slash + 1);
        code = code.substr(0, code.find_first_of("?#"));
    }
    const auto target = targetOf(code);
    const Catalogue& catalogue = Catalogue::shared();
    if (target && target->first == TinyCodeTarget::Item && catalogue.item(target->second)) {
        answer.data = {{"resultType", "item"}, {"actionType", "open"}, {"content", std::to_string(target->second)}};
        return answer;
    }
    if (target && target->first == TinyCodeTarget::Shop) {
        if (const CatalogueShop* shop = catalogue.shop(target->second)) {
            answer.data = {{"resultType", "shop"},
                           {"actionType", "open"},
                           {"content", std::to_string(shop->id)},
                           {"sellerId", std::to_string(shop->id)},
                           {"sellerNick", shop->nick}};
            return answer;
        }
    }
    if (target && target->first == TinyCodeTarget::Activity && catalogue.activity(target->second)) {
        answer.data = {{"resultType", "activity"},
                       {"actionType", "url"},
                       {"targetUrl", origin + "/m/activity/" + std::to_string(target->second) + ".htm"}};
        return answer;
    }
    answer.code = kUnknownTinyCode;
    return answer;
}

}  // namespace code_apis

std::string tinyCode(TinyCodeTarget target, int64_t id) {
    std::string digits;
    do {
        digits.insert(digits.begin(), code_apis::kDigits36[id % 36]);
        id /= 36;
    } while (id > 0);
    const char kind = target == TinyCodeTarget::Item ? 'i' : target == TinyCodeTarget::Shop ? 's' : 'a';
    return kind + digits;
}

size_t barcodeItemIndex(const std::string& barcode) {
    const auto& items = Catalogue::shared().items;
    // The code printed on a catalogue item: "69", the item id's last ten digits, a check digit.
    if (barcode.size() == 13 && barcode.starts_with("69") &&
        std::all_of(barcode.begin(), barcode.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const int64_t printed = std::stoll(barcode.substr(2, 10));
        for (size_t at = 0; at < items.size(); ++at)
            if (items[at].id % 10000000000LL == printed)
                return at;
    }
    return std::hash<std::string>{}(barcode) % items.size();
}

void installCodeApis(GatewayRoad& gateway, const std::string& dataFolder) {
    gateway.handleApi("zoze.findo.barcode.search", GatewayRoad::ApiHandler(code_apis::barcodeSearch));
    // The offers at the prices their pages show the caller.
    gateway.handleApiCall("zoze.findo.beepo.barcode.search", [dataFolder](const GatewayRoad::ApiCall& call) {
        return code_apis::beepoSearch(call.data, call.origin, search_apis::listViewer(call.nick, dataFolder));
    });
    gateway.handleApi("com.virivo.zoze.shop.getActionByTinyCode",
                      GatewayRoad::ApiHandlerWithOrigin(code_apis::tinyCodeAction));
}

}  // namespace sandbox
