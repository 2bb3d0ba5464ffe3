// Shipping addresses end to end against the sandbox's delivery-address service: what each
// request sends, what the service keeps for each shopper (across a restart), how its errors
// arrive, and what the readers and the address model make of a reply.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Gateway/KVShippingAddress.h"
#include "Logic/Gateway/ZOZEAddressOperationRequestEX.h"
#include "Logic/Gateway/ZOZEShippingAddressListRequestEX.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "SearchSandbox.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "sandbox/AddressBook.h"

namespace {

std::string sandboxData() {
    return base::appendPath(base::Sandbox::root(), "sandbox-data");
}

std::vector<std::string> keysOf(const base::Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

struct Fields {
    std::optional<std::string> fullName, mobile, post, divisionCode, addressDetail;
};

class AddressTest : public testing::Test {
protected:
    AddressTest() { sandbox.emplace(); logIn("shopper"); }

    void logIn(const std::string& nick) { sandbox->logIn(nick); }

    template <class Request>
    bool send(Request& request) { return test::sendAndWait(env, request, caller); }

    template <class Request>
    void fill(Request& request, const Fields& fields) {
        request.fullName = fields.fullName;
        request.mobile = fields.mobile;
        request.post = fields.post;
        request.divisionCode = fields.divisionCode;
        request.addressDetail = fields.addressDetail;
    }

    std::optional<std::string> create(const Fields& fields) {
        auto request = ZOZECreateAddressRequestEX::create();
        fill(*request, fields);
        if (!send(*request)) return std::nullopt;
        return request->getAddressId();
    }

    std::optional<KVShippingAddressList> list() {
        auto request = ZOZEShippingAddressListRequestEX::create();
        if (!send(*request)) return std::nullopt;
        return request->buildAddressListResult();
    }

    test::TestEnvironment env;
    std::optional<test::SearchSandbox> sandbox;
    std::shared_ptr<test::RequestCaller> caller = std::make_shared<test::RequestCaller>();
};

const Fields kHome{"张三", "13800138000", std::nullopt, "330106", "文三路 90 号"};
const Fields kOffice{"李四", "13912345678", "518057", "440305", "科技园南区 8 栋"};

TEST_F(AddressTest, AddressIsAddedEditedListedMadeDefaultAndRemoved) {
    // Add: the first address becomes the default; an unset post code is sent as "".
    const auto homeId = create(kHome);
    ASSERT_TRUE(homeId);
    EXPECT_GT(std::stoll(*homeId), 4294967295LL) << "ids are 64-bit";
    const base::Json sent = sandbox->lastData(ZOZECreateAddressRequestEX::kApiName);
    EXPECT_EQ(keysOf(sent), (std::vector<std::string>{"fullName", "mobile", "post", "divisionCode", "addressDetail"}));
    EXPECT_EQ(sent["post"], "");
    const auto officeId = create(kOffice);
    ASSERT_TRUE(officeId);

    auto addresses = list();
    ASSERT_TRUE(addresses);
    ASSERT_EQ(addresses->size(), 2u);
    const auto& home = *(*addresses)[0];
    EXPECT_EQ(home.deliverId, *homeId);
    EXPECT_EQ(home.fullName, "张三");
    EXPECT_EQ(home.division(), "浙江省杭州市西湖区");
    EXPECT_EQ(home.fullAddress(), "浙江省杭州市西湖区文三路 90 号");
    EXPECT_TRUE(home.isDefault());
    EXPECT_FALSE((*addresses)[1]->isDefault());

    // Edit: "deliverId" first, then what a create sends. A city without districts has the
    // district "null", which the texts leave out.
    auto edit = ZOZEEditAddressRequestEX::create();
    edit->deliverId = *officeId;
    fill(*edit, {"李四", "13912345678", "523000", "441900", "南城街道 1 号"});
    ASSERT_TRUE(send(*edit));
    EXPECT_EQ(keysOf(sandbox->lastData(ZOZEEditAddressRequestEX::kApiName)),
              (std::vector<std::string>{"deliverId", "fullName", "mobile", "post", "divisionCode", "addressDetail"}));

    // Make the office the default.
    auto makeDefault = ZOZESetDefaultAddressReqeustEX::create();
    makeDefault->deliverId = *officeId;
    ASSERT_TRUE(send(*makeDefault));

    addresses = list();
    ASSERT_TRUE(addresses);
    ASSERT_EQ(addresses->size(), 2u);
    const auto& office = *(*addresses)[1];
    EXPECT_EQ(office.area, "null");
    EXPECT_EQ(office.division(), "广东省东莞市");
    EXPECT_EQ(office.fullAddress(), "广东省东莞市南城街道 1 号");
    EXPECT_EQ(office.post, "523000");
    EXPECT_TRUE(office.isDefault());
    EXPECT_FALSE((*addresses)[0]->isDefault());
    auto stored = sandbox::defaultAddressJson(sandboxData(), "shopper");
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["deliverId"], *officeId);

    // The addresses survive a restart of the service.
    sandbox.reset();
    sandbox.emplace();
    logIn("shopper");
    auto detail = ZOZEGetAddressDetailRequestEX::create();
    detail->deliverId = *officeId;
    ASSERT_TRUE(send(*detail));
    auto read = detail->buildAddressDetailResult();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->fullAddress(), "广东省东莞市南城街道 1 号");
    EXPECT_TRUE(read->isDefault());

