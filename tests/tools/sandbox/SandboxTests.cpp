#include "sandbox/MarketplaceSandbox.h"

#include <cmath>

#include <gtest/gtest.h>
#include <httplib.h>

#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Sandbox.h"
#include "base/TextEncoding.h"
#include "sandbox/ContentRoad.h"
#include "sandbox/Catalogue.h"
#include "sandbox/Pictures.h"
#include "ui/ImageCodec.h"

namespace {

// A sandbox on an ephemeral port over a fresh data folder, and a plain HTTP client for it.
class SandboxTest : public testing::Test {
protected:
    void SetUp() override {
        data_ = base::appendPath(base::Sandbox::root(), "sandbox-data");
        server_ = std::make_unique<sandbox::MarketplaceSandbox>(sandbox::Options{.dataFolder = data_});
        ASSERT_TRUE(server_->start()) << server_->error();
        client_ = std::make_unique<httplib::Client>(server_->baseURL());
        client_->set_url_encode(false);  // paths go out exactly as written
    }

    httplib::Result get(const std::string& path, const httplib::Headers& headers = {}) {
        return client_->Get(path.c_str(), headers);
    }
    void writeData(const std::string& relativePath, std::string_view bytes) {
        ASSERT_TRUE(base::writeFileAtomically(base::appendPath(data_, relativePath), bytes));
    }

    std::string data_;
    std::unique_ptr<sandbox::MarketplaceSandbox> server_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(SandboxTest, ServesOnLoopbackAndReportsItsRoads) {
    EXPECT_GT(server_->port(), 0);
    EXPECT_EQ(server_->baseURL(), "http://127.0.0.1:" + std::to_string(server_->port()));
    std::vector<std::string> urls;
    for (const auto& road : server_->roads())
        urls.push_back(road.name + " " + road.url);
    EXPECT_EQ(urls, (std::vector<std::string>{"content " + server_->baseURL() + "/zds/",
                                              "images " + server_->baseURL() + "/img/",
                                              "gateway " + server_->baseURL() + "/gw/",
                                              "appserver " + server_->baseURL() + "/as/",
                                              "openplatform " + server_->baseURL() + "/top/",
                                              "analytics " + server_->baseURL() + "/ut/",
                                              "cashier " + server_->baseURL() + "/cashier/",
                                              "ads " + server_->baseURL() + "/ad/",
                                              "mobile " + server_->baseURL() + "/m/",
                                              "buyerlist " + server_->baseURL() + "/json/",
                                              "suggest " + server_->baseURL() + "/sug/",
                                              "microblog " + server_->baseURL() + "/microblog/", "weibo " + server_->baseURL() + "/weibo/",
                                              "messenger " + server_->baseURL() + "/imlogingw/",
                  "messenger-web " + server_->baseURL() + "/pnweb/",
                                              "checkin " + server_->baseURL() + "/checkin/",
                                              "push " + server_->baseURL() + "/push/"}));

    auto health = get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    auto json = base::parseJson(health->body);
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["status"], "ok");
    EXPECT_EQ((*json)["roads"][0]["name"], "content");
    EXPECT_EQ((*json)["roads"][1]["path"], "/img/");
}

// Documents go out with the bytes as stored: UTF-8 ones say so, others carry no charset.
TEST_F(SandboxTest, ContentDocumentsAreServedAsStored) {
    std::string gb = *base::utf8ToGB18030(R"({"title":"秋季新品","rows":[]})");
    std::string utf8 = "{\"title\":\"Autumn \\\\ arrivals\"}\n";
    writeData("zds/autumn_gb.json", gb);
    writeData("zds/autumn.json", utf8);
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"/zds/autumn_gb.json", gb, "application/json"},
        {"/zds/autumn.json", utf8, "application/json; charset=utf-8"},
    };
    for (const auto& [path, bytes, type] : cases) {
        SCOPED_TRACE(path);
        auto reply = get(path);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(reply->body, bytes);
        EXPECT_EQ(reply->get_header_value("Content-Type"), type);
    }
}

