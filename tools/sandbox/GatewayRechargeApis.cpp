#include "sandbox/GatewayRechargeApis.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

namespace recharge_apis {

constexpr int kFaceValues[] = {10, 20, 30, 50, 100, 200};
constexpr char kFolder[] = "gateway/recharge";
constexpr char kStoreFault[] = "FAIL_SYS_SERVICE_FAULT::下单失败";

std::mutex& ordersMutex() {
    static std::mutex mutex;
    return mutex;
}

struct Carrier {
    int index;
    const char* name;
};

std::optional<Carrier> carrierOf(const std::string& account) {
    if (account.size() != 11 || account[0] != '1' || account[1] < '3' ||
        account.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    static const Carrier carriers[] = {{0, "移动"}, {1, "联通"}, {2, "电信"}};
    return carriers[(account[1] - '0' + account[2] - '0') % 3];
}

// The province a number's prefix falls in, without "省" or "市".
std::string regionOf(const std::string& account) {
    const Catalogue& catalogue = Catalogue::shared();
    if (catalogue.areas.empty()) return "";
    std::string name = catalogue.areas[std::stoul(account.substr(3, 4)) % catalogue.areas.size()].name;
    for (const std::string suffix : {"省", "市"})
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            name.resize(name.size() - suffix.size());
    return name;
}

bool inStock(const Carrier& carrier, int faceValue) { return !(carrier.index == 1 && faceValue == 30); }

std::string itemIdOf(const Carrier& carrier, int faceValue) {
    return std::to_string(53000000000 + carrier.index * 1000 + faceValue);
}

// Sold at 99.5 percent of the face value.
std::string priceOf(int faceValue) { return yuanText(faceValue * 100 - faceValue / 2); }

std::optional<int> faceValueOf(const std::string& text) {
    for (int value : kFaceValues)
        if (text == std::to_string(value) || text == std::to_string(value) + "元") return value;
    return std::nullopt;
}

GatewayRoad::ApiAnswer queryEcard(const base::Json& data) {
    const std::string ecardNum = base::jsonString(data, "ecardNum");
    const size_t comma = ecardNum.find(',');
    if (comma == std::string::npos) return GatewayRoad::ApiAnswer::refused(GatewayRoad::kBadParameter);
    const std::string account = ecardNum.substr(0, comma);
    const auto faceValue = faceValueOf(ecardNum.substr(comma + 1));
    if (!faceValue) return GatewayRoad::ApiAnswer::refused(GatewayRoad::kBadParameter);
    GatewayRoad::ApiAnswer answer;
    const auto carrier = carrierOf(account);
    if (!carrier) {
        answer.data = {{"result", "1"},
                       {"catList", base::Json::array({{{"result", "false"}, {"showCatname", ""}}})},
                       {"ecardList", base::Json::array({{{"result", "false"}}})}};
        return answer;
    }
    base::Json card = {{"result", inStock(*carrier, *faceValue) ? "true" : "false"}};
    if (inStock(*carrier, *faceValue)) {
        card["promotionPrice"] = priceOf(*faceValue);
        card["itemId"] = itemIdOf(*carrier, *faceValue);
    }
    answer.data = {{"result", "1"},
                   {"catList", base::Json::array({{{"result", "true"}, {"showCatname", regionOf(account) + carrier->name}}})},
                   {"ecardList", base::Json::array({card})}};
    return answer;
}

// `count` decimal digits drawn from the digest of a text.
std::string digitsOf(const std::string& text, size_t count) {
    const std::string digest = base::md5Hex(text);
    std::string digits;
    for (size_t k = 0; digits.size() < count; ++k) digits += static_cast<char>('0' + digest[k % digest.size()] % 10);
    return digits;
}

class RechargeBook {
public:
    explicit RechargeBook(std::string folder) : folder_(std::move(folder)) {}

    GatewayRoad::ApiAnswer create(const GatewayRoad::ApiCall& call) {
        if (base::jsonString(call.data, "type") != "mobile") return GatewayRoad::ApiAnswer::refused(GatewayRoad::kBadParameter);
        const std::string account = base::jsonString(call.data, "account");
        const auto carrier = carrierOf(account);
        const auto faceValue = faceValueOf(base::jsonString(call.data, "facePrice"));
        auto refuse = [](const std::string& desc) {
            GatewayRoad::ApiAnswer answer;
            answer.data = {{"result", "1"}, {"orderList", base::Json::array({{{"result", "false"}, {"desc", desc}}})}};
            return answer;
        };
        if (!carrier) return refuse("充值号码有误");
        if (!faceValue || base::jsonString(call.data, "itemId") != itemIdOf(*carrier, *faceValue))
            return refuse("充值商品与号码不符");
        if (!inStock(*carrier, *faceValue)) return refuse("暂时缺货，请选择其它金额");

        std::lock_guard guard(ordersMutex());
        const std::string path = shopperFile(folder_, call.nick);
        auto orders = readJsonFile(path);
        if (!orders || !orders->is_array()) orders = base::Json::array();
        // Pay ids of different shoppers never meet: digits of the nick's digest lead.
        const std::string numeric = "8" + digitsOf(call.nick, 6) + std::to_string(1000000 + orders->size() + 1).substr(1);
        orders->push_back({{"payOrderId", numeric},
                           {"account", account},
                           {"facePrice", std::to_string(*faceValue) + "元"},
                           {"itemId", itemIdOf(*carrier, *faceValue)},
                           {"totalFee", priceOf(*faceValue)},
                           {"status", "WAIT_BUYER_PAY"}});
        if (!writeJsonFile(path, *orders)) return GatewayRoad::ApiAnswer::refused(kStoreFault);
        GatewayRoad::ApiAnswer answer;
        answer.data = {{"result", "1"},
                       {"orderList", base::Json::array({{{"result", "true"}, {"desc", ""}, {"payOrderId", numeric}}})}};
        return answer;
    }

private:
    std::string folder_;
};

// The number bound to a shopper's payment account: fixed per nick.
std::string boundMobileOf(const std::string& nick) { return "138" + digitsOf(nick, 8); }

}  // namespace recharge_apis

void installRechargeApis(GatewayRoad& gateway, const std::string& dataFolder) {
    auto book = std::make_shared<recharge_apis::RechargeBook>(base::appendPath(dataFolder, recharge_apis::kFolder));
    gateway.handleApi("zoze.recharge.queryEcard", GatewayRoad::ApiHandler(recharge_apis::queryEcard));
    gateway.requireSession("zoze.recharge.createOrder", /*ecodeSigned=*/true);
    gateway.handleApiCall("zoze.recharge.createOrder",
                          [book](const GatewayRoad::ApiCall& call) { return book->create(call); });
    gateway.requireSession("zoze.chongzhimobile.getUserVureroPhone", /*ecodeSigned=*/true);
    gateway.handleApiCall("zoze.chongzhimobile.getUserVureroPhone", [](const GatewayRoad::ApiCall& call) {
        GatewayRoad::ApiAnswer answer;
        answer.data = {{"result", "1"}, {"mobile", recharge_apis::boundMobileOf(call.nick)}};
        return answer;
    });
}

base::Json rechargeOrder(const std::string& dataFolder, const std::string& payOrderId) {
    if (payOrderId.empty()) return nullptr;
    const std::string folder = base::appendPath(dataFolder, recharge_apis::kFolder);
    std::lock_guard guard(recharge_apis::ordersMutex());
    for (const auto& name : base::contentsOfDirectory(folder)) {
        auto orders = readJsonFile(base::appendPath(folder, name));
        if (!orders || !orders->is_array()) continue;
        for (const auto& order : *orders)
            if (base::jsonString(order, "payOrderId") == payOrderId) return order;
    }
    return nullptr;
}

bool markRechargeOrderPaid(const std::string& dataFolder, const std::string& payOrderId) {
    if (payOrderId.empty()) return false;
    const std::string folder = base::appendPath(dataFolder, recharge_apis::kFolder);
    std::lock_guard guard(recharge_apis::ordersMutex());
    for (const auto& name : base::contentsOfDirectory(folder)) {
        const std::string path = base::appendPath(folder, name);
        auto orders = readJsonFile(path);
        if (!orders || !orders->is_array()) continue;
        for (auto& order : *orders) {
            if (base::jsonString(order, "payOrderId") != payOrderId) continue;
            if (base::jsonString(order, "status") != "WAIT_BUYER_PAY") return false;
            order["status"] = "TRADE_SUCCESS";
            return writeJsonFile(path, *orders);
        }
    }
    return false;
}

}  // namespace sandbox
