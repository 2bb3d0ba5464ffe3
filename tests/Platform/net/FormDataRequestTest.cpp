// Form requests, checked byte for byte as they cross the wire: a raw TCP peer keeps every
// request's head and body exactly as received and answers "ok".
#include "net/FormDataRequest.h"
#include "HttpTestSupport.h"

#include <algorithm>
#include <mutex>

#include <gtest/gtest.h>

#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "support/TcpServer.h"
#include "support/TestEnvironment.h"

namespace {

using net::ErrorCode;
using net::FormDataRequest;
using net::HttpRequest;

struct Received {
    std::string head;  // request line and header fields
    std::string body;
    std::string header(const std::string& lowerCaseName) const {
        std::string lower = head;
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        auto at = lower.find("\r\n" + lowerCaseName + ":");
        if (at == std::string::npos)
            return "";
        at += lowerCaseName.size() + 3;
        auto end = head.find("\r\n", at);
        std::string value = head.substr(at, end - at);
        return value.substr(value.find_first_not_of(' '));
    }
};

class RawPeer {
public:
    std::string url(const std::string& path) const { return server_.url(path); }
    std::vector<Received> received() const {
        std::lock_guard guard(mutex_);
        return received_;
    }

private:
    void session(test::TcpConnection& connection) {
        for (;;) {  // several requests may come over one connection
            Received request;
            request.head = connection.readUntil("\r\n\r\n");
            if (request.head.empty())
                return;
            std::string length = request.header("content-length");
            request.body = connection.read(length.empty() ? 0 : std::stoul(length));
            {
                std::lock_guard guard(mutex_);
                received_.push_back(request);
            }
            connection.write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
        }
    }

    mutable std::mutex mutex_;
    std::vector<Received> received_;
    test::TcpServer server_{[this](test::TcpConnection& c) { session(c); }};
};

class FormDataRequestTest : public testing::Test {
protected:
    // Starts the request and runs until it has ended.
    void send(const std::shared_ptr<HttpRequest>& request) {
        nettest::runToEnd(env, *request);
    }

    test::TestEnvironment env;
    RawPeer peer;
};

TEST_F(FormDataRequestTest, FieldsGoOutURLEncodedInTheirOrder) {
    auto form = FormDataRequest::create(peer.url("/form"));
    form->addPostValue("name", "a b");
    form->addPostValue("sym", "!*'();:@&=+$,/?%#[]");
    form->addPostValue("dup", "1");
    form->addPostValue("dup", "2");
    form->addPostValue("中", "文");
    form->addPostValue("empty", "");
    form->addPostValue("safe", "AZaz09-_.~");
    send(form);
    ASSERT_FALSE(form->error()) << form->error().message;
    EXPECT_EQ(form->responseString(), "ok");

    auto sent = peer.received().at(0);
    EXPECT_TRUE(sent.head.starts_with("POST /form HTTP/1.1\r\n"));
    EXPECT_EQ(sent.header("content-type"), "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_EQ(sent.body,
              "name=a%20b&sym=%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"
              "&dup=1&dup=2&%E4%B8%AD=%E6%96%87&empty=&safe=AZaz09-_.~");

    // setPostValue replaces every value of its key; another encoding sends its own bytes.
    auto other = FormDataRequest::create(peer.url("/form"));
    other->addPostValue("dup", "1");
    other->addPostValue("q", "价格");
    other->addPostValue("dup", "2");
    other->setPostValue("dup", "3");
    other->stringEncoding = "GBK";
    send(other);
    sent = peer.received().at(1);
    EXPECT_EQ(sent.header("content-type"), "application/x-www-form-urlencoded; charset=gbk");
    EXPECT_EQ(sent.body, "q=%BC%DB%B8%F1&dup=3");
}

TEST_F(FormDataRequestTest, FilesMakeAMultipartBodyWithFieldsFirst) {
    std::string photoPath = base::appendPath(base::Sandbox::documents(), "photo.jpg");
    std::string photo("\xff\xd8 jpeg \x00\x01 bytes", 16);
    ASSERT_TRUE(base::writeFileAtomically(photoPath, base::dataFromString(photo)));
    std::string blob("\x00\x01\r\n--\xff", 7);

    auto makeForm = [&] {
        auto form = FormDataRequest::create(peer.url("/upload"));
        form->addPostValue("api", "upload");
        form->addPostValue("note", "two\r\nlines");
        form->addData(base::dataFromString(blob), "blob.bin", "", "blob");
        form->addFile(photoPath, "", "image/jpeg", "photo");
        return form;
    };
    send(makeForm());
    send(makeForm());
    auto received = peer.received();
    ASSERT_EQ(received.size(), 2u);

    std::vector<std::string> boundaries;
    for (const auto& sent : received) {
        EXPECT_TRUE(sent.head.starts_with("POST /upload HTTP/1.1\r\n"));
        std::string type = sent.header("content-type");
        const std::string prefix = "multipart/form-data; charset=utf-8; boundary=";
        ASSERT_TRUE(type.starts_with(prefix)) << type;
        std::string b = type.substr(prefix.size());
        boundaries.push_back(b);
        std::string expected =
            "--" + b + "\r\nContent-Disposition: form-data; name=\"api\"\r\n\r\nupload\r\n" +
            "--" + b + "\r\nContent-Disposition: form-data; name=\"note\"\r\n\r\ntwo\r\nlines\r\n" +
            "--" + b +
            "\r\nContent-Disposition: form-data; name=\"blob\"; filename=\"blob.bin\"\r\n"
            "Content-Type: application/octet-stream\r\n\r\n" + blob + "\r\n" +
            "--" + b +
            "\r\nContent-Disposition: form-data; name=\"photo\"; filename=\"photo.jpg\"\r\n"
            "Content-Type: image/jpeg\r\n\r\n" + photo + "\r\n" +
            "--" + b + "--\r\n";
        EXPECT_EQ(sent.body, expected);
    }
    EXPECT_NE(boundaries[0], boundaries[1]);
}

TEST_F(FormDataRequestTest, AnUnreadableFileFailsBeforeAnythingIsSent) {
    auto form = FormDataRequest::create(peer.url("/upload"));
    form->addPostValue("api", "upload");
    form->addFile(base::appendPath(base::Sandbox::documents(), "missing.jpg"), "", "", "photo");
    send(form);
    EXPECT_EQ(form->error().code, ErrorCode::UnableToCreateRequest);
    EXPECT_TRUE(peer.received().empty());
}

TEST_F(FormDataRequestTest, AFormWithoutFieldsKeepsItsMethodAndSendsNoBody) {
    auto form = FormDataRequest::create(peer.url("/doc.json?a=1"));
    send(form);
    ASSERT_FALSE(form->error());
    auto sent = peer.received().at(0);
    EXPECT_TRUE(sent.head.starts_with("GET /doc.json?a=1 HTTP/1.1\r\n"));
    EXPECT_EQ(sent.body, "");
}

// A request of the app's own kind, with fields of its own and a field stamped at build time.
class AppServerRequest : public FormDataRequest {
public:
    static std::shared_ptr<AppServerRequest> create(std::string url) {
        return std::shared_ptr<AppServerRequest>(new AppServerRequest(std::move(url)));
    }
    std::shared_ptr<HttpRequest> copy() const override {
        auto other = create(url);
        copySettingsTo(*other);
        return other;
    }

