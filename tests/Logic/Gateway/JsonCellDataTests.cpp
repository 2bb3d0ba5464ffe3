#include "Logic/Gateway/JsonCellData.h"

#include <gtest/gtest.h>

#include "Logic/Gateway/KVImageUtilEX.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDURLCache.h"
#include "base/Device.h"
#include "net/HttpRequest.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"
#include "ui/ImageCodec.h"

namespace {

std::shared_ptr<JsonCellData> parse(const char* text, double left = 0, double top = 0) {
    return JsonCellData::jsonCellFromJSONObject(base::Json::parse(text), left, top);
}

TEST(JsonCellDataTest, ANewNodeIsEmptyAndOpaque) {
    JsonCellData node;
    EXPECT_TRUE(node.cells.empty());
    EXPECT_EQ(node.bgAlpha, 1.0);
    EXPECT_FALSE(node.bgColor);
    EXPECT_EQ(node.width, 0);
    EXPECT_EQ(node.verticalAlign, JsonCellData::AlignTop);

    // An empty object still spans the phone's width and centres its text vertically.
    auto parsed = parse("{}");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->width, 320);
    EXPECT_EQ(parsed->height, 0);
    EXPECT_EQ(parsed->bgAlpha, 1.0);
    EXPECT_EQ(parsed->verticalAlign, JsonCellData::AlignMiddle);
    EXPECT_TRUE(parsed->cells.empty());
}

TEST(JsonCellDataTest, ReadsEveryKeyInHalfPoints) {
    auto node = parse(R"({"width": "640", "height": 88, "left": 20, "top": "30", "text": "帆布包",
        "image": "http://i/a.jpg", "bgImage": "/img/tote.png", "id": "7", "unid": "m101",
        "vaziri": "vv_12_x", "bgColor": "f6f1ea", "bgAlpha": "50", "fontSize": 24,
        "fontMargin": 12, "fontColor": "0xE4393C", "action": "item:id=520118",
        "fontAlign": "right", "verticalAlign": "bottom"})",
                      100, 50);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->width, 320);
    EXPECT_EQ(node->height, 44);
    EXPECT_EQ(node->left, 110);
    EXPECT_EQ(node->top, 65);
    EXPECT_EQ(node->text, "帆布包");
    EXPECT_EQ(node->image.rfind("http://i/a.jpg_", 0), 0u);  // sized: see ImagesAreAskedAtTheNodesSize
    EXPECT_EQ(node->bgImage, "/img/tote.png");
    EXPECT_EQ(node->index, 7);
    EXPECT_EQ(node->unid, "m101");
    EXPECT_EQ(node->vaziri, "vv_12_x");
    EXPECT_EQ(node->bgColor, ui::Color::hex(0xF6F1EA));
    EXPECT_EQ(node->bgAlpha, 0.5);
    EXPECT_EQ(node->fontSize, 12);
    EXPECT_EQ(node->fontMargin, 6);
    EXPECT_EQ(node->fontColor, ui::Color::hex(0xE4393C));
    EXPECT_EQ(node->action, "item:id=520118");
    EXPECT_EQ(node->horizonAlign, JsonCellData::AlignRight);
    EXPECT_EQ(node->verticalAlign, JsonCellData::AlignMiddle);  // whatever the document says
    EXPECT_FALSE(node->fontBold);
    EXPECT_EQ(node->decorationType, 0);
}