    // Remove the default: the address left becomes the default.
    auto remove = ZOZEDeleteAddressRequestEX::create();
    remove->deliverId = *officeId;
    ASSERT_TRUE(send(*remove));
    addresses = list();
    ASSERT_TRUE(addresses);
    ASSERT_EQ(addresses->size(), 1u);
    EXPECT_EQ((*addresses)[0]->deliverId, *homeId);
    EXPECT_TRUE((*addresses)[0]->isDefault());
    stored = sandbox::defaultAddressJson(sandboxData(), "shopper");
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["deliverId"], *homeId);
}

TEST_F(AddressTest, ServiceRefusesBadInputAndOtherShoppersAddresses) {
    const auto homeId = create(kHome);
    ASSERT_TRUE(homeId);

    struct Case {
        const char* name;
        Fields fields;
        const char* code;
    };
    const Case cases[] = {
        {"no receiver", {"  ", "13800138000", "", "330106", "x"}, "FAIL_BIZ_FULLNAME_EMPTY"},
        {"short mobile", {"张三", "1380013800", "", "330106", "x"}, "FAIL_BIZ_MOBILE_INVALID"},
        {"mobile not from 1", {"张三", "23800138000", "", "330106", "x"}, "FAIL_BIZ_MOBILE_INVALID"},
        {"post of 5 digits", {"张三", "13800138000", "31000", "330106", "x"}, "FAIL_BIZ_POST_INVALID"},
        {"a city with districts", {"张三", "13800138000", "", "330100", "x"}, "FAIL_BIZ_DIVISION_INVALID"},
        {"unknown division", {"张三", "13800138000", "", "999999", "x"}, "FAIL_BIZ_DIVISION_INVALID"},
        {"no street", {"张三", "13800138000", "", "330106", std::nullopt}, "FAIL_BIZ_ADDRESS_DETAIL_EMPTY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = ZOZECreateAddressRequestEX::create();
        fill(*request, c.fields);
        ASSERT_FALSE(send(*request));
        ASSERT_NE(request->responseError(), nullptr);
        EXPECT_EQ(request->responseError()->errorCode, c.code);
        EXPECT_FALSE(request->responseError()->errorString().value_or("").empty());
    }

    // Another shopper sees none of them and can act on none.
    logIn("neighbour");
    auto theirs = ZOZEShippingAddressListRequestEX::create();
    ASSERT_FALSE(send(*theirs));
    ASSERT_NE(theirs->responseError(), nullptr);
    EXPECT_EQ(theirs->responseError()->errorCode, "ADDRESS_EMPTY");
    auto remove = ZOZEDeleteAddressRequestEX::create();
    remove->deliverId = *homeId;
    ASSERT_FALSE(send(*remove));
    ASSERT_NE(remove->responseError(), nullptr);
    EXPECT_EQ(remove->responseError()->errorCode, "FAIL_BIZ_ADDRESS_NOT_EXIST");
    EXPECT_FALSE(sandbox::defaultAddressJson(sandboxData(), "neighbour"));

    logIn("shopper");
    auto mine = list();
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->size(), 1u);

    // A session the service has dropped reaches no addresses (no login token: no renewal).
    sandbox->gateway().expireSession(*VADODAccountInfo::shareInstance()->sid());
    auto expired = ZOZEShippingAddressListRequestEX::create();
    ASSERT_FALSE(send(*expired));
    ASSERT_NE(expired->responseError(), nullptr);
    EXPECT_EQ(expired->responseError()->errorCode, "ERR_SID_INVALID");
}

TEST_F(AddressTest, RequestsAreSessionSignedWithTheDefaultVersion) {
    auto remove = ZOZEDeleteAddressRequestEX::create();
    auto makeDefault = ZOZESetDefaultAddressReqeustEX::create();
    auto detail = ZOZEGetAddressDetailRequestEX::create();
    auto create = ZOZECreateAddressRequestEX::create();
    auto edit = ZOZEEditAddressRequestEX::create();
    auto shippingList = ZOZEShippingAddressListRequestEX::create();
    auto plainList = ZOZEGetAddressListRequestEX::create();
    for (ZOZERequest* request : std::vector<ZOZERequest*>{remove.get(), makeDefault.get(), detail.get(), create.get(),
                                                          edit.get(), shippingList.get(), plainList.get()}) {
        EXPECT_TRUE(request->needEcode());
        EXPECT_TRUE(request->autoLogin);
        send(*request);
        EXPECT_EQ(request->param("v"), "*");
    }
    // The operations on one address send "deliverId" even when it was never set.
    for (const char* api : {ZOZEDeleteAddressRequestEX::kApiName, ZOZESetDefaultAddressReqeustEX::kApiName,
                            ZOZEGetAddressDetailRequestEX::kApiName})
        EXPECT_EQ(sandbox->lastData(api), (base::Json{{"deliverId", ""}})) << api;
    for (const auto& call : sandbox->gateway().calls())
        EXPECT_NE(call.answeredCode, "FAIL_SYS_ILLEGAL_SIGN") << call.api;
}

