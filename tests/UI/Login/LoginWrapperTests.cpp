// LoginWrapper: a block runs at once while logged in, else only after a login through the box
// it raises (never after a cancellation), and the wrapper lets go of its box after either.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LoginBoxFixture.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/ZAPI.h"
#include "SDK/Gateway/ZDUserInfoMgr.h"
#include "UI/Login/LoginWrapper.h"
#include "ui/Keyboard.h"
#include "ui/TextField.h"

namespace {

using test::kPassword;
using test::kShopper;

class LoginWrapperTest : public test::LoginBoxFixture {
protected:
    LoginWrapperTest() { ZDUserInfoMgr::saveLastLoginUserName(kShopper); }

    void logInThroughTheAlert() {
        auto login = alert();
        ASSERT_NE(login, nullptr);
        ASSERT_TRUE(ui::Keyboard::typeText(kPassword));
        tap(1);
    }

    std::vector<std::string> log;
};

TEST_F(LoginWrapperTest, LoggedInRunsTheBlockAtOnceWithoutABox) {
    auto session = sandbox.road().createSession(kShopper);
    auto account = VADODConfiguration::shareInstance()->accountInfo();
    account->setSid(session.sid);
    account->setEcode(session.ecode);
    ASSERT_TRUE(ZAPI::isLoggedIn());

    LoginWrapper::ensureLoginedWithHandler([&] { log.push_back("ran"); });
    EXPECT_EQ(log, (std::vector<std::string>{"ran"}));
    EXPECT_EQ(ui::AlertView::visibleAlert(), nullptr);
    EXPECT_EQ(LoginWrapper::currentLoginBox(), nullptr);
    LoginWrapper::ensureLoginedWithHandler(nullptr);  // a null block is allowed
}

TEST_F(LoginWrapperTest, LoggedOutRunsTheBlockOnlyAfterALogin) {
    LoginWrapper::ensureLoginedWithHandler([&] { log.push_back("first"); });
    std::weak_ptr<ZDPortableLogin> first = LoginWrapper::currentLoginBox();
    ASSERT_FALSE(first.expired());
    EXPECT_TRUE(first.lock()->isShow);
    tap(0);  // cancelled: nothing runs, the box is let go
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(LoginWrapper::currentLoginBox(), nullptr);
    EXPECT_TRUE(first.expired());

    LoginWrapper::ensureLoginedWithHandler([&] { log.push_back("second"); });
    logInThroughTheAlert();
    ASSERT_TRUE(env.runUntil([&] { return !log.empty(); }));
    EXPECT_EQ(log, (std::vector<std::string>{"second"}));
    EXPECT_TRUE(ZAPI::isLoggedIn());
    EXPECT_EQ(LoginWrapper::currentLoginBox(), nullptr);
}

TEST_F(LoginWrapperTest, CancelHandlerGetsTheBoxAndAMissingOneIsFine) {
    const ZDPortableLogin* seen = nullptr;
    LoginWrapper::loginWithSucceedHandler([&](ZDPortableLogin&) { log.push_back("succeeded"); },
                                          [&](ZDPortableLogin& box) {
                                              log.push_back("canceled");
                                              seen = &box;
                                          });
    const ZDPortableLogin* raised = LoginWrapper::currentLoginBox().get();
    tap(0);
    EXPECT_EQ(log, (std::vector<std::string>{"canceled"}));
    EXPECT_EQ(seen, raised);
    EXPECT_EQ(LoginWrapper::currentLoginBox(), nullptr);

    LoginWrapper::loginWithSucceedHandler([&](ZDPortableLogin&) { log.push_back("succeeded"); });
    tap(0);
    EXPECT_EQ(log, (std::vector<std::string>{"canceled"}));
    EXPECT_EQ(LoginWrapper::currentLoginBox(), nullptr);
}

// A second wrapper login replaces the first box: its alert goes and its handlers never run.
TEST_F(LoginWrapperTest, NewerBoxReplacesTheOneBefore) {
    LoginWrapper::loginWithSucceedHandler([&](ZDPortableLogin&) { log.push_back("first ok"); },
                                          [&](ZDPortableLogin&) { log.push_back("first cancel"); });
    std::weak_ptr<ZDPortableLogin> first = LoginWrapper::currentLoginBox();
    LoginWrapper::loginWithSucceedHandler([&](ZDPortableLogin&) { log.push_back("second ok"); });
    EXPECT_TRUE(first.expired());
    settle();
    logInThroughTheAlert();
    ASSERT_TRUE(env.runUntil([&] { return !log.empty(); }));
    EXPECT_EQ(log, (std::vector<std::string>{"second ok"}));
    EXPECT_EQ(ui::AlertView::visibleAlert(), nullptr);
}

}  // namespace
