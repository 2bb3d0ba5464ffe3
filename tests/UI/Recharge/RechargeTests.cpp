// Phone top-up against the sandbox over HTTP: the shopper's own number with its carrier and
// price, out-of-stock and unknown numbers, the refusals of the top-up button, an order paid in
// the web cashier and remembered in the number history; the number entry screen's typing,
// numbers chosen from the phone's contacts and the history kept per shopper.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Gateway/SearchSandbox.h"
#include "Logic/Recharge/ZOZERechargeRequest.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Payment/QuixLibService.h"
#include "SDK/Payment/QuixPaylib.h"
#include "SDK/Payment/QuixWebViewController.h"
#include "UI/Activity/ZDRechargeApi.h"
#include "UI/Kit/UIViewHUD.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDNavigationController.h"
#include "UI/Login/MyDarevLoginViewController.h"
#include "UI/MyCenter/MyDarevCacheMgr.h"
#include "UI/Order/VureroManager.h"
#include "UI/Recharge/KVRechargeHistory.h"
#include "UI/Recharge/KVRechargeListViewController.h"
#include "UI/Recharge/KVRechargeViewController.h"
#include "base/AddressBook.h"
#include "base/AppSettings.h"
#include "base/Application.h"
#include "base/JsonRead.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "sandbox/CashierRoad.h"
#include "support/CashierSettings.h"
#include "ui/ContactPicker.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"

namespace {

using Screen = KVRechargeViewController;

TEST(RechargeNumbers, DigitsAndSpaces) {
    EXPECT_EQ(Screen::getPhoneNumberFomat("138 0013 8000"), "13800138000");
    EXPECT_EQ(Screen::getPhoneNumberFomat("+86 138-0013-8000"), "13800138000");  // the last 11
    EXPECT_EQ(Screen::getPhoneNumberFomat(""), "");
    EXPECT_EQ(Screen::formatPhoneNumber("13800138000"), "138 0013 8000");
    EXPECT_EQ(Screen::formatPhoneNumber("138"), "138 ");
    EXPECT_EQ(Screen::formatPhoneNumber("1380013"), "138 0013 ");
    EXPECT_EQ(Screen::formatPhoneNumber("13"), "13");
}

TEST(RechargeNumbers, ContactNamesAreLastMiddleAndFirstNamesPresent) {
    struct Case {
        std::string first, middle, last, organization, name;
    } cases[] = {
        {"伟", "", "张", "", "张 伟"},
        {"Bob", "J", "Smith", "", "Smith J Bob"},
        {"Na", "", "", "", "Na"},
        {"", "", "", "顺风快递", ""},
    };
    for (const Case& c : cases) {
        base::AddressBookPerson person;
        person.firstName = c.first;
        person.middleName = c.middle;
        person.lastName = c.last;
        person.organization = c.organization;
        EXPECT_EQ(Screen::contactName(person), c.name);
    }
}

TEST(RechargeHistory, FiveNumbersPerShopperNewestFirst) {
    test::TestEnvironment env;
    auto history = KVRechargeHistory::getInstance();
    EXPECT_FALSE(history->loadListForUser("u1"));
    for (int i = 1; i <= 6; ++i)
        history->putItem({{"name", "n" + std::to_string(i)}, {"phone", "1380000000" + std::to_string(i)}, {"tag", 5}}, "u1");
    history->putItem({{"phone", "13800000003"}, {"tag", 2}}, "u1");
    history->putItem({{"phone", "13900000000"}, {"tag", 1}}, "u2");
    // Written through: a fresh store reads the same lists.
    base::UserDefaults::resetStandardForTesting();
    auto list = history->loadListForUser("u1");
    ASSERT_TRUE(list);
    std::vector<std::string> phones;
    for (const auto& item : *list) phones.push_back(base::jsonString(item, "phone"));
    EXPECT_EQ(phones, (std::vector<std::string>{"13800000003", "13800000006", "13800000005", "13800000004", "13800000002"}));
    EXPECT_FALSE(list->front().contains("name"));
    EXPECT_EQ(history->loadListForUser("u2")->size(), 1u);
    history->removeItem({{"phone", "13800000005"}}, "u1");
    EXPECT_EQ(history->loadListForUser("u1")->size(), 4u);
}

class RechargeScreen : public test::SearchSandboxTest {
protected:
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::ViewController> root = ui::ViewController::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::withRootViewController(root);
    sandbox::CashierRoad* cashier = nullptr;

