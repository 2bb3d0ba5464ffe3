#include "ui/ImageCodec.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A smooth picture (lossy codecs keep it close) of an odd, non-square size (catches row
// stride and width/height mix-ups), optionally with alpha varying across it.
ui::Bitmap gradient(int width, int height, bool translucent) {
    ui::Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.setPixel(x, y, {static_cast<uint8_t>(x * 255 / (width - 1)),
                                   static_cast<uint8_t>(y * 255 / (height - 1)),
                                   static_cast<uint8_t>(96 + (x + y) % 64),
                                   static_cast<uint8_t>(translucent ? 60 + x * 195 / (width - 1) : 255)});
    return bitmap;
}

// Mean absolute difference of one channel (0 r, 1 g, 2 b, 3 a) over the whole picture.
double meanError(const ui::Bitmap& a, const ui::Bitmap& b, int channel) {
    double total = 0;
    for (size_t i = channel; i < a.pixels.size(); i += 4)
        total += std::abs(int(a.pixels[i]) - int(b.pixels[i]));
    return total / (a.pixels.size() / 4);
}

struct RoundTrip {
    const char* name;
    std::function<std::optional<base::Data>(const ui::Bitmap&)> encode;
    ui::ImageFormat format;
    bool keepsAlpha;
    double colourTolerance;  // mean error allowed per colour channel
};

const RoundTrip kRoundTrips[] = {
    {"PNG", [](const ui::Bitmap& b) { return ui::encodePNG(b); }, ui::ImageFormat::PNG, true, 0},
    {"JPEG", [](const ui::Bitmap& b) { return ui::encodeJPEG(b, 0.9); }, ui::ImageFormat::JPEG, false, 3},
    {"WebP", [](const ui::Bitmap& b) { return ui::encodeWebP(b, 0.9); }, ui::ImageFormat::WebP, true, 4},
};

TEST(ImageCodec, EachFormatRoundTripsThroughItsDecoderAndTheSniffingOne) {
    for (const auto& trip : kRoundTrips) {
        SCOPED_TRACE(trip.name);
        ui::Bitmap original = gradient(61, 37, trip.keepsAlpha);
        std::optional<base::Data> file = trip.encode(original);
        ASSERT_TRUE(file);
        EXPECT_EQ(ui::sniffImageFormat(*file), trip.format);

        std::optional<ui::Bitmap> decoded = ui::decodeImage(*file);
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->width, 61);
        ASSERT_EQ(decoded->height, 37);
        ASSERT_EQ(decoded->pixels.size(), original.pixels.size());
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_LE(meanError(*decoded, original, channel), trip.colourTolerance) << "channel " << channel;
        if (trip.keepsAlpha) {
            EXPECT_LE(meanError(*decoded, original, 3), trip.colourTolerance);
        } else {
            EXPECT_EQ(meanError(*decoded, ui::Bitmap(61, 37, {0, 0, 0, 255}), 3), 0);  // opaque
        }
    }
}

TEST(ImageCodec, LowerQualityMakesSmallerLossyFiles) {
    ui::Bitmap picture = gradient(120, 90, false);
    for (int i = 0; i < 30 * 90; ++i)  // some detail for the encoders to throw away
        picture.setPixel((i * 7919) % 120, (i * 104729) % 90, {static_cast<uint8_t>(i), 0, 200, 255});
    const std::optional<base::Data> files[] = {ui::encodeJPEG(picture, 0.2), ui::encodeJPEG(picture, 0.95),
                                               ui::encodeWebP(picture, 0.2), ui::encodeWebP(picture, 0.95)};
    for (const auto& file : files)
        ASSERT_TRUE(file);
    EXPECT_LT(files[0]->size(), files[1]->size());
    EXPECT_LT(files[2]->size(), files[3]->size());
}

TEST(ImageCodec, EncodersRefuseAnEmptyBitmap) {
    ui::Bitmap empty;
    EXPECT_FALSE(ui::encodeJPEG(empty, 0.8));
    EXPECT_FALSE(ui::encodePNG(empty));
    EXPECT_FALSE(ui::encodeWebP(empty, 0.8));
}

// Damaged inputs of every format: decoding answers nullopt and never crashes.
TEST(ImageCodec, DamagedAndTruncatedFilesDoNotDecode) {
    ui::Bitmap picture = gradient(64, 48, false);
    for (const auto& trip : kRoundTrips) {
        SCOPED_TRACE(trip.name);
        std::optional<base::Data> encoded = trip.encode(picture);
        ASSERT_TRUE(encoded);
        base::Data file = *encoded;
        auto cut = [&](double fraction) {
            return base::Data(file.begin(), file.begin() + static_cast<long>(file.size() * fraction));
        };
        base::Data scrambled = file;  // the signature survives, everything after it is noise
        for (size_t i = 16; i < scrambled.size(); ++i)
            scrambled[i] = static_cast<uint8_t>(scrambled[i] * 31 + i);
        const std::pair<const char*, base::Data> cases[] = {
            {"empty", {}},
            {"signature only", cut(0.02)},
            {"half", cut(0.5)},
            {"nine tenths", cut(0.9)},
            {"scrambled after the header", scrambled},
        };
        for (const auto& [what, data] : cases) {
            SCOPED_TRACE(what);
            EXPECT_FALSE(ui::decodeImage(data));
        }
    }
    base::Data noise(2000);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<uint8_t>(i * 131 + 7);
    EXPECT_FALSE(ui::decodeJPEG(noise));
    EXPECT_FALSE(ui::decodePNG(noise));
    EXPECT_FALSE(ui::decodeWebP(noise));
}

