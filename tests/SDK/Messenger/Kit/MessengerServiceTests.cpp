// The messenger kit's HTTP data requests against the sandbox's messenger web services: profiles,
// profile lists, address-book friends, plain-text replies, cached campaign data and client
// information, each stored and read back through the messenger store on a SQLite file; the
// requests' paths and methods; starting a request by name; the model-object base.
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "SDK/Messenger/Kit/BuddyBizHelper.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/DataRequests.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "SDK/Messenger/Kit/QELBaseModelObject.h"
#include "SDK/Messenger/Kit/UserSettingRequests.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/KeyedArchive.h"
#include "base/NotificationCenter.h"
#include "base/Sandbox.h"
#include "base/UserDefaults.h"
#include "sandbox/Catalogue.h"
#include "sandbox/MarketplaceSandbox.h"
#include "sandbox/MessengerRoad.h"
#include "sandbox/MessengerWebRoad.h"
#include "store/Predicate.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

namespace {

using messenger::DataEnvironment;
using messenger::QELBaseDataRequest;

const QELBaseDataRequest::Delegate kNobody;

class Waiter final : public messenger::DataRequestDelegate {
public:
    void requestDidFinishLoad(QELBaseDataRequest&) override { ++finished; }
    void requestDidFailLoadWithError(QELBaseDataRequest&, const net::Error&) override { ++failed; }
    int finished = 0;
    int failed = 0;
};

class MessengerServiceTest : public testing::Test {
protected:
    void SetUp() override {
        DataEnvironment::sharedDataEnvironment().reset();
        storePath = base::appendPath(base::Sandbox::caches(), "messenger.sqlite");
        ASSERT_TRUE(DataEnvironment::sharedDataEnvironment().openStore(storePath));
    }
    void TearDown() override {
        DataEnvironment::sharedDataEnvironment().setToken(std::nullopt);
        DataEnvironment::sharedDataEnvironment().reset();
    }
    void logIn(const std::string& token, const std::string& nick) {
        DataEnvironment::sharedDataEnvironment().setToken(token);
        base::UserDefaults::standard()->setString("rorivoru" + nick, DataEnvironment::kUserIdKey);
    }
    // Starts a request and runs until its reply has been handled.
    template <class T>
    std::shared_ptr<T> run(base::Json parameters) {
        auto waiter = std::make_shared<Waiter>();
        auto request = QELBaseDataRequest::requestWithDelegate<T>(waiter, std::move(parameters));
        EXPECT_TRUE(env.runUntil([&] { return waiter->finished + waiter->failed > 0; }, 30));
        EXPECT_EQ(waiter->failed, 0) << request->resultString();
        return request;
    }
    // The records of an entity as a fresh store stack reads them from the file.
    std::vector<std::shared_ptr<store::ManagedObject>> stored(const char* entity, const std::string& key = "",
                                                              const std::string& value = "") {
        auto& environment = DataEnvironment::sharedDataEnvironment();
        EXPECT_TRUE(environment.openStore(storePath));
        auto context = environment.managedObjectContext();
        auto found = messenger::getObjectsWithEntityName(
            *context, entity, key.empty() ? nullptr : store::Predicate::predicateWithFormat(key + " == %@", {value}));
        return found.value_or(std::vector<std::shared_ptr<store::ManagedObject>>{});
    }

