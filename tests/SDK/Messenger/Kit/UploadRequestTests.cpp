// The messenger's uploads: chat images, voice clips, group pictures and emoticons sent to the
// sandbox's upload services end to end; how the form is built; which endpoint is used; the
// success test.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/PZNexoHTTPBaseRequest.h"
#include "SDK/Messenger/Kit/QELDataRequest.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Sandbox.h"
#include "base/UserDefaults.h"
#include "net/HttpRequest.h"
#include "sandbox/MarketplaceSandbox.h"
#include "sandbox/MessengerRoad.h"
#include "sandbox/MessengerWebRoad.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

namespace {

using messenger::DataEnvironment;
using messenger::PZNexoHTTPBaseRequest;

class UploadRecorder final : public messenger::PZDataRequestDelegate {
public:
    void pzRequestDidStartLoad(PZNexoHTTPBaseRequest&) override { events.push_back("start"); }
    void pzRequestDidFinishLoad(PZNexoHTTPBaseRequest&) override { events.push_back("finish"); }
    void pzRequestDidFailLoadWithError(PZNexoHTTPBaseRequest&, const net::Error& error) override {
        events.push_back("fail:" + error.domain + ":" + std::to_string(error.intCode()));
    }
    bool ended() const { return !events.empty() && events.back() != "start"; }
    std::vector<std::string> events;
};

// An upload to a URL the test sets, by GET or POST.
class UploadProbe final : public PZNexoHTTPBaseRequest {
public:
    std::string getRequestUrl() const override { return url; }
    int getRequestMethod() const override { return method; }
    static inline std::string url;
    static inline int method = 1;
};

std::string bodyOf(const PZNexoHTTPBaseRequest& request) {
    const auto& body = request.httpRequest()->postBody;
    return std::string(body.begin(), body.end());
}

base::Json bytes(const std::string& text) { return base::Json::binary(std::vector<uint8_t>(text.begin(), text.end())); }

class MessengerUploadTest : public testing::Test {
protected:
    void SetUp() override { DataEnvironment::sharedDataEnvironment().reset(); }
    void TearDown() override {
        DataEnvironment::sharedDataEnvironment().setToken(std::nullopt);
        DataEnvironment::sharedDataEnvironment().reset();
    }
    void logIn(const std::string& token, const std::string& nick) {
        DataEnvironment::sharedDataEnvironment().setToken(token);
        base::UserDefaults::standard()->setString("rorivoru" + nick, DataEnvironment::kUserIdKey);
    }
    template <class T>
    std::shared_ptr<T> upload(base::Json parameters, std::optional<std::string> urlParam = std::nullopt) {
        recorder = std::make_shared<UploadRecorder>();
        auto request = PZNexoHTTPBaseRequest::requestWithDelegate<T>(recorder, std::move(parameters), urlParam);
        EXPECT_TRUE(env.runUntil([&] { return recorder->ended(); }, 30));
        return request;
    }
    test::TestEnvironment env;
    std::shared_ptr<UploadRecorder> recorder;
};

TEST_F(MessengerUploadTest, ChatImagesVoiceClipsAndGroupFilesReachTheSandbox) {
    sandbox::MarketplaceSandbox sandbox{sandbox::Options{
        .dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")}};
    ASSERT_TRUE(sandbox.start()) << sandbox.error();
    auto* messengerRoad = dynamic_cast<sandbox::MessengerRoad*>(sandbox.road("messenger"));
    auto* web = dynamic_cast<sandbox::MessengerWebRoad*>(sandbox.road("messenger-web"));
    ASSERT_NE(messengerRoad, nullptr);
    ASSERT_NE(web, nullptr);
    messengerRoad->addAccount("alice", "pw");
    const std::string rawToken = messengerRoad->issueToken("alice");
    logIn(rawToken, "alice");
    DataEnvironment::sharedDataEnvironment().useServicesAt(sandbox.baseURL() + "/pnweb");

    const std::string jpeg("\xFF\xD8\xFF\xE0 picture \xFF\xD9", 14);
    const std::string amr("#!AMR\n\x3c\x01\x02\x03", 10);
    struct Case {
        const char* kind;
        std::string content;
        const char* type;
        const char* mimetype;
    };
    for (const Case& c : {Case{"image", jpeg, "1", "jpg"}, Case{"voice", amr, "2", "amr"}}) {
        SCOPED_TRACE(c.kind);
        auto request = upload<messenger::PostImageDataRequest>(
            {{"receiver_id", "cm9yaXZvcnVib2I="}, {"uid", "cm9yaXZvcnVhbGljZQ=="}, {"token", rawToken},
             {"isDoderedMsg", "1"}, {"msgType", "0"}, {"type", c.type}, {"file_data", bytes(c.content)},
             {"mimetype", c.mimetype}, {"mediaSize", std::to_string(c.content.size())}, {"message_id", "m-1"}});
        EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "finish"}));
        ASSERT_TRUE(request->isSuccess()) << request->resultString();
        // The raw token was replaced by the hashed one, and the file went as its part.
        const auto body = bodyOf(*request);
        EXPECT_EQ(body.find(rawToken), std::string::npos);
        EXPECT_NE(body.find(R"(name="file_data"; filename="dataFile")"), std::string::npos);
        // The sandbox kept the very bytes and serves them at the answered address.
        const std::string url = request->resultDic()["url"];
        const auto file = url.substr(url.rfind('/') + 1);
        const auto kept = base::readFile(base::appendPath(sandbox.dataFolder(), "messenger-web/uploads/" + file));
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(std::string(kept->begin(), kept->end()), c.content);
    }
    EXPECT_EQ(web->stateOf("uploads", "alice").size(), 2u);

