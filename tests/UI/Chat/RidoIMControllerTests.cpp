// The chat screen over a messenger store on real files: opening (the seller id lookup through a
// loopback light service, the session found or made, the system title), the rows (time labels,
// the signature cut, pictures capped at 233 points, the item card, none without a messenger
// user), paging back with the no-more row, live arrivals and state changes found by message id,
// sending (texts split at 1024 bytes with their signature, the item link, voice lengths), the
// fail mark and resending, copying, playing a received voice message, the shop button and the
// messenger's notices.
#include "UI/Chat/RidoIMController.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDURLCache.h"
#include "Logic/Engine/ZDDetail.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Kit/PNMessageKit.h"
#include "UI/Chat/ChatFixture.h"
#include "UI/Chat/RidoIMListController.h"
#include "UI/Chat/RidoIMSeperatorCell.h"
#include "base/AppSettings.h"
#include "base/Bundle.h"
#include "base/DateFormatter.h"
#include "base/NotificationCenter.h"
#include "base/Pasteboard.h"
#include "base/UserDefaults.h"
#include "store/Predicate.h"
#include "support/LoopbackServer.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/MenuController.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

using Objects = std::vector<std::shared_ptr<store::ManagedObject>>;

class ChatScreenTest : public chat_test::ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        light.route("GET", "/getRealCid.aw", [this](const test::RecordedRequest&) {
            ++lookups;
            std::lock_guard lock(lightMutex);
            return test::Reply{200, "text/plain", {}, lightReply};
        });
        base::AppSettings::setOverrides(base::Json{{"sandboxEndpoints", {{"messengerWeb", light.url("/")}}}});
        auto account = VADODConfiguration::shareInstance()->accountInfo();
        account->setSid(std::string("sid-1"));
        account->setNick(std::string("shopper"));
        messengerUser("shopper");
        bridge->pzHasLogined = 2;
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        navigation.reset();
        window.reset();
        base::AppSettings::setOverrides(base::Json::object());
        ChatTest::TearDown();
    }
    std::shared_ptr<RidoIMController> open(const std::string& nick, std::shared_ptr<ZDDetail> item = nullptr) {
        auto chat = RidoIMController::initWithSellerName(nick);
        if (item) chat->setShowItemInfo(item);
        navigation = ui::NavigationController::create();
        navigation->initWithRootViewController(ui::ViewController::create());
        window->setRootViewController(navigation);
        navigation->pushViewController(chat, false);
        env.runUntilIdle();
        return chat;
    }
    std::shared_ptr<store::ManagedObject> session(const std::string& peer) {
        return messenger::MessengerUtil::shareInstance().insertDoderedSession(0, "rorivoru" + peer, peer, true);
    }
    // A stored message of the session, `secondsAgo` before now.
    std::shared_ptr<store::ManagedObject> message(const std::shared_ptr<store::ManagedObject>& in, const std::string& content,
                                                  double secondsAgo, int type = 0, bool outgoing = false, int status = 2,
                                                  std::optional<std::string> preview = std::nullopt) {
        messenger::MessengerUtil::Insert insert;
        insert.type = type;
        insert.content = content;
        insert.status = status;
        insert.outgoing = outgoing;
        insert.time = base::Date(base::Date::now().timeIntervalSince1970() - secondsAgo);
        insert.senderId = outgoing ? "rorivorushopper" : in->stringForKey("sessionId");
        insert.imagePreviewURL = std::move(preview);
        insert.duration = 3;
        auto stored = messenger::MessengerUtil::shareInstance().insertDoderedMessage(insert, in, false);
        messenger::PNDataKit::pnSaveCoreData();
        env.runUntilIdle();
        return stored;
    }
    Objects outgoing(const std::string& peer) {
        auto request = store::FetchRequest::fetchRequestWithEntityName(messenger::kMessageEntity);
        request.predicate = store::Predicate::predicateWithFormat("session.sessionId == %@ AND isOutgoing == YES",
                                                                  {"rorivoru" + peer});
        request.sortDescriptors = {{"index", true}};
        return messenger::PNDataKit::pnManagedObjectContext()->executeFetchRequest(request).value_or(Objects{});
    }
    int rows(RidoIMController& chat) { return chat.tableViewNumberOfRowsInSection(*chat.chatView(), 0); }
    template <class T>
    std::shared_ptr<T> rowData(RidoIMController& chat, size_t index) {
        return index < chat.chatLog().size() ? std::dynamic_pointer_cast<T>(chat.chatLog()[index].data) : nullptr;
    }
    std::shared_ptr<ui::TableViewCell> cell(RidoIMController& chat, int index) {
        chat.chatView()->scrollToRowAtIndexPath({0, index}, ui::TableViewScrollPosition::Middle, false);
        chat.chatView()->layoutIfNeeded();
        return chat.chatView()->cellForRowAtIndexPath({0, index});
    }
    static std::shared_ptr<ZDDetail> item() {
        auto detail = std::make_shared<ZDDetail>();
        detail->item = std::make_shared<ZDDetailItem>();
        detail->item->itemID = 4242;
        detail->item->title = "保温杯";
        return detail;
    }
    static std::string signed_(const std::string& text) { return RidoIMController::createSendText(text); }

    // The lookup's answer and count, read and counted on the server's thread; the server is
    // declared after them, so it stops before they go.
    void setLightReply(std::string reply) {
        std::lock_guard lock(lightMutex);
        lightReply = std::move(reply);
    }
    std::mutex lightMutex;
    std::string lightReply = "realcid='';";
    std::atomic<int> lookups = 0;
    test::LoopbackServer light;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(ChatScreenTest, TheLookupMayTurnTheChatToTheSellersSubAccountButToNobodyElse) {
    struct Case {
        const char* reply;
        const char* chatsWith;
    };
    const Case cases[] = {{"realcid='derodizu青瓷坊:客服';", "青瓷坊:客服"},
                          {"realcid='derodizusomebody';", "青瓷坊"},
                          {"nothing=1;", "青瓷坊"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        setLightReply(c.reply);
        auto chat = RidoIMController::initWithSellerName("青瓷坊");
        EXPECT_EQ(chat->sellerName, c.chatsWith);
        ASSERT_TRUE(chat->currentSession());
        EXPECT_EQ(chat->currentSession()->stringForKey("sessionId"), std::string("rorivoru") + c.chatsWith);
    }
    EXPECT_EQ(lookups.load(), 3);
}

TEST_F(ChatScreenTest, AMissingSessionIsMadeOnceAndNamedAfterTheSellerAndASystemSessionIsTitledSo) {
    auto first = RidoIMController::initWithSellerName("北屿家居");
    ASSERT_TRUE(first->currentSession());
    EXPECT_EQ(first->currentSession()->integerForKey("type"), 0);
    EXPECT_EQ(first->currentSession()->stringForKey("sessionName"), "北屿家居");
    EXPECT_FALSE(first->currentSession()->hasChanges());  // saved at once
    auto again = RidoIMController::initWithSellerName("北屿家居");
    EXPECT_EQ(again->currentSession(), first->currentSession());

    auto system = RidoIMController::initWithSession(session("SystemSession1"));
    EXPECT_EQ(system->sellerName, "SystemSession1");
    system->view();
    EXPECT_EQ(system->title(), RidoIMController::kSystemSessionTitle);
    EXPECT_EQ(again->view() ? again->title() : "", "北屿家居");
}

TEST_F(ChatScreenTest, APeerWithoutAvatarIsAskedOnceOfTheProfileServiceAndItsAnswerKeptOnLeaving) {
    std::atomic<int> asked = 0;
    light.route("GET", "/api/pzuser/userList.json", [&](const test::RecordedRequest& request) {
        ++asked;
        EXPECT_NE(request.query.find("uids=rorivoruseller"), std::string::npos) << request.query;
        return test::Reply{200, "application/json", {},
                           R"({"code":200,"data":{"users":[{"kv_id":"rorivoruseller","avatar":"http://127.0.0.1:9/s.png"}]}})"};
    });
    auto chat = open("seller");
    ASSERT_TRUE(env.runUntil([&] { return chat->needSaveCoreData(); }));
    EXPECT_EQ(chat->objectImageUrl(), "http://127.0.0.1:9/s.png");
    auto member = chat->currentSession()->objectsForKey("members").front();
    EXPECT_EQ(member->stringForKey("avatar"), "http://127.0.0.1:9/s.png");
    navigation->popViewControllerAnimated(false);
    env.runUntilIdle();
    EXPECT_FALSE(member->hasChanges());
    EXPECT_FALSE(chat->needSaveCoreData());
    // Known now: the next chat asks nobody.
    const int before = asked.load();
    open("seller");
    EXPECT_EQ(asked.load(), before);
}

TEST_F(ChatScreenTest, TheCardAloneIsOneRowAndWithoutAMessengerUserThereAreNone) {
    auto chat = open("杯子店", item());
    ASSERT_EQ(rows(*chat), 1);
    EXPECT_EQ(chat->tableViewHeightForRowAtIndexPath(*chat->chatView(), {0, 0}), 84.0);
    auto card = std::dynamic_pointer_cast<RidoIMItemShowCell>(cell(*chat, 0));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->descLabel()->text(), "保温杯");

    base::UserDefaults::standard()->setBool(false, messenger::DataEnvironment::kLoginedKey);
    EXPECT_EQ(rows(*chat), 0);
}

TEST_F(ChatScreenTest, TimeLabelsStandAboveRowsMoreThanFiveMinutesApartAndTheSignatureIsCut) {
    auto s = session("seller");
    message(s, "yesterday", 86400 * 2);
    message(s, "a", 1000);
    message(s, "300 s later", 700);
    message(s, signed_("301 s later"), 399);
    auto chat = open("seller");
    ASSERT_EQ(rows(*chat), 4);
    const base::Date old(base::Date::now().timeIntervalSince1970() - 86400 * 2);
    EXPECT_EQ(rowData<RidoIMMessageData>(*chat, 0)->time, base::DateFormatter("yyyy/MM/dd HH:mm").format(old));
    EXPECT_TRUE(rowData<RidoIMMessageData>(*chat, 1)->time);
    EXPECT_FALSE(rowData<RidoIMMessageData>(*chat, 2)->time);
    auto last = rowData<RidoIMMessageData>(*chat, 3);
    ASSERT_TRUE(last->time);
    EXPECT_EQ(last->time->size(), 5u);  // "HH:mm" today
    EXPECT_EQ(last->text.string(), "301 s later");
    EXPECT_EQ(last->originalText, signed_("301 s later"));
}

TEST_F(ChatScreenTest, PullingPastTheTopLoadsTenOlderAndThenTellsThereAreNoMore) {
    auto s = session("seller");
    for (int i = 0; i < 13; ++i) message(s, "m" + std::to_string(i), 1000 - i);
    auto chat = open("seller");
    ASSERT_EQ(rows(*chat), 10);
    EXPECT_TRUE(chat->hasMore());
    auto pull = [&] {
        chat->chatView()->setContentOffset({0, -60});
        chat->scrollViewDidScroll(*chat->chatView());
        chat->scrollViewDidEndDecelerating(*chat->chatView());
    };
    pull();
    ASSERT_EQ(rows(*chat), 14);  // three older and the no-more row
    EXPECT_EQ(chat->chatLog()[0].separator, base::Bundle::localizedString("PZ_Nomore_Message"));
    EXPECT_EQ(rowData<RidoIMMessageData>(*chat, 1)->text.string(), "m0");
    EXPECT_FALSE(chat->hasMore());
    pull();
    EXPECT_EQ(rows(*chat), 14);
}

TEST_F(ChatScreenTest, ArrivalsAreAppendedAndAStateChangeReachesItsOwnRowPastTheCard) {
    auto s = session("seller");
    auto sent = message(s, signed_("hello"), 100, 0, true, 0);
    auto chat = open("seller", item());
    ASSERT_EQ(rows(*chat), 2);  // the message, then the card
    message(s, "welcome", 50);
    ASSERT_EQ(rows(*chat), 3);
    EXPECT_EQ(rowData<RidoIMMessageData>(*chat, 2)->text.string(), "welcome");

    sent->setValueForKey("status", store::Value(RidoIMController::kSendFailedStatus));
    messenger::PNDataKit::pnSaveCoreData();
    env.runUntilIdle();
    EXPECT_EQ(rowData<RidoIMMessageData>(*chat, 0)->status, RidoIMController::kSendFailedStatus);
    EXPECT_EQ(rowData<RidoIMMessageData>(*chat, 2)->status, 2);
    auto row = std::dynamic_pointer_cast<RidoIMMessageCell>(cell(*chat, 0));
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->sendFailFlag()->isHidden());
    ASSERT_FALSE(row->resendButton()->isHidden());

    // The mark sends it again: sending once more, then failed again with no connection.
    row->resendButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    env.runUntilIdle();
    EXPECT_EQ(sent->integerForKey("status"), 0);
    EXPECT_EQ(rowData<RidoIMMessageData>(*chat, 0)->status, 0);
}

