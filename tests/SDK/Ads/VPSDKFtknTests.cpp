// The device fingerprint: its golden bytes on a pinned device, the frame and check bytes,
// the click-id field, the touch summary and the fields that shrink without a location.
#include <string>

#include <gtest/gtest.h>

#include "SDK/Ads/VPSDKFtkn.h"
#include "SDK/Ads/VPSDKUtil.h"
#include "SDK/Analytics/UT.h"
#include "support/TestEnvironment.h"
#include "base/Base64.h"
#include "base/Clock.h"
#include "base/Device.h"
#include "base/DeviceReadings.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "ui/View.h"

namespace {

class VPSDKFtknTest : public testing::Test {
protected:
    // Every reading the fingerprint takes, pinned before its first (and only) fill.
    void SetUp() override {
        base::Clock::setWall(1700000000);
        base::Device::update([](base::DeviceFacts& f) { f.totalMemory = 1024ull << 20; });
        base::DeviceReadings::setResidentMemory(42ull << 20);
        base::DeviceReadings::setBatteryLevel(0.85);
        base::DeviceReadings::setLastKnownLocation(base::Coordinate{30.25, 120.5});
    }
    void TearDown() override {
        base::Device::resetForTesting();
        base::DeviceReadings::resetForTesting();
    }

    // The decoded frame of a new build, checked for its version, check bytes and SDK type;
    // answers the payload.
    base::Data payloadOfNewBuild() {
        auto frame = base::base64Decode(VPSDKFtkn::getFtkn());
        EXPECT_TRUE(frame);
        if (!frame || frame->size() < 7) return {};
        EXPECT_EQ((*frame)[0], 0x01);
        EXPECT_EQ((*frame)[1], 0x01);
        EXPECT_EQ((*frame)[6], 0x02);
        base::Data payload(frame->begin() + 7, frame->end());
        base::Data digest = base::sha1(payload);
        EXPECT_EQ(base::Data(frame->begin() + 2, frame->begin() + 6),
                  (base::Data{digest[0], digest[5], digest[10], digest[15]}));
        return payload;
    }

    test::TestEnvironment env;
};

void append(base::Data& out, std::initializer_list<uint8_t> bytes) { out.insert(out.end(), bytes); }
void appendText(base::Data& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

TEST_F(VPSDKFtknTest, GoldenPayloadOfAPinnedDevice) {
    const std::string utdid = UT::utdid().value_or("");
    ASSERT_FALSE(utdid.empty());
    base::Data expected;
    append(expected, {0x05}); appendText(expected, "Phone");            // s
    append(expected, {0x02, 70});                                       // osv 7.0.3
    appendText(expected, "02:1A:7D:3C:5E:91");                          // ma
    append(expected, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});       // is
    expected.push_back(static_cast<uint8_t>(utdid.size())); appendText(expected, utdid);  // did
    append(expected, {0x03});                                           // didt
    append(expected, {0x08}); appendText(expected, "Phone6,1");         // m
    append(expected, {0x02, 0x80, 0x04, 0x70});                         // aw 640, ah 1136
    append(expected, {163, 50, 0x01, 0x09});                            // sd, sl, apt Wi-Fi, mnt
    append(expected, {0x65, 0x53, 0xF1, 0x00});                         // fot 1700000000
    append(expected, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});       // f, o, iv, dw, dh
    append(expected, {0x00, 0x00});                                     // mvc: no touches
    for (int i = 0; i < 4; ++i) append(expected, {0xFF, 0xFF});         // xd, yd, xu, yu
    append(expected, {0x00, 0x00, 0x00, 0x00});                         // xm, ym
    append(expected, {0xFF, 0xFF});                                     // cts
    append(expected, {85});                                             // eq
    append(expected, {0x04, 0x00, 0x00, 0x2A, 0xFF, 0xFF});             // tm, rm, tp
    append(expected, {16}); appendText(expected, "com.darev.client");   // an
    append(expected, {0x4B, 0x1E, 0x34, 0x8F});                         // upx, upy
    append(expected, {0x00, 0xFF, 0x00});                               // ir, scid, res
    EXPECT_EQ(payloadOfNewBuild(), expected);
    EXPECT_EQ(VPSDKFtkn::getFtkn().find('\n'), std::string::npos);
}

