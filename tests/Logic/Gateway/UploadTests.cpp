// Uploads through the gateway: the token and upload requests on the wire, sessions that
// succeed, retry with a new token and finally fail, progress and cancel, all against the
// sandbox's file storage (which keeps the files where its image road serves them).
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Gateway/ZOZEGetUploadFileTokenRequest.h"
#include "Logic/Gateway/ZOZEUploadFileRequest.h"
#include "Logic/Gateway/ZOZEUploadManager.h"
#include "Logic/Gateway/ZOZEUploadSession.h"
#include "SearchSandbox.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"

namespace {

constexpr char kTokenApi[] = "com.virivo.zoze.getUploadFileToken";
constexpr char kUploadApi[] = "com.virivo.zoze.uploadFile";

class UploadTest : public testing::Test {
protected:
    void SetUp() override { sandbox.logIn("poster"); }
    // Starts an upload of `bytes` that notes its blocks in `log`.
    std::shared_ptr<ZOZEUploadSession> start(const base::Data& bytes) {
        return manager->startWithData(
            bytes, [this](ZOZEUploadSession&) { log.push_back("success"); },
            [this](ZOZEUploadSession&) { log.push_back("fail"); },
            [this](ZOZEUploadSession& s) { progress.push_back(s.progress()); },
            [this](ZOZEUploadSession&) { log.push_back("start"); });
    }
    bool ended() {
        return std::count(log.begin(), log.end(), "success") + std::count(log.begin(), log.end(), "fail") > 0;
    }
    static base::Data bytesOf(size_t size) {
        base::Data bytes(size);
        for (size_t at = 0; at < size; ++at) bytes[at] = static_cast<uint8_t>(at * 31 + 7);
        return bytes;
    }
    void scriptUpload(const char* body) { sandbox.gateway().script(kUploadApi, {.body = body}); }