// A greeting and the answer after it, kept by one change of the store as the messenger may keep
// them, show in the stored order (the live query reports them newest first), as the reopened
// chat shows them.
TEST_F(ChatScreenTest, MessagesArrivingTogetherShowInTheirStoredOrder) {
    auto s = session("seller");
    message(s, signed_("多少钱"), 100, 0, true, 2);
    auto chat = open("seller", item());
    ASSERT_EQ(rows(*chat), 2);  // the question, then the card
    auto keep = [&](const std::string& content, int type = 0, std::optional<std::string> preview = std::nullopt) {
        messenger::MessengerUtil::Insert insert;
        insert.type = type;
        insert.content = content;
        insert.status = 2;
        insert.time = base::Date::now();
        insert.senderId = s->stringForKey("sessionId");
        insert.imagePreviewURL = std::move(preview);
        ASSERT_TRUE(messenger::MessengerUtil::shareInstance().insertDoderedMessage(insert, s, false));
    };
    keep("welcome");
    keep("http://127.0.0.1:9/big.jpg", 1, "http://127.0.0.1:9/small.jpg");
    keep("the price");
    messenger::PNDataKit::pnSaveCoreData();
    env.runUntilIdle();
    ASSERT_EQ(rows(*chat), 5);
    EXPECT_EQ(rowData<RidoIMMessageData>(*chat, 2)->text.string(), "welcome");
    EXPECT_TRUE(rowData<RidoIMImageData>(*chat, 3));
    EXPECT_EQ(rowData<RidoIMMessageData>(*chat, 4)->text.string(), "the price");

    auto reopened = open("seller");
    ASSERT_EQ(rows(*reopened), 4);
    EXPECT_EQ(rowData<RidoIMMessageData>(*reopened, 1)->text.string(), "welcome");
    EXPECT_EQ(rowData<RidoIMMessageData>(*reopened, 3)->text.string(), "the price");
}

