// The session list over the count service's live fetch of a messenger store on real files:
// its rows (none before any login, the empty row, sessions newest first), each row's summary,
// badge and time, the search, the live changes with their notices and sound, deleting down to
// the empty row, avatars that stay with their sessions and the default avatar kept out of the
// store, opening a chat, and the fetch handed back when the list goes.
#include "UI/Chat/RidoIMListController.h"

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDConfig.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/ZAPI.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Core/PNManagedObjectContextManager.h"
#include "SDK/Messenger/Kit/PNMessageKit.h"
#include "UI/Chat/ChatFixture.h"
#include "UI/Chat/RidoIMController.h"
#include "UI/Chat/RidoIMSessionCell.h"
#include "base/Bundle.h"
#include "base/DateFormatter.h"
#include "base/NotificationCenter.h"
#include "base/SystemSound.h"
#include "base/TestingReset.h"
#include "ui/TextLayout.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {

constexpr char kDefaultAvatar[] = "http://127.0.0.1:9/default-avatar.png";

class SessionListTest : public chat_test::ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        ZDConfig::setValue("ZP_URL_DEFAULT_DODERED_AVATAR", kDefaultAvatar);
        auto account = VADODConfiguration::shareInstance()->accountInfo();
        account->setSid(std::string("sid-1"));
        account->setEcode(std::string("ecode-1"));
        account->setNick(std::string("shopper"));
        messengerUser("shopper");
        bridge->pzHasLogined = 2;
        shell->counts = CountNotification::create();
        unreadToken = base::NotificationCenter::defaultCenter().addObserverForName(
            kZividorUnreadChangedNotification, nullptr, [this](const base::Notification&) { ++unreadNotices; });
    }
    void TearDown() override {
        base::NotificationCenter::defaultCenter().removeObserver(unreadToken);
        list.reset();
        navigation.reset();
        window.reset();
        ChatTest::TearDown();
    }
    // The count service's fetch, then the list shown in a navigation stack.
    void openList() {
        shell->counts->getCountWithType(CountNotification::kDodered, CountNotification::kCauseLogin);
        ASSERT_TRUE(env.runUntil([&] { return shell->counts->fetchedResultsController() != nullptr; }));
        showList();
    }
    // The list shown in a navigation stack, over whatever fetch the count service holds.
    void showList() {
        list = RidoIMListController::initWithUserName("shopper");
        navigation = ui::NavigationController::create();
        navigation->initWithRootViewController(ui::ViewController::create());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        navigation->pushViewController(list, false);
        env.runUntilIdle();
    }
    // A one-to-one session with one incoming message, saved in the calling thread's context.
    static std::shared_ptr<store::ManagedObject> storeChat(const std::string& peer, const std::string& content,
                                                           double secondsAgo, int type = 0, int unread = 0,
                                                           const std::string& avatar = "") {
        auto& util = messenger::MessengerUtil::shareInstance();
        auto session = util.insertDoderedSession(0, "rorivoru" + peer, std::nullopt, false);
        auto context = messenger::PNDataKit::pnManagedObjectContext();
        auto members = session->objectsForKey("members");
        auto person = members.empty() ? context->insertNewObjectForEntityForName(messenger::kPersonEntity)
                                      : members.front();
        person->setValueForKey("kv_id", "rorivoru" + peer);
        person->setValueForKey("avatar", avatar);
        if (members.empty()) session->addObjectForKey("members", person);
        messenger::MessengerUtil::Insert message;
        message.type = type;
        message.content = content;
        message.status = 2;
        message.time = base::Date(base::Date::now().timeIntervalSince1970() - secondsAgo);
        message.senderId = "rorivoru" + peer;
        util.insertDoderedMessage(message, session, false);
        session->setValueForKey("unreadCount", store::Value(unread));
        messenger::PNDataKit::pnSaveCoreData();
        return session;
    }
    // The same on the main thread, with the loop run until the save is heard.
    std::shared_ptr<store::ManagedObject> chat(const std::string& peer, const std::string& content, double secondsAgo,
                                               int type = 0, int unread = 0, const std::string& avatar = "") {
        auto session = storeChat(peer, content, secondsAgo, type, unread, avatar);
        env.runUntilIdle();
        return session;
    }
    int rows() { return list->tableViewNumberOfRowsInSection(*list->chatListView(), 0); }
    std::shared_ptr<RidoIMSessionCell> row(int index) {
        return std::dynamic_pointer_cast<RidoIMSessionCell>(
            list->tableViewCellForRowAtIndexPath(*list->chatListView(), {0, index}));
    }
    std::string rowName(int index) {
        auto cell = row(index);
        return cell ? cell->nameLabel()->text() : std::string("(empty row)");
    }

    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<RidoIMListController> list;
    base::NotificationCenter::Token unreadToken = 0;
    int unreadNotices = 0;
};