// The readers on replies the service does not give: scripted ones.
TEST_F(AddressTest, ListReadersTellAnEmptyListFromAMissingOne) {
    struct Case {
        const char* name;
        std::string data;  // the reply's "data" member; "" for none
        std::optional<size_t> shipping;
        std::optional<size_t> plain;
    };
    const std::string one = R"({"deliverId":"1","status":"1"})";
    const Case cases[] = {
        {"empty list", R"({"addressList":[]})", 0, 0},
        {"two", R"({"addressList":[)" + one + "," + one + "]}", 2, 2},
        {"no key", R"({})", std::nullopt, std::nullopt},
        {"null", R"({"addressList":null})", std::nullopt, std::nullopt},
        {"a dictionary", R"({"addressList":{"a":)" + one + "}}", 0, std::nullopt},
        {"no data", "", std::nullopt, std::nullopt},
    };
    auto reply = [](const std::string& data) {
        return R"({"api":"x","v":"*","ret":["SUCCESS::调用成功"])" + (data.empty() ? "" : R"(,"data":)" + data) + "}";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sandbox->gateway().script(ZOZEShippingAddressListRequestEX::kApiName, {.body = reply(c.data)});
        sandbox->gateway().script(ZOZEShippingAddressListRequestEX::kApiName, {.body = reply(c.data)});
        auto shipping = ZOZEShippingAddressListRequestEX::create();
        ASSERT_TRUE(send(*shipping));
        auto plain = ZOZEGetAddressListRequestEX::create();
        ASSERT_TRUE(send(*plain));
        auto shippingResult = shipping->buildAddressListResult();
        auto plainResult = plain->buildAddressListResult();
        EXPECT_EQ(shippingResult ? std::optional<size_t>(shippingResult->size()) : std::nullopt, c.shipping);
        EXPECT_EQ(plainResult ? std::optional<size_t>(plainResult->size()) : std::nullopt, c.plain);
    }

    sandbox->gateway().script(ZOZECreateAddressRequestEX::kApiName, {.body = reply("{}")});
    auto create = ZOZECreateAddressRequestEX::create();
    ASSERT_TRUE(send(*create));
    EXPECT_FALSE(create->getAddressId());
    sandbox->gateway().script(ZOZEGetAddressDetailRequestEX::kApiName, {.body = reply("")});
    auto detail = ZOZEGetAddressDetailRequestEX::create();
    ASSERT_TRUE(send(*detail));
    EXPECT_EQ(detail->buildAddressDetailResult(), nullptr);
}

TEST(ShippingAddressModel, TextsAndDefaultFlag) {
    struct Case {
        base::Json json;
        const char* division;
        const char* fullAddress;
        bool isDefault;
    };
    const Case cases[] = {
        {{{"province", "浙江省"}, {"city", "杭州市"}, {"area", "西湖区"}, {"addressDetail", "文三路"}, {"status", "1"}},
         "浙江省杭州市西湖区", "浙江省杭州市西湖区文三路", true},
        {{{"province", "广东省"}, {"city", "东莞市"}, {"area", "null"}, {"addressDetail", "南城"}, {"status", "0"}},
         "广东省东莞市", "广东省东莞市南城", false},
        {{{"province", "广东省"}, {"city", "东莞市"}, {"area", nullptr}, {"addressDetail", "南城"}, {"status", "true"}},
         "广东省东莞市", "广东省东莞市南城", false},
        {{{"province", "北京"}, {"city", "北京市"}, {"addressDetail", "长安街"}, {"status", 1}},
         "北京北京市", "北京北京市长安街", true},
        {{{"province", "北京"}, {"city", "北京市"}, {"area", "东城区"}}, "北京北京市东城区", "北京北京市东城区", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json.dump());
        auto address = KVModel::modelWithJSON<KVShippingAddress>(c.json);
        ASSERT_NE(address, nullptr);
        EXPECT_EQ(address->division(), c.division);
        EXPECT_EQ(address->fullAddress(), c.fullAddress);
        EXPECT_EQ(address->isDefault(), c.isDefault);
    }
    auto ids = KVModel::modelWithJSON<KVShippingAddress>({{"deliverId", 41000000001LL}, {"extra", "ignored"}});
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(ids->deliverId, "41000000001");

    ids->setAsDefaultAddress(true);
    EXPECT_EQ(ids->status, "1");
    EXPECT_TRUE(ids->isDefault());
    ids->setAsDefaultAddress(false);
    EXPECT_EQ(ids->status, "0");
    EXPECT_FALSE(ids->isDefault());
}

}  // namespace