TEST(JsonCellDataTest, EdgeValues) {
    struct Case {
        const char* json;
        double width;
        double bgAlpha;
        std::optional<ui::Color> bgColor;
        int horizonAlign;
    };
    const Case cases[] = {
        {R"({"width": 0, "bgAlpha": 0})", 0, 0, std::nullopt, 0},
        {R"({"width": null, "bgAlpha": null})", 320, 1, std::nullopt, 0},
        {R"({"bgColor": "", "fontAlign": "center"})", 320, 1, std::nullopt, 1},
        {R"({"bgColor": "#ff0000", "fontAlign": "middle"})", 320, 1, std::nullopt, 0},
        {R"({"bgColor": "ff00zz", "fontAlign": "left"})", 320, 1, ui::Color::hex(0xFF00), 0},
        {R"({"bgColor": "1ff0000", "fontAlign": 2})", 320, 1, ui::Color::hex(0xFF0000), 0},
        {R"({"bgColor": 255})", 320, 1, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto node = parse(c.json);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->width, c.width);
        EXPECT_EQ(node->bgAlpha, c.bgAlpha);
        EXPECT_EQ(node->bgColor, c.bgColor);
        EXPECT_EQ(node->horizonAlign, c.horizonAlign);
    }
    auto textId = parse(R"({"id": "12"})"), numberId = parse(R"({"id": 12})");
    auto list = parse("[1, 2]");
    ASSERT_TRUE(textId && numberId && list);
    EXPECT_EQ(textId->index, numberId->index);
    EXPECT_EQ(list->width, 320);  // not an object: a default node
}

TEST(JsonCellDataTest, ImagesAreAskedAtTheNodesSize) {
    struct Case {
        const char* image;
        int width, height;  // half-points
        double scale;
        bool highResolution;
        const char* expected;
    };
    const Case cases[] = {
        // Full pixel size in high resolution: 100 x 100 points at scale 2 is 200 x 200.
        {"http://i/a.jpg", 200, 200, 2, true, "http://i/a.jpg_200x200.jpg"},
        {"http://i/a.jpg_60x60.jpg", 200, 200, 2, true, "http://i/a.jpg_60x60.jpg_200x200.jpg"},
        // Otherwise two thirds, the old suffix replaced: 200 / 1.5 = 133 -> 160 wide.
        {"http://i/a.jpg_60x60.jpg", 200, 200, 2, false, "http://i/a.jpg_160x160.jpg"},
        {"HTTPS://i/a.jpg", 240, 240, 1, false, "HTTPS://i/a.jpg_sum.jpg"},  // 80 x 80
        // Wider than the widest size: unchanged in high resolution; otherwise the old size
        // suffix still goes (1400 / 2 * 2 / 1.5 = 933 pixels, past 670).
        {"http://i/a.jpg_60x60.jpg", 1400, 100, 2, true, "http://i/a.jpg_60x60.jpg"},
        {"http://i/a.jpg_60x60.jpg", 1400, 100, 2, false, "http://i/a.jpg"},
        {"http://i/a.jpg", 1400, 100, 2, false, "http://i/a.jpg"},
        // Package names, other values and no value have no server size.
        {"red.png", 200, 200, 2, false, "red.png"},
        {"/etc/a.png", 200, 200, 2, true, "/etc/a.png"},
        {"", 200, 200, 2, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        KVImageUtilEX::setHighResolutionMode(c.highResolution);
        base::Device::update([&](base::DeviceFacts& facts) { facts.screenScale = c.scale; });
        auto node = JsonCellData::jsonCellFromJSONObject(
            base::Json{{"image", c.image}, {"width", c.width}, {"height", c.height}}, 0, 0);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->image, c.expected);
    }
    JsonCellData node;
    node.userInfo = std::string("row 3");
    EXPECT_EQ(std::any_cast<std::string>(node.userInfo), "row 3");
}

TEST(JsonCellDataTest, ChildrenAreNestedAtTheirParentsAbsoluteOrigin) {
    auto node = parse(R"({"left": 40, "top": 20,
        "label": [{"text": "label"}],
        "cells": [{"left": 20, "top": 10, "text": "a",
                   "cells": [{"left": 6, "top": 4, "text": "a1"}]},
                  {"text": "b"}],
        "images": [{"left": 2, "text": "img"}, 7]})",
                      10, 5);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->left, 30);
    EXPECT_EQ(node->top, 15);
    std::vector<std::string> order;
    for (const auto& child : node->cells)
        order.push_back(child->text);
    ASSERT_EQ(order, (std::vector<std::string>{"a", "b", "img", "label"}));
    const auto& a = node->cells[0];
    EXPECT_EQ(a->left, 40);
    EXPECT_EQ(a->top, 20);
    ASSERT_EQ(a->cells.size(), 1u);
    EXPECT_EQ(a->cells[0]->left, 43);
    EXPECT_EQ(a->cells[0]->top, 22);
    EXPECT_EQ(node->cells[1]->left, 30);
    EXPECT_EQ(node->cells[2]->left, 31);

    // A children value that is not a list adds nothing.
    auto notAList = parse(R"({"cells": {"text": "x"}, "label": "y"})");
    ASSERT_TRUE(notAList);
    EXPECT_TRUE(notAList->cells.empty());
}

TEST(JsonCellDataTest, APictureOnDiskIsAskedAtFullSizeAfterItsOldSuffix) {
    test::TestEnvironment env;
    KVImageUtilEX::setHighResolutionMode(false);
    base::Device::update([](base::DeviceFacts& facts) { facts.screenScale = 2; });
    test::LoopbackServer server;
    test::Reply reply;
    reply.contentType = "image/jpeg";
    const base::Data jpeg = ui::encodeJPEG(ui::Bitmap(8, 8, {90, 90, 90, 255}), 0.9).value();
    reply.body.assign(jpeg.begin(), jpeg.end());
    server.route("GET", "/img/kept.jpg_60x60.jpg", reply);
    const std::string kept = server.url("/img/kept.jpg_60x60.jpg");
    auto request = net::HttpRequest::create(kept);
    request->downloadCache = ZDURLCache::permanenceCache();
    request->cacheStoragePolicy = net::CacheStoragePolicy::Permanently;
    request->startSynchronous();
    ASSERT_TRUE(ZDURLCache::sharedCache()->cacheExistWithUrl(kept, ZDURLCache::kCacheTypeDisk));

    // 100 x 100 points at scale 2: the full 200 x 200 is appended to the stored address, where
    // a picture not on disk loses its suffix and is asked at two thirds.
    auto node = JsonCellData::jsonCellFromJSONObject(
        base::Json{{"image", kept}, {"width", 200}, {"height", 200}}, 0, 0);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->image, kept + "_200x200.jpg");
    const std::string other = server.url("/img/other.jpg_60x60.jpg");
    node = JsonCellData::jsonCellFromJSONObject(
        base::Json{{"image", other}, {"width", 200}, {"height", 200}}, 0, 0);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->image, server.url("/img/other.jpg_160x160.jpg"));
}

}  // namespace
