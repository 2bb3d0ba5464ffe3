// The delegate-built chat screen with a test delegate that makes its bar and cells, over a
// messenger store on real files: the session found or made, heights from the settings, a page
// read off the main thread, live arrivals of the kinds it shows, split sends, the input bar on
// the keyboard and growing with its text, and the plug-in list.
#include "UI/Chat/ZDPZMessageViewController.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Kit/PNMessageKit.h"
#include "UI/Chat/ChatFixture.h"
#include "base/Bundle.h"
#include "store/Predicate.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

class TestMessageCell final : public ui::TableViewCell, public ZDPZMessageCell {
public:
    static std::shared_ptr<TestMessageCell> make(const std::string& reuseId) {
        auto cell = std::shared_ptr<TestMessageCell>(new TestMessageCell());
        cell->initWithStyle(ui::TableViewCellStyle::Default, reuseId);
        cell->avatar = ui::ImageView::create({0, 0, 40, 40});
        return cell;
    }
    void configCell(const ZDPZMessageBase& row) override { configured = &row; }
    std::shared_ptr<ui::ImageView> avatarView() override { return avatar; }
    const ZDPZMessageBase* configured = nullptr;
    std::shared_ptr<ui::ImageView> avatar;
};

class TestBar final : public ZDPZMessageInputView {
public:
    void createTextInputView() override { ++made; }
    void handleKeyboardShow() override { ++shown; }
    void handleKeyboardHide() override { ++hidden; }
    int made = 0, shown = 0, hidden = 0;
};

class TestMaker final : public ZDPZMessageViewControllerDelegate {
public:
    std::shared_ptr<ZDPZMessageInputView> createInputViewWithFrame(const ui::Rect& frame,
                                                                   ZDPZMessageViewController&) override {
        bar = ZDPZMessageInputView::create<TestBar>(frame);
        return bar;
    }
    std::shared_ptr<ui::TableViewCell> createMessageCellWithReuseId(const std::string& reuseId) override {
        reuseIds.push_back(reuseId);
        return TestMessageCell::make(reuseId);
    }
    std::shared_ptr<ui::TableViewCell> createItemCellWithReuseId(const std::string& reuseId) override {
        reuseIds.push_back(reuseId);
        return ui::TableViewCell::create(ui::TableViewCellStyle::Default, reuseId);
    }
    std::shared_ptr<TestBar> bar;
    std::vector<std::string> reuseIds;
};

class CountingPlugin final : public ZDPlugin {
public:
    void postInstalled() override { ++told; }
    int told = 0;
};

class SecondChatTest : public chat_test::ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        VADODConfiguration::shareInstance()->accountInfo()->setNick(std::string("shopper"));
        messengerUser("shopper");
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        navigation.reset();
        window.reset();
        ChatTest::TearDown();
    }
    std::shared_ptr<store::ManagedObject> session(const std::string& peer) {
        return messenger::MessengerUtil::shareInstance().insertDoderedSession(0, "rorivoru" + peer, peer, true);
    }
    void message(const std::shared_ptr<store::ManagedObject>& in, const std::string& content, double secondsAgo,
                 int type = 0) {
        messenger::MessengerUtil::Insert insert;
        insert.type = type;
        insert.content = content;
        insert.status = 2;
        insert.time = base::Date(base::Date::now().timeIntervalSince1970() - secondsAgo);
        insert.senderId = in->stringForKey("sessionId");
        if (type == 8) insert.content = "120.1,30.2,西湖";
        messenger::MessengerUtil::shareInstance().insertDoderedMessage(insert, in, false);
        messenger::PNDataKit::pnSaveCoreData();
        env.runUntilIdle();
    }
    std::shared_ptr<ZDPZMessageViewController> show(const std::shared_ptr<ZDPZMessageViewController>& chat) {
        chat->delegate = maker;
        navigation = ui::NavigationController::create();
        navigation->initWithRootViewController(chat);
        window->setRootViewController(navigation);
        env.runUntilIdle();
        return chat;
    }
    int rows(ZDPZMessageViewController& chat) { return chat.tableViewNumberOfRowsInSection(*chat.tableView(), 0); }

    std::shared_ptr<TestMaker> maker = std::make_shared<TestMaker>();
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(SecondChatTest, TheTalkersSessionIsFoundOrMadeAndASessionGivesItsNickWithoutThePrefix) {
    auto first = ZDPZMessageViewController::initWithTalkerName("seller");
    ASSERT_TRUE(first->currentSession());
    EXPECT_EQ(first->currentSession()->stringForKey("sessionId"), "rorivoruseller");
    EXPECT_EQ(first->currentSession()->integerForKey("type"), 0);
    EXPECT_EQ(ZDPZMessageViewController::initWithTalkerName("seller")->currentSession(), first->currentSession());
    auto fromSession = ZDPZMessageViewController::initWithSession(first->currentSession());
    EXPECT_EQ(fromSession->talkerName, "seller");
}

