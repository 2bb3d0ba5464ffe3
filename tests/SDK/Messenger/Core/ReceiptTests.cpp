// One-to-one receipt: two accounts chatting through the sandbox's messenger server, one of them
// offline at first; the rare pushes through the transport's push entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreSandbox.h"
#include "SDK/Messenger/Commands.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "SDK/Messenger/MessagePackets.h"
#include "SDK/Messenger/SessionPackets.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "store/FetchRequest.h"

using namespace messenger;
using test::MessengerCoreTest;
using test::MessengerSandboxTest;

namespace {

std::string chatBody(const std::vector<std::string>& texts) {
    std::vector<SMsgItem> items;
    for (const auto& text : texts) {
        SMsgItem item;
        item.content = text;
        items.push_back(item);
    }
    return packNested(SMessageBody(VECTOR<SMsgItem>(items)));
}

// Bob's send request to alice.
std::string sendToAlice(const std::vector<std::string>& texts, int64_t id) {
    CImReqSendimmessage request;
    request.receiverId = "alice";
    request.chatFlag = 1;
    request.messageId = id;
    request.appIdType = 8;
    request.body = chatBody(texts);
    std::string out;
    request.PackData(out);
    return out;
}

class ReceiptTest : public MessengerCoreTest {
protected:
    std::vector<std::shared_ptr<store::ManagedObject>> messages() {
        auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
        auto found = context ? getObjectsWithEntityName(*context, kMessageEntity, nullptr, store::SortDescriptor{"index", true})
                             : std::nullopt;
        return found.value_or(std::vector<std::shared_ptr<store::ManagedObject>>{});
    }
    int confirmations(int64_t id) {
        int n = 0;
        for (const auto& call : serverCalls("sendMessage"))
            n += *call.field("from") == "alice" && *call.field("kind") == "2" && *call.field("messageId") == std::to_string(id);
        return n;
    }
    int offlineCalls(const std::string& operation) {
        int n = 0;
        for (const auto& call : serverCalls("offlineMessages")) n += *call.field("operation") == operation;
        return n;
    }
    void bobSends(const std::vector<std::string>& texts, int64_t id) {
        bobNet_->asyncCall(IM_REQ_SENDIMMESSAGE, sendToAlice(texts, id), calls_, 5);
    }
    std::shared_ptr<IosNet> bobNet_;
};

TEST_F(ReceiptTest, TwoAccountsChatAndTheOfflineOneReceivesAtItsLogin) {
    bobNet_ = makeNet(bob_);
    MessengerSandboxTest::login(*bobNet_, "bob", "bob-password");
    ASSERT_TRUE(events_.waitFor([&] { return bob_.successCount() == 1; }));

    // Alice is offline: the message waits on the server, and her login fetches it as a page.
    bobSends({"hello", "  \r\n ", "second line"}, 777);
    ASSERT_TRUE(events_.waitFor([&] { return calls_.size() == 1; }));
    MessengerCoreTest::login("alice-password");
    ASSERT_TRUE(env_.runUntil([&] { return confirmations(777) == 1 && offlineCalls("ackGet") == 1; }, 15));

    auto stored = messages();
    ASSERT_EQ(stored.size(), 2u);  // the blank item is not kept
    EXPECT_EQ(stored[0]->valueForKey("messageId").toInt64(), 777);
    EXPECT_EQ(uint64_t(stored[1]->valueForKey("messageId").toInt64()) >> 56, 0x57u);  // a local id
    EXPECT_EQ(stored[0]->stringForKey("content"), "hello");
    EXPECT_EQ(stored[1]->stringForKey("content"), "second line");
    for (const auto& message : stored) {
        EXPECT_EQ(message->stringForKey("senderId"), "rorivorubob");
        EXPECT_EQ(message->stringForKey("receiverId"), "rorivorualice");
        EXPECT_EQ(message->valueForKey("status").toInt64(), kMsgUnread);
    }
    EXPECT_EQ(stored[1]->valueForKey("index").toInt64(), stored[0]->valueForKey("index").toInt64() + 1);
    auto session = MessengerUtil::shareInstance().getDoderedSessionById("rorivorubob");
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->valueForKey("unreadCount").toInt64(), 2);
    EXPECT_EQ(session->objectForKey("latestMessage"), stored[1]);
    EXPECT_EQ(count(kNotificationNewMessage), 0);  // offline pages are not announced one by one
    EXPECT_EQ(offlineCalls("get"), 1);  // nothing left after the first page

    // Online now: the next message is pushed at once, keeps the server's id and is announced.
    bobSends({"third"}, 778);
    ASSERT_TRUE(env_.runUntil([&] { return count(kNotificationNewMessage) == 1 && confirmations(778) == 1; }, 15));
    EXPECT_EQ(session->valueForKey("unreadCount").toInt64(), 3);
    EXPECT_EQ(*std::static_pointer_cast<const base::Json>(last(kNotificationNewMessage)->object),
              (base::Json{{"messageId", 778}, {"senderId", "rorivorubob"}, {"sessionId", "rorivorubob"}}));

