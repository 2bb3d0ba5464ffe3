// The portable login box against the sandbox's gateway road over real HTTP: a shopper logs
// in through it as a person would, a wrong password leads to the retry box, a check-code
// demand to the check-code alert, and every way out of the box answers its delegate.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/UIDeviceEX.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Gateway/KVCheckCode.h"
#include "LoginBoxFixture.h"
#include "SDK/Gateway/VADODLoginEngine.h"
#include "SDK/Gateway/ZAPI.h"
#include "SDK/Gateway/ZDUserInfoMgr.h"
#include "base/Device.h"
#include "base/NotificationCenter.h"
#include "ui/Keyboard.h"
#include "ui/ProgressHUD.h"
#include "ui/TextField.h"

namespace {

using test::kGuarded;
using test::kPassword;
using test::kShopper;
using test::text;

class PortableLoginTest : public test::LoginBoxFixture {
protected:
    // A box shown for a listener, with `name` stored as the last login name ("" for none).
    std::shared_ptr<ZDPortableLogin> showBox(const std::string& name) {
        if (!name.empty())
            ZDUserInfoMgr::saveLastLoginUserName(name);
        auto box = ZDPortableLogin::create();
        box->delegate = listener;
        box->showLoginBox();
        return box;
    }
    // Types the password into the login alert and taps Login.
    void typePasswordAndLogIn(const std::string& password) {
        auto login = alert();
        ASSERT_NE(login, nullptr);
        ASSERT_TRUE(login->textFieldAtIndex(1)->isFirstResponder());
        ASSERT_TRUE(ui::Keyboard::typeText(password));
        tap(1);
    }
    std::string tipText() { return ZDTipsManager::sharedManager()->HUD->labelText(); }
    // Answers the blocking question that the next main-loop turn starts: from inside its
    // own loop, the alerts settle, `answer` taps, and the question's alert goes away.
    void answerNextQuestion(std::function<void(ui::AlertView&)> answer) {
        base::RunLoop::main().post([this, answer = std::move(answer)] {
            settle();
            auto shown = alert();
            if (!shown) return;
            answer(*shown);
            settle();
        });
    }

    std::shared_ptr<test::BoxListener> listener = std::make_shared<test::BoxListener>();
};

TEST_F(PortableLoginTest, ShopperLogsInWithTheStoredNameAndTheMessengerFollows) {
    std::vector<const void*> manualLogins;
    auto token = base::NotificationCenter::defaultCenter().addObserverForName(
        ZDUserManualLoginNotification, nullptr,
        [&](const base::Notification& n) { manualLogins.push_back(n.object.get()); });

    auto box = showBox(kShopper);
    EXPECT_TRUE(box->isShow);
    auto login = alert();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->title(), text("MyDarev_Login_Title"));
    EXPECT_EQ(login->buttonTitleAtIndex(0), text("common_cancel"));
    EXPECT_EQ(login->buttonTitleAtIndex(1), text("MyDarev_Login"));
    EXPECT_EQ(login->textFieldAtIndex(0)->text(), kShopper);

    ASSERT_TRUE(login->textFieldAtIndex(1)->isFirstResponder());
    ASSERT_TRUE(ui::Keyboard::typeText(kPassword));
    ASSERT_TRUE(login->tapButtonAtIndex(1));
    EXPECT_FALSE(box->isShow);
    EXPECT_EQ(manualLogins, (std::vector<const void*>{box.get()}));
    EXPECT_EQ(tipText(), text("common_loading"));

    ASSERT_TRUE(waitFor({"success"}, *listener));
    EXPECT_EQ(listener->lastBox, box.get());
    EXPECT_EQ(tipText(), text("MyDarev_Login_success"));
    EXPECT_TRUE(ZAPI::isLoggedIn());
    EXPECT_EQ(ZAPI::userNick(), kShopper);
    ASSERT_EQ(messenger.size(), 1u);
    EXPECT_EQ(messenger[0], (std::vector<std::string>{kShopper, kPassword, "", "", "0"}));
    EXPECT_FALSE(box->isShow);
    base::NotificationCenter::defaultCenter().removeObserver(token);
}

