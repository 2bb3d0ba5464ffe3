// The per-user stores kept outside the databases, on real files: the liked-items list, the
// member-card cache (answered from the file, secrets in the keychain) and the move of old
// login records out of user defaults.
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDProjectConfiguration.h"
#include "Logic/Database/ZDLocalCardManager.h"
#include "Logic/Database/ZDLocalLikeManager.h"
#include "Logic/Engine/ZDCardResponse.h"
#include "Logic/Engine/ZDLikeItemModel.h"
#include "Logic/Engine/ZDLogicEngine.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/ZDUserInfoMgr.h"
#include "base/FileManager.h"
#include "base/Keychain.h"
#include "base/Plist.h"
#include "base/UserDefaults.h"

namespace {

ZDLikeItemModel item(int64_t id, const std::string& name = "伞") {
    ZDLikeItemModel model;
    model.iId = id;
    model.itemName = name;
    model.price = "12.50";
    model.stock = 7;
    return model;
}

std::vector<int64_t> idsOf(const std::string& nick) {
    std::vector<int64_t> ids;
    if (auto list = ZDLocalLikeManager::sharedManager()->getLikeListUser(nick))
        for (const auto& liked : *list) ids.push_back(liked->iId);
    return ids;
}

TEST(LocalLikeTest, AddRemoveUpdateKeepOrderAndDuplicates) {
    auto likes = ZDLocalLikeManager::sharedManager();
    EXPECT_EQ(likes->add2Like(item(1), ""), std::nullopt);
    EXPECT_EQ(likes->add2Like(item(123), ""), std::nullopt);
    EXPECT_EQ(likes->add2Like(item(1), ""), std::nullopt);  // liked again: stored twice
    EXPECT_EQ(idsOf(""), (std::vector<int64_t>{1, 123, 1}));

    // The logged-out list lives in Library itself; its entries are strings.
    const base::Json stored = *base::Plist::readFile(
        base::appendPath(ZDProjectConfiguration::libDir(), "localLike.plist"));
    EXPECT_EQ(stored["data"][1]["num_iid"], "123");
    EXPECT_EQ(stored["data"][1]["quantity"], "7");
    EXPECT_EQ(stored["data"][1]["vaziriPid"], "");

    EXPECT_TRUE(likes->queryLikeStatus("00123", ""));
    EXPECT_TRUE(likes->removeLike(1, ""));  // only the first of the two
    EXPECT_EQ(idsOf(""), (std::vector<int64_t>{123, 1}));
    EXPECT_TRUE(likes->updateLike(item(1, "新名字"), ""));
    auto list = likes->getLikeListUser("");
    ASSERT_TRUE(list);
    EXPECT_EQ((*list)[0]->itemName, "新名字");
    EXPECT_EQ((*list)[0]->likeCnt, 1);
    EXPECT_EQ((*list)[1]->price, "12.50");
    EXPECT_TRUE(likes->removeLike(999, ""));  // nothing matched

    EXPECT_TRUE(likes->removeLike("00123", ""));
    EXPECT_TRUE(likes->removeLike(1, ""));
    EXPECT_FALSE(base::fileExists(ZDLocalLikeManager::likeFilePath("")));
    EXPECT_EQ(likes->getLikeListUser(""), std::nullopt);
    EXPECT_FALSE(likes->queryLikeStatus(1, ""));
}

TEST(LocalLikeTest, TheTwoHundredAndFirstLikeIsRefused) {
    auto likes = ZDLocalLikeManager::sharedManager();
    for (int64_t id = 1; id <= 200; ++id) ASSERT_EQ(likes->add2Like(item(id), "shopper1"), std::nullopt);
    EXPECT_EQ(likes->add2Like(item(201), "shopper1"), "对不起，你最多可以喜欢200个商品");
    EXPECT_EQ(idsOf("shopper1").size(), 200u);
    EXPECT_FALSE(likes->queryLikeStatus(201, "shopper1"));
    EXPECT_TRUE(idsOf("").empty());  // another user's list
    EXPECT_TRUE(likes->removeAllLike("shopper1"));
    EXPECT_TRUE(likes->removeAllLike("shopper1"));
    EXPECT_TRUE(idsOf("shopper1").empty());
}

TEST(LocalLikeTest, NicksNeverLeaveTheLibrary) {
    auto likes = ZDLocalLikeManager::sharedManager();
    const std::string library = ZDProjectConfiguration::libDir();
    for (const std::string nick : {"shopper1", "../../escape", "a/b", ".."}) {
        SCOPED_TRACE(nick);
        const std::string path = ZDLocalLikeManager::likeFilePath(nick);
        EXPECT_EQ(base::deletingLastPathComponent(base::deletingLastPathComponent(path)), library);
        EXPECT_EQ(path.find(nick), std::string::npos);
        EXPECT_EQ(likes->add2Like(item(5), nick), std::nullopt);
        EXPECT_TRUE(base::fileExists(path));
    }
    EXPECT_EQ(idsOf(".."), std::vector<int64_t>{5});
}

TEST(LocalLikeTest, UnreadableFileCountsAsEmptyAndFailedWriteIsReported) {
    auto likes = ZDLocalLikeManager::sharedManager();
    const std::string path = ZDLocalLikeManager::likeFilePath("");
    ASSERT_TRUE(base::writeFileAtomically(path, std::string_view("not a plist")));
    EXPECT_EQ(likes->getLikeListUser(""), std::nullopt);
    EXPECT_EQ(likes->add2Like(item(3), ""), std::nullopt);
    EXPECT_EQ(idsOf(""), std::vector<int64_t>{3});

    // A plain file where the user's folder should be: nothing can be stored.
    const std::string blocker = base::deletingLastPathComponent(ZDLocalLikeManager::likeFilePath("u"));
    ASSERT_TRUE(base::writeFileAtomically(blocker, std::string_view("x")));
    auto message = likes->add2Like(item(3), "u");
    ASSERT_TRUE(message);
    EXPECT_FALSE(message->empty());
}

// Records what a card requester hears.
class CardRequester : public ZDLogicEngineDelegate {
public:
    void zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override {
        commands.push_back(request.publicCMDID);
        cards.push_back(std::dynamic_pointer_cast<ZDCardResponse>(data));
    }
    void zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&,
                           const std::shared_ptr<ZDResponseError>& data) override {
        errors.push_back(data);
    }
    std::vector<int32_t> commands;
    std::vector<std::shared_ptr<ZDCardResponse>> cards;
    std::vector<std::shared_ptr<ZDResponseError>> errors;
};