    // The same push again (the server resends when a confirmation was lost) is not stored or
    // announced again, but is confirmed again so that the server stops resending it.
    CImNtfImmessage again;
    again.senderId = "rorivorubob";
    again.sendTime = 1700000000;
    again.messageId = 778;
    again.body = chatBody({"third"});
    std::string bytes;
    again.PackData(bytes);
    core_->Notify(IM_NTF_IMMESSAGE, base::Data(bytes.begin(), bytes.end()));
    ASSERT_TRUE(env_.runUntil([&] { return confirmations(778) == 2; }, 15));
    EXPECT_EQ(messages().size(), 3u);
    EXPECT_EQ(count(kNotificationNewMessage), 1);

    // In the open session a message is read at once and not counted.
    core_->setCurrentDoderedSession(session);
    again.messageId = 779;
    again.body = chatBody({"while reading"});
    again.PackData(bytes);
    core_->Notify(IM_NTF_IMMESSAGE, base::Data(bytes.begin(), bytes.end()));
    ASSERT_TRUE(env_.runUntil([&] { return messages().size() == 4u && confirmations(779) == 1; }, 15));
    EXPECT_EQ(messages().back()->valueForKey("status").toInt64(), kMsgRead);
    EXPECT_EQ(session->valueForKey("unreadCount").toInt64(), 0);
    EXPECT_EQ(confirmations(778), 2);

    // A message of blanks only stores nothing and announces nothing, but is confirmed.
    again.messageId = 780;
    again.body = chatBody({" \n"});
    again.PackData(bytes);
    core_->Notify(IM_NTF_IMMESSAGE, base::Data(bytes.begin(), bytes.end()));
    ASSERT_TRUE(env_.runUntil([&] { return confirmations(780) == 1; }, 15));
    EXPECT_EQ(messages().size(), 4u);
    EXPECT_EQ(count(kNotificationNewMessage), 2);
}

TEST_F(ReceiptTest, OfflinePagesOfFiftyAreStoredConfirmedAndAcknowledgedUntilNoneIsLeft) {
    bobNet_ = makeNet(bob_);
    MessengerSandboxTest::login(*bobNet_, "bob", "bob-password");
    ASSERT_TRUE(events_.waitFor([&] { return bob_.successCount() == 1; }));
    constexpr int kSent = 57;
    for (int i = 1; i <= kSent; ++i) bobSends({"message " + std::to_string(i)}, 1000 + i);
    ASSERT_TRUE(events_.waitFor([&] { return calls_.size() == size_t(kSent); }));

    MessengerCoreTest::login("alice-password");
    ASSERT_TRUE(env_.runUntil([&] { return offlineCalls("ackGet") == 2 && confirmations(1000 + kSent) == 1; }, 30));
    EXPECT_EQ(messages().size(), size_t(kSent));
    std::vector<std::string> asked;
    for (const auto& call : serverCalls("offlineMessages"))
        if (*call.field("operation") == "get") asked.push_back(*call.field("count"));
    EXPECT_EQ(asked, (std::vector<std::string>{"50", "7"}));
    for (int i = 1; i <= kSent; ++i) EXPECT_EQ(confirmations(1000 + i), 1) << i;
    EXPECT_EQ(MessengerUtil::shareInstance().getDoderedSessionById("rorivorubob")->valueForKey("unreadCount").toInt64(),
              kSent);

    // Acknowledged: a later login finds nothing waiting.
    core_->abortLogin();
    ASSERT_TRUE(env_.runUntil([&] { return !core_->transport().isLoginThreadExist(); }, 15));
    MessengerCoreTest::login("alice-password");
    ASSERT_TRUE(env_.runUntil([&] { return offlineCalls("get") == 3; }, 15));
    EXPECT_EQ(messages().size(), size_t(kSent));
    EXPECT_EQ(offlineCalls("ackGet"), 2);  // an empty page is not acknowledged
}