// Every way out that is not a login is a cancellation the delegate hears of, and nothing is
// sent: Cancel, and Login with a field left empty (the system alert closes anyway).
TEST_F(PortableLoginTest, CancelAndAnEmptyFieldCancelTheBox) {
    struct Case {
        const char* name;
        std::string storedName;
        int button;
    };
    const Case cases[] = {
        {"cancel", kShopper, 0},
        {"no password", kShopper, 1},
        {"no name", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZDUserInfoMgr::removeLastLoginUserName();
        listener->log.clear();
        auto box = showBox(c.storedName);
        auto login = alert();
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login->textFieldAtIndex(0)->text(), c.storedName);
        // Without a name the focus stays on the name field.
        EXPECT_EQ(login->textFieldAtIndex(0)->isFirstResponder(), c.storedName.empty());
        tap(c.button);
        EXPECT_EQ(listener->log, (std::vector<std::string>{"cancelled"}));
        EXPECT_FALSE(box->isShow);
        EXPECT_EQ(ui::AlertView::visibleAlert(), nullptr);
    }
    EXPECT_TRUE(sandbox.road().calls().empty());
    EXPECT_TRUE(messenger.empty());
}

TEST_F(PortableLoginTest, WrongPasswordOffersRetryOrCancel) {
    struct Case {
        const char* name;
        bool retry;
    };
    for (const auto& c : {Case{"retry, then log in", true}, Case{"cancel", false}}) {
        SCOPED_TRACE(c.name);
        listener->log.clear();
        auto box = showBox(kShopper);
        ASSERT_TRUE(ui::Keyboard::typeText("not-the-password"));
        ASSERT_TRUE(alert()->tapButtonAtIndex(1));
        auto tips = ZDTipsManager::sharedManager();
        ASSERT_TRUE(env.runUntil([&] { return !tips->isLoading; }));  // the failure is in

        // The retry question blocks in a loop of its own: it is answered from inside it.
        std::vector<std::string> question;
        answerNextQuestion([&](ui::AlertView& shown) {
            question = {shown.title(), shown.message(), shown.buttonTitleAtIndex(0),
                        shown.buttonTitleAtIndex(1)};
            EXPECT_TRUE(shown.tapButtonAtIndex(c.retry ? 1 : 0));
        });
        env.runUntilIdle();
        ASSERT_EQ(question.size(), 4u);
        EXPECT_EQ(question[0], "");
        EXPECT_FALSE(question[1].empty());  // the server's text, never the password typed
        EXPECT_EQ(question[1].find("not-the-password"), std::string::npos);
        EXPECT_EQ(question[2], text("common_cancel"));
        EXPECT_EQ(question[3], text("common_retry"));

        if (c.retry) {
            // The login alert comes back with the stored name; the shopper types again.
            settle();
            auto login = alert();
            ASSERT_NE(login, nullptr);
            EXPECT_EQ(login->title(), text("MyDarev_Login_Title"));
            EXPECT_EQ(login->textFieldAtIndex(0)->text(), kShopper);
            EXPECT_EQ(login->textFieldAtIndex(1)->text(), "");
            EXPECT_TRUE(listener->log.empty());
            login->textFieldAtIndex(1)->becomeFirstResponder();
            ASSERT_TRUE(ui::Keyboard::typeText(kPassword));
            tap(1);
            ASSERT_TRUE(waitFor({"success"}, *listener));
        } else {
            EXPECT_EQ(listener->log, (std::vector<std::string>{"cancelled"}));
            EXPECT_FALSE(box->isShow);
            EXPECT_FALSE(ZAPI::isLoggedIn());
        }
        settle();
    }
}

TEST_F(PortableLoginTest, CheckCodeDemandShowsTheAlertAndTheCodeLogsIn) {
    auto box = showBox(kGuarded);
    typePasswordAndLogIn(kPassword);
    ASSERT_TRUE(env.runUntil([&] { return box->checkCodeAlert() != nullptr; }));
    settle();
    EXPECT_TRUE(box->isShow);
    EXPECT_TRUE(listener->log.empty());
    ASSERT_NE(box->checkCode, nullptr);
    EXPECT_FALSE(box->checkCode->checkCodeUrl.empty());

    // Version 7 and later: the system-styled alert, the box its system delegate.
    auto& codeAlert = box->checkCodeAlert()->alertView();
    EXPECT_EQ(codeAlert.className(), "ZDCheckCodeAlertView2");
    EXPECT_EQ(ui::AlertView::visibleAlert().get(), &codeAlert);
    const std::string code = sandbox.road().loginApis().checkCodeText(box->checkCode->checkCodeId);
    ASSERT_FALSE(code.empty());
    codeAlert.textFieldAtIndex(0)->becomeFirstResponder();
    ASSERT_TRUE(ui::Keyboard::typeText(code));
    tap(1);
    EXPECT_FALSE(box->isShow);

    ASSERT_TRUE(waitFor({"success"}, *listener));
    EXPECT_EQ(ZAPI::userNick(), kGuarded);
    ASSERT_EQ(messenger.size(), 1u);
    EXPECT_EQ(messenger[0].at(0), kGuarded);
    EXPECT_EQ(messenger[0].at(1), kPassword);
}