TEST(LocalCardTest, CachedCardAnswersAtOnceAndKeepsItsSecretsOutOfThePlist) {
    ZDCardResponse card;
    card.cardId = 5000000001LL;
    card.cardCode = "8688123";
    card.cardPass = "246810";
    card.qrCodeUrl = "http://img.test/qr.png";
    card.userId = 6000000002LL;
    card.owner = "shopper1";
    card.cellPhone = "13900001111";
    card.activeStatus = 1;
    auto store = ZDLocalCardManager::sharedManager();
    ASSERT_TRUE(store->saveCardData(card, "shopper1"));

    const std::string path = ZDLocalCardManager::cardFilePath("shopper1");
    EXPECT_EQ(base::deletingLastPathComponent(path), ZDProjectConfiguration::libDir());
    EXPECT_TRUE(path.ends_with("zundacard.plist"));
    const std::string text = *base::readTextFile(path);
    EXPECT_EQ(text.find("246810"), std::string::npos);
    EXPECT_EQ(text.find("13900001111"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const base::Json stored = *base::Plist::readFile(path);
    EXPECT_EQ(stored["id"], 5000000001LL);
    EXPECT_EQ(stored["userId"], 6000000002LL);

    auto requester = std::make_shared<CardRequester>();
    store->getCardForUser("shopper1", requester);
    ASSERT_EQ(requester->cards.size(), 1u);
    const ZDCardResponse& answered = *requester->cards[0];
    EXPECT_EQ(requester->commands[0], 1000);
    EXPECT_EQ(answered.publicCMDID, 1000);
    EXPECT_EQ(answered.hasCard, 1);
    EXPECT_EQ(answered.cardId, 5000000001LL);
    EXPECT_EQ(answered.cardPass, "246810");
    EXPECT_EQ(answered.cellPhone, "13900001111");
    EXPECT_EQ(answered.owner, "shopper1");
    EXPECT_EQ(store->currentUser, "shopper1");

    // Another user has no card here: it is not answered from shopper1's file.
    EXPECT_EQ(store->cachedCard("shopper2"), std::nullopt);
}

TEST(LocalCardTest, EmptyUserNameIsAnsweredWithAFailure) {
    auto requester = std::make_shared<CardRequester>();
    ZDLocalCardManager::sharedManager()->getCardForUser("", requester);
    ASSERT_EQ(requester->errors.size(), 1u);
    EXPECT_EQ(requester->errors[0]->publicCMDID, 1000);
    EXPECT_TRUE(requester->cards.empty());
}

class LoginRecordTest : public testing::Test {
protected:
    void SetUp() override {
        account->setNick("current");
        account->setSid("current-sid");
        account->setEcode("current-ecode");
    }
    void storeHistory(const base::Json& history) {
        defaults->setObject(history, "historyLoginUserInfo");
        defaults->synchronize();
    }
    std::shared_ptr<base::UserDefaults> defaults = base::UserDefaults::standard();
    std::shared_ptr<VADODAccountInfo> account = VADODAccountInfo::shareInstance();
};

TEST_F(LoginRecordTest, RecordIsMovedIntoTheSessionAndEveryTokenLeavesTheDefaults) {
    storeHistory({{"old", {{"keyUserinfoZapiSession", "zs"},
                           {"keyUserinfoSid", "old-sid"},
                           {"keyUserinfoUsernick", "old"},
                           {"keyUserinfoUserid", "5000000001"},
                           {"keyUserinfoEcode", "old-ecode"},
                           {"keyUserinfoAutologinToken", "old-token"}}},
                  {"other", {{"keyUserinfoAutologinToken", "other-token"}}}});
    ZDUserInfoMgr::restoreUserInfoToZAPIByUserNick("old");

    EXPECT_EQ(account->nick(), "old");
    EXPECT_EQ(account->sid(), "old-sid");
    EXPECT_EQ(account->ecode(), "old-ecode");
    EXPECT_EQ(ZDUserInfoMgr::userToken(), "old-token");
    // Removed for every user, and from the file too.
    base::UserDefaults::resetStandardForTesting();
    EXPECT_TRUE(base::UserDefaults::standard()->objectForKey("historyLoginUserInfo").is_null());
}

TEST_F(LoginRecordTest, ARecordWithAGapStillRestoresEveryValueItHolds) {
    // No nick and no user id: the later values still arrive, and the nick is the record's key.
    storeHistory({{"old", {{"keyUserinfoZapiSession", "zs"},
                           {"keyUserinfoSid", "old-sid"},
                           {"keyUserinfoEcode", "old-ecode"},
                           {"keyUserinfoAutologinToken", "old-token"}}}});
    ZDUserInfoMgr::restoreUserInfoToZAPIByUserNick("old");
    EXPECT_EQ(account->nick(), "old");
    EXPECT_EQ(account->sid(), "old-sid");
    EXPECT_EQ(account->ecode(), "old-ecode");
    EXPECT_EQ(ZDUserInfoMgr::userToken(), "old-token");
    EXPECT_TRUE(defaults->objectForKey("historyLoginUserInfo").is_null());
}

TEST_F(LoginRecordTest, RecordWithoutASessionLeavesTheCurrentOneAndIsStillRemoved) {
    struct Case {
        const char* name;
        base::Json history;
    };
    const Case cases[] = {
        {"no zapi session", {{"old", {{"keyUserinfoSid", "old-sid"}, {"keyUserinfoAutologinToken", "t"}}}}},
        {"no sid", {{"old", {{"keyUserinfoZapiSession", "zs"}}}}},
        {"another user's record", {{"other", {{"keyUserinfoZapiSession", "zs"}, {"keyUserinfoSid", "s"}}}}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        storeHistory(each.history);
        ZDUserInfoMgr::restoreUserInfoToZAPIByUserNick("old");
        EXPECT_EQ(account->nick(), "current");
        EXPECT_EQ(account->sid(), "current-sid");
        EXPECT_EQ(account->ecode(), "current-ecode");
        EXPECT_TRUE(defaults->objectForKey("historyLoginUserInfo").is_null());
    }
}

}  // namespace