TEST_F(SessionListTest, RowsAreTheSessionsNewestFirstOrOneEmptyRowAndNoneBeforeAnyLogin) {
    openList();
    EXPECT_EQ(list->title(), "shopper");
    ASSERT_EQ(rows(), 1);
    EXPECT_TRUE(list->emptySessions);
    EXPECT_FALSE(row(0)) << "the empty row";
    EXPECT_EQ(list->tableViewHeightForRowAtIndexPath(*list->chatListView(), {0, 0}),
              ui::Screen::mainScreen()->bounds().height() - 66);
    EXPECT_FALSE(list->tableViewCanEditRowAtIndexPath(*list->chatListView(), {0, 0}).value_or(true));

    chat("alice", "hello", 60);
    chat("bob", "newer", 10);
    ASSERT_EQ(rows(), 2);
    EXPECT_FALSE(list->emptySessions);
    EXPECT_EQ(rowName(0), "bob");
    EXPECT_EQ(rowName(1), "alice");
    EXPECT_EQ(list->tableViewHeightForRowAtIndexPath(*list->chatListView(), {0, 1}), 70);

    // Nobody ever logged in on the device: no rows at all.
    base::UserDefaults::standard()->setBool(false, messenger::DataEnvironment::kLoginedKey);
    EXPECT_EQ(rows(), 0);
}

TEST_F(SessionListTest, ARowSummarisesTheLastMessageAndShowsItsBadgeAndTime) {
    const std::string signature = "\n" + base::Bundle::localizedString("PZ_MSG_SUFFIX");
    struct Case {
        int type;
        std::string content, summary;
    };
    auto text = [](const char* key) { return base::Bundle::localizedString(key); };
    const Case cases[] = {
        {0, "is it in stock?" + signature, "is it in stock?"},
        {0, "plain words", "plain words"},
        {1, "pic", text("PZ_Msg_Image_Type")},
        {6, "pic", text("PZ_Msg_Image_Type")},
        {2, "voice", text("PZ_Msg_Audio_Type")},
        {5, "welcome", text("PZ_Msg_System_Type") + ":welcome"},
        {8, "place", text("PZ_Msg_Location_Type")},
        {11, "card", "card"},
        {7, "what", text("PZ_Msg_Unknown_Type")},
    };
    auto context = messenger::PNDataKit::pnManagedObjectContext();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        auto message = context->insertNewObjectForEntityForName(messenger::kMessageEntity);
        message->setValueForKey("type", c.type);
        message->setValueForKey("content", c.content);
        EXPECT_EQ(RidoIMSessionCell::summaryOfMessage(message), c.summary);
    }

    chat("alice", "today", 60, 0, 0);
    chat("bob", "long ago", 3 * 86400, 0, 12);
    openList();
    auto today = row(0), before = row(1);
    ASSERT_TRUE(today && before);
    EXPECT_TRUE(today->badgeView()->isHidden());
    EXPECT_TRUE(today->badgeNumberLabel()->isHidden());
    EXPECT_EQ(today->timeLabel()->text().size(), 5u) << "HH:mm";
    EXPECT_FALSE(before->badgeView()->isHidden());
    EXPECT_EQ(before->badgeNumberLabel()->text(), "12");
    const double nameWidth = ui::sizeWithFont("bob", ui::Font::systemFont(14)).width;
    EXPECT_EQ(before->badgeView()->frame().x(), 58 + nameWidth + 5) << "right after the name";
    EXPECT_EQ(before->timeLabel()->text(),
              base::DateFormatter("yyyy/MM/dd").format(base::Date(base::Date::now().timeIntervalSince1970() - 3 * 86400)));
}