TEST_F(SandboxTest, SampleDocumentsAreWrittenAndReadable) {
    for (const auto& name : sandbox::ContentRoad::sampleDocumentNames()) {
        SCOPED_TRACE(name);
        auto reply = get("/zds/" + name);
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 200);
        EXPECT_EQ(base::readTextFile(base::appendPath(data_, "zds/" + name)), reply->body);
        std::string text = reply->body;
        if (reply->get_header_value("Content-Type") == "application/json")
            text = base::gb18030ToUtf8(text).value_or("");
        EXPECT_TRUE(base::parseJson(text)) << text;
    }
    auto moduleReply = get("/zds/frontpage_module.json");
    ASSERT_TRUE(moduleReply);
    auto module = base::parseJson(moduleReply->body);
    ASSERT_TRUE(module);
    EXPECT_TRUE((*module)["title"].is_string());
    EXPECT_FALSE((*module)["rows"].empty());
    auto channel = get("/zds/channel.json");
    ASSERT_TRUE(channel);
    EXPECT_FALSE(base::decodeText(channel->body, "UTF-8"));  // really stored in GB 18030
    auto channelText = base::gb18030ToUtf8(channel->body);
    ASSERT_TRUE(channelText);
    EXPECT_EQ(base::parseJson(*channelText).value_or(nullptr)[1]["caption"], "运动鞋服");
}

TEST_F(SandboxTest, DocumentsThatAreMissingOrBadlyNamedAreRefused) {
    auto missing = get("/zds/nothing_here.json");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(base::parseJson(missing->body).value_or(nullptr)["code"], 404);

    // A file just outside the documents folder that no request may reach.
    writeData("secret.json", "{\"secret\":\"outside\"}");
    const char* attempts[] = {
        "/zds/../secret.json", "/zds/..%2Fsecret.json", "/zds/%2E%2E%2Fsecret.json",
        "/zds/x/..%2F..%2Fsecret.json", "/zds/%2Fetc%2Fpasswd", "/zds/.hidden.json",
        "/zds/..", "/zds/a%00.json",
    };
    for (const char* path : attempts) {
        SCOPED_TRACE(path);
        auto reply = get(path);
        ASSERT_TRUE(reply);
        EXPECT_NE(reply->status, 200);
        EXPECT_EQ(reply->body.find("outside"), std::string::npos);
        EXPECT_EQ(reply->body.find("root:"), std::string::npos);
    }
    auto escaped = get("/zds/..%2Fsecret.json");
    ASSERT_TRUE(escaped);
    EXPECT_EQ(escaped->status, 400);
}

TEST_F(SandboxTest, PicturesDecodeAndTheWebPVariantIsTheSamePicture) {
    auto jpeg = get("/img/mug.jpg");
    ASSERT_TRUE(jpeg);
    ASSERT_EQ(jpeg->status, 200);
    EXPECT_EQ(jpeg->get_header_value("Content-Type"), "image/jpeg");
    EXPECT_FALSE(jpeg->get_header_value("ETag").empty());
    EXPECT_FALSE(jpeg->get_header_value("Last-Modified").empty());
    std::optional<ui::Bitmap> fromJpeg = ui::decodeJPEG(base::dataFromString(jpeg->body));
    ASSERT_TRUE(fromJpeg);
    EXPECT_EQ(fromJpeg->width, sandbox::kPictureSize);
    EXPECT_EQ(fromJpeg->height, sandbox::kPictureSize);

    auto webp = get("/img/mug.jpg_.webp");
    ASSERT_TRUE(webp);
    ASSERT_EQ(webp->status, 200);
    EXPECT_EQ(webp->get_header_value("Content-Type"), "image/webp");
    EXPECT_NE(webp->get_header_value("ETag"), jpeg->get_header_value("ETag"));
    base::Data webpBytes = base::dataFromString(webp->body);
    EXPECT_EQ(ui::sniffImageFormat(webpBytes), ui::ImageFormat::WebP);
    std::optional<ui::Bitmap> fromWebp = ui::decodeWebP(webpBytes);
    ASSERT_TRUE(fromWebp);
    ASSERT_EQ(fromWebp->width, fromJpeg->width);
    ASSERT_EQ(fromWebp->height, fromJpeg->height);
    double error = 0;
    for (size_t i = 0; i < fromJpeg->pixels.size(); ++i)
        error += std::abs(int(fromJpeg->pixels[i]) - int(fromWebp->pixels[i]));
    EXPECT_LT(error / fromJpeg->pixels.size(), 6);
    auto again = get("/img/mug.jpg_.webp");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->body, webp->body);  // the same bytes again

    auto png = get("/img/tote.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->get_header_value("Content-Type"), "image/png");
    std::optional<ui::Bitmap> tote = ui::decodePNG(base::dataFromString(png->body));
    ASSERT_TRUE(tote);
    EXPECT_EQ(tote->pixel(2, 2).a, 0);  // transparent backdrop
    EXPECT_EQ(tote->pixel(200, 250).a, 255);
}