    void SetUp() override {
        cashier = dynamic_cast<sandbox::CashierRoad*>(sandbox.server().road("cashier"));
        ASSERT_NE(cashier, nullptr);
        base::AppSettings::setOverrides(base::Json{{"payment", test::cashierPaymentSettings(
                                                                   sandbox.server().baseURL(), sandbox::CashierRoad::kGatewayPath,
                                                                   cashier->publicKeyPem())}});
        window->makeKeyAndVisible();
        window->setRootViewController(navigation);
    }
    void TearDown() override { base::AppSettings::setOverrides(nullptr); }

    void logIn() {
        sandbox.logIn("shopper");
        VADODAccountInfo::shareInstance()->setUserId("2088000999");
    }
    std::shared_ptr<Screen> open() {
        auto screen = Screen::create();
        navigation->pushViewController(screen, false);
        env.fastForwardBy(0.1);
        return screen;
    }
    bool idle(Screen& screen) {
        return env.runUntil([&] { return !screen.show_loading; });
    }
    std::string tip(ui::ViewController& screen) {
        auto hud = UIViewHUD::getExistHUD(screen.view());
        return hud ? hud->labelText() : std::string();
    }
    std::shared_ptr<QuixWebViewController> cashierShowing() {
        auto page = QuixPaylib::shareLib()->webViewController;
        return page && page->payWebView()->page() && !page->payWebView()->isLoading() ? page : nullptr;
    }
};

TEST_F(RechargeScreen, LoggedOutTheNumberStaysEmptyAndNothingIsAsked) {
    auto screen = open();
    env.fastForwardBy(1);
    EXPECT_EQ(screen->inputField->text(), "");
    EXPECT_TRUE(sandbox.gateway().calls(ZOZERechargeRequest::kGetUserVureroPhone).empty());
    EXPECT_TRUE(sandbox.gateway().calls(ZOZERechargeRequest::kQueryEcard).empty());
    screen->buyAction();
    EXPECT_EQ(tip(*screen), "请填写正确的手机号码");
}

TEST_F(RechargeScreen, OwnNumberCarrierPriceOrderAndPayment) {
    logIn();
    auto screen = open();
    ASSERT_TRUE(env.runUntil([&] { return !screen->infoView->isHidden(); }));
    EXPECT_EQ(screen->name, "我的号码");
    const std::string own = Screen::getPhoneNumberFomat(screen->inputField->text());
    ASSERT_EQ(own.size(), 11u);
    EXPECT_EQ(sandbox.lastData(ZOZERechargeRequest::kQueryEcard)["ecardNum"], own + ",100");
    EXPECT_EQ(screen->price->text(), "99.50元");
    EXPECT_NE(screen->spName->text().find("电信"), std::string::npos);
    EXPECT_EQ(screen->spIconIndex, 0);

    // Another face value asks again 0.1 s after the tap.
    screen->selectPadAction(screen->padButtons[3]);
    EXPECT_EQ(sandbox.gateway().calls(ZOZERechargeRequest::kQueryEcard).size(), 1u);
    env.fastForwardBy(0.1);
    ASSERT_TRUE(env.runUntil([&] { return sandbox.gateway().calls(ZOZERechargeRequest::kQueryEcard).size() == 2; }));
    ASSERT_TRUE(idle(*screen));
    EXPECT_EQ(screen->price->text(), "49.75元");

    std::vector<std::string> announced;
    auto token = base::NotificationCenter::defaultCenter().addObserverForName(
        _ZDVureroSuccessNotification_, nullptr, [&](const base::Notification& n) { announced.push_back(n.name); });
    screen->buyAction();
    env.fastForwardBy(0.5);
    ASSERT_TRUE(env.runUntil([&] { return cashierShowing() != nullptr; }));
    const base::Json order = sandbox.lastData(ZOZERechargeRequest::kCreateOrder);
    EXPECT_EQ(order["account"], own);
    EXPECT_EQ(order["facePrice"], "50元");
    EXPECT_EQ(order["type"], "mobile");
    // The number is remembered as soon as the order is asked for.
    auto list = KVRechargeHistory::getInstance()->loadListForUser("2088000999");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->front(), (base::Json{{"name", "我的号码"}, {"phone", own}, {"tag", 4}}));