    test::TestEnvironment env;
    std::string storePath;
};

// Against the sandbox's services.
class SandboxServiceTest : public MessengerServiceTest {
protected:
    void SetUp() override {
        MessengerServiceTest::SetUp();
        ASSERT_TRUE(sandbox.start()) << sandbox.error();
        messengerRoad = dynamic_cast<sandbox::MessengerRoad*>(sandbox.road("messenger"));
        web = dynamic_cast<sandbox::MessengerWebRoad*>(sandbox.road("messenger-web"));
        ASSERT_NE(messengerRoad, nullptr);
        ASSERT_NE(web, nullptr);
        messengerRoad->addAccount("alice", "pw-a");
        messengerRoad->addAccount("bob", "pw-b");
        messengerRoad->addAccount("carol", "pw-c");
        DataEnvironment::sharedDataEnvironment().useServicesAt(sandbox.baseURL() + "/pnweb");
        rawToken = messengerRoad->issueToken("alice");
        logIn(rawToken, "alice");
    }
    std::string rawToken;
    sandbox::MarketplaceSandbox sandbox{sandbox::Options{
        .dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")}};
    sandbox::MessengerRoad* messengerRoad = nullptr;
    sandbox::MessengerWebRoad* web = nullptr;
};

TEST_F(SandboxServiceTest, OwnAndContactProfilesAreStoredAndReadBack) {
    using messenger::GetDoderedProfileDataRequest;
    auto& environment = DataEnvironment::sharedDataEnvironment();
    auto defaults = base::UserDefaults::standard();
    int updates = 0;
    const auto token = base::NotificationCenter::defaultCenter().addObserverForName(
        messenger::kNotificationUserInfoDidUpdate, nullptr, [&](const base::Notification&) { ++updates; });

    // The own profile.
    defaults->setObject(base::Json::array({base::Json::array({"rorivorualice", "alice", "old"})}),
                        DataEnvironment::kLoginUsersKey);
    auto own = run<GetDoderedProfileDataRequest>({{"userId", "alice"}, {"lite_flag", 1}});
    ASSERT_TRUE(own->isSuccess()) << own->resultString();
    EXPECT_EQ(own->resultDic()[messenger::kQueryKeyPersonInfo], "rorivorualice");
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(defaults->integerForKey("UserIdentityflag_rorivorualice"), 0);
    EXPECT_GT(defaults->integerForKey("rorivorualicekUserDefaultKeySyncProfile"), 0);

    // A contact: the stored nick stays, the address book names it, a default avatar.
    auto person = messenger::BuddyBizHelper::addDoderedPerson("rorivorubob", 0, "Bobby", true, false);
    ASSERT_NE(person, nullptr);
    environment.setAddressBookNames({{messengerRoad->phoneHashOf("bob"), "Bob Mobile"}});
    auto contact = run<GetDoderedProfileDataRequest>({{"userId", "bob"}, {"lite_flag", 1}});
    ASSERT_TRUE(contact->isSuccess()) << contact->resultString();
    EXPECT_EQ(updates, 1);  // nothing posted for a contact

    // The service's error form (an unknown user) stores nothing.
    auto unknown = run<GetDoderedProfileDataRequest>({{"userId", "nobody"}});
    EXPECT_EQ(unknown->result()->code(), 404);
    base::NotificationCenter::defaultCenter().removeObserver(token);

    const auto infos = stored(messenger::kUserInfoEntity);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0]->stringForKey("user_id"), "rorivorualice");
    EXPECT_EQ(infos[0]->stringForKey("kvnick"), "alice");
    EXPECT_EQ(infos[0]->stringForKey("phone_num"), messengerRoad->phoneNumberOf("alice"));
    const auto bob = stored(messenger::kPersonEntity, "kv_id", "rorivorubob");
    ASSERT_EQ(bob.size(), 1u);
    EXPECT_EQ(bob[0]->stringForKey("kvnick"), "Bobby");
    EXPECT_EQ(bob[0]->stringForKey("comments"), "Bob Mobile");
    EXPECT_EQ(bob[0]->stringForKey("avatar"), DataEnvironment::kDefaultAvatarURL);
    EXPECT_EQ(bob[0]->stringForKey("sectionName"), "B");
    EXPECT_EQ(bob[0]->stringForKey("sortKey"), "BBBob Mobile");
    EXPECT_EQ(bob[0]->integerForKey("profileHasUpdated"), 1);
    EXPECT_GT(bob[0]->integerForKey("profileLatestUpdate"), 0);
    EXPECT_NE(bob[0]->stringForKey("full_name").find("Bob Mobile"), std::string::npos);
    EXPECT_EQ(stored(messenger::kPersonEntity, "kv_id", "rorivorunobody").size(), 0u);