TEST_F(SandboxTest, SizedNamesAnswerThePictureScaledToFit) {
    struct Case {
        const char* path;
        const char* type;
        int width, height;
    };
    const Case cases[] = {{"/img/mug.jpg_sum.jpg", "image/jpeg", 80, 80},
                          {"/img/mug.jpg_210x1000.jpg", "image/jpeg", 210, 210},
                          {"/img/mug.jpg_670x670.jpg", "image/jpeg", sandbox::kPictureSize, sandbox::kPictureSize},
                          {"/img/mug.jpg_m.jpg_.webp", "image/webp", 120, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto reply = get(c.path);
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 200);
        EXPECT_EQ(reply->get_header_value("Content-Type"), c.type);
        std::optional<ui::Bitmap> picture = ui::decodeImage(base::dataFromString(reply->body));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, c.width);
        EXPECT_EQ(picture->height, c.height);
        auto again = get(c.path);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->body, reply->body);  // the same bytes again
    }
    auto absent = get("/img/nothing.jpg_sum.jpg");
    ASSERT_TRUE(absent);
    EXPECT_EQ(absent->status, 404);
}

TEST_F(SandboxTest, ConditionalRequestsGetNotModified) {
    for (const char* path : {"/img/shoe.jpg", "/img/shoe.jpg_.webp", "/img/tote.png"}) {
        SCOPED_TRACE(path);
        auto first = get(path);
        ASSERT_TRUE(first);
        std::string etag = first->get_header_value("ETag");
        std::string modified = first->get_header_value("Last-Modified");
        const std::pair<httplib::Headers, int> cases[] = {
            {{{"If-None-Match", etag}}, 304},
            {{{"If-None-Match", "\"other\", W/" + etag}}, 304},
            {{{"If-None-Match", "\"other\""}}, 200},
            {{{"If-Modified-Since", modified}}, 304},
            {{{"If-Modified-Since", "Sat, 01 Jan 2000 00:00:00 GMT"}}, 200},
            {{{"If-None-Match", "\"other\""}, {"If-Modified-Since", modified}}, 200},  // the tag decides
        };
        for (const auto& [headers, status] : cases) {
            auto reply = get(path, headers);
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->status, status) << headers.begin()->second;
            EXPECT_EQ(reply->get_header_value("ETag"), etag);
            if (status == 304) {
                EXPECT_TRUE(reply->body.empty());
            }
        }
    }
}

TEST_F(SandboxTest, MissingOrUnconvertiblePicturesAreErrors) {
    writeData("img/broken.jpg", "\xFF\xD8\xFF not really a picture");
    const std::pair<const char*, int> cases[] = {
        {"/img/nothing.jpg", 404},       {"/img/nothing.jpg_.webp", 404},
        {"/img/tote.png_.webp", 404},    {"/img/..%2Fzds%2Fchannel.json", 404},
        {"/img/broken.jpg_.webp", 500},  {"/img/broken.jpg", 200},
    };
    for (const auto& [path, status] : cases) {
        auto reply = get(path);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, status) << path;
    }
}

// What start() writes is left alone on the next start: a document edited by hand survives.
TEST_F(SandboxTest, StartKeepsExistingDataAndCanRestart) {
    writeData("zds/channel.json", "[]");
    server_->stop();
    EXPECT_FALSE(server_->running());
    EXPECT_FALSE(client_->Get("/health"));  // nothing listens any more
    ASSERT_TRUE(server_->start()) << server_->error();
    httplib::Client again(server_->baseURL());
    auto kept = again.Get("/zds/channel.json");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->body, "[]");
}