    ASSERT_TRUE(cashierShowing()->payWebView()->clickLinkWithId("pay"));
    ASSERT_TRUE(env.runUntil([&] { return !announced.empty(); }));
    base::NotificationCenter::defaultCenter().removeObserver(token);
    // The shopper reads the outcome on the screen the cashier leaves.
    ASSERT_TRUE(env.runUntil([&] { return tip(*screen) == "付款成功"; }));
    // Paying the same order again is refused: it was marked paid.
    const std::string orderInfo =
        base::jsonString(base::jsonObject(cashier->calls().back().json["data"], "params"), "orderInfo");
    EXPECT_FALSE(cashier->payForApp(orderInfo));
}

// Paid in the payment app, the top-up hears the outcome as the shell announces the app's
// answer, and shows it; an answer that comes after another payment was handed to the app
// is that payment's, not the top-up's.
TEST_F(RechargeScreen, ThePaymentAppsAnswerEndsTheTopUpWithItsTip) {
    base::Application::shared()->setInstalledSchemes({"vurero"});
    logIn();
    auto handedOff = [&](size_t before) {
        return env.runUntil([&] {
            const auto& opened = base::Application::shared()->openedURLs();
            return opened.size() > before && opened.back().rfind("vurero://", 0) == 0;
        });
    };
    struct Case {
        const char* answer;
        bool anotherPaymentFirst;
        const char* tip;
    } cases[] = {
        {_ZDVureroSuccessNotification_, false, "付款成功"},
        {_ZDVureroFailNotification_, false, "付款未完成"},
        {_ZDVureroSuccessNotification_, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + (c.anotherPaymentFirst ? " after another payment" : ""));
        auto screen = open();
        ASSERT_TRUE(env.runUntil([&] { return !screen->infoView->isHidden(); }));
        ASSERT_TRUE(idle(*screen));
        size_t opened = base::Application::shared()->openedURLs().size();
        screen->buyAction();
        env.fastForwardBy(0.5);
        ASSERT_TRUE(handedOff(opened));
        EXPECT_EQ(tip(*screen), "");
        if (c.anotherPaymentFirst) {
            opened = base::Application::shared()->openedURLs().size();
            QuixLibService::payOrder(VureroManager::orderText({"2026061000001"}, std::nullopt), "darev",
                                     [](const std::string&) {}, std::weak_ptr<void>());
            ASSERT_TRUE(handedOff(opened));
        }
        base::NotificationCenter::defaultCenter().postNotificationName(c.answer);
        env.runUntilIdle();
        EXPECT_EQ(tip(*screen), c.tip);
        navigation->popToViewController(root, false);
        env.fastForwardBy(2);
    }
}

TEST_F(RechargeScreen, OutOfStockUnknownNumbersAndTransportFailuresAreRefusedWithTheirTips) {
    logIn();
    auto screen = open();
    ASSERT_TRUE(idle(*screen));
    ASSERT_TRUE(env.runUntil([&] { return screen->is_OK; }));
    // 联通 has no 30-yuan card.
    screen->inputField->setText("131 0000 0000");
    screen->selectPadAction(screen->padButtons[2]);
    env.fastForwardBy(0.1);
    ASSERT_TRUE(env.runUntil([&] { return screen->is_lack; }));
    EXPECT_FALSE(screen->oosText->isHidden());
    EXPECT_TRUE(screen->infoView->isHidden());
    screen->buyAction();
    EXPECT_EQ(tip(*screen), "暂时缺货，请选择其它金额");

    screen->getEcard("110 0000 0000");
    ASSERT_TRUE(env.runUntil([&] { return tip(*screen) == "请输入正确的手机号码!"; }));
    screen->buyAction();
    EXPECT_EQ(tip(*screen), "无法识别该手机号码的运营商");

    // A transport failure answers every tap alike until a reply comes.
    sandbox.server().stop();
    screen->getEcard("138 0013 8000");
    ASSERT_TRUE(env.runUntil([&] { return screen->no_network; }, 60));
    screen->buyAction();
    EXPECT_EQ(tip(*screen), "网络故障，请稍后再试。");
}