TEST_F(ChatScreenTest, PicturesAreShownAtMost233PointsWideAndAsTall) {
    const std::string wide = "http://127.0.0.1:9/wide.jpg", tall = "http://127.0.0.1:9/tall.jpg";
    ZDURLCache::sharedCache()->addUrl(wide, ZDCacheObject(ui::Image::filled({500, 300}, ui::Color::black())));
    // An upright photo, as the camera takes it: 640 by 960.
    ZDURLCache::sharedCache()->addUrl(tall, ZDCacheObject(ui::Image::filled({640, 960}, ui::Color::black())));
    auto s = session("seller");
    message(s, "http://127.0.0.1:9/wide-full.jpg", 100, 1, false, 2, wide);
    message(s, "http://127.0.0.1:9/file.jpg", 90, 6);
    message(s, "http://127.0.0.1:9/tall-full.jpg", 80, 1, false, 2, tall);
    auto chat = open("seller");
    ASSERT_EQ(rows(*chat), 3);
    auto picture = rowData<RidoIMImageData>(*chat, 0);
    EXPECT_EQ(picture->imgWidth, 233);
    EXPECT_DOUBLE_EQ(picture->imgHeight, 300 * 233.0 / 500);
    EXPECT_EQ(chat->attachImageUrls(),
              (std::vector<std::string>{"http://127.0.0.1:9/wide-full.jpg", "http://127.0.0.1:9/tall-full.jpg"}));
    auto file = rowData<RidoIMImageData>(*chat, 1);
    EXPECT_EQ(file->imgWidth, 60);
    EXPECT_FALSE(file->imgUrl);
    auto upright = rowData<RidoIMImageData>(*chat, 2);
    EXPECT_EQ(upright->imgHeight, 233);
    EXPECT_DOUBLE_EQ(upright->imgWidth, 640 * 233.0 / 960);
}

