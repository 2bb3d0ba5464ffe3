// The sandbox's analytics collector over real HTTP: what it refuses, and the file it keeps
// for the standalone program.
#include "sandbox/AnalyticsCollectorRoad.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include "base/Compression.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Sandbox.h"
#include "sandbox/MarketplaceSandbox.h"

namespace {

constexpr char kAppKey[] = "collector-test-app";
constexpr char kSecret[] = "00112233445566778899aabbccddeeff";

uint16_t crc16(const std::string& bytes) {
    uint16_t crc = 0;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>((crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1);
    }
    return crc;
}

std::string be(uint32_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>(value >> (8 * i));
    return out;
}

// One package of a session header and records, compressed with `dictionary`.
std::string package(const std::string& session, const std::vector<std::string>& records,
                    const base::Data& dictionary) {
    std::string raw = be(static_cast<uint32_t>(session.size()), 2) + session;
    for (const auto& record : records)
        raw += be(static_cast<uint32_t>(record.size()), 2) + record;
    base::Data body = base::zlibCompress(base::Data(raw.begin(), raw.end()), dictionary);
    return be(0, 4) + be(static_cast<uint32_t>(body.size()), 2) + be(static_cast<uint32_t>(raw.size()), 2) +
           std::string(14, '\0') + std::string(body.begin(), body.end());
}

struct CollectorTest : ::testing::Test {
    sandbox::MarketplaceSandbox server{
        sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")}};
    sandbox::AnalyticsCollectorRoad* road = nullptr;

    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.error();
        road = dynamic_cast<sandbox::AnalyticsCollectorRoad*>(server.road("analytics"));
        ASSERT_TRUE(road);
        road->registerApp(kAppKey, kSecret);
    }

    // Posts a batch the way the SDK does; `crcFix` is added to the CRC prefix.
    httplib::Result post(const std::string& batch, const std::string& secret = kSecret,
                         int crcFix = 0) {
        std::string t = "1700000000", c = "ch", av = "1.0", p = "MobileOS", sv = "2.0.2_m_3",
                    d = "AAAA", v = "1.0";
        std::string s = base::md5Hex(base::md5Hex(kAppKey + c + av + p + sv + d + t + v) + secret);
        std::string query = std::string("?ak=") + kAppKey + "&av=" + av + "&c=" + c + "&v=" + v +
                            "&s=" + s + "&d=" + d + "&sv=" + sv + "&p=" + p + "&t=" + t + "&u=";
        std::string boundary = "--vedoru_BOUNDARY--";
        std::string resources = be(crc16(batch) + crcFix, 4) + batch;
        std::string body = "\r\n--" + boundary +
                           "\r\nContent-Disposition: form-data; name=\"resources\"; "
                           "filename=\"resources\"\r\nContent-Type: application/octet-stream\r\n\r\n" +
                           resources + "\r\n--" + boundary + "--\r\n";
        httplib::Client client("127.0.0.1", server.port());
        return client.Post(std::string(sandbox::AnalyticsCollectorRoad::kUploadPath) + query, body,
                           "multipart/form-data; boundary=" + boundary);
    }
};

TEST_F(CollectorTest, RefusesWhatDoesNotCheckOut) {
    std::string good = package("h||", {"r1"}, road->dictionary());
    struct Case {
        std::string batch, secret;
        int crcFix;
        std::string error;
    } cases[] = {
        {good, "wrong secret", 0, "bad sign"},
        {good, kSecret, 1, "bad crc"},
        {good.substr(0, 30), kSecret, 0, "truncated package body"},
        {package("h||", {"r1"}, base::Data(1024, 7)), kSecret, 0,
         "package does not inflate to its raw length"},
    };
    for (const auto& c : cases) {
        road->clear();
        auto reply = post(c.batch, c.secret, c.crcFix);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 400);
        EXPECT_EQ(base::parseJson(reply->body).value_or(nullptr)["success"], "fail");
        ASSERT_EQ(road->uploads().size(), 1u);
        EXPECT_EQ(road->uploads()[0].error, c.error);
        EXPECT_TRUE(road->received(kAppKey).empty());
    }
}

TEST_F(CollectorTest, KeepsAcceptedBatchesInArrivalOrderAndInItsFile) {
    std::string batch = package("h1||", {"a", "b"}, road->dictionary()) +
                        package("h2||", {"c"}, road->dictionary());
    auto reply = post(batch);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, R"({"success":"success"})");
    EXPECT_EQ(road->records(kAppKey), (std::vector<std::string>{"a", "b", "c"}));

    auto text = base::readTextFile(base::appendPath(server.dataFolder(), "analytics/received.json"));
    ASSERT_TRUE(text);
    auto saved = base::parseJson(*text);
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)[kAppKey][1]["session"], "h2||");
    EXPECT_EQ((*saved)[kAppKey][0]["records"], (base::Json{"a", "b"}));
}

}  // namespace
