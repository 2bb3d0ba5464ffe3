#include "sandbox/AddressBook.h"

#include <algorithm>

#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/StringUtil.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

namespace address_apis {

constexpr char kSuccess[] = "SUCCESS::调用成功";
constexpr char kNoName[] = "FAIL_BIZ_FULLNAME_EMPTY::收货人姓名不能为空";
constexpr char kBadMobile[] = "FAIL_BIZ_MOBILE_INVALID::手机号码格式不正确";
constexpr char kBadPost[] = "FAIL_BIZ_POST_INVALID::邮政编码格式不正确";
constexpr char kNoDetail[] = "FAIL_BIZ_ADDRESS_DETAIL_EMPTY::详细地址不能为空";
constexpr char kBadDivision[] = "FAIL_BIZ_DIVISION_INVALID::请选择所在地区";
constexpr char kNoDivision[] = "FAIL_BIZ_DIVISION_NOT_EXIST::地区不存在";
constexpr char kNoAddress[] = "FAIL_BIZ_ADDRESS_NOT_EXIST::收货地址不存在";
constexpr char kNoAddresses[] = "ADDRESS_EMPTY::您还没有收货地址";
constexpr char kStoreFault[] = "FAIL_SYS_SERVICE_FAULT::服务暂不可用";

constexpr char kPrefix[] = "com.virivo.zoze.deliver.";
constexpr long long kFirstId = 41000000001;  // ids past 32 bits, as the service's are


GatewayRoad::ApiAnswer succeed(base::Json data = base::Json::object()) {
    GatewayRoad::ApiAnswer answer;
    answer.code = kSuccess;
    answer.data = std::move(data);
    return answer;
}

// Where a division code sits in the tree: its province, city and district (the lower ones
// null when the code names a higher level).
struct Place {
    const Division* province = nullptr;
    const Division* city = nullptr;
    const Division* district = nullptr;
    const Division* node() const { return district ? district : city ? city : province; }
};

std::optional<Place> placeOf(const std::string& code) {
    for (const auto& province : divisionTree()) {
        if (province.code == code)
            return Place{&province};
        for (const auto& city : province.children) {
            if (city.code == code)
                return Place{&province, &city};
            for (const auto& district : city.children)
                if (district.code == code)
                    return Place{&province, &city, &district};
        }
    }
    return std::nullopt;
}

base::Json divisionsJson(const std::vector<Division>& divisions) {
    base::Json list = base::Json::array();
    for (const auto& division : divisions)
        list.push_back({{"divisionCode", division.code},
                        {"divisionName", division.name},
                        {"isLeaf", division.children.empty() ? 1 : 0}});
    return list;
}

// Checks the five fields of a create or an edit and fills an address's place from them;
// the error code, or nullptr when they are fine.
const char* fillFields(const base::Json& data, base::Json& address) {
    const std::string fullName = std::string(base::trimWhitespace(base::jsonString(data, "fullName")));
    const std::string mobile = std::string(base::trimWhitespace(base::jsonString(data, "mobile")));
    const std::string post = std::string(base::trimWhitespace(base::jsonString(data, "post")));
    const std::string code = std::string(base::trimWhitespace(base::jsonString(data, "divisionCode")));
    const std::string detail = std::string(base::trimWhitespace(base::jsonString(data, "addressDetail")));
    if (fullName.empty())
        return kNoName;
    if (mobile.size() != 11 || mobile[0] != '1' || !decimal(mobile))
        return kBadMobile;
    if (!post.empty() && (post.size() != 6 || !decimal(post)))
        return kBadPost;
    std::optional<Place> place = placeOf(code);
    // Only a division without sub-divisions locates an address.
    if (!place || !place->node()->children.empty() || !place->city)
        return kBadDivision;
    if (detail.empty())
        return kNoDetail;
    address["fullName"] = fullName;
    address["mobile"] = mobile;
    address["post"] = post;
    address["divisionCode"] = code;
    address["province"] = place->province->name;
    address["city"] = place->city->name;
    address["area"] = place->district ? place->district->name : "null";
    address["addressDetail"] = detail;
    return nullptr;
}

}  // namespace address_apis

const std::vector<Division>& divisionTree() {
    static const std::vector<Division> tree = {
        {"110000", "北京", {{"110100", "北京市", {{"110101", "东城区", {}},
                                                {"110102", "西城区", {}},
                                                {"110105", "朝阳区", {}},
                                                {"110108", "海淀区", {}}}}}},
        {"310000", "上海", {{"310100", "上海市", {{"310101", "黄浦区", {}},
                                                {"310104", "徐汇区", {}},
                                                {"310115", "浦东新区", {}}}}}},
        {"330000", "浙江省", {{"330100", "杭州市", {{"330102", "上城区", {}},
                                                  {"330106", "西湖区", {}},
                                                  {"330108", "滨江区", {}}}},
                              {"330200", "宁波市", {{"330203", "海曙区", {}},
                                                  {"330212", "鄞州区", {}}}}}},
        {"440000", "广东省", {{"440100", "广州市", {{"440104", "越秀区", {}},
                                                  {"440106", "天河区", {}}}},
                              {"440300", "深圳市", {{"440304", "福田区", {}},
                                                  {"440305", "南山区", {}}}},
                              {"441900", "东莞市", {}}}},
    };
    return tree;
}