    // The server's error form: a size that does not match.
    auto wrongSize = upload<messenger::PostImageDataRequest>(
        {{"receiver_id", "x"}, {"type", "1"}, {"file_data", bytes(jpeg)}, {"mimetype", "jpg"},
         {"mediaSize", "3"}, {"message_id", "m-2"}});
    EXPECT_EQ(recorder->events.back(), "finish");
    EXPECT_FALSE(wrongSize->isSuccess());
    EXPECT_EQ(wrongSize->resultDic()["code"], 400);

    // A group picture, and an emoticon (no file: a URL-encoded form).
    const std::string png("\x89PNG\r\n\x1a\n tiny", 13);
    auto picture = upload<messenger::PostTribeImageDataRequest>(
        {{"tid", "1001"}, {"filename", "a.png"}, {"filesize", png.size()}, {"file_data", bytes(png)}, {"type", "1"},
         {"msgid", "g-1"}});
    EXPECT_TRUE(picture->isSuccess()) << picture->resultString();
    auto emoticon = upload<messenger::PostTribeGifDataRequest>(
        {{"tid", "1001"}, {"dollUrl", "http%3A%2F%2Fdoll.example.invalid%2Fx%3FfileId%3Dab"}, {"filename", "ab"},
         {"type", "4"}, {"msgid", "g-2"}});
    EXPECT_TRUE(emoticon->isSuccess()) << emoticon->resultString();
    EXPECT_EQ(bodyOf(*emoticon).find("Content-Disposition"), std::string::npos);
    EXPECT_NE(bodyOf(*emoticon).find("filename=ab"), std::string::npos);
}

TEST_F(MessengerUploadTest, TheFormTakesTheStaticParametersAndOneFilePart) {
    test::LoopbackServer server;
    server.route("*", "/up", test::Reply{.body = R"({"code":200})"});
    UploadProbe::url = server.url("/up");
    logIn("tok", "alice");
    const std::string hashed = base::md5Hex(base::md5Hex("tok")) + "_v1";
    struct Case {
        const char* name;
        base::Json parameters;
        bool multipart;
        std::vector<std::string> present, absent;
    };
    const std::vector<Case> cases = {
        {"file with type", {{"type", "1"}, {"file_data", bytes("DATA")}}, true,
         {R"(name="file_data"; filename="dataFile")", "Content-Type: application/octet-stream", "DATA"}, {}},
        {"file without type", {{"file_data", "DATA"}}, false, {"file_data=DATA"}, {"dataFile"}},
        {"text file with type", {{"type", "1"}, {"file_data", "DATA"}}, true, {R"(name="type")"}, {"file_data", "DATA"}},
        {"caller token and ver", {{"token", "raw"}, {"ver", "9"}, {"a", "b"}}, false,
         {"token=" + hashed, "ver=2.1.1_VEDORU_PZ", "a=b"}, {"raw", "ver=9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = upload<UploadProbe>(c.parameters);
        EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "finish"}));
        const auto contentType = server.lastRequest("/up").header("content-type");
        EXPECT_EQ(contentType.find("multipart/form-data") != std::string::npos, c.multipart) << contentType;
        const auto body = bodyOf(*request);
        for (const auto& text : c.present) EXPECT_NE(body.find(text), std::string::npos) << text << "\n" << body;
        for (const auto& text : c.absent) EXPECT_EQ(body.find(text), std::string::npos) << text << "\n" << body;
    }

    // GET: values escaped from GB 18030 bytes, the token in a header, the URL suffix appended.
    UploadProbe::method = 0;
    UploadProbe::url = server.url("/up?");
    upload<UploadProbe>({{"name", "中 文"}}, "x=1&");
    UploadProbe::method = 1;
    const auto sent = server.lastRequest("/up");
    EXPECT_EQ(sent.query, "x=1&name=%D6%D0%20%CE%C4&userId=rorivorualice&ver=2.1.1_VEDORU_PZ");
    EXPECT_EQ(sent.header("token"), hashed);
}