    // The web host's form of the own profile: user_id as it is, the phone kept, no nick written.
    auto second = run<messenger::GetUserProfileDataRequest>(base::Json::object());
    ASSERT_TRUE(second->isSuccess()) << second->resultString();
    EXPECT_EQ(second->resultDic()[messenger::kQueryKeyPersonInfo], "rorivorualice");
    EXPECT_EQ(stored(messenger::kUserInfoEntity).size(), 1u);
    EXPECT_EQ(stored(messenger::kUserInfoEntity)[0]->stringForKey("phone_num"),
              messengerRoad->phoneNumberOf("alice"));

    // A seller who uploaded no avatar shows its shop's logo, a picture the sandbox serves.
    std::string seller;
    for (const auto& nick : messengerRoad->accountNicks())
        if (messengerRoad->isSeller(nick)) seller = nick;
    ASSERT_FALSE(seller.empty());
    const sandbox::CatalogueShop* shop = sandbox::Catalogue::shared().shopByNick(seller);
    ASSERT_NE(shop, nullptr);
    auto sellers = run<messenger::GetDoderedUsersProfileDataRequest>(
        {{"uids", "rorivoru" + seller + ","}, {"syncDealResult", true}});
    ASSERT_TRUE(sellers->isSuccess()) << sellers->resultString();
    const auto sellerPerson = stored(messenger::kPersonEntity, "kv_id", "rorivoru" + seller);
    ASSERT_EQ(sellerPerson.size(), 1u);
    EXPECT_EQ(sellerPerson[0]->stringForKey("avatar"), sandbox.baseURL() + shop->logo);
    httplib::Client pictures(sandbox.baseURL());
    const auto picture = pictures.Get(shop->logo);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_TRUE(picture->get_header_value("Content-Type").starts_with("image/"));

    // A seller's own profile says so.
    logIn(messengerRoad->issueToken(seller), seller);
    auto sellerProfile = run<GetDoderedProfileDataRequest>({{"userId", seller}});
    ASSERT_TRUE(sellerProfile->isSuccess()) << sellerProfile->resultString();
    EXPECT_EQ(defaults->integerForKey("UserIdentityflag_rorivoru" + seller), 1);
}

TEST_F(SandboxServiceTest, AvatarUploadAndProfileListsReachTheStore) {
    using namespace messenger;
    // The own avatar: a JPEG part, its URL kept in the user info and the login users.
    run<GetDoderedProfileDataRequest>({{"userId", "alice"}});
    base::UserDefaults::standard()->setObject(base::Json::array({base::Json::array({"rorivorualice", "alice", ""})}),
                                              DataEnvironment::kLoginUsersKey);
    const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 0xFF, 0xD9};
    auto avatar = run<UpdateProfileImageDataRequest>({{"avatar", base::Json::binary(jpeg)}});
    ASSERT_TRUE(avatar->isSuccess()) << avatar->resultString();
    const std::string url = avatar->resultDic()["data"]["url"];
    EXPECT_EQ(stored(kUserInfoEntity)[0]->stringForKey("avatar"), url);
    EXPECT_EQ(base::UserDefaults::standard()->arrayForKey(DataEnvironment::kLoginUsersKey).value()[0][2], url);
    // Not an image: the service's error form, nothing changes.
    auto refused = run<UpdateProfileImageDataRequest>({{"avatar", "not bytes"}});
    EXPECT_EQ(refused->result()->code(), 400);

    // A profile list stored on this thread, with the avatars cached for the caller.
    auto list = run<GetDoderedUsersProfileDataRequest>(
        {{"uids", "rorivorualice,rorivorubob,rorivorunobody,"}, {"syncDealResult", true}});
    ASSERT_TRUE(list->isSuccess()) << list->resultString();
    EXPECT_EQ(stored(kPersonEntity, "kv_id", "rorivorubob").size(), 1u) << list->resultString();
    const auto alice = stored(kPersonEntity, "kv_id", "rorivorualice");
    ASSERT_EQ(alice.size(), 1u);
    EXPECT_EQ(alice[0]->stringForKey("avatar"), url);
    auto cached = run<GetDoderedUsersProfileDataRequest>({{"uids", "rorivorualice,rorivorubob,"}, {"cacheImage", true}});
    EXPECT_EQ(cached->resultDic()["cacheImageData"],
              (base::Json{{"rorivorualice", {{"avatar", url}, {"sign", ""}}}, {"rorivorubob", base::Json::object()}}));

