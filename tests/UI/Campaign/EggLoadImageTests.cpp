// The floating egg icon against a loopback picture server: the size variant it asks for by its
// inner size, the screen scale and the high-resolution flag; a second icon of the same picture
// served from the cache; a reply that is no picture; and the tap with or without its action.
#include "UI/Campaign/EggLoadImage.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Logic/Gateway/KVImageUtilEX.h"
#include "SDK/Gateway/KVSDKEX.h"
#include "base/Device.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

namespace {

struct Listener : EggLoadImageDelegate {
    int arrived = 0, failed = 0;
    void imageDidDownload() override { ++arrived; }
    void imageDidFailed() override { ++failed; }
};

class EggLoadImageTest : public testing::Test {
protected:
    void SetUp() override {
        base::Device::update([](base::DeviceFacts& f) { f.screenScale = 2; });
        png = *ui::Image::filled({4, 4}, ui::Color::hex(0xE04050))->pngData();
    }
    // An icon of 60 x 60 points with a 5-point edge: 50 x 50 points of picture.
    std::shared_ptr<EggLoadImage> icon() {
        auto button = EggLoadImage::create({0, 0, 60, 60});
        button->contentEdge = {5, 5, 5, 5};
        button->setDelegate(listener);
        return button;
    }
    // Serves `body` at the path of a URL of this server.
    void serve(const std::string& url, const std::string& body) {
        test::Reply reply;
        reply.contentType = "image/png";
        reply.body = body;
        server.route("GET", pathOf(url), reply);
    }
    std::string pathOf(const std::string& url) { return url.substr(server.url("/").size() - 1); }
    size_t requests() { return server.requests().size(); }

    test::TestEnvironment env;
    test::LoopbackServer server;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    base::Data png;
};

TEST_F(EggLoadImageTest, AsksForTheVariantOfItsPixelsAndAFetchedPictureServesTheNextIconFromTheCache) {
    struct Case {
        bool highResolution;
        int pixels;  // 50 points at scale 2, two thirds of that without the flag
    };
    for (const Case& c : {Case{false, 66}, Case{true, 100}}) {
        SCOPED_TRACE(c.highResolution ? "high resolution" : "plain");
        KVSDKEX::setHighResolutionMode(c.highResolution);
        const std::string url = server.url(c.highResolution ? "/egg/high.png" : "/egg/plain.png");
        const std::string variant = KVImageUtilEX::getImageUrl(url, c.pixels, c.pixels);
        serve(variant, std::string(png.begin(), png.end()));
        listener->arrived = 0;
        auto first = icon();
        first->loadImage(url);
        EXPECT_EQ(first->requestedUrl, variant);
        ASSERT_TRUE(env.runUntil([&] { return listener->arrived == 1; }));
        ASSERT_TRUE(first->imageView()->image());
        EXPECT_EQ(first->imageView()->image()->size(), (ui::Size{4, 4}));
        EXPECT_FALSE(first->imageBgView()->image());
        EXPECT_EQ(server.requestCount(pathOf(variant)), 1u);

        // Another icon of the same picture shows it at once, without asking again.
        const size_t asked = requests();
        auto second = icon();
        second->loadImage(url);
        EXPECT_EQ(listener->arrived, 2);
        EXPECT_TRUE(second->imageView()->image());
        env.runUntilIdle();
        EXPECT_EQ(requests(), asked);
    }
    KVSDKEX::setHighResolutionMode(false);
}

TEST_F(EggLoadImageTest, AReplyThatIsNoPictureFailsAndAnEmptyAddressAsksNothing) {
    auto button = icon();
    button->imageView()->setImage(ui::Image::filled({1, 1}, ui::Color::black()));
    button->loadImage("");
    env.runUntilIdle();
    EXPECT_EQ(requests(), 0u);
    EXPECT_TRUE(button->requestedUrl.empty());

    const std::string url = server.url("/egg/broken.png");
    serve(KVImageUtilEX::getImageUrl(url, 66, 66), "<html>not a picture</html>");
    button->loadImage(url);
    ASSERT_TRUE(env.runUntil([&] { return listener->failed == 1; }));
    EXPECT_EQ(listener->arrived, 0);
    EXPECT_FALSE(button->imageView()->image());
}

TEST_F(EggLoadImageTest, ATapCallsTheActionOnlyWithBothTargetAndAction) {
    auto button = icon();
    auto target = std::make_shared<int>(0);
    int taps = 0;
    struct Case {
        std::shared_ptr<void> target;
        bool withAction;
        bool takesTouches;
    };
    for (const Case& c : {Case{nullptr, true, false}, Case{target, false, false}, Case{target, true, true}}) {
        button->setTargetAction(c.target, c.withAction ? std::function<void()>([&] { ++taps; }) : nullptr);
        EXPECT_EQ(button->userInteractionEnabled, c.takesTouches);
    }
    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(taps, 1);
    // The target gone, a tap calls nothing.
    target.reset();
    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(taps, 1);
}

}  // namespace