TEST_F(MessengerUploadTest, RepliesSucceedOnTheirTopLevelCodeOnly) {
    test::LoopbackServer server;
    struct Case {
        const char* body;
        const char* event;
        bool success;
    };
    const std::vector<Case> cases = {
        {R"({"code":200,"url":"u"})", "finish", true},
        {R"({"code":"200"})", "finish", true},
        {R"({"result":{"code":200}})", "finish", false},
        {R"({"code":500})", "finish", false},
        {"[1,2]", "finish", false},
        {" \n ", "fail:URLErrorDomain:0", false},
        {"<html/>", "fail:URLErrorDomain:0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        server.route("POST", "/reply", test::Reply{.body = c.body});
        UploadProbe::url = server.url("/reply");
        auto request = upload<UploadProbe>({{"a", "b"}});
        EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", c.event}));
        EXPECT_EQ(request->isSuccess(), c.success);
    }
    // The delegate is held by the request: one the caller dropped still hears the end.
    auto held = std::make_shared<UploadRecorder>();
    std::weak_ptr<UploadRecorder> watch = held;
    PZNexoHTTPBaseRequest::requestWithDelegate<UploadProbe>(held, base::Json{{"a", "b"}});
    held.reset();
    ASSERT_TRUE(env.runUntil([&] { return !watch.lock() || watch.lock()->ended(); }, 30));
    EXPECT_TRUE(watch.expired());
}

TEST_F(MessengerUploadTest, AnAbandonedUploadGoesWithItsTransfer) {
    // Ended without a callback (as a program stops with it under way), the upload and the
    // delegate it holds are let go all the same.
    test::LoopbackServer server;
    server.route("POST", "/slow", test::Reply{.body = R"({"code":200})", .delaySeconds = 20});
    UploadProbe::url = server.url("/slow");
    auto held = std::make_shared<UploadRecorder>();
    std::weak_ptr<UploadRecorder> watchDelegate = held;
    std::weak_ptr<PZNexoHTTPBaseRequest> watchRequest =
        PZNexoHTTPBaseRequest::requestWithDelegate<UploadProbe>(held, base::Json{{"a", "b"}});
    ASSERT_TRUE(env.runUntil([&] { return held->events == std::vector<std::string>{"start"}; }));
    held.reset();
    ASSERT_FALSE(watchRequest.expired());
    EXPECT_EQ(net::HttpRequest::abandonAll(), 1u);
    EXPECT_TRUE(env.runUntil([&] { return watchRequest.expired() && watchDelegate.expired(); }));
}

TEST_F(MessengerUploadTest, OnlyTheMessengersOwnEndpointsAreUsed) {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    environment.setServiceURL(messenger::MessengerService::MediaUpload, "https://upload.example.invalid");
    environment.setServiceURL(messenger::MessengerService::GroupFileProxy, "http://127.0.0.1:9");
    const std::string builtIn = "https://upload.example.invalid/mobileimweb/fileupload/uploadPriFile/uid";
    auto defaults = base::UserDefaults::standard();
    struct Case {
        std::optional<std::string> configured;
        std::string used;
    };
    const std::vector<Case> cases = {
        {std::nullopt, builtIn},
        {"https://upload.example.invalid/other/path", "https://upload.example.invalid/other/path"},
        {"http://127.0.0.1:9/files", "http://127.0.0.1:9/files"},
        {"", builtIn},
        {"http://upload.example.invalid/plain", builtIn},
        {"https://elsewhere.example.invalid/up", builtIn},
        {"https://upload.example.invalid.elsewhere.invalid/up", builtIn},
        {"javascript:alert(1)", builtIn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configured.value_or("(none)"));
        if (c.configured)
            defaults->setString(*c.configured, messenger::kMessengerUploadServerAddressKey);
        else
            defaults->removeObjectForKey(messenger::kMessengerUploadServerAddressKey);
        messenger::PostImageDataRequest probe;
        EXPECT_EQ(probe.getRequestUrl(), c.used);
    }
    defaults->removeObjectForKey(messenger::kMessengerUploadServerAddressKey);
    messenger::PostTribeImageDataRequest picture;
    EXPECT_EQ(picture.getRequestUrl(), "http://127.0.0.1:9/upload");
    messenger::PostTribeGifDataRequest emoticon;
    EXPECT_EQ(emoticon.getRequestUrl(), "http://127.0.0.1:9/uploadDoll");

    // A token never goes to a plain remote host: the upload fails before sending.
    logIn("tok", "alice");
    UploadProbe::url = "http://upload.example.invalid/up";
    auto refused = PZNexoHTTPBaseRequest::requestWithDelegate<UploadProbe>(recorder = std::make_shared<UploadRecorder>(),
                                                                            base::Json{{"a", "b"}});
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"fail:DataRequestErrorDomain:1"}));
    EXPECT_EQ(refused->httpRequest(), nullptr);
}

}  // namespace
