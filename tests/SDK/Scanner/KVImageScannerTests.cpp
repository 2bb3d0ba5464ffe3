#include <gtest/gtest.h>

#include <string>

#include "SDK/Scanner/Pictures/CodePictures.h"
#include "SDK/Scanner/Engine/Reader.h"
#include "SDK/Scanner/KVImageScanner.h"
#include "base/TextEncoding.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"

namespace {

class KVImageScannerTest : public testing::Test {
protected:
    void SetUp() override { barcode::resetEngineForTesting(); }
    void TearDown() override { barcode::resetEngineForTesting(); }
};

// A 640 by 480 camera frame holding a QR code of raw bytes, region (140, 60, 360, 360).
std::shared_ptr<KVImage> frameWithQrBytes(const std::string& bytes) {
    auto page = codepics::page(640, 480, codepics::qrModulesOfBytes(bytes), {320, 240, 220});
    auto pixels = codepics::bgra(page);
    auto image = KVImage::initWithPixels(pixels.data(), 640, 480, 640 * 4);
    image->kvImg->roiX = 140;
    image->kvImg->roiY = 60;
    image->kvImg->roiWidth = 360;
    image->kvImg->roiHeight = 360;
    return image;
}

}  // namespace

TEST_F(KVImageScannerTest, TextIsUtf8ElseGb18030ElseDropped) {
    const std::string chinese = "扫码购物";
    auto gb = base::utf8ToGB18030(chinese);
    ASSERT_TRUE(gb.has_value());
    struct Case {
        std::string bytes;
        int symbols;
        std::string text;
    };
    const Case cases[] = {
        {chinese, 1, chinese},              // UTF-8 as it stands
        {*gb, 1, chinese},                  // GB 18030 bytes read as such
        {"\xff\xfe\x80 bad", 0, ""},        // valid in none of the three
    };
    KVImageScanner scanner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.symbols, scanner.scanImage(frameWithQrBytes(c.bytes), 0x200));
        if (c.symbols == 0) {
            EXPECT_EQ(nullptr, scanner.results());
            continue;
        }
        ASSERT_NE(nullptr, scanner.results());
        auto symbol = scanner.results()->set().front();
        EXPECT_EQ(c.text, symbol->data());
        EXPECT_EQ("0", symbol->typeName());
        EXPECT_EQ(1, symbol->type());
        EXPECT_EQ(21, symbol->subType());
        EXPECT_NEAR(320, symbol->bounds().origin.x + symbol->bounds().size.width / 2, 4);
    }
}

TEST_F(KVImageScannerTest, EachCallReplacesTheResultsAndNullImagesGiveNone) {
    KVImageScanner scanner;
    ASSERT_EQ(1, scanner.scanImage(frameWithQrBytes("https://darev.test/a"), 0x200));
    auto first = scanner.results();
    EXPECT_EQ(0, scanner.scanImage(nullptr, 0x200));
    EXPECT_EQ(nullptr, scanner.results());
    EXPECT_EQ(0, scanner.scanImage(KVImage::initWithCGImage(nullptr, {10, 10}), 0x200));
    EXPECT_EQ("https://darev.test/a", first->set().front()->data());  // kept by its holder
}

TEST_F(KVImageScannerTest, PhotoSymbolsSitAtTheCodeCentreWithUnitSize) {
    auto page = codepics::page(800, 600, codepics::modules(ZXing::BarcodeFormat::QRCode, "photo code"), {400, 300, 300});
    ui::Bitmap bitmap(800, 600);
    for (int i = 0; i < 800 * 600; ++i) {
        bitmap.pixels[4 * i] = bitmap.pixels[4 * i + 1] = bitmap.pixels[4 * i + 2] = page.pixels[i];
        bitmap.pixels[4 * i + 3] = 255;
    }
    auto photo = ui::Image::withBitmap(bitmap);
    KVImageScanner scanner;
    ASSERT_EQ(1, scanner.scanBigImage(KVImage::initWithCGImage(photo, photo->size())));
    auto symbol = scanner.bigResults()->set().front();
    EXPECT_EQ("photo code", symbol->data());
    EXPECT_EQ(0, symbol->subType());
    EXPECT_NEAR(320, symbol->bounds().origin.x, 4);  // 800 by 600 scaled by 1.33 into 640 by 480
    EXPECT_NEAR(240, symbol->bounds().origin.y, 4);
    EXPECT_EQ(1.0, symbol->bounds().size.width);
}