TEST_F(ChatScreenTest, TextsAreSplitAt1024BytesWithoutCuttingACharacterEachWithTheSignature) {
    auto chat = open("seller");
    struct Case {
        std::string text;
        size_t messages;
    };
    std::string cjk341, cjk342;
    for (int i = 0; i < 341; ++i) cjk341 += "汉";
    cjk342 = cjk341 + "汉";
    const Case cases[] = {{std::string(1024, 'a'), 1}, {std::string(1025, 'a'), 2}, {cjk341, 1}, {cjk342, 2}, {"", 0}};
    size_t before = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.size());
        chat->inputViewDidEndInput(*chat->inputView(), c.text);
        env.runUntilIdle();
        auto sent = outgoing("seller");
        ASSERT_EQ(sent.size(), before + c.messages);
        std::string joined;
        for (size_t i = before; i < sent.size(); ++i) {
            const std::string content = sent[i]->stringForKey("content");
            const std::string tail = "\n" + base::Bundle::localizedString("PZ_MSG_SUFFIX");
            ASSERT_GE(content.size(), tail.size());
            EXPECT_EQ(content.substr(content.size() - tail.size()), tail);
            const std::string piece = content.substr(0, content.size() - tail.size());
            EXPECT_LE(piece.size(), 1024u);
            joined += piece;
        }
        EXPECT_EQ(joined, c.text);
        before = sent.size();
    }
}