    std::string apiMethod;
    int publicCMDID = 0;
    int tryTimes = 0;

protected:
    using FormDataRequest::FormDataRequest;
    void copySettingsTo(HttpRequest& other) const override {
        FormDataRequest::copySettingsTo(other);
        if (auto* same = dynamic_cast<AppServerRequest*>(&other)) {
            same->apiMethod = apiMethod;
            same->publicCMDID = publicCMDID;
            same->tryTimes = tryTimes;
        }
    }
    void buildPostBody() override {
        setPostValue("try", std::to_string(tryTimes));
        FormDataRequest::buildPostBody();
    }
};

TEST_F(FormDataRequestTest, ASubclassCopiesItsOwnFieldsAndReplaysTheForm) {
    auto original = AppServerRequest::create(peer.url("/app"));
    original->timeOutSeconds = 20;
    original->tag = 7;
    original->apiMethod = "feed.list";
    original->publicCMDID = 1800;
    original->addPostValue("api", "feed.list");
    original->addPostValue("data", "{\"page\":1}");
    original->addPostValue("sid", "old");
    send(original);
    ASSERT_FALSE(original->error());

    auto replay = std::dynamic_pointer_cast<AppServerRequest>(original->copy());
    ASSERT_TRUE(replay);
    EXPECT_NE(replay, original);
    EXPECT_FALSE(replay->isComplete());
    EXPECT_EQ(replay->apiMethod, "feed.list");
    EXPECT_EQ(replay->publicCMDID, 1800);
    EXPECT_EQ(replay->tag, 7);
    EXPECT_EQ(replay->timeOutSeconds, 20);
    EXPECT_EQ(replay->postValues(), original->postValues());

    replay->tryTimes = 1;
    replay->setPostValue("sid", "new");
    send(replay);
    ASSERT_FALSE(replay->error());
    auto received = peer.received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].body, "api=feed.list&data=%7B%22page%22%3A1%7D&sid=old&try=0");
    EXPECT_EQ(received[1].body, "api=feed.list&data=%7B%22page%22%3A1%7D&sid=new&try=1");
    EXPECT_EQ(received[1].header("content-type"),
              "application/x-www-form-urlencoded; charset=utf-8");
}

}  // namespace
