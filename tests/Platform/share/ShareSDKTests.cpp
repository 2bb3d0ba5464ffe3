// The sharing SDK stand-ins: what the app registers and sends is recorded, and the services'
// return URLs reach the app's delegate as requests and responses.
#include <gtest/gtest.h>

#include "share/WXApi.h"
#include "share/WeiboSDK.h"

namespace {

class WXRecorder final : public share::WXApiDelegate {
public:
    void onReq(const share::BaseReq& request) override {
        if (dynamic_cast<const share::GetMessageFromWXReq*>(&request)) events.push_back("get");
        if (auto* show = dynamic_cast<const share::ShowMessageFromWXReq*>(&request))
            events.push_back("show:" + show->message.mediaObject.extInfo);
    }
    void onResp(const share::BaseResp& response) override {
        events.push_back("resp:" + std::to_string(response.errCode));
    }
    std::vector<std::string> events;
};

TEST(WXApiTest, ReturnURLsBecomeRequestsAndResponses) {
    WXRecorder app;
    EXPECT_FALSE(share::WXApi::handleOpenURL("wx0123456789abcdef://getmessage", app));
    EXPECT_FALSE(share::WXApi::sendReq({}));
    ASSERT_TRUE(share::WXApi::registerApp("wx0123456789abcdef"));

    for (const auto& url : {share::WXApi::getMessageURL(), share::WXApi::showMessageURL("item:id=7&x=1"),
                            share::WXApi::responseURL(-2)})
        EXPECT_TRUE(share::WXApi::handleOpenURL(url, app)) << url;
    EXPECT_FALSE(share::WXApi::handleOpenURL("wx0123456789abcdef://other", app));
    EXPECT_FALSE(share::WXApi::handleOpenURL("wxffffffffffffffff://getmessage", app));
    EXPECT_EQ(app.events, (std::vector<std::string>{"get", "show:item:id=7&x=1", "resp:-2"}));

    share::SendMessageToWXReq sent;
    sent.message.title = "A bag";
    sent.message.mediaObject = {share::WXMediaObject::Kind::WebPage, "", "http://m.darev.example/i/7", {}};
    EXPECT_TRUE(share::WXApi::sendReq(sent));
    EXPECT_TRUE(share::WXApi::sendResp(share::GetMessageFromWXResp{}));
    EXPECT_TRUE(share::WXApi::sendResp(share::ShowMessageFromWXResp{}));
    ASSERT_EQ(share::WXApi::sentRequests().size(), 1u);
    EXPECT_EQ(share::WXApi::sentRequests()[0].message.mediaObject.url, "http://m.darev.example/i/7");
    EXPECT_EQ(share::WXApi::sentResponses().size(), 1u);
    EXPECT_EQ(share::WXApi::sentShowMessageResponses().size(), 1u);
}

class WeiboRecorder final : public share::WeiboSDKDelegate {
public:
    void didReceiveWeiboResponse(const share::WBBaseResponse& response) override {
        responses.push_back(response);
    }
    std::vector<share::WBBaseResponse> responses;
};

TEST(WeiboSDKTest, ResponsesCarryTheirRequestsUserInformation) {
    WeiboRecorder logic;
    EXPECT_FALSE(share::WeiboSDK::sendRequest(share::WBAuthorizeRequest{}));
    ASSERT_TRUE(share::WeiboSDK::registerApp("3456789012"));
    share::WBAuthorizeRequest authorize{"http://darev.example/callback", "email,direct_messages_write", {{"From", "4"}}};
    share::WBSendMessageToWeiboRequest post{{"look", share::WBImageObject{{0xff, 0xd8}}}, {{"From", "2"}, {"oid", "77"}}};
    ASSERT_TRUE(share::WeiboSDK::sendRequest(authorize));
    ASSERT_TRUE(share::WeiboSDK::sendRequest(post));

    EXPECT_TRUE(share::WeiboSDK::handleOpenURL(share::WeiboSDK::responseURL(1, 0, "1001", "tok en"), logic));
    EXPECT_TRUE(share::WeiboSDK::handleOpenURL(share::WeiboSDK::responseURL(2, -1), logic));
    EXPECT_FALSE(share::WeiboSDK::handleOpenURL(share::WeiboSDK::responseURL(3, 0), logic));
    EXPECT_FALSE(share::WeiboSDK::handleOpenURL("wb999://response?kind=send&status=0&requestId=2", logic));
    ASSERT_EQ(logic.responses.size(), 2u);
    EXPECT_EQ(logic.responses[0].kind, share::WBBaseResponse::Kind::Authorize);
    EXPECT_EQ(logic.responses[0].userID, "1001");
    EXPECT_EQ(logic.responses[0].accessToken, "tok en");
    EXPECT_EQ(logic.responses[0].requestUserInfo, (base::Json{{"From", "4"}}));
    EXPECT_EQ(logic.responses[1].kind, share::WBBaseResponse::Kind::SendMessage);
    EXPECT_EQ(logic.responses[1].statusCode, -1);
    EXPECT_EQ(logic.responses[1].requestUserInfo["oid"], "77");
}

}  // namespace