TEST_F(ChatScreenTest, TheCardSendsTheItemsPageAndShortRecordingsAreDropped) {
    auto chat = open("seller", item());
    chat->sendItemUrl();
    chat->inputViewDidEndTalk(*chat->inputView(), base::Data(64, 1), base::Data(64, 2), 0.0005);
    chat->inputViewDidEndTalk(*chat->inputView(), base::Data(), base::Data(64, 2), 3);
    env.runUntilIdle();
    auto sent = outgoing("seller");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->stringForKey("content"), signed_("http://detail.darev.example/item.htm?id=4242"));
    chat->inputViewDidEndTalk(*chat->inputView(), base::Data(64, 1), base::Data(64, 2), 2.9);
    env.runUntilIdle();
    sent = outgoing("seller");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1]->integerForKey("type"), 2);
    EXPECT_EQ(sent[1]->integerForKey("duration"), 2);
}

TEST_F(ChatScreenTest, CopyPutsTheStoredTextWithItsSignatureOnThePasteboard) {
    auto s = session("seller");
    message(s, signed_("copy me"), 10);
    auto chat = open("seller");
    auto row = std::dynamic_pointer_cast<RidoIMMessageCell>(cell(*chat, 0));
    ASSERT_TRUE(row);
    chat->handleLongPress(*row, "copy me");
    EXPECT_TRUE(ui::MenuController::sharedMenuController()->isMenuVisible());
    ui::MenuController::sharedMenuController()->performItem(0);
    EXPECT_EQ(base::Pasteboard::general()->string(), signed_("copy me"));
}