TEST_F(SandboxTest, TwoSandboxesRunSideBySideAndAPortInUseIsReported) {
    std::string otherData = base::appendPath(base::Sandbox::root(), "other-data");
    sandbox::MarketplaceSandbox other(sandbox::Options{.dataFolder = otherData});
    ASSERT_TRUE(other.start()) << other.error();
    EXPECT_NE(other.port(), server_->port());
    writeData("zds/which.json", "{\"sandbox\":1}");
    ASSERT_TRUE(base::writeFileAtomically(base::appendPath(otherData, "zds/which.json"), "{\"sandbox\":2}"));
    httplib::Client otherClient(other.baseURL());
    auto first = get("/zds/which.json");
    auto second = otherClient.Get("/zds/which.json");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->body, "{\"sandbox\":1}");
    EXPECT_EQ(second->body, "{\"sandbox\":2}");

    sandbox::MarketplaceSandbox clash(sandbox::Options{.port = other.port(), .dataFolder = otherData});
    EXPECT_FALSE(clash.start());
    EXPECT_NE(clash.error().find(std::to_string(other.port())), std::string::npos);
}

// A new process over the same data folder meets its sandbox where it was: a start without a
// port takes the one the sandbox had last again when it is free, and when it is taken another
// one, naming the address it had before, so that what the app kept from there can be fetched.
TEST_F(SandboxTest, AStartOverTheSameDataTakesItsLastPortAgainWhenFree) {
    const int first = server_->port();
    const std::string firstOrigin = server_->baseURL();
    EXPECT_TRUE(server_->formerOrigins().empty());
    server_.reset();
    const auto startOver = [this](std::unique_ptr<sandbox::MarketplaceSandbox>& into) {
        into = std::make_unique<sandbox::MarketplaceSandbox>(sandbox::Options{.dataFolder = data_});
        return into->start();
    };
    std::unique_ptr<sandbox::MarketplaceSandbox> again;
    ASSERT_TRUE(startOver(again)) << again->error();
    EXPECT_EQ(again->port(), first);
    EXPECT_TRUE(again->formerOrigins().empty());
    again.reset();

    sandbox::MarketplaceSandbox other(sandbox::Options{
        .port = first, .dataFolder = base::appendPath(base::Sandbox::root(), "other-data")});
    ASSERT_TRUE(other.start()) << other.error();
    std::unique_ptr<sandbox::MarketplaceSandbox> moved;
    ASSERT_TRUE(startOver(moved)) << moved->error();
    EXPECT_NE(moved->port(), first);
    EXPECT_EQ(moved->formerOrigins(), std::vector<std::string>{firstOrigin});
    const int second = moved->port();
    moved.reset();
    other.stop();

    std::unique_ptr<sandbox::MarketplaceSandbox> back;
    ASSERT_TRUE(startOver(back)) << back->error();
    EXPECT_EQ(back->port(), second) << "the last one it had";
    EXPECT_EQ(back->formerOrigins(), std::vector<std::string>{firstOrigin});
    back->stop();
    EXPECT_TRUE(back->formerOrigins().empty()) << "not running";
}

// The kept addresses are read with care: what is not a base address is passed over, and a
// record of many keeps the latest few.
TEST_F(SandboxTest, TheKeptAddressesSkipWhatIsNoAddressAndStayFew) {
    server_.reset();
    base::Json origins = base::Json::array({5, "ftp://127.0.0.1:21", "http://127.0.0.1:99999", "http://127.0.0.1:x",
                                            "http://127.0.0.1"});
    for (int i = 0; i < 12; ++i)
        origins.push_back("http://10.0.0.1:" + std::to_string(2000 + i));
    writeData("origins.json", base::dumpJson(base::Json{{"origins", origins}}));
    sandbox::MarketplaceSandbox started(sandbox::Options{.dataFolder = data_});
    ASSERT_TRUE(started.start()) << started.error();
    std::vector<std::string> expected;
    for (int i = 0; i < 7; ++i)
        expected.push_back("http://10.0.0.1:" + std::to_string(2000 + i));
    EXPECT_EQ(started.formerOrigins(), expected);
    const auto kept = base::parseJson(*base::readTextFile(base::appendPath(data_, "origins.json")));
    ASSERT_TRUE(kept);
    EXPECT_EQ((*kept)["origins"].size(), sandbox::MarketplaceSandbox::kKeptOrigins);
    EXPECT_EQ((*kept)["origins"][0], started.baseURL());

    // Unreadable: the sandbox starts as on a fresh folder.
    started.stop();
    writeData("origins.json", "{not json");
    ASSERT_TRUE(started.start()) << started.error();
    EXPECT_TRUE(started.formerOrigins().empty());
}