TEST_F(RechargeScreen, NumberEntryFormatsTypingAndHandsTheNumberBack) {
    logIn();
    KVRechargeHistory::getInstance()->putItem({{"name", "妈妈"}, {"phone", "13912345678"}, {"tag", 6}}, "2088000999");
    auto screen = open();
    ASSERT_TRUE(idle(*screen));
    screen->textFieldShouldBeginEditing(*screen->inputField);
    env.fastForwardBy(0.1);
    auto entry = std::dynamic_pointer_cast<KVRechargeListViewController>(navigation->topViewController());
    ASSERT_TRUE(entry);
    ASSERT_TRUE(entry->histroyTableView);
    EXPECT_EQ(entry->historyItems.size(), 1u);
    auto& field = *entry->inputField;
    // A phone number is typed on the number pad; its return key is Done.
    EXPECT_EQ(field.keyboardType, ui::KeyboardType::NumberPad);
    EXPECT_EQ(field.returnKeyType, ui::ReturnKeyType::Done);

    struct Case {
        std::string before;
        ui::TextRange range;
        std::string replacement;
        std::string after;
        size_t cursor;
    };
    const Case cases[] = {
        {"", {0, 0}, "1", "1", 1},
        {"138", {3, 0}, "0", "138 0", 5},               // past the new space
        {"138 0", {4, 1}, "", "138 ", 3},              // the first digit after a space
        {"138 ", {3, 1}, "", "13", 2},                  // backspace after a space takes the digit before it
        {"138 0013 ", {8, 1}, "", "138 001", 7},
        {"138 0013", {5, 0}, "9", "138 0901 3", 6},
        {"", {0, 0}, "1380013", "138 0013 ", 8},
    };
    for (const auto& c : cases) {
        field.setText(c.before);
        EXPECT_EQ(entry->textFieldShouldChangeCharactersInRange(field, c.range, c.replacement), false);
        EXPECT_EQ(field.text(), c.after) << c.before << " + " << c.replacement;
        EXPECT_EQ(field.selectedRange().location, c.cursor) << c.before << " + " << c.replacement;
    }
    // Refusals keep the text.
    field.setText("138 0013 80");
    entry->textFieldShouldChangeCharactersInRange(field, {11, 0}, "-");
    EXPECT_EQ(tip(*entry), "请填写正确的手机号码");
    EXPECT_EQ(field.text(), "138 0013 80");
    field.setText("138 0013 8000");
    entry->textFieldShouldChangeCharactersInRange(field, {13, 0}, "1");
    EXPECT_EQ(tip(*entry), "亲，输入的手机号码太长了");
    EXPECT_EQ(field.text(), "138 0013 8000");
    // Typing over a selection replaces it.
    entry->textFieldShouldChangeCharactersInRange(field, {0, 13}, "1");
    EXPECT_EQ(field.text(), "1");
    EXPECT_EQ(screen->name, "充值号码");
    EXPECT_TRUE(screen->infoView->isHidden());

    // The back button hands over the partial number without asking.
    const size_t queries = sandbox.gateway().calls(ZOZERechargeRequest::kQueryEcard).size();
    field.setText("138 00");
    entry->backToRechage();
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(screen->inputField->text(), "138 00");
    env.fastForwardBy(1);
    EXPECT_EQ(sandbox.gateway().calls(ZOZERechargeRequest::kQueryEcard).size(), queries);

    // Pasting a whole number returns at once and asks for carrier and price.
    screen->textFieldShouldBeginEditing(*screen->inputField);
    entry = std::dynamic_pointer_cast<KVRechargeListViewController>(navigation->topViewController());
    ASSERT_TRUE(entry);
    entry->inputField->setText("");
    entry->textFieldShouldChangeCharactersInRange(*entry->inputField, {0, 0}, "139 1234 5678");
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(screen->inputField->text(), "139 1234 5678");
    ASSERT_TRUE(env.runUntil([&] { return sandbox.lastData(ZOZERechargeRequest::kQueryEcard)["ecardNum"] == "13912345678,100"; }));
}

