#include "sandbox/GatewayTopUpApis.h"

#include <cstdint>
#include <memory>
#include <optional>

#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

namespace top_up_apis {

constexpr char kBadAccount[] = "FAIL_BIZ_ACCOUNT_ERROR::充值号码有误";
constexpr char kNoItem[] = "FAIL_BIZ_ITEM_NOT_EXIST::没有对应的充值商品";
constexpr char kSessionMismatch[] = "FAIL_BIZ_SESSION_MISMATCH::会话不一致";
constexpr char kStoreFault[] = "FAIL_SYS_SERVICE_FAULT::下单失败";
constexpr int kFaceValues[] = {10, 20, 30, 50, 100, 200, 300, 500};
constexpr char kCatId[] = "50004";

using ApiCall = GatewayRoad::ApiCall;
using ApiAnswer = GatewayRoad::ApiAnswer;


struct Carrier {
    int index;  // 0, 1, 2
    const char* name;
};

// The carrier of a mobile number; nullopt for text that is no mobile number.
std::optional<Carrier> carrierOf(const std::string& account) {
    if (account.size() != 11 || account[0] != '1' || account[1] < '3' ||
        account.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    static const Carrier carriers[] = {{0, "中国移动"}, {1, "中国联通"}, {2, "中国电信"}};
    return carriers[(account[1] - '0' + account[2] - '0') % 3];
}

std::optional<int> faceValueOf(const std::string& faceVid) {
    for (int value : kFaceValues)
        if (faceVid == std::to_string(value)) return value;
    return std::nullopt;
}

// E-card item ids: the carrier and the face value in one number.
int64_t itemIdOf(const Carrier& carrier, int faceValue) { return 52000000000 + carrier.index * 1000 + faceValue; }

// The area of a number (the province its prefix falls in), as a catalogue area id.
std::string areaOf(const std::string& account) {
    const Catalogue& catalogue = Catalogue::shared();
    if (catalogue.areas.empty()) return "";
    return catalogue.areas[std::stoul(account.substr(3, 4)) % catalogue.areas.size()].id;
}

base::Json itemData(const std::string& account, const Carrier& carrier, int faceValue) {
    // The service sells at 99.5 percent of the face value.
    const int64_t priceCents = faceValue * 100 - faceValue / 2;
    return {{"itemId", std::to_string(itemIdOf(carrier, faceValue))},
            {"title", std::string(carrier.name) + " " + std::to_string(faceValue) + "元 话费充值"},
            {"faceValue", std::to_string(faceValue)},
            {"price", yuanText(priceCents)},
            {"carrier", carrier.name},
            {"catId", kCatId},
            {"areaId", areaOf(account)},
            {"account", account}};
}

ApiAnswer ecardItem(const base::Json& data) {
    const auto carrier = carrierOf(base::jsonString(data, "account"));
    if (!carrier) return ApiAnswer::refused(kBadAccount);
    const auto faceValue = faceValueOf(base::jsonString(data, "faceVid"));
    if (!faceValue) return ApiAnswer::refused(GatewayRoad::kBadParameter);
    const std::string account = base::jsonString(data, "account");
    base::Json item = itemData(account, *carrier, *faceValue);
    for (const char* key : {"catId", "areaId"})
        if (base::hasKey(data, key) && base::jsonString(data, key) != item[key].get<std::string>())
            return ApiAnswer::refused(kNoItem);
    ApiAnswer answer;
    answer.data = {{"itemData", item}};
    return answer;
}

// Handlers run under the gateway road's lock, so the book needs none of its own.
class OrderBook {
public:
    explicit OrderBook(std::string folder) : folder_(std::move(folder)) {}

    ApiAnswer create(const ApiCall& call) {
        if (base::jsonString(call.data, "sid") != call.sid) return ApiAnswer::refused(kSessionMismatch);
        if (base::jsonString(call.data, "ttid").empty() || base::jsonString(call.data, "type") != "mobile")
            return ApiAnswer::refused(GatewayRoad::kBadParameter);
        const std::string account = base::jsonString(call.data, "account");
        const auto carrier = carrierOf(account);
        if (!carrier) return ApiAnswer::refused(kBadAccount);
        const std::string itemId = base::jsonString(call.data, "itemId");
        std::optional<int> faceValue;
        for (int value : kFaceValues)
            if (itemId == std::to_string(itemIdOf(*carrier, value))) faceValue = value;
        if (!faceValue) return ApiAnswer::refused(kNoItem);

        const std::string path = shopperFile(folder_, call.nick);
        auto orders = readJsonFile(path);
        if (!orders || !orders->is_array()) orders = base::Json::array();
        const base::Json item = itemData(account, *carrier, *faceValue);
        const std::string orderId = std::to_string(62000000000 + static_cast<int64_t>(orders->size()) + 1);
        base::Json order = {{"bizOrderId", orderId},
                            {"itemId", itemId},
                            {"account", account},
                            {"faceValue", item["faceValue"]},
                            {"totalFee", item["price"]},
                            {"status", "WAIT_BUYER_PAY"}};
        orders->push_back(order);
        if (!writeJsonFile(path, *orders))
            return ApiAnswer::refused(kStoreFault);
        ApiAnswer answer;
        answer.data = order;
        return answer;
    }

private:
    std::string folder_;
};

}  // namespace top_up_apis

void installTopUpApis(GatewayRoad& gateway, const std::string& dataFolder) {
    auto book = std::make_shared<top_up_apis::OrderBook>(base::appendPath(dataFolder, "gateway/topup"));
    gateway.handleApi("zoze.ecard.charge.getMobileEcardItemInfo", GatewayRoad::ApiHandler(top_up_apis::ecardItem));
    gateway.requireSession("com.virivo.kwc.api.charge.createOrder", /*ecodeSigned=*/true);
    gateway.handleApiCall("com.virivo.kwc.api.charge.createOrder",
                          [book](const GatewayRoad::ApiCall& call) { return book->create(call); });
}

}  // namespace sandbox
