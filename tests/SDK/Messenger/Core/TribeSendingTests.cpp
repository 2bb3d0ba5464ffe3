// Group messages sent: alice's core talks in the sandbox's sample group with bob and carol (plain
// transports) through its messenger server and group file proxy. Texts, pictures and emoticons
// end sent when the server takes them; a refused upload or an unanswered send fails its message,
// which a resend sends; the facade's kits forward; offline pages hand group notices over and a
// message from a new sender asks whether they are a friend.
#include <gtest/gtest.h>

#include <httplib.h>

#include <memory>
#include <string>
#include <vector>

#include "CoreSandbox.h"
#include "SDK/Messenger/Commands.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Core/Transmitter.h"
#include "SDK/Messenger/Core/TribeDBProcess.h"
#include "SDK/Messenger/GroupPackets.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "SDK/Messenger/Kit/PNMessageKit.h"
#include "base/Base64.h"
#include "base/Digest.h"
#include "base/JsonRead.h"
#include "sandbox/MessengerWebRoad.h"
#include "sandbox/MessengerWire.h"
#include "ui/Image.h"

using namespace messenger;
using test::MessengerCoreTest;

namespace {

constexpr char kGroup[] = "1001";

class TribeSendingTest : public MessengerCoreTest {
protected:
    void SetUp() override {
        MessengerCoreTest::SetUp();
        if (HasFatalFailure()) return;
        web_ = dynamic_cast<sandbox::MessengerWebRoad*>(server_.road("messenger-web"));
        ASSERT_NE(web_, nullptr);
        road_->addAccount("carol", "carol-password");
        bobNet_ = makeNet(bob_);
        carolNet_ = makeNet(carol_);
        bobNet_->startLoginWithLoginId("bob", "bob-password", 1, {}, "", "", "bob-device");
        carolNet_->startLoginWithLoginId("carol", "carol-password", 1, {}, "", "", "carol-device");
        ASSERT_TRUE(events_.waitFor([&] { return bob_.successCount() == 1 && carol_.successCount() == 1; }));
        // Bob and carol join the sample group by using it.
        for (auto* net : {bobNet_.get(), carolNet_.get()}) {
            CImReqTribe request;
            request.operation = "getTribeList";
            request.params = base::dumpJson({{"lastModified", 0}});
            std::string body;
            request.PackData(body);
            const size_t before = calls_.size();
            net->asyncCall(IM_REQ_TRIBE, body, calls_, 5);
            ASSERT_TRUE(events_.waitFor([&] { return calls_.size() == before + 1; }));
        }
        login("alice-password");
        ASSERT_TRUE(env_.runUntil([&] { return count(kPNNotificationLoginSuccess) == 1; }, 15));
    }

    std::vector<TribeMessage> stored() {
        auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
        auto found = getObjectsWithEntityName(*context, kTribeMessageEntity,
                                              store::Predicate::predicateWithFormat("tribeId == %@", {std::string(kGroup)}),
                                              store::SortDescriptor{"index", true});
        std::vector<TribeMessage> list;
        for (const auto& record : found.value_or(std::vector<ManagedObjectPtr>{})) {
            TribeMessage message;
            TribeDBProcess::DBTribeMsgToTribeMsg(record, &message);
            list.push_back(message);
        }
        return list;
    }
    int stateOf(int64_t id) {
        auto message = TribeDBProcess::shareInstance().getTribeMessageObj(kGroup, id, std::nullopt);
        return message ? message->msgstate : -1;
    }
    // The group items pushed to a member so far, in order.
    static std::vector<base::Json> itemsPushedTo(test::RecordingNotify& member) {
        std::vector<base::Json> items;
        for (const auto& push : member.pushList()) {
            if (push.cmd != IM_NTF_TRIBE) continue;
            sandbox::im::Reader reader(push.body);
            const std::string operation = reader.str();
            const auto content = base::parseJson(reader.str());
            if (operation != "tribeMsg" || !content || !content->contains("messages")) continue;
            for (const auto& item : (*content)["messages"]) items.push_back(item);
        }
        return items;
    }
    // The item of `type` pushed to a member for message `id`.
    std::optional<base::Json> pushedItem(test::RecordingNotify& member, int64_t id, int type) {
        std::optional<base::Json> found;
        events_.waitFor([&] {
            for (const auto& item : itemsPushedTo(member))
                if (item.value("uuid", int64_t(0)) == id && item.value("msgType", 0) == type) found = item;
            return found.has_value();
        });
        return found;
    }
    size_t groupUploads() const {
        size_t n = 0;
        for (const auto& call : server_.callRecord().calls())
            n += call.road == "messenger-web" && (call.api == "groupUpload" || call.api == "groupEmoticon");
        return n;
    }