// Cancel, or OK with no code, in the check-code alert ends the box with a cancellation.
TEST_F(PortableLoginTest, LeavingTheCheckCodeAlertCancelsTheBox) {
    for (bool typeNothingAndTapOK : {false, true}) {
        SCOPED_TRACE(typeNothingAndTapOK ? "empty code" : "cancel");
        listener->log.clear();
        auto box = showBox(kGuarded);
        typePasswordAndLogIn(kPassword);
        ASSERT_TRUE(env.runUntil([&] { return box->checkCodeAlert() != nullptr; }));
        settle();
        sandbox.road().clearCalls();
        tap(typeNothingAndTapOK ? 1 : 0);
        EXPECT_EQ(listener->log, (std::vector<std::string>{"cancelled"}));
        EXPECT_FALSE(box->isShow);
        EXPECT_TRUE(sandbox.road().calls().empty());
    }
}

// A freed box takes its alert down without a word and leaves another screen's pending login
// alone; its own pending attempt is dropped.
TEST_F(PortableLoginTest, FreedBoxLetsGoOnlyOfWhatIsItsOwn) {
    auto engine = KVLoginEngine::sharedInstance();
    auto box = showBox(kShopper);
    ASSERT_TRUE(ui::Keyboard::typeText(kPassword));
    ASSERT_TRUE(alert()->tapButtonAtIndex(1));
    ASSERT_EQ(engine->delegate().get(), box.get());

    // Another screen starts its own login meanwhile; freeing the box must not drop it.
    auto otherScreen = std::make_shared<KVLoginEngineDelegate>();
    engine->setDelegate(otherScreen);
    box.reset();
    EXPECT_EQ(engine->delegate(), otherScreen);
    ASSERT_TRUE(env.runUntil([] { return ZAPI::isLoggedIn(); }));
    settle();

    box = showBox(kShopper);
    box.reset();  // freed while its alert is up: the alert goes, nobody is told
    EXPECT_EQ(ui::AlertView::visibleAlert(), nullptr);
    EXPECT_EQ(listener->log, std::vector<std::string>{});
    EXPECT_EQ(engine->delegate(), otherScreen);
}

}  // namespace

namespace {

// Systems before major version 5: the box's own alert, and the older check-code alert.
class OlderSystemPortableLoginTest : public PortableLoginTest {
protected:
    OlderSystemPortableLoginTest() {
        base::Device::update([](base::DeviceFacts& facts) { facts.systemVersion = "4.3"; });
    }
};

TEST_F(OlderSystemPortableLoginTest, OwnAlertStaysOpenUntilBothFieldsAreFilled) {
    ASSERT_EQ(DeviceSystemMajorVersion(), 4);
    auto box = showBox(kShopper);
    auto login = box->loginAlertView();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(ui::AlertView::visibleAlert(), login);
    EXPECT_EQ(login->userIDTextField->text(), kShopper);
    EXPECT_TRUE(login->passwordTextField->isFirstResponder());
    EXPECT_TRUE(login->passwordTextField->isSecureTextEntry());
    EXPECT_DOUBLE_EQ(login->transform().ty, -10);

    tap(1);  // no password yet: the alert stays, nobody is told
    EXPECT_TRUE(login->isVisible());
    EXPECT_TRUE(box->isShow);
    EXPECT_TRUE(listener->log.empty());

    ASSERT_TRUE(ui::Keyboard::typeText(kPassword));
    tap(1);
    EXPECT_EQ(login->userID, kShopper);
    ASSERT_TRUE(waitFor({"success"}, *listener));
    ASSERT_EQ(messenger.size(), 1u);
    EXPECT_EQ(messenger[0].at(1), kPassword);
}

TEST_F(OlderSystemPortableLoginTest, OlderCheckCodeAlertCancelCancelsTheBox) {
    auto box = showBox(kGuarded);
    ASSERT_TRUE(ui::Keyboard::typeText(kPassword));
    tap(1);
    ASSERT_TRUE(env.runUntil([&] { return box->checkCodeAlert() != nullptr; }));
    settle();
    EXPECT_EQ(box->checkCodeAlert()->alertView().className(), "ZDCheckCodeAlertView");
    tap(0);
    EXPECT_EQ(listener->log, (std::vector<std::string>{"cancelled"}));
    EXPECT_FALSE(box->isShow);
}

}  // namespace