AddressBook::AddressBook(const std::string& dataFolder) : path_(pathIn(dataFolder)) {}

std::string AddressBook::pathIn(const std::string& dataFolder) {
    return base::appendPath(base::appendPath(dataFolder, "gateway"), "addresses.json");
}

base::Json& AddressBook::shopperLocked(const std::string& nick) {
    if (!loaded_) {
        loaded_ = true;
        std::optional<base::Json> stored = readJsonFile(path_);
        state_ = stored && stored->is_object() ? *stored : base::Json::object();
        if (!state_.contains("nextId") || !state_["nextId"].is_number_integer())
            state_["nextId"] = address_apis::kFirstId;
        if (!state_.contains("shoppers") || !state_["shoppers"].is_object())
            state_["shoppers"] = base::Json::object();
    }
    base::Json& list = state_["shoppers"][nick];
    if (!list.is_array())
        list = base::Json::array();
    return list;
}

bool AddressBook::saveLocked() {
    return writeJsonFile(path_, state_, 2);
}

std::vector<base::Json> AddressBook::addresses(const std::string& nick) {
    std::lock_guard<std::mutex> lock(mutex_);
    const base::Json& list = shopperLocked(nick);
    return {list.begin(), list.end()};
}

GatewayRoad::ApiAnswer AddressBook::answer(const std::string& api, const base::Json& data,
                                           const std::string& nick) {
    using namespace address_apis;
    const std::string name = api.substr(std::string(kPrefix).size());
    if (name == "getProvince")
        return succeed({{"province", divisionsJson(divisionTree())}});
    if (name == "getDivisionChild") {
        const std::string code = base::jsonString(data, "divisionCode");
        if (code.empty())
            return GatewayRoad::ApiAnswer::refused(GatewayRoad::kBadParameter);
        std::optional<Place> place = placeOf(code);
        if (!place)
            return GatewayRoad::ApiAnswer::refused(kNoDivision);
        return succeed({{"childDivision", divisionsJson(place->node()->children)}});
    }

    std::lock_guard<std::mutex> lock(mutex_);
    base::Json& list = shopperLocked(nick);
    if (name == "getAddressList") {
        // The service answers an empty book with its own error, which the app turns into an
        // offer to add the first address.
        if (list.empty())
            return GatewayRoad::ApiAnswer::refused(kNoAddresses);
        return succeed({{"addressList", list}});
    }
    if (name == "createAddress") {
        base::Json address = {{"deliverId", std::to_string(state_["nextId"].get<long long>())}};
        if (const char* error = fillFields(data, address))
            return GatewayRoad::ApiAnswer::refused(error);
        address["status"] = list.empty() ? "1" : "0";
        state_["nextId"] = state_["nextId"].get<long long>() + 1;
        list.push_back(address);
        if (!saveLocked())
            return GatewayRoad::ApiAnswer::refused(kStoreFault);
        return succeed({{"addressId", address["deliverId"]}});
    }

    // The rest act on one of the shopper's own addresses.
    const std::string deliverId = base::jsonString(data, "deliverId");
    if (deliverId.empty())
        return GatewayRoad::ApiAnswer::refused(GatewayRoad::kBadParameter);
    auto found = std::find_if(list.begin(), list.end(), [&](const base::Json& address) {
        return address["deliverId"] == deliverId;
    });
    if (found == list.end())
        return GatewayRoad::ApiAnswer::refused(kNoAddress);
    if (name == "getAddressById")
        return succeed(*found);
    if (name == "editAddress") {
        base::Json edited = *found;
        if (const char* error = fillFields(data, edited))
            return GatewayRoad::ApiAnswer::refused(error);
        *found = edited;
    } else if (name == "editAddressStatus") {
        for (auto& address : list)
            address["status"] = address["deliverId"] == deliverId ? "1" : "0";
    } else if (name == "deleteAddress") {
        const bool wasDefault = (*found)["status"] == "1";
        list.erase(found);
        if (wasDefault && !list.empty())
            list.front()["status"] = "1";
    } else {
        return GatewayRoad::ApiAnswer::refused(GatewayRoad::kBadParameter);
    }
    if (!saveLocked())
        return GatewayRoad::ApiAnswer::refused(kStoreFault);
    return succeed();
}

void installAddressApis(GatewayRoad& gateway, const std::string& dataFolder) {
    auto book = std::make_shared<AddressBook>(dataFolder);
    for (const char* name : {"getAddressList", "getAddressById", "createAddress", "editAddress",
                             "deleteAddress", "editAddressStatus", "getProvince", "getDivisionChild"}) {
        const std::string api = std::string(address_apis::kPrefix) + name;
        gateway.requireSession(api);
        gateway.handleApiCall(api, [book, api](const GatewayRoad::ApiCall& call) {
            return book->answer(api, call.data, call.nick);
        });
    }
}

std::optional<base::Json> defaultAddressJson(const std::string& dataFolder, const std::string& nick) {
    for (const auto& address : AddressBook(dataFolder).addresses(nick))
        if (address.is_object() && address.value("status", "") == "1")
            return address;
    return std::nullopt;
}

}  // namespace sandbox