TEST_F(VPSDKFtknTest, ClickIdFieldHoldsPrefixSecondsAndRandom) {
    base::Data before = payloadOfNewBuild();
    ASSERT_GE(before.size(), 2u);
    EXPECT_EQ(base::Data(before.end() - 2, before.end()), (base::Data{0xFF, 0x00}));

    VPSDKFtkn::uploadClickId("abcd1700000000");  // 14 characters: unchanged
    EXPECT_EQ(payloadOfNewBuild(), before);

    VPSDKFtkn::uploadClickId("abcd1700000000999");
    base::Data after = payloadOfNewBuild();
    ASSERT_EQ(after.size(), before.size() + 10);
    EXPECT_EQ(base::Data(after.end() - 12, after.end()),
              (base::Data{0x0A, 'a', 'b', 'c', 'd', 0x65, 0x53, 0xF1, 0x00, 0x03, 0xE7, 0x00}));

    // A click id made by the SDK lands there too.
    std::string id = VPSDKUtil::getClickId();
    base::Data made = payloadOfNewBuild();
    EXPECT_EQ(base::Data(made.end() - 11, made.end() - 7), base::dataFromString(id.substr(0, 4)));
}

TEST_F(VPSDKFtknTest, TouchesAreSummarisedOncePerBuild) {
    auto view = ui::View::create(ui::Rect(0, 0, 100, 60));
    base::Data quiet = payloadOfNewBuild();
    VPSDKFtkn::touchesEvent(VPSDKFtkn::kTouchBegan, ui::TouchSet{}, nullptr, view.get());  // (0, 0)
    VPSDKFtkn::touchesEvent(VPSDKFtkn::kTouchMoved, std::nullopt, nullptr, view.get());   // centre (50, 30)
    env.advanceClock(0.25);
    VPSDKFtkn::touchesEvent(VPSDKFtkn::kTouchEnded, std::nullopt, nullptr, view.get());
    VPSDKFtkn::touchesEvent(VPSDKFtkn::kTouchMoved, std::nullopt, nullptr, nullptr);  // no view: ignored
    base::Data touched = payloadOfNewBuild();
    ASSERT_EQ(touched.size(), quiet.size());
    // Offsets of mvc .. cts from the end of the payload: 27 + an + location + tail.
    const size_t tail = 1 + 2 + 2 + 2 + 17 + 4 + 3;  // eq, tm, rm, tp, an, upx/upy, ir/scid/res
    const size_t end = touched.size() - tail;
    base::Data summary(touched.begin() + static_cast<long>(end - 16), touched.begin() + static_cast<long>(end));
    EXPECT_EQ(summary, (base::Data{0x00, 0x01,               // mvc: one move
                                   0x00, 0x00, 0x00, 0x00,   // xd, yd
                                   0x00, 0x32, 0x00, 0x1E,   // xu, yu
                                   0x00, 0x19, 0x00, 0x0F,   // xm 100/4, ym 60/4
                                   0x00, 0xFA}));            // cts 250 ms
    base::Data again = payloadOfNewBuild();
    base::Data reset(again.begin() + static_cast<long>(end - 16), again.begin() + static_cast<long>(end - 14));
    EXPECT_EQ(reset, (base::Data{0x00, 0x00}));
}

TEST_F(VPSDKFtknTest, MissingLocationMacAndBundleShrinkTheirFields) {
    base::DeviceReadings::setLastKnownLocation(std::nullopt);
    base::Device::update([](base::DeviceFacts& f) { f.macAddress.reset(); });
    std::string emptyBundle = base::appendPath(base::Sandbox::root(), "empty-bundle");
    base::createDirectories(emptyBundle);
    base::Sandbox::setBundle(emptyBundle);
    base::Data payload = payloadOfNewBuild();
    base::Sandbox::setBundle("");
    ASSERT_GT(payload.size(), 40u);
    // ma: "(null)" and eleven 0xFF bytes, after s (6 bytes) and osv (2).
    base::Data ma(payload.begin() + 8, payload.begin() + 25);
    base::Data expectedMa = base::dataFromString("(null)");
    expectedMa.resize(17, 0xFF);
    EXPECT_EQ(ma, expectedMa);
    // An empty bundle identifier is the single byte 0x00; with no known fix the location
    // is (0, 0): 2D 00 for each.
    EXPECT_EQ(base::Data(payload.end() - 8, payload.end()),
              (base::Data{0x00, 0x2D, 0x00, 0x2D, 0x00, 0x00, 0xFF, 0x00}));  // an empty, upx, upy, ir, scid, res
}

}  // namespace