    test::TestEnvironment env;
    test::SearchSandbox sandbox;
    std::shared_ptr<ZOZEUploadManager> manager = ZOZEUploadManager::sharedInstance();
    std::vector<std::string> log;
    std::vector<float> progress;
};

TEST_F(UploadTest, UploadsTheBytesWithAFreshTokenAndStoresThem) {
    const base::Data bytes = bytesOf(600 * 1024);
    auto session = start(bytes);
    EXPECT_EQ(manager->sessions.size(), 1u);
    ASSERT_TRUE(env.runUntil([&] { return ended(); }));
    EXPECT_EQ(log, (std::vector<std::string>{"start", "success"}));
    EXPECT_TRUE(manager->sessions.empty());
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(session->progress(), 1.0f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

    const auto tokens = sandbox.gateway().calls(kTokenApi);
    const auto uploads = sandbox.gateway().calls(kUploadApi);
    ASSERT_EQ(tokens.size(), 1u);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(tokens[0].params["v"], "1.0");
    EXPECT_EQ(tokens[0].params["data"], base::Json::object());
    const auto& upload = uploads[0];
    EXPECT_EQ(upload.method, "POST");
    EXPECT_EQ(upload.params["v"], "1.0");
    EXPECT_EQ(upload.params["data"], (base::Json{{"accessToken", *session->accessToken()}}));
    ASSERT_EQ(upload.files.size(), 1u);
    EXPECT_EQ(upload.files[0].name, "file");
    EXPECT_TRUE(std::regex_match(upload.files[0].filename, std::regex("[0-9A-F-]{36}\\.png")));
    EXPECT_EQ(upload.files[0].content, std::string(bytes.begin(), bytes.end()));

    auto result = session->uploadResult();
    ASSERT_TRUE(result && result->resourceUri && result->kfsKey);
    EXPECT_TRUE(result->status && result->finish);
    EXPECT_EQ(result->fileSize, static_cast<int64_t>(bytes.size()));
    const std::string stored = "upload_" + *result->kfsKey + ".png";
    EXPECT_EQ(result->resourceUri->substr(result->resourceUri->size() - stored.size()), stored);
    EXPECT_EQ(base::readFile(base::appendPath(base::Sandbox::root(), "sandbox-data/img/" + stored)), bytes);
    EXPECT_EQ(session->retryCount(), 0);
}

TEST_F(UploadTest, AFileIsReadAndEachSendHasItsOwnName) {
    const std::string path = base::appendPath(base::Sandbox::root(), "post.png");
    const base::Data bytes = bytesOf(2048);
    ASSERT_TRUE(base::writeFileAtomically(path, bytes));
    manager->startWithFile(path, [this](ZOZEUploadSession&) { log.push_back("success"); },
                           [this](ZOZEUploadSession&) { log.push_back("fail"); });
    ASSERT_TRUE(env.runUntil([&] { return ended(); }));
    start(bytes);
    ASSERT_TRUE(env.runUntil([&] { return log.size() == 3; }));
    EXPECT_EQ(log, (std::vector<std::string>{"success", "start", "success"}));
    const auto uploads = sandbox.gateway().calls(kUploadApi);
    ASSERT_EQ(uploads.size(), 2u);
    ASSERT_EQ(uploads[0].files.size(), 1u);
    ASSERT_EQ(uploads[1].files.size(), 1u);
    EXPECT_EQ(uploads[0].files[0].content, uploads[1].files[0].content);
    EXPECT_NE(uploads[0].files[0].filename, uploads[1].files[0].filename);
}

TEST_F(UploadTest, AMissingFileFailsEachAttemptAfterItsToken) {
    auto session = manager->startWithFile(base::appendPath(base::Sandbox::root(), "gone.png"),
                                          [this](ZOZEUploadSession&) { log.push_back("success"); },
                                          [this](ZOZEUploadSession&) { log.push_back("fail"); });
    ASSERT_TRUE(env.runUntil([&] { return ended(); }));
    EXPECT_EQ(log, std::vector<std::string>{"fail"});
    EXPECT_EQ(sandbox.gateway().calls(kTokenApi).size(), 3u);
    EXPECT_TRUE(sandbox.gateway().calls(kUploadApi).empty());
    EXPECT_EQ(session->retryCount(), 3);
    EXPECT_TRUE(manager->sessions.empty());

    // No bytes at all fail the same way, and no attempt reports a start.
    log.clear();
    start(base::Data{});
    ASSERT_TRUE(env.runUntil([&] { return ended(); }));
    env.runUntilIdle();
    EXPECT_EQ(log, std::vector<std::string>{"fail"});
    EXPECT_EQ(sandbox.gateway().calls(kTokenApi).size(), 6u);
    EXPECT_TRUE(sandbox.gateway().calls(kUploadApi).empty());
}

TEST_F(UploadTest, ARefusedUploadStartsAgainWithANewToken) {
    scriptUpload(R"({"ret":["SUCCESS::ok"],"data":{"status":"false"}})");
    auto session = start(bytesOf(100));
    ASSERT_TRUE(env.runUntil([&] { return ended(); }));
    EXPECT_EQ(log, (std::vector<std::string>{"start", "start", "success"}));
    const auto uploads = sandbox.gateway().calls(kUploadApi);
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_NE(uploads[0].params["data"]["accessToken"], uploads[1].params["data"]["accessToken"]);
    EXPECT_EQ(session->retryCount(), 1);
}

TEST_F(UploadTest, ThreeFailedAttemptsFailTheUploadOnce) {
    scriptUpload(R"({"ret":["FAIL_BIZ_UPLOAD_FILE_ERROR::上传文件失败"],"data":{}})");
    scriptUpload(R"({"ret":["SUCCESS::ok"],"data":{"status":"false"}})");
    scriptUpload(R"({"ret":["SUCCESS::ok"],"data":{"status":"true"}})");  // taken by the next session
    sandbox.gateway().script(kTokenApi, {.body = R"({"ret":["SUCCESS::ok"]})"});  // no data: no token
    auto session = start(bytesOf(100));
    ASSERT_TRUE(env.runUntil([&] { return ended(); }));
    EXPECT_EQ(log, (std::vector<std::string>{"start", "start", "fail"}));
    EXPECT_EQ(sandbox.gateway().calls(kTokenApi).size(), 3u);
    EXPECT_EQ(sandbox.gateway().calls(kUploadApi).size(), 2u);
    EXPECT_EQ(session->retryCount(), 3);
    EXPECT_TRUE(manager->sessions.empty());

    // "status" "true" without "uploadInfo" succeeds, with no address.
    log.clear();
    auto bare = start(bytesOf(100));
    ASSERT_TRUE(env.runUntil([&] { return ended(); }));
    EXPECT_EQ(log, (std::vector<std::string>{"start", "success"}));
    ASSERT_TRUE(bare->uploadResult());
    EXPECT_FALSE(bare->uploadResult()->resourceUri);
    // No fourth attempt of the failed one came in between.
    EXPECT_EQ(sandbox.gateway().calls(kTokenApi).size(), 4u);
}

TEST_F(UploadTest, ACancelledUploadReportsNothing) {
    auto early = start(bytesOf(100));
    early->cancel();  // while its token is asked for
    EXPECT_TRUE(manager->sessions.empty());
    auto late = start(bytesOf(2 * 1024 * 1024));
    bool lateCancelled = false;
    late->onStart = [&](ZOZEUploadSession& s) {  // its bytes have started to go out
        s.cancel();
        lateCancelled = true;
    };
    // A third upload that runs to its end shows that the others have gone quiet.
    auto witness = ZOZEUploadSession::initWithData(bytesOf(100));
    bool done = false;
    witness->onSuccess = [&](ZOZEUploadSession&) { done = true; };
    witness->onFail = [&](ZOZEUploadSession&) { done = true; };
    witness->sendRequest();
    ASSERT_TRUE(env.runUntil([&] { return done && lateCancelled; }));
    ASSERT_TRUE(witness->uploadResult());
    env.runUntilIdle();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(progress.empty());
    EXPECT_TRUE(manager->sessions.empty());
    EXPECT_TRUE(early->isCancelled() && late->isCancelled());
    EXPECT_FALSE(early->uploadResult() || late->uploadResult());
}

TEST_F(UploadTest, TheStorageRefusesBadPartsAndBadTokens) {
    auto caller = std::make_shared<test::RequestCaller>();
    auto token = ZOZEGetUploadFileTokenRequest::create();
    ASSERT_TRUE(test::sendAndWait(env, *token, caller));
    auto issued = token->buildGetUploadFileTokenResult();
    ASSERT_TRUE(issued && issued->accessToken);
    EXPECT_EQ(issued->tryNum, 3);
    EXPECT_GT(issued->validTime, 0);

    auto empty = ZOZEUploadFileRequest::create();  // a file part without bytes
    empty->accessToken = issued->accessToken;
    EXPECT_FALSE(test::sendAndWait(env, *empty, caller));
    ASSERT_TRUE(empty->responseError());
    EXPECT_EQ(empty->responseError()->code(), "FAIL_BIZ_UPLOAD_FILE_ERROR");

    auto unknown = ZOZEUploadFileRequest::create();
    unknown->uploadData = bytesOf(10);
    unknown->accessToken = "not-a-token";
    EXPECT_FALSE(test::sendAndWait(env, *unknown, caller));
    ASSERT_TRUE(unknown->responseError());
    EXPECT_EQ(unknown->responseError()->code(), "FAIL_BIZ_ACCESS_TOKEN_INVALID");

    auto good = ZOZEUploadFileRequest::create();
    good->uploadData = bytesOf(10);
    good->accessToken = issued->accessToken;
    ASSERT_TRUE(test::sendAndWait(env, *good, caller));
    auto reused = ZOZEUploadFileRequest::create();  // a token serves one file
    reused->uploadData = bytesOf(10);
    reused->accessToken = issued->accessToken;
    EXPECT_FALSE(test::sendAndWait(env, *reused, caller));
}

}  // namespace