TEST(SandboxPictures, AreGeneratedIntoAFreshFolder) {
    std::string folder = base::appendPath(base::Sandbox::root(), "pictures");
    ASSERT_TRUE(sandbox::makePictures(folder, sandbox::PictureWrite::All));
    EXPECT_EQ(base::contentsOfDirectory(folder).size(), sandbox::pictureNames().size());
    for (const auto& name : sandbox::pictureNames()) {
        SCOPED_TRACE(name);
        auto file = base::readFile(base::appendPath(folder, name));
        ASSERT_TRUE(file);
        EXPECT_EQ(ui::sniffImageFormat(*file),
                  base::pathExtension(name) == "png" ? ui::ImageFormat::PNG : ui::ImageFormat::JPEG);
        auto bitmap = ui::decodeImage(*file);
        auto size = sandbox::pictureSize(name);
        ASSERT_TRUE(bitmap && size);
        EXPECT_EQ(bitmap->width, size->width);
        EXPECT_EQ(bitmap->height, size->height);
        // A drawn picture, not a flat fill: the centre differs from the corner.
        EXPECT_NE(bitmap->pixel(size->width / 2, size->height / 2), bitmap->pixel(5, 5));
    }

    // MissingOnly keeps what is there; All replaces it.
    std::string mug = base::appendPath(folder, "mug.jpg");
    ASSERT_TRUE(base::writeFileAtomically(mug, std::string_view("kept")));
    ASSERT_TRUE(sandbox::makePictures(folder, sandbox::PictureWrite::MissingOnly));
    EXPECT_EQ(base::readTextFile(mug), "kept");
    ASSERT_TRUE(sandbox::makePictures(folder, sandbox::PictureWrite::All));
    EXPECT_EQ(ui::sniffImageFormat(*base::readFile(mug)), ui::ImageFormat::JPEG);
    EXPECT_FALSE(sandbox::drawPicture("unknown.jpg"));
}

// An activity's poster is its banner with its title written on a dark band across the foot:
// above the band the two are alike, in it the poster is darker with the title's white strokes.
TEST(SandboxPictures, ActivityPostersAreTheirBannersWithTheTitleAcrossTheFoot) {
    const auto& activities = sandbox::Catalogue::shared().activities;
    ASSERT_FALSE(activities.empty());
    for (const auto& activity : activities) {
        SCOPED_TRACE(activity.title);
        const auto name = [](const std::string& path) { return path.substr(path.rfind('/') + 1); };
        auto poster = sandbox::drawPicture(name(activity.poster));
        auto banner = sandbox::drawPicture(name(activity.banner));
        ASSERT_TRUE(poster && banner);
        ASSERT_EQ(poster->width, banner->width);
        ASSERT_EQ(poster->height, banner->height);
        EXPECT_EQ(poster->pixel(poster->width / 2, 10), banner->pixel(banner->width / 2, 10));
        long posterLight = 0, bannerLight = 0;
        int white = 0;
        for (int y = poster->height - 60; y < poster->height - 10; ++y)
            for (int x = 0; x < poster->width / 2; ++x) {
                const auto p = poster->pixel(x, y), b = banner->pixel(x, y);
                posterLight += p.r + p.g + p.b;
                bannerLight += b.r + b.g + b.b;
                white += p.r > 240 && p.g > 240 && p.b > 240 ? 1 : 0;
            }
        EXPECT_LT(posterLight, bannerLight);
        EXPECT_GT(white, 200);
    }
}

}  // namespace