// A JPEG whose frame header claims 65535 x 65535 pixels is refused before any allocation.
TEST(ImageCodec, AbsurdDimensionsAreRefused) {
    std::optional<base::Data> encoded = ui::encodeJPEG(gradient(16, 16, false), 0.8);
    ASSERT_TRUE(encoded);
    base::Data file = *encoded;
    bool patched = false;
    for (size_t i = 0; i + 8 < file.size() && !patched; ++i) {
        if (file[i] == 0xFF && file[i + 1] == 0xC0) {  // SOF0: length(2) precision(1) height(2) width(2)
            std::memset(&file[i + 5], 0xFF, 4);
            patched = true;
        }
    }
    ASSERT_TRUE(patched);
    EXPECT_FALSE(ui::decodeJPEG(file));
}

TEST(ImageCodec, SniffsFormatsBySignature) {
    const std::pair<std::string, ui::ImageFormat> cases[] = {
        {std::string("\xFF\xD8\xFF\xE0", 4), ui::ImageFormat::JPEG},
        {std::string("\x89PNG\r\n\x1A\n", 8), ui::ImageFormat::PNG},
        {std::string("RIFF\x10\x00\x00\x00WEBPVP8 ", 16), ui::ImageFormat::WebP},
        {std::string("RIFF\x10\x00\x00\x00WEBP", 11), ui::ImageFormat::Unknown},  // cut short
        {std::string("RIFF\x10\x00\x00\x00WAVEfmt ", 16), ui::ImageFormat::Unknown},
        {"GIF89a", ui::ImageFormat::Unknown},
        {"\xFF\xD8", ui::ImageFormat::Unknown},
        {"", ui::ImageFormat::Unknown},
    };
    for (const auto& [bytes, format] : cases)
        EXPECT_EQ(ui::sniffImageFormat(base::dataFromString(bytes)), format) << bytes.size() << " bytes";
}

// Cairo's layout: native-endian words, premultiplied, rows `stride` bytes apart.
TEST(ImageCodec, ConvertsToAndFromPremultipliedARGB32) {
    ui::Bitmap bitmap(3, 2);
    bitmap.setPixel(0, 0, {200, 100, 50, 128});
    bitmap.setPixel(1, 0, {10, 20, 30, 255});
    bitmap.setPixel(2, 0, {90, 90, 90, 0});
    bitmap.setPixel(0, 1, {255, 255, 255, 1});
    const int stride = 16;  // one word of padding a row
    std::vector<uint8_t> buffer(stride * 2, 0xEE);
    ui::bitmapToPremultipliedARGB32(bitmap, buffer.data(), stride);

    auto word = [&](int x, int y) {
        uint32_t value;
        std::memcpy(&value, buffer.data() + y * stride + x * 4, 4);
        return value;
    };
    EXPECT_EQ(word(0, 0), 0x80643219u);
    EXPECT_EQ(word(1, 0), 0xFF0A141Eu);
    EXPECT_EQ(word(2, 0), 0u);
    EXPECT_EQ(word(0, 1), 0x01010101u);
    EXPECT_EQ(buffer[12], 0xEE);  // padding untouched

    ui::Bitmap back = ui::bitmapFromPremultipliedARGB32(buffer.data(), 3, 2, stride);
    ASSERT_EQ(back.width, 3);
    ASSERT_EQ(back.height, 2);
    EXPECT_EQ(back.pixel(1, 0), (ui::Rgba{10, 20, 30, 255}));
    EXPECT_EQ(back.pixel(2, 0), (ui::Rgba{0, 0, 0, 0}));
    EXPECT_EQ(back.pixel(0, 1), (ui::Rgba{255, 255, 255, 1}));
    ui::Rgba half = back.pixel(0, 0);
    EXPECT_EQ(half.a, 128);
    EXPECT_NEAR(half.r, 200, 1);
    EXPECT_NEAR(half.g, 100, 1);
    EXPECT_NEAR(half.b, 50, 1);
}

// Opaque words as cairo's RGB24 keeps them (the top byte unused, whatever it holds) become a
// lossless RGB PNG: every pixel back exactly, opaque, rows read `stride` apart.
TEST(ImageCodec, EncodesOpaqueARGB32WordsAsALosslessPng) {
    const int width = 37, height = 5, stride = 40 * 4;  // odd width, padded rows
    std::vector<uint8_t> buffer(static_cast<size_t>(stride) * height, 0xEE);
    auto expected = [](int x, int y) {
        return ui::Rgba{static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 50), static_cast<uint8_t>(x ^ y), 255};
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const ui::Rgba p = expected(x, y);
            const uint32_t word = (uint32_t((x + y) % 3 * 0x40) << 24) | (uint32_t(p.r) << 16) | (uint32_t(p.g) << 8) | p.b;
            std::memcpy(buffer.data() + y * stride + x * 4, &word, 4);
        }
    auto png = ui::encodeOpaqueARGB32AsPNG(buffer.data(), width, height, stride);
    ASSERT_TRUE(png);
    EXPECT_EQ(ui::sniffImageFormat(*png), ui::ImageFormat::PNG);
    auto back = ui::decodePNG(*png);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width, width);
    ASSERT_EQ(back->height, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(back->pixel(x, y), expected(x, y)) << x << "," << y;

    struct Refused {
        const uint8_t* data;
        int width, height, stride;
    };
    for (const auto& [data, w, h, s] : {Refused{nullptr, 1, 1, 4}, Refused{buffer.data(), 0, 1, 4},
                                        Refused{buffer.data(), 1, -1, 4}, Refused{buffer.data(), 4, 1, 12}})
        EXPECT_FALSE(ui::encodeOpaqueARGB32AsPNG(data, w, h, s)) << w << "x" << h << " stride " << s;
}

}  // namespace