TEST_F(SecondChatTest, RowsComeFromTheDelegatesCellsWithHeightsFromTheSettings) {
    auto s = session("seller");
    message(s, "hello", 100);
    message(s, "http://127.0.0.1:9/file.jpg", 90, 6);
    auto chat = show(ZDPZMessageViewController::initWithTalkerName("seller"));
    ASSERT_TRUE(maker->bar);
    EXPECT_EQ(maker->bar->made, 1);
    EXPECT_EQ(maker->bar->frame(), ui::Rect(0, chat->view()->bounds().height() - 44, chat->view()->bounds().width(), 44));
    ASSERT_EQ(rows(*chat), 2);
    auto cell = std::dynamic_pointer_cast<TestMessageCell>(
        chat->tableViewCellForRowAtIndexPath(*chat->tableView(), {0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->configured, chat->chatLog()[0].model.get());

    auto& settings = *chat->cellSettings;
    settings.set_cellXMargin(10);
    settings.set_cellAvatarSize(40);
    settings.set_textBubbleSpacing(8);
    settings.set_bubbleAvatarSpacing(5);
    settings.set_bubbleSharpWidth(6);
    EXPECT_DOUBLE_EQ(chat->textWidth(), chat->tableView()->bounds().width() - 20 - 40 - 16 - 5 - 6);
    settings.set_cellsSpacing(4);
    settings.set_text2BubbleTopMargin(3);
    settings.set_text2BubbleBottomMargin(2);
    settings.set_seperatorHeight(20);
    auto text = std::dynamic_pointer_cast<ZDPZMessageText>(chat->chatLog()[0].model);
    ASSERT_TRUE(text);
    ASSERT_TRUE(text->time);  // the first row carries its time
    EXPECT_DOUBLE_EQ(chat->heightOfRow(0), 4 + std::max(40.0, text->textSize.height + 5) + 20);
    auto picture = std::dynamic_pointer_cast<ZDPZMessageImage>(chat->chatLog()[1].model);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->imgHeight, 60);
    EXPECT_DOUBLE_EQ(chat->heightOfRow(1), 4 + 60 + 6);
}

TEST_F(SecondChatTest, AnOlderPageIsReadOffTheMainThreadAndThenNoMoreIsSaid) {
    auto s = session("seller");
    for (int i = 0; i < 12; ++i) message(s, "m" + std::to_string(i), 1000 - i);
    auto chat = show(ZDPZMessageViewController::initWithTalkerName("seller"));
    ASSERT_EQ(rows(*chat), 10);
    EXPECT_TRUE(chat->hasMore());
    chat->loadOldMessages();
    EXPECT_TRUE(chat->isLoadingOld());
    ASSERT_TRUE(env.runUntil([&] { return !chat->isLoadingOld(); }));
    ASSERT_EQ(rows(*chat), 13);
    EXPECT_EQ(chat->chatLog()[0].separator, base::Bundle::localizedString("PZ_Nomore_Message"));
    auto oldest = std::dynamic_pointer_cast<ZDPZMessageText>(chat->chatLog()[1].model);
    ASSERT_TRUE(oldest);
    EXPECT_EQ(oldest->text.string(), "m0");
    EXPECT_FALSE(chat->hasMore());
}

TEST_F(SecondChatTest, LiveArrivalsOfVoicesAndPlacesAddNoRowsAndTextsSplitAt1024Bytes) {
    auto s = session("seller");
    message(s, "first", 100);
    auto chat = show(ZDPZMessageViewController::initWithTalkerName("seller"));
    ASSERT_EQ(rows(*chat), 1);
    message(s, "http://127.0.0.1:9/v.amr", 50, 2);
    message(s, "place", 40, 8);
    EXPECT_EQ(rows(*chat), 1);
    message(s, "second", 30);
    EXPECT_EQ(rows(*chat), 2);

    chat->inputViewDidEndInput(*maker->bar, std::string(1025, 'x'));
    env.runUntilIdle();
    auto request = store::FetchRequest::fetchRequestWithEntityName(messenger::kMessageEntity);
    request.predicate = store::Predicate::predicateWithFormat("isOutgoing == YES", {});
    request.sortDescriptors = {{"index", true}};
    auto sent = messenger::PNDataKit::pnManagedObjectContext()->executeFetchRequest(request).value_or(
        std::vector<std::shared_ptr<store::ManagedObject>>{});
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]->stringForKey("content"), ZDPZMessageViewController::createSendText(std::string(1024, 'x')));
    EXPECT_EQ(sent[1]->stringForKey("content"), ZDPZMessageViewController::createSendText("x"));
    EXPECT_EQ(rows(*chat), 4);  // the sent texts are shown as they are stored
}