TEST_F(SessionListTest, TheSearchMatchesAnyPartOfTheSessionIdWithoutRegardToCase) {
    chat("Alice", "a", 30);
    chat("bob", "b", 20);
    openList();
    auto& results = *list->searchResultsView();
    for (const auto& [text, found] : {std::pair<std::string, size_t>{"ALI", 1}, {"RORIVORU", 2}, {"zed", 0}}) {
        SCOPED_TRACE(text);
        list->searchBarTextDidChange(*list->searchBar(), text);
        EXPECT_FALSE(results.isHidden());
        EXPECT_EQ(list->searchResults().size(), found);
        EXPECT_EQ(list->tableViewNumberOfRowsInSection(results, 0), found == 0 ? 1 : static_cast<int>(found));
    }
    list->searchBarTextDidChange(*list->searchBar(), "");
    EXPECT_TRUE(results.isHidden());
}

TEST_F(SessionListTest, LiveChangesAddRowsWithTheirNoticeAndSoundAndDeletingTheLastShowsTheEmptyRow) {
    openList();
    base::resetSystemSoundsForTesting();
    auto alice = chat("alice", "hi", 10, 0, 1);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(rowName(0), "alice");
    EXPECT_GE(unreadNotices, 1);
    auto played = base::playedSounds();
    EXPECT_TRUE(std::any_of(played.begin(), played.end(), [](const auto& sound) { return sound.name == "sent.caf"; }));

    // An incoming message still unread in a session that is there: the row is read again, with the sound.
    base::resetSystemSoundsForTesting();
    unreadNotices = 0;
    alice->setValueForKey("unreadCount", store::Value(2));
    messenger::PNDataKit::pnSaveCoreData();
    env.runUntilIdle();
    EXPECT_EQ(unreadNotices, 1);
    EXPECT_FALSE(base::playedSounds().empty());
    EXPECT_EQ(row(0)->badgeNumberLabel()->text(), "2");

    // A swipe deletes the last session: the empty row comes back.
    unreadNotices = 0;
    list->tableViewCommitEditingStyle(*list->chatListView(), ui::TableViewCellEditingStyle::Delete, {0, 0});
    env.runUntilIdle();
    EXPECT_TRUE(list->emptySessions);
    EXPECT_EQ(rows(), 1);
    EXPECT_FALSE(row(0));
    EXPECT_EQ(unreadNotices, 1);
    EXPECT_FALSE(messenger::PNDataKit::getDoderedSessionById("rorivorualice")) << "deleted from the store";
}