TEST_F(RechargeScreen, AContactsPhoneNumberBecomesTheNumberOnEitherScreenAndIsAskedFor) {
    base::AddressBook::resetForTesting();
    auto screen = open();
    auto pick = [&](ui::ViewController& from, const std::string& person) -> std::shared_ptr<ui::ContactPicker> {
        auto picker = std::dynamic_pointer_cast<ui::ContactPicker>(from.presentedViewController());
        if (!picker) return nullptr;
        for (const auto& listed : picker->people())
            if (base::AddressBook::compositeName(listed) == person) picker->selectPerson(listed.recordId);
        env.fastForwardBy(1);
        return picker;
    };

    // An e-mail address chosen does nothing; cancel closes the picker.
    screen->pickBtnPressed();
    env.fastForwardBy(1);
    auto picker = pick(*screen, "Na Li");
    ASSERT_TRUE(picker);
    picker->selectValue(ui::ContactProperty::Email, 0);
    env.fastForwardBy(1);
    EXPECT_EQ(screen->presentedViewController(), picker);
    EXPECT_EQ(screen->inputField->text(), "");
    picker->cancel();
    env.fastForwardBy(1);
    EXPECT_FALSE(screen->presentedViewController());

    // A phone number: its digits (the last eleven), formatted, with the person's name.
    screen->pickBtnPressed();
    env.fastForwardBy(1);
    picker = pick(*screen, "张伟");
    ASSERT_TRUE(picker);
    picker->selectValue(ui::ContactProperty::Phone, 1);
    env.fastForwardBy(1);
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_EQ(screen->inputField->text(), "138 0571 1234");
    EXPECT_EQ(screen->name, "张 伟");
    ASSERT_TRUE(env.runUntil([&] { return sandbox.lastData(ZOZERechargeRequest::kQueryEcard)["ecardNum"] == "13805711234,100"; }));
    ASSERT_TRUE(idle(*screen));

    // From the number entry screen: the top-up screen gets the number and asks.
    screen->textFieldShouldBeginEditing(*screen->inputField);
    env.fastForwardBy(0.1);
    auto entry = std::dynamic_pointer_cast<KVRechargeListViewController>(navigation->topViewController());
    ASSERT_TRUE(entry);
    entry->pickBtnPressed();
    env.fastForwardBy(1);
    picker = pick(*entry, "王芳");
    ASSERT_TRUE(picker);
    picker->selectValue(ui::ContactProperty::Phone, 0);
    env.fastForwardBy(1);
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(screen->inputField->text(), "150 2222 3333");
    EXPECT_EQ(screen->name, "王 芳");
    ASSERT_TRUE(env.runUntil([&] { return sandbox.lastData(ZOZERechargeRequest::kQueryEcard)["ecardNum"] == "15022223333,100"; }));
}

// The top-up's login box comes in the app's own navigation, whose bar carries its title as every
// login box of the app does (a plain bar would show the white title on a light bar).
TEST_F(RechargeScreen, TheLoginBoxComesInTheAppsOwnNavigation) {
    auto screen = open();
    std::vector<int> states;
    ZDRechargeApi::loginDarevControllerWithPresentingController(screen, [&](int state, const base::Json&) {
        states.push_back(state);
    });
    env.fastForwardBy(1);
    auto navigation = std::dynamic_pointer_cast<ZDNavigationController>(screen->presentedViewController());
    ASSERT_TRUE(navigation);
    EXPECT_TRUE(std::dynamic_pointer_cast<ZDNavigationBar>(navigation->navigationBar()));
    EXPECT_TRUE(std::dynamic_pointer_cast<MyDarevLoginViewController>(navigation->topViewController()));
    EXPECT_TRUE(states.empty());
}

TEST_F(RechargeScreen, LoggedOutNoHistoryIsShown) {
    auto screen = open();
    screen->textFieldShouldBeginEditing(*screen->inputField);
    env.fastForwardBy(0.1);
    auto entry = std::dynamic_pointer_cast<KVRechargeListViewController>(navigation->topViewController());
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->histroyTableView);
    ASSERT_TRUE(entry->noHistoryHits);
    EXPECT_EQ(entry->noHistoryHits->text(), "暂时没有历史充值记录");
}

}  // namespace