    sandbox::MessengerWebRoad* web_ = nullptr;
    test::RecordingNotify bob_{events_}, carol_{events_};
    std::shared_ptr<IosNet> bobNet_, carolNet_;
    Transmitter& transmitter = Transmitter::shareInstance();
};

TEST_F(TribeSendingTest, AGroupConversationOfThreeAccounts) {
    // A text: stored as sending, sent once the server takes it, and pushed to both others.
    PNMessageKit::sendTribleText("deal at 9", kGroup);
    auto messages = stored();
    ASSERT_EQ(messages.size(), 1u);
    const auto text = messages[0];
    EXPECT_EQ(text.msgstate, Transmitter::kTribeMsgSending);
    EXPECT_EQ(text.contentType, 0);
    EXPECT_EQ(text.msgType, kTribeMsgChat);
    EXPECT_EQ(text.fromUid, "rorivorualice");
    EXPECT_EQ(text.content, "deal at 9");
    ASSERT_TRUE(env_.runUntil([&] { return stateOf(text.msgId) == Transmitter::kTribeMsgSent; }, 15));
    for (auto* member : {&bob_, &carol_}) {
        const auto item = pushedItem(*member, text.msgId, 1);
        ASSERT_TRUE(item.has_value());
        EXPECT_EQ((*item)["msgContent"], base::Json::array({base::Json::array({"T", "deal at 9"})}));
        EXPECT_EQ((*item)["fromId"], "alice");
    }
    EXPECT_EQ(transmitter.pendingTribeSendCount(), 0u);

    // A picture: uploaded to the group file proxy, then sent as a file message naming it.
    auto picture = ui::Image::filled({300, 200}, ui::Color(0.2, 0.4, 0.6, 1));
    PNMessageKit::sendTribeImage(picture, kGroup, false);
    messages = stored();
    ASSERT_EQ(messages.size(), 2u);
    const auto image = messages[1];
    EXPECT_EQ(image.contentType, 1);
    EXPECT_EQ(image.msgstate, Transmitter::kTribeMsgSending);
    EXPECT_GT(image.index, text.index);
    const auto content = base::parseJson(image.content).value_or(base::Json());
    const auto jpeg = picture->jpegData(1.0);
    ASSERT_TRUE(jpeg.has_value());
    const std::string name = base::sha1Hex(*jpeg) + ".jpg";
    EXPECT_EQ(base::jsonString(content, "fileName"), name);
    EXPECT_EQ(base::jsonString(content, "url"), name);
    EXPECT_EQ(content.value("fileSize", size_t(0)), jpeg->size());
    EXPECT_EQ(content.value("width", 0), 300);
    EXPECT_EQ(content.value("height", 0), 200);
    EXPECT_EQ(transmitter.tribeImageCache().count(std::to_string(image.msgId)), 1u);
    ASSERT_TRUE(env_.runUntil([&] { return stateOf(image.msgId) == Transmitter::kTribeMsgSent; }, 15));
    EXPECT_TRUE(transmitter.tribeImageCache().empty());
    for (auto* member : {&bob_, &carol_}) {
        const auto segment = pushedItem(*member, image.msgId, 1);
        ASSERT_TRUE(segment.has_value());
        EXPECT_EQ((*segment)["msgContent"], base::Json::array({base::Json::array({"P", name})}));
        const auto file = pushedItem(*member, image.msgId, 16);
        ASSERT_TRUE(file.has_value());
        const auto& info = (*file)["msgContent"];
        EXPECT_EQ(info["csession"], std::to_string(image.msgId));
        EXPECT_EQ(info["filehash"], name.substr(0, 40));
        EXPECT_EQ(info["fileextend"], ".jpg");
        EXPECT_EQ(info["filelen"], jpeg->size());
        EXPECT_EQ(info["width"], 300);
        EXPECT_EQ(info["ftsip"], "127.0.0.1");
        // The members fetch the very bytes from the file server the message names.
        httplib::Client client(info["ftsip"].get<std::string>(), info["ftsport"].get<int>());
        auto fetched = client.Get("/pnweb/fetch?ssession=" + info["ssession"].get<std::string>());
        ASSERT_TRUE(fetched);
        EXPECT_EQ(fetched->body, std::string(jpeg->begin(), jpeg->end()));
    }
}

TEST_F(TribeSendingTest, EmoticonsNameTheirFileAndSize) {
    struct Case {
        std::string url;
        bool cached;
        std::string fileName, filehash, fileextend;
        int width, height;
    };
    const std::vector<Case> cases = {
        {"http://doll.example.invalid/e?width=120&height=90&fileId=smile.GIF&x=1", false, "smile.GIF", "smile", ".gif",
         120, 90},
        {"http://doll.example.invalid/e?x=1&fileId=wink", true, "wink", "wink", "", 0, 0},
        // No "&fileId=": a file id given first in the query is not one.
        {"http://doll.example.invalid/e?fileId=w&width=5", false, "", "", "", 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const int64_t id = MessengerUtil::shareInstance().createMessageId();
        transmitter.sendTribeGifEmoticon(c.url, c.cached, kGroup, id, false);
        ASSERT_TRUE(env_.runUntil([&] { return stateOf(id) == Transmitter::kTribeMsgSent; }, 15));
        const auto message = TribeDBProcess::shareInstance().getTribeMessageObj(kGroup, id, std::nullopt);
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(message->contentType, 4);
        const auto content = base::parseJson(message->content).value_or(base::Json());
        EXPECT_EQ(base::jsonString(content, "fileName"), c.fileName);
        EXPECT_EQ(base::jsonString(content, "url"), c.cached ? c.fileName : c.url);
        EXPECT_EQ(base::jsonString(content, "previewUrl"), c.cached ? c.fileName : c.url);
        EXPECT_EQ(content.value("width", -1), c.width);
        EXPECT_EQ(content.value("height", -1), c.height);
        const auto file = pushedItem(bob_, id, 16);
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ((*file)["msgContent"]["filehash"], c.filehash);
        EXPECT_EQ((*file)["msgContent"]["fileextend"], c.fileextend);
        // A cached emoticon's content names no size: the file message names none.
        EXPECT_EQ((*file)["msgContent"]["width"], c.cached ? 0 : c.width);
    }
    // The proxy was told the file id as the URL names it.
    std::vector<std::string> fileIds;
    for (const auto& call : server_.callRecord().calls())
        if (call.api == "groupEmoticon") fileIds.push_back(call.field("fileId") ? *call.field("fileId") : "?");
    EXPECT_EQ(fileIds, (std::vector<std::string>{"smile.GIF", "wink", ""}));
}

TEST_F(TribeSendingTest, AFailedGroupSendIsResent) {
    // A refused upload fails the picture; it stays kept for a resend.
    web_->setUploadsRefused(true);
    auto picture = ui::Image::filled({40, 30}, ui::Color(1, 0, 0, 1));
    const int64_t id = MessengerUtil::shareInstance().createMessageId();
    transmitter.sendTribeImage(picture, kGroup, id, false);
    ASSERT_TRUE(env_.runUntil([&] { return stateOf(id) == Transmitter::kTribeMsgFailed; }, 15));
    EXPECT_EQ(transmitter.tribeImageCache().count(std::to_string(id)), 1u);
    EXPECT_TRUE(itemsPushedTo(bob_).empty());

    // Resent: sending again at once, uploaded again, one stored message, then sent.
    web_->setUploadsRefused(false);
    transmitter.sendTribeImage(picture, kGroup, id, true);
    EXPECT_EQ(stateOf(id), Transmitter::kTribeMsgSending);
    ASSERT_TRUE(env_.runUntil([&] { return stateOf(id) == Transmitter::kTribeMsgSent; }, 15));
    EXPECT_EQ(stored().size(), 1u);
    EXPECT_EQ(groupUploads(), 2u);
    ASSERT_TRUE(pushedItem(carol_, id, 16).has_value());

    // A text the server never answers fails when its time runs out, instead of staying sending.
    road_->setSilent(true);
    PNMessageKit::sendTribleText("anyone?", kGroup);
    const int64_t textId = stored().back().msgId;
    net_->socketLayer().advanceDeadlineClock(Messenger::kTribeTimeout);  // its time runs out
    ASSERT_TRUE(env_.runUntil([&] { return stateOf(textId) == Transmitter::kTribeMsgFailed; }, 20));
    EXPECT_EQ(transmitter.pendingTribeSendCount(), 0u);
}

// File messages in flight at once each have their own pending operation: none is dropped.
TEST_F(TribeSendingTest, PicturesSentTogetherAllEndSent) {
    std::vector<int64_t> ids;
    for (double shade : {0.1, 0.5, 0.9}) {
        ids.push_back(MessengerUtil::shareInstance().createMessageId());
        transmitter.sendTribeImage(ui::Image::filled({20, 20}, ui::Color(shade, 0, 0, 1)), kGroup, ids.back(), false);
    }
    ASSERT_TRUE(env_.runUntil([&] {
        for (auto id : ids)
            if (stateOf(id) != Transmitter::kTribeMsgSent) return false;
        return true;
    }, 15));
    for (auto id : ids) EXPECT_TRUE(pushedItem(bob_, id, 16).has_value());
}

// The transmitter's result entry, fed what the core reports.
TEST_F(TribeSendingTest, ResultsSettleOnlyTheMessagesTheyName) {
    road_->setSilent(true);
    PNMessageKit::sendTribleText("first", kGroup);
    const int64_t id = stored().back().msgId;
    const std::string clientData = std::to_string(id);
    // Another operation's result, one without client data and a success naming another group
    // change nothing.
    transmitter.processTribeResult(true, "getMembers", {{"clientData", clientData}}, nullptr);
    transmitter.processTribeResult(true, "sendTribeMsg", {{"tribes", {{{"tid", kGroup}}}}}, nullptr);
    transmitter.processTribeResult(true, "sendTribeMsg", {{"clientData", clientData}, {"tribes", {{{"tid", "2002"}}}}},
                                   nullptr);
    EXPECT_EQ(stateOf(id), Transmitter::kTribeMsgSending);
    transmitter.processTribeResult(true, "sendTribeMsg", {{"clientData", clientData}, {"tribes", {{{"tid", 1001}}}}},
                                   nullptr);
    EXPECT_EQ(stateOf(id), Transmitter::kTribeMsgSent);
    // A failure after its success finds no pending send: the message stays sent.
    transmitter.processTribeResult(false, "sendTribeMsg", {{"errorcode", -1}, {"clientData", clientData}}, nullptr);
    EXPECT_EQ(stateOf(id), Transmitter::kTribeMsgSent);

    // Nothing is stored or sent without a text, picture or group.
    const size_t before = stored().size();
    PNMessageKit::sendTribleText("", kGroup);
    PNMessageKit::sendTribleText("x", "");
    PNMessageKit::sendTribeImage(nullptr, kGroup, false);
    PNMessageKit::sendTribeImage(ui::Image::filled({4, 4}, ui::Color(0, 0, 0, 1)), "", false);
    PNMessageKit::sendTribeGifEmoticon("http://doll.example.invalid/e?fileId=a", false, "", false);
    env_.runUntilIdle();
    EXPECT_EQ(stored().size(), before);
    EXPECT_TRUE(transmitter.tribeImageCache().empty());
}

// The facade's group kit reaches the core, and its contact kit the contact logic.
TEST_F(TribeSendingTest, TheKitsForwardToTheCoreAndTheContactLogic) {
    struct Screen final : TribleUIDelegate {
        std::vector<std::pair<bool, int>> results;
        void onTribeOperationResult(bool success, int type, const base::Json&) override { results.push_back({success, type}); }
    };
    auto screen = std::make_shared<Screen>();
    PNTribeKit::getTribeListWithDelegate(screen);
    ASSERT_TRUE(env_.runUntil([&] { return !screen->results.empty(); }, 15));
    PNTribeKit::getTribeMembers(kGroup, screen);
    ASSERT_TRUE(env_.runUntil([&] { return screen->results.size() == 2; }, 15));
    EXPECT_EQ(screen->results, (std::vector<std::pair<bool, int>>{{true, 0}, {true, 2}}));
    auto members = TribeDBProcess::shareInstance().getTribeMemberAllObj(kGroup);
    ASSERT_TRUE(members.has_value());
    EXPECT_EQ(members->size(), 3u);
    PNTribeKit::getTribeInfo("", screen);
    PNTribeKit::exitTribe(kGroup, screen);
    EXPECT_EQ(screen->results.size(), 4u);
    EXPECT_FALSE(screen->results[2].first);

    struct Contacts final : BuddyUIDelegate {
        std::vector<int> operations;
        void onBuddyOpResult(int operation, const base::Json&, const std::optional<NetError>&) override {
            operations.push_back(operation);
        }
    };
    auto contacts = std::make_shared<Contacts>();
    PNBuddyKit::addBuddy("rorivorubob", std::string("Bob"), contacts);
    ASSERT_TRUE(env_.runUntil([&] { return !contacts->operations.empty(); }, 15));
    EXPECT_EQ(serverCalls("addContact").size(), 1u);
    EXPECT_EQ(PNBuddyKit::getBuddyBizLogicErrorInfoString(0), BuddyBizLogic::getBuddyBizLogicErrorInfoString(0));
}

// Group notices among the offline entries (type 6) reach the group store after the page's
// save; a message from a new sender asks the server whether they are a friend.
TEST_F(TribeSendingTest, OfflineGroupNoticesAndNewSendersAreRouted) {
    const std::string invitation = base::dumpJson({{"tid", 1001}, {"manager", "rorivorudave"}, {"ackId", "9"}});
    const std::string datas = base::dumpJson({{"operation", "inviteTribe"}, {"opData", invitation}});
    const base::Json page = {{"retcode", 0}, {"lastTime", 1}, {"leftCount", 0},
                             {"rsp_data", base::Json::array({{{"loginId", "eA=="}, {"gmtSend", 3000000}, {"msgType", 6},
                                                              {"msgId", 61}, {"data", base::base64Encode(std::string_view(datas))}},
                                                             {{"loginId", "eA=="}, {"gmtSend", 3000001}, {"msgType", 6},
                                                              {"msgId", 62}, {"data", base::base64Encode(std::string_view("not json"))}}})}};
    core_->dealOfflineMessagesForTcpRspDataInBackground(base::dumpJson(page));
    const auto notice = TribeDBProcess::shareInstance().getLastTribeSysList();
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->tribeId, "1001");
    EXPECT_EQ(notice->fromUid, "rorivorudave");
    EXPECT_EQ(notice->content, invitation);

    // Bob, a stranger to alice's store, writes to her: his friend flag alone is asked.
    auto askedForOne = [&] {
        size_t n = 0;
        for (const auto& call : serverCalls("contactsFlag"))
            n += call.field("asked") && *call.field("asked") == "1" && call.field("loginId") &&
                 *call.field("loginId") == "alice";
        return n;
    };
    const size_t before = calls_.size();
    bobNet_->asyncCall(IM_REQ_SENDIMMESSAGE, test::sendMessageBody("rorivorualice", "hello", 4242), calls_, 5);
    ASSERT_TRUE(events_.waitFor([&] { return calls_.size() == before + 1; }));
    ASSERT_TRUE(env_.runUntil([&] { return askedForOne() == 1; }, 15));
    ASSERT_NE(MessengerUtil::shareInstance().getDoderedSessionById("rorivorubob"), nullptr);
}

}  // namespace