// A relaunch logs in to the messenger and to the marketplace at once, and either may finish
// first. The messenger's login asks for its count while the marketplace's is still under way
// (and the marketplace's login asks for every count but the messenger's): the fetch is made all
// the same, so the list opened next shows the message the messenger's work thread keeps after.
TEST_F(SessionListTest, TheMessengersLoginFetchesTheSessionsBeforeTheMarketplacesAndALaterMessageShows) {
    auto account = VADODConfiguration::shareInstance()->accountInfo();
    account->setSid(std::nullopt);
    ASSERT_FALSE(ZAPI::isLoggedIn());
    shell->counts->getCountWithType(CountNotification::kDodered, CountNotification::kCauseLogin);
    env.runUntilIdle();
    ASSERT_TRUE(shell->counts->fetchedResultsController());

    account->setSid(std::string("sid-1"));
    showList();
    ASSERT_EQ(rows(), 1);
    ASSERT_FALSE(row(0)) << "the empty row";

    // Received as the messenger core receives: on a thread of its own, in a deal bracket.
    std::thread work([] {
        messenger::PNManagedObjectContextManager::DealBracket bracket;
        storeChat("seller", "亲，新款马克杯到货了", 5, 0, 1);
    });
    work.join();
    ASSERT_TRUE(env.runUntil([&] { return rows() == 1 && row(0); }));
    EXPECT_EQ(rowName(0), "seller");
    EXPECT_EQ(row(0)->msgLabel()->text(), "亲，新款马克杯到货了");
    EXPECT_EQ(row(0)->badgeNumberLabel()->text(), "1");
}

TEST_F(SessionListTest, AvatarsStayWithTheirSessionsAndTheDefaultIsNeverStored) {
    chat("alice", "a", 30, 0, 0, "http://127.0.0.1:9/alice.png");
    chat("bob", "b", 20, 0, 0, "");
    chat("carol", "c", 10, 0, 0, "http://127.0.0.1:9/carol.png");
    openList();
    auto tasks = [&] {
        std::vector<std::string> urls;
        for (const auto& task : list->varDownloader()->taskArray()) urls.push_back(task->URL);
        return urls;
    };
    EXPECT_EQ(tasks(), (std::vector<std::string>{"http://127.0.0.1:9/carol.png", kDefaultAvatar,
                                                 "http://127.0.0.1:9/alice.png"}));
    EXPECT_EQ(row(1)->avatarURL(), kDefaultAvatar) << "shown";
    auto bob = messenger::PNDataKit::getDoderedSessionById("rorivorubob");
    ASSERT_TRUE(bob);
    EXPECT_EQ(bob->objectsForKey("members").front()->stringForKey("avatar"), "") << "not stored";

    // The newest session goes: the downloads and rows move with the sessions.
    list->tableViewCommitEditingStyle(*list->chatListView(), ui::TableViewCellEditingStyle::Delete, {0, 0});
    env.runUntilIdle();
    EXPECT_EQ(tasks(), (std::vector<std::string>{kDefaultAvatar, "http://127.0.0.1:9/alice.png"}));
    EXPECT_EQ(rowName(1), "alice");
    EXPECT_EQ(row(1)->avatarURL(), "http://127.0.0.1:9/alice.png");
}

TEST_F(SessionListTest, ARowOpensItsChatAndLeavingHandsTheFetchBack) {
    chat("alice", "a", 30);
    openList();
    auto fetch = shell->counts->fetchedResultsController();
    ASSERT_TRUE(fetch);
    EXPECT_EQ(fetch->delegate.lock().get(), static_cast<store::FetchedResultsControllerDelegate*>(list.get()));
    list->tableViewDidSelectRowAtIndexPath(*list->chatListView(), {0, 0});
    auto chatScreen = std::dynamic_pointer_cast<RidoIMController>(navigation->topViewController());
    ASSERT_TRUE(chatScreen);
    EXPECT_EQ(chatScreen->sellerName, "alice");

    navigation->popToRootViewControllerAnimated(false);
    list.reset();
    env.fastForwardBy(2);
    EXPECT_EQ(fetch->delegate.lock().get(),
              static_cast<store::FetchedResultsControllerDelegate*>(shell->counts.get()));
}

TEST_F(SessionListTest, AForcedLogoutTakesTheListAway) {
    openList();
    ASSERT_EQ(navigation->topViewController(), list);
    base::NotificationCenter::defaultCenter().postNotificationName(ZDZividorForceLogoutNotification);
    env.runUntilIdle();
    EXPECT_NE(navigation->topViewController(), list);
}

}  // namespace