    // POSTed, and stored on the messenger's work queue.
    run<GetUsersProfileDataRequest>({{"uids", "rorivorucarol,"}});
    ASSERT_TRUE(env.runUntil([&] { return stored(kPersonEntity, "kv_id", "rorivorucarol").size() == 1; }, 30));
}

TEST_F(SandboxServiceTest, AddressBookFriendsAreReportedOnceAsNewMembers) {
    using namespace messenger;
    const auto digest = [this](const char* nick) { return messengerRoad->phoneHashOf(nick); };
    auto upload = run<UploadContactsDataRequest>({{"contacts", digest("bob") + "," + digest("carol") + ",ffff"}});
    ASSERT_TRUE(upload->isSuccess()) << upload->resultString();
    EXPECT_FALSE(upload->resultDic().contains("data"));
    EXPECT_EQ(web->stateOf("contacts", "alice").size(), 3u);

    // carol is a friend already; bob becomes one.
    auto carol = BuddyBizHelper::addDoderedPerson("rorivorucarol", 0, "", true, false);
    carol->setValueForKey("pz_friend", 1);
    DataEnvironment::sharedDataEnvironment().saveCoreData();
    auto friends = run<GetAddressListFriendsDataRequest>(base::Json::object());
    ASSERT_TRUE(friends->isSuccess()) << friends->resultString();
    EXPECT_EQ(friends->resultDic()["newMembers"], base::Json::array({"rorivorubob"}));
    auto again = run<GetAddressListFriendsDataRequest>(base::Json::object());
    EXPECT_EQ(again->resultDic()["newMembers"], base::Json::array());
    const auto bob = stored(kPersonEntity, "kv_id", "rorivorubob");
    ASSERT_EQ(bob.size(), 1u);
    EXPECT_EQ(bob[0]->integerForKey("pz_friend"), 1);
    EXPECT_EQ(bob[0]->stringForKey("md5_phone"), digest("bob"));
    EXPECT_EQ(bob[0]->stringForKey("sectionName"), "B");
}

TEST_F(SandboxServiceTest, PlainTextCampaignAndClientInformationReplies) {
    using namespace messenger;
    auto& environment = DataEnvironment::sharedDataEnvironment();
    auto defaults = base::UserDefaults::standard();
    run<GetDoderedOnlineStatus>({{"uids", "rorivorubob,rorivorucarol"}});
    EXPECT_EQ(environment.onlineStates(), (std::map<std::string, int>{{"rorivorubob", 0}, {"rorivorucarol", 0}}));
    auto shunt = run<GetShuntContactRequest>({{"cid", "rorivorubob"}});
    EXPECT_EQ(shunt->resultDic()["realcid"], "rorivorubob");

    auto menu = run<GetKivZoneItemsUseableStatusRequest>(base::Json::object());
    ASSERT_TRUE(menu->isSuccess()) << menu->resultString();
    EXPECT_EQ(defaults->objectForKey(kUseableItemInKivZoneKey), menu->resultDic()["data"]);
    EXPECT_GT(defaults->doubleForKey(kKivZoneUpdateTimeKey), 0);
    auto types = run<GetPrizeTreeRewardTypeListRequest>(base::Json::object());
    EXPECT_EQ(defaults->objectForKey(kPrizeTreeRewardTypeListKey), types->resultDic()["data"]);
    EXPECT_GT(defaults->doubleForKey(kPrizeTreeRewardTypeListTimeKey), 0);

    // A refused call (missing ttid) leaves the flag; a good one sets it.
    run<SubmitClientInfoRequest>({{"md5_mac", "abc"}});
    EXPECT_FALSE(defaults->boolForKey(kUserDefaultSubmitClientInfo));
    run<SubmitClientInfoRequest>({{"ttid", "600000@darev"}, {"md5_mac", "abc"}});
    EXPECT_TRUE(defaults->boolForKey(kUserDefaultSubmitClientInfo));
    EXPECT_EQ(web->stateOf("clients", "alice"), (base::Json{{"ttid", "600000@darev"}, {"md5_mac", "abc"}}));

    // A token that is not the account's, or the login token itself outside the plug-in server:
    // the error form, nothing stored.
    defaults->removeObjectForKey(kPrizeTreeRewardTypeListKey);
    auto raw = run<GetPrizeTreeRewardTypeListRequest>({{"token", rawToken}});
    EXPECT_EQ(raw->result()->code(), 401);
    environment.setToken("forged");
    auto forged = run<GetPrizeTreeRewardTypeListRequest>(base::Json::object());
    EXPECT_EQ(forged->result()->code(), 401);
    EXPECT_TRUE(defaults->objectForKey(kPrizeTreeRewardTypeListKey).is_null());
}