// Pushes that no sandbox account sends, through the transport's push entry.
TEST_F(ReceiptTest, LocationItemsKeepTheirFirstThreePartsAndShorterOnesStoreNothing) {
    base::UserDefaults::standard()->setString("rorivorualice", DataEnvironment::kUserIdKey);
    ASSERT_NE(DataEnvironment::sharedDataEnvironment().managedObjectContext(), nullptr);
    std::vector<SMsgItem> items(2);
    items[0].type = 8;
    items[0].content = "121.5,31.25,The Bund,extra";
    items[1].type = 8;
    items[1].content = "121.5,31.25";
    CImNtfImmessage push;
    push.senderId = "rorivorubob";
    push.sendTime = 1700000000;
    push.messageId = 901;
    push.body = packNested(SMessageBody(VECTOR<SMsgItem>(items)));
    std::string bytes;
    push.PackData(bytes);
    core_->Notify(IM_NTF_IMMESSAGE, base::Data(bytes.begin(), bytes.end()));
    ASSERT_TRUE(env_.runUntil([&] { return count(kNotificationNewMessage) == 1; }, 10));
    const auto stored = messages();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->valueForKey("type").toInt64(), 8);
    EXPECT_EQ(stored[0]->stringForKey("content"), "");
    auto place = stored[0]->objectForKey("location");
    ASSERT_NE(place, nullptr);
    EXPECT_DOUBLE_EQ(place->valueForKey("longitude").toDouble(), 121.5);
    EXPECT_DOUBLE_EQ(place->valueForKey("latitude").toDouble(), 31.25);
    EXPECT_EQ(place->stringForKey("name"), "The Bund");
}

TEST_F(ReceiptTest, FileMessagesAreCompletedByTheirDetailsWhicheverComesFirst) {
    base::UserDefaults::standard()->setString("rorivorualice", DataEnvironment::kUserIdKey);
    ASSERT_NE(DataEnvironment::sharedDataEnvironment().managedObjectContext(), nullptr);
    auto push = [&](int64_t id, uint8_t type, const std::string& content, const std::string& url = "",
                    uint32_t size = 0) {
        SMsgItem item;
        item.type = type;
        item.content = content;
        item.previewUrl = url;
        item.fileSize = size;
        CImNtfImmessage message;
        message.senderId = "rorivorubob";
        message.sendTime = 1700000000 + uint32_t(id);
        message.messageId = id;
        message.body = packNested(SMessageBody(VECTOR<SMsgItem>(std::vector<SMsgItem>{item})));
        std::string bytes;
        message.PackData(bytes);
        core_->Notify(IM_NTF_IMMESSAGE, base::Data(bytes.begin(), bytes.end()));
        env_.runUntilIdle();
    };
    // The file first, its details in a later message (a GIF, in capitals).
    push(1, 6, "digest-one", "ignored");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0]->valueForKey("type").toInt64(), 6);
    EXPECT_EQ(messages()[0]->stringForKey("imagePreviewURL"), "");
    const int announced = count(kNotificationNewMessage);
    push(2, 7, R"({"md5":"digest-one","origfile":"pics%2FPHOTO.GIF"})", "http://files/one.jpg", 2048);
    ASSERT_EQ(messages().size(), 1u);  // details are never a message of their own
    EXPECT_EQ(count(kNotificationNewMessage), announced);
    auto first = messages()[0];
    EXPECT_EQ(first->valueForKey("type").toInt64(), 4);
    EXPECT_EQ(first->stringForKey("content"), "pics/PHOTO.GIF");
    EXPECT_EQ(first->stringForKey("imagePreviewURL"), "http://files/one.jpg");
    EXPECT_EQ(first->valueForKey("fileSize").toInt64(), 2048);

    // The details first: the file message is completed on arrival and stays a file.
    push(3, 7, R"({"md5":"digest-two","origfile":"report.jpg"})", "http://files/two.jpg", 99);
    push(4, 6, "digest-two");
    ASSERT_EQ(messages().size(), 2u);
    auto second = messages()[1];
    EXPECT_EQ(second->valueForKey("type").toInt64(), 6);
    EXPECT_EQ(second->stringForKey("content"), "report.jpg");
    EXPECT_EQ(second->stringForKey("imagePreviewURL"), "http://files/two.jpg");
    EXPECT_EQ(second->valueForKey("fileSize").toInt64(), 99);
}

TEST_F(ReceiptTest, AnInputStatusIsToldOnTheMainThreadAndNeitherStoredNorConfirmed) {
    base::UserDefaults::standard()->setString("rorivorualice", DataEnvironment::kUserIdKey);
    ASSERT_NE(DataEnvironment::sharedDataEnvironment().managedObjectContext(), nullptr);
    std::vector<base::Json> told;
    const auto token = base::NotificationCenter::defaultCenter().addObserverForName(
        kMsgStatusInputType, nullptr, [&](const base::Notification& n) {
            EXPECT_TRUE(base::RunLoop::isMainThread());
            told.push_back(n.userInfo);
        });
    CImNtfImmessage message;
    message.senderId = "rorivorubob";
    message.messageKind = 1;
    message.messageId = 55;
    SInputstatus typing;
    typing.m_status = 1;
    message.body = packNested(typing);
    std::string bytes;
    message.PackData(bytes);
    core_->Notify(IM_NTF_IMMESSAGE, base::Data(bytes.begin(), bytes.end()));
    ASSERT_TRUE(env_.runUntil([&] { return told.size() == 1; }, 10));
    base::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(told[0], (base::Json{{"contactId", "rorivorubob"}, {"inputstatus", 1}}));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(confirmations(55), 0);
}

}  // namespace