TEST_F(SecondChatTest, TheBarRidesOnTheKeyboardAndGrowsUpwardWithItsText) {
    auto chat = show(ZDPZMessageViewController::initWithTalkerName("seller"));
    auto& bar = *maker->bar;
    const double height = chat->view()->bounds().height();
    const double listHeight = chat->tableView()->frame().size.height;
    bar.keyboardWillShow(base::Json{{ui::KeyboardFrameEndUserInfoKey, ui::jsonFromRect({0, 352, 320, 216})},
                                    {ui::KeyboardAnimationDurationUserInfoKey, 0.25}});
    env.fastForwardBy(1);
    EXPECT_EQ(bar.shown, 1);
    EXPECT_DOUBLE_EQ(bar.frame().origin.y, height - 44 - 216);
    EXPECT_DOUBLE_EQ(chat->tableView()->frame().size.height, height - 44 - 216);
    bar.textViewWillChangeHeight(34, 70);
    EXPECT_DOUBLE_EQ(bar.frame().size.height, 80);
    EXPECT_DOUBLE_EQ(bar.frame().origin.y, height - 80 - 216);
    EXPECT_DOUBLE_EQ(chat->tableView()->frame().size.height, height - 44 - 216 - 36);
    bar.textViewWillChangeHeight(70, 34);
    bar.keyboardWillHide(base::Json::object());
    env.fastForwardBy(1);
    EXPECT_EQ(bar.hidden, 1);
    EXPECT_DOUBLE_EQ(bar.frame().origin.y, height - 44);
    EXPECT_DOUBLE_EQ(chat->tableView()->frame().size.height, listHeight);
}

TEST(ZDPluginsManager, InstallAndRemoveMoveAPluginBetweenTheListsAndInstallingTellsIt) {
    ZDPluginsManager plugins;
    auto plugin = std::make_shared<CountingPlugin>();
    plugins.uninstalledPlugins.push_back(plugin);
    plugins.installPlugin(plugin);
    EXPECT_TRUE(plugin->installed);
    EXPECT_EQ(plugin->told, 1);
    EXPECT_EQ(plugins.installedPlugins, std::vector<std::shared_ptr<ZDPlugin>>{plugin});
    EXPECT_TRUE(plugins.uninstalledPlugins.empty());
    plugins.removePlugin(plugin);
    EXPECT_FALSE(plugin->installed);
    EXPECT_TRUE(plugins.installedPlugins.empty());
    EXPECT_EQ(plugins.uninstalledPlugins, std::vector<std::shared_ptr<ZDPlugin>>{plugin});
    EXPECT_EQ(plugin->told, 1);
}

}  // namespace