TEST_F(SandboxServiceTest, DailyAndOncePerInstallationRequestsKeepTheirRhythm) {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    const auto settle = [&] { return env.runUntil([&] { return web->stateOf("clients", "alice").is_object(); }, 30); };
    // First launch: everything is asked for.
    EXPECT_TRUE(environment.syncUserProfileInfoIfNeed(false));
    EXPECT_TRUE(environment.updateKivZoneItemUseableStatuIfNeed());
    EXPECT_TRUE(environment.updatePrizeTreeRewardTypeListIfNeed());
    EXPECT_TRUE(environment.syncUserSettingInfoIfNeed());
    EXPECT_TRUE(environment.submitClientInfoToPNServerIfNeed());
    auto defaults = base::UserDefaults::standard();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(env.runUntil([&] {
        return defaults->boolForKey(messenger::kUserDefaultSubmitClientInfo) && environment.hasSyncUserSetting() &&
               defaults->doubleForKey(messenger::kPrizeTreeRewardTypeListTimeKey) > 0 &&
               defaults->doubleForKey(messenger::kKivZoneUpdateTimeKey) > 0 &&
               defaults->integerForKey("rorivorualicekUserDefaultKeySyncProfile") > 0;
    }, 30));
    // The device id sent is the installation's own, never the digest of nothing.
    EXPECT_NE(web->stateOf("clients", "alice")["md5_mac"], base::md5Hex(""));

    // Within the day nothing is asked again, unless forced; a day later the daily ones are.
    EXPECT_FALSE(environment.syncUserProfileInfoIfNeed(false));
    EXPECT_TRUE(environment.syncUserProfileInfoIfNeed(true));
    EXPECT_FALSE(environment.updateKivZoneItemUseableStatuIfNeed());
    EXPECT_FALSE(environment.updatePrizeTreeRewardTypeListIfNeed());
    EXPECT_FALSE(environment.syncUserSettingInfoIfNeed());
    EXPECT_FALSE(environment.submitClientInfoToPNServerIfNeed());
    env.advanceClock(86402);
    EXPECT_TRUE(environment.updateKivZoneItemUseableStatuIfNeed());
    EXPECT_TRUE(environment.updatePrizeTreeRewardTypeListIfNeed());
    EXPECT_FALSE(environment.submitClientInfoToPNServerIfNeed());
    env.runUntilIdle();
}