TEST_F(ChatScreenTest, PlayingAReadyReceivedVoiceMarksItPlayedAndLeavingSavesIt) {
    auto s = session("seller");
    auto voice = message(s, "local-voice-key", 10, 2);
    auto mine = message(s, "my-voice-key", 5, 2, true);
    auto chat = open("seller");
    ASSERT_EQ(rows(*chat), 2);
    auto received = rowData<RidoIMAudioData>(*chat, 0);
    EXPECT_FALSE(received->played);
    // Not downloaded yet: the tap plays nothing and the mark stays.
    auto row = std::dynamic_pointer_cast<RidoIMAudioCell>(cell(*chat, 0));
    ASSERT_TRUE(row);
    chat->handlePlaySound(*row, true);
    EXPECT_FALSE(received->played);
    received->dataReady = true;
    chat->handlePlaySound(*row, true);
    EXPECT_TRUE(received->played);
    EXPECT_EQ(voice->integerForKey("audioPlayStatus"), 2);
    EXPECT_TRUE(chat->needSaveCoreData());
    auto sentRow = rowData<RidoIMAudioData>(*chat, 1);
    sentRow->dataReady = true;
    auto sentCell = std::dynamic_pointer_cast<RidoIMAudioCell>(cell(*chat, 1));
    ASSERT_TRUE(sentCell);
    chat->handlePlaySound(*sentCell, true);
    EXPECT_NE(mine->integerForKey("audioPlayStatus"), 2);

    navigation->popViewControllerAnimated(false);
    env.runUntilIdle();
    EXPECT_FALSE(voice->hasChanges());
    EXPECT_FALSE(chat->needSaveCoreData());
}

TEST_F(ChatScreenTest, TheShopButtonOpensTheMainNicksShopOrGoesBackToTheShop) {
    setLightReply("realcid='derodizuseller:service';");
    auto chat = open("seller");
    ASSERT_EQ(chat->sellerName, "seller:service");
    chat->clickEnterShop();
    env.runUntilIdle();
    auto shop = navigation->topViewController();
    ASSERT_NE(shop, chat);
    navigation->popViewControllerAnimated(false);
    env.runUntilIdle();
    chat->isFromShop = true;
    chat->clickEnterShop();
    env.runUntilIdle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(ChatScreenTest, OpenTheSessionIsTheKitsCurrentOneAndANoticeOfForcedLogoutCloses) {
    auto s = session("seller");
    message(s, "unread", 10);
    s->setValueForKey("unreadCount", store::Value(3));
    messenger::PNDataKit::pnSaveCoreData();
    auto chat = open("seller");
    EXPECT_EQ(s->integerForKey("unreadCount"), 0);
    message(s, "while open", 5);
    EXPECT_EQ(s->integerForKey("unreadCount"), 0);
    EXPECT_EQ(rows(*chat), 2);

    // Logout drops the query but keeps the rows; a new login appends what comes next.
    base::NotificationCenter::defaultCenter().postNotificationName(ZDZividorDataContextInvalid);
    EXPECT_FALSE(chat->currentSession());
    EXPECT_EQ(rows(*chat), 2);
    base::NotificationCenter::defaultCenter().postNotificationName(ZDZividorLoginSuccessNotification);
    ASSERT_TRUE(chat->currentSession());
    EXPECT_EQ(rows(*chat), 2);
    message(chat->currentSession(), "after login", 1);
    EXPECT_EQ(rows(*chat), 3);

    base::NotificationCenter::defaultCenter().postNotificationName(ZDZividorForceLogoutNotification);
    env.runUntilIdle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

}  // namespace