// Replies the sandbox never sends, from a scripted server.
TEST_F(MessengerServiceTest, IndexLettersSortKeysAndUnusableProfiles) {
    test::LoopbackServer server;
    DataEnvironment::sharedDataEnvironment().useServicesAt(server.url(""));
    logIn("tok", "alice");
    struct Case {
        const char* id;
        const char* section;
        std::string sortPrefix;
    };
    const std::vector<Case> cases = {
        {"\uF900\u4E00", nullptr, "\uF900"}, {"\u8C48\u4E00", nullptr, "\u4E00"},
        {"\u4E2D\u6587", "Z", "\u4E00Z"},   {"bob", "B", "BB"}, {"3com", "^", "^^"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        server.route("GET", "/api/pzuser/user.json",
                     test::Reply{.body = base::Json{{"code", 200}, {"data", {{"kv_id", c.id}, {"comments", "no"}}}}.dump()});
        run<messenger::GetDoderedProfileDataRequest>({{"userId", c.id}});
        const auto person = stored(messenger::kPersonEntity, "kv_id", std::string("rorivoru") + c.id);
        ASSERT_EQ(person.size(), 1u);
        if (c.section) {
            EXPECT_EQ(person[0]->stringForKey("sectionName"), c.section);
        }
        EXPECT_EQ(person[0]->stringForKey("sortKey").rfind(c.sortPrefix, 0), 0u) << person[0]->stringForKey("sortKey");
        // The reply cannot fill what is the phone's own.
        EXPECT_EQ(person[0]->stringForKey("comments"), "");
    }
    const size_t before = stored(messenger::kPersonEntity).size();
    for (const char* body : {R"({"code":200,"data":{"kv_id":""}})", R"({"code":200,"data":{}})",
                             R"({"code":200,"data":{"kv_id":"x","buyer_rank":"lots"}})", R"({"code":500})"}) {
        server.route("GET", "/api/pzuser/user.json", test::Reply{.body = body});
        run<messenger::GetDoderedProfileDataRequest>({{"userId", "x"}});
    }
    // Only the last-but-one made a person, and its wrongly typed field was not taken.
    const auto all = stored(messenger::kPersonEntity);
    EXPECT_EQ(all.size(), before + 1);
    EXPECT_TRUE(stored(messenger::kPersonEntity, "kv_id", "rorivorux")[0]->valueForKey("buyer_rank").isNull());
}

TEST_F(MessengerServiceTest, EveryRequestReachesItsServicePathWithItsMethod) {
    test::LoopbackServer server;
    DataEnvironment::sharedDataEnvironment().useServicesAt(server.url(""));
    logIn("tok", "alice");
    struct Case {
        const char* name;
        const char* method;
        const char* path;
        const char* query;  // what the path brings before the parameters
    };
    const std::vector<Case> cases = {
        {"GetVerificationCodeRequest", "GET", "/api/v2/users/phone_no.json", ""},
        {"CheckVerificationCodeRequest", "GET", "/api/v2/users/phone_no.json", ""},
        {"RegisterUserRequest", "POST", "/api/v2/users.json", ""},
        {"DeviceTokenDataRequest", "GET", "/api/v2/account/device_token.json", "PUT=true&"},
        {"PostFeedbackDataRequest", "POST", "/api/v2/misc/feedback.json", ""},
        {"GetAdvertisingInfosDataRequest", "GET", "/api/promo/flipAdv.json", ""},
        {"GetUserProfileDataRequest", "GET", "/api/v2/account/profile.json", "_input_charset=utf-8&"},
        {"UpdateUserProfileDataRequest", "GET", "/api/pzuser/updateUser.json", ""},
        {"GetDoderedOnlineStatus", "GET", "/muliuserstatus.aw", "charset=utf-8&site=derodizu&"},
        {"UploadContactsDataRequest", "POST", "/api/v2/contacts.json", "PUT=true&_input_charset=utf-8&"},
        {"GetAddressListFriendsDataRequest", "GET", "/api/v2/contacts/activated.json", "tessly=true&"},
        {"GetRecentContactDataRequest", "GET", "/api/sync/recentContact.json", ""},
        {"GetUserSetting", "GET", "/api/pnuser/setting.json", ""},
        {"UpdateUserSetting", "POST", "/api/pnuser/updateSetting.json", ""},
        {"GetLogisticsDetailData", "GET", "/mobileimweb/pnplugin/logisticsDetail.json", ""},
        {"UpdateLogisticsDateRequest", "GET", "/mobileimweb/pnplugin/processUserLogisticses.json", ""},
        {"GetPrizeTreeShakeResultRequest", "GET", "/ops/prizetree/shake.json", ""},
        {"PrizeTreeFetchRewardRequest", "GET", "/ops/prizetree/fetch.json", ""},
        {"GetOnlineChatMsgDataRequest", "GET", "/chatmsg", ""},
        {"SetEnableSaveChatMsgDataRequest", "GET", "/enablesave", ""},
        {"IMCloudGetChatRelationRequest", "POST", "/imcloud/chat/relation", ""},
        {"IMCloudGetChatLogRequest", "POST", "/imcloud/chat/log/binary", ""},
        {"IMCloudGetChatLogGroupRequest", "POST", "/imcloud/chat/log/group", ""},
        {"IMCloudGetRecentContactRequest", "POST", "/imcloud/contact/recent", ""},
        {"IMCloudGetTribeLogRequest", "POST", "/imcloud/tribe/log", ""},
        {"IMCloudGetQueryStateRequest", "POST", "/imcloud/auth/chat/getQStat", ""},
        {"IMCloudSetQueryStateRequest", "POST", "/imcloud/auth/chat/setQStat", ""},
        {"IMCloudAuthQueryPwdRequest", "POST", "/imcloud/auth/chat/authQPwd", ""},
        {"IMCloudSetQueryPwdRequest", "POST", "/imcloud/auth/chat/setQPwd", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.route(c.method, c.path, test::Reply{.body = R"({"code":200})"});
        auto waiter = std::make_shared<Waiter>();
        auto request = messenger::PNHttpKit::pnHttpInterfaceRequest(c.name, waiter, base::Json{{"k", "v w"}});
        ASSERT_NE(request, nullptr);
        ASSERT_TRUE(env.runUntil([&] { return waiter->finished + waiter->failed > 0; }, 30));
        const auto sent = server.lastRequest(c.path);
        EXPECT_EQ(sent.method, c.method);
        if (std::string(c.method) == "GET")
            EXPECT_EQ(sent.query, std::string(c.query) + "userId=rorivorualice&ver=2.1.1_VEDORU_PZ&k=v%20w");
        else
            EXPECT_NE(sent.body.find("k=v%20w"), std::string::npos);
        EXPECT_EQ(sent.header("token"), std::string(c.method) == "GET" ? base::md5Hex(base::md5Hex("tok")) + "_v1" : "");
    }
    EXPECT_EQ(messenger::PNHttpKit::pnHttpInterfaceRequest("", kNobody), nullptr);
    EXPECT_EQ(messenger::PNHttpKit::pnHttpInterfaceRequest("NoSuchRequest", kNobody), nullptr);
}

// A model object of the base: a name and an age from "nm" and "age".
class SampleModel final : public messenger::QELBaseModelObject {
    DAREV_OBJECT(SampleModel, messenger::QELBaseModelObject);
    std::optional<base::Json> attributeMapDictionary() const override {
        return base::Json{{"name", "nm"}, {"age", "age"}, {"missing", "x"}};
    }
    std::optional<std::string> customDescription() const override { return custom; }
    std::string name;
    int age = 0;
    std::string custom;
};

}  // namespace

DAREV_REGISTER(SampleModel, DAREV_PROPERTY(name), DAREV_PROPERTY(age));

namespace {

TEST(QELBaseModelObjectTest, FillsThroughItsMapDescribesAndArchives) {
    test::TestEnvironment env;
    EXPECT_EQ(messenger::QELBaseModelObject::getSetterSelWithAttibuteName("userName"), "setUserName:");
    auto model = messenger::QELBaseModelObject::initWithDataDic<SampleModel>({{"nm", "Ann"}, {"age", "41"}, {"other", 1}});
    EXPECT_EQ(model->name, "Ann");
    EXPECT_EQ(model->age, 41);
    EXPECT_EQ(model->description(), "SampleModel:{ [name=Ann]  [age=41] }");
    model->custom = "extra";
    EXPECT_EQ(model->description(), "SampleModel:{ [name=Ann]  [age=41] ,extra}");

    const auto archive = model->getArchivedData();
    ASSERT_TRUE(archive.has_value());
    auto revived = std::dynamic_pointer_cast<SampleModel>(base::KeyedArchive::unarchive(*archive));
    ASSERT_NE(revived, nullptr);
    EXPECT_EQ(revived->name, "Ann");
    EXPECT_EQ(revived->age, 41);

    // A key the source lacks resets its property.
    model->setAttributes({{"age", 7}});
    EXPECT_EQ(model->name, "");
    EXPECT_EQ(model->age, 7);

    // From another thread the values wait for the main thread.
    std::thread([model] { model->setAttributes({{"nm", "Bea"}, {"age", 9}}); }).join();
    EXPECT_EQ(model->name, "");
    ASSERT_TRUE(env.runUntil([&] { return model->name == "Bea"; }));
    EXPECT_EQ(model->age, 9);
}

}  // namespace
