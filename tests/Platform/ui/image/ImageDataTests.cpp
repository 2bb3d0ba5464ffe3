// Making images: from the file formats (through the real codecs and giflib), from files whose
// names carry a scale, from bitmaps, surfaces and colours; and writing them back out.
#include "ImageTestSupport.h"

#include "base/Sandbox.h"
#include "ui/GifDecoder.h"

namespace {

using imagetest::makeBitmap;
using imagetest::opaque;

// Smooth colours (lossy codecs keep them close) on an odd size; with `translucent`, alpha
// runs across the columns from 0 to 255.
ui::Bitmap gradient(int width, int height, bool translucent) {
    return makeBitmap(width, height, [&](int x, int y) {
        return ui::Rgba{static_cast<uint8_t>(x * 255 / (width - 1)), static_cast<uint8_t>(y * 255 / (height - 1)),
                        static_cast<uint8_t>(90 + (x + y) % 40),
                        static_cast<uint8_t>(translucent ? x * 255 / (width - 1) : 255)};
    });
}

TEST(ImageData, BitmapAndPngRoundTripsKeepThePixels) {
    ui::Bitmap original = gradient(41, 23, true);
    auto image = ui::Image::withBitmap(original);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 41);
    EXPECT_EQ(image->pixelHeight(), 23);

    // Straight alpha back from premultiplied words: opaque pixels exactly, fully transparent
    // ones as transparent black, the rest within the rounding that alpha allows.
    ui::Bitmap back;
    ASSERT_NO_FATAL_FAILURE(imagetest::pixelsOf(image, 41, 23, back));
    for (int y = 0; y < 23; ++y) {
        for (int x = 0; x < 41; ++x) {
            ui::Rgba want = original.pixel(x, y), got = back.pixel(x, y);
            ASSERT_EQ(got.a, want.a);
            if (want.a == 255) {
                ASSERT_EQ(got, want) << x << "," << y;
            } else if (want.a == 0) {
                ASSERT_EQ(got, (ui::Rgba{0, 0, 0, 0}));
            } else {
                int slack = 255 / (2 * want.a) + 1;
                ASSERT_NEAR(got.r, want.r, slack);
                ASSERT_NEAR(got.g, want.g, slack);
                ASSERT_NEAR(got.b, want.b, slack);
            }
        }
    }

    // Through a PNG file and back the premultiplied words are the same, translucent or not.
    std::optional<base::Data> png = image->pngData();
    ASSERT_TRUE(png);
    EXPECT_EQ(ui::sniffImageFormat(*png), ui::ImageFormat::PNG);
    auto decoded = ui::Image::withData(*png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(imagetest::words(*decoded), imagetest::words(*image));
}

TEST(ImageData, JpegRoundTripIsCloseAndFollowsQuality) {
    ui::Bitmap original = gradient(64, 40, false);
    auto image = ui::Image::withBitmap(original);
    ASSERT_TRUE(image);
    std::optional<base::Data> jpeg = image->jpegData(0.9);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(ui::sniffImageFormat(*jpeg), ui::ImageFormat::JPEG);
    auto decoded = ui::Image::withData(*jpeg);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->size(), (ui::Size{64, 40}));
    ui::Bitmap back;
    ASSERT_NO_FATAL_FAILURE(imagetest::pixelsOf(decoded, 64, 40, back));
    double error = 0;
    for (size_t i = 0; i < back.pixels.size(); ++i)
        error += std::abs(int(back.pixels[i]) - int(original.pixels[i]));
    EXPECT_LT(error / back.pixels.size(), 3);
    std::optional<base::Data> low = image->jpegData(0.1), high = image->jpegData(1.0);
    ASSERT_TRUE(low);
    ASSERT_TRUE(high);
    EXPECT_LT(low->size(), high->size());

    // No alpha in JPEG: a half-transparent white comes out as the grey it makes over black.
    auto translucent = ui::Image::filled({8, 8}, ui::Color::white(1, 0.5));
    ASSERT_TRUE(translucent);
    std::optional<base::Data> flattened = translucent->jpegData(1);
    ASSERT_TRUE(flattened);
    ui::Bitmap greyPixels;
    ASSERT_NO_FATAL_FAILURE(imagetest::pixelsOf(ui::Image::withData(*flattened), 8, 8, greyPixels));
    ui::Rgba grey = greyPixels.pixel(4, 4);
    EXPECT_NEAR(grey.r, 128, 3);
    EXPECT_NEAR(grey.g, 128, 3);
    EXPECT_EQ(grey.a, 255);
}

// The first frame of a two-frame GIF, laid on the logical screen: its position, its
// transparent index, interlaced row order, and a frame reaching past a too-small screen.
TEST(ImageData, GifGivesItsFirstFrameOnTheLogicalScreen) {
    const std::vector<GifColorType> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    struct Case {
        const char* name;
        int screenWidth, screenHeight;
        imagetest::GifFrame first;
        int canvasWidth, canvasHeight;
    };
    auto frame = [](int left, int top, int width, int height, bool interlaced, int transparent) {
        imagetest::GifFrame f{left, top, width, height, interlaced, transparent, {}};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                f.indices.push_back(static_cast<uint8_t>((x + 2 * y + y / 3) % 4));
        return f;
    };
    const Case cases[] = {
        {"interlaced, placed, transparent index", 7, 12, frame(2, 1, 4, 11, true, 3), 7, 12},
        {"plain frame past the screen", 2, 2, frame(1, 1, 3, 3, false, NO_TRANSPARENT_COLOR), 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        imagetest::GifFrame second{0, 0, c.screenWidth, c.screenHeight, false, NO_TRANSPARENT_COLOR,
                                   std::vector<uint8_t>(c.screenWidth * c.screenHeight, 1)};
        base::Data gif = imagetest::writeGif(c.screenWidth, c.screenHeight, palette, {c.first, second});
        ASSERT_FALSE(gif.empty());
        auto image = ui::Image::withData(gif, 2);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->scale(), 2);
        EXPECT_EQ(image->size(), (ui::Size{c.canvasWidth / 2.0, c.canvasHeight / 2.0}));
        ui::Bitmap pixels;
        ASSERT_NO_FATAL_FAILURE(imagetest::pixelsOf(image, c.canvasWidth, c.canvasHeight, pixels));
        for (int y = 0; y < c.canvasHeight; ++y) {
            for (int x = 0; x < c.canvasWidth; ++x) {
                int fx = x - c.first.left, fy = y - c.first.top;
                ui::Rgba want{0, 0, 0, 0};
                if (fx >= 0 && fy >= 0 && fx < c.first.width && fy < c.first.height) {
                    int index = c.first.indices[fy * c.first.width + fx];
                    if (index != c.first.transparentIndex)
                        want = opaque(palette[index].Red, palette[index].Green, palette[index].Blue);
                }
                ASSERT_EQ(pixels.pixel(x, y), want) << "at " << x << "," << y;
            }
        }
    }
}

// A JPEG image is decoded straight into the image's pixels, in batches of rows: they are the
// codec's pixels, opaque, on every row (a height that is no multiple of a batch).
TEST(ImageData, JpegImageHasTheCodecsPixels) {
    const std::optional<base::Data> encoded = ui::encodeJPEG(gradient(45, 37, false), 0.9);
    ASSERT_TRUE(encoded);
    const base::Data& file = *encoded;
    std::optional<ui::Bitmap> decoded = ui::decodeJPEG(file);
    ASSERT_TRUE(decoded);
    auto image = ui::Image::withData(file, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (ui::Size{22.5, 18.5}));
    ui::Bitmap pixels;
    ASSERT_NO_FATAL_FAILURE(imagetest::pixelsOf(image, 45, 37, pixels));
    EXPECT_TRUE(pixels.pixels == decoded->pixels);
    EXPECT_EQ(pixels.pixel(44, 36).a, 255);

    // Into memory the caller gives: a refusal fails the decode.
    EXPECT_FALSE(ui::decodeJPEGIntoARGB32(file, [](int, int, int&) -> uint8_t* { return nullptr; }));
}

TEST(ImageData, DamagedDataOfEveryFormatGivesNoImage) {
    ui::Bitmap picture = gradient(32, 24, false);
    std::vector<GifColorType> palette = {{0, 0, 0}, {255, 255, 255}};
    imagetest::GifFrame frame{0, 0, 32, 24, false, NO_TRANSPARENT_COLOR, std::vector<uint8_t>(32 * 24)};
    for (size_t i = 0; i < frame.indices.size(); ++i)
        frame.indices[i] = (i * 7 / 3) % 2;
    const base::Data gif = imagetest::writeGif(32, 24, palette, {frame});
    ASSERT_GT(gif.size(), 40u);  // the cuts below fall inside it

    const std::pair<const char*, std::optional<base::Data>> files[] = {
        {"PNG", ui::encodePNG(picture)},
        {"JPEG", ui::encodeJPEG(picture, 0.8)},
        {"WebP", ui::encodeWebP(picture, 0.8)},
        {"GIF", gif},
    };
    for (const auto& [format, encoded] : files) {
        SCOPED_TRACE(format);
        ASSERT_TRUE(encoded);
        const base::Data& file = *encoded;
        ASSERT_TRUE(ui::Image::withData(file));
        EXPECT_FALSE(ui::Image::withData(base::Data(file.begin(), file.begin() + file.size() / 2)));
        EXPECT_FALSE(ui::Image::withData(base::Data(file.begin(), file.begin() + 12)));
    }

    // GIF cut at each stage of its first frame: after the screen descriptor, inside the
    // palette, inside the pixel data, and just before the frame's end block.
    for (size_t cut : {size_t{13}, size_t{15}, gif.size() - 20, gif.size() - 2}) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(ui::Image::withData(base::Data(gif.begin(), gif.begin() + cut)));
    }
    base::Data noFrame(gif.begin(), gif.begin() + 13 + 6);  // header, screen and palette
    noFrame.push_back(';');                                   // then the trailer
    EXPECT_FALSE(ui::Image::withData(noFrame));

    EXPECT_FALSE(ui::Image::withData({}));
    EXPECT_FALSE(ui::Image::withData(base::dataFromString("GIF89a but not really an image")));
    EXPECT_FALSE(ui::Image::withData(base::dataFromString("plain text, no image at all")));
}

TEST(ImageData, FileNameSuffixGivesTheScale) {
    const std::string folder = base::Sandbox::tmp();
    const std::optional<base::Data> encoded = ui::encodePNG(gradient(40, 30, false));
    ASSERT_TRUE(encoded);
    const base::Data& png = *encoded;
    const std::pair<const char*, double> cases[] = {
        {"button@2x.png", 2}, {"icon@3x.png", 3}, {"plain.png", 1}, {"bare@2x", 2}, {"odd@x.png", 1},
        {"not@2x.suffix@1x.png", 1},
    };
    for (const auto& [name, scale] : cases) {
        SCOPED_TRACE(name);
        const std::string path = base::appendPath(folder, name);
        ASSERT_TRUE(base::writeFileAtomically(path, png));
        auto image = ui::Image::withContentsOfFile(path);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->scale(), scale);
        EXPECT_EQ(image->size(), (ui::Size{40 / scale, 30 / scale}));
        EXPECT_EQ(image->pixelWidth(), 40);
    }
    EXPECT_FALSE(ui::Image::withContentsOfFile(base::appendPath(folder, "missing@2x.png")));
    const std::string text = base::appendPath(folder, "text@2x.png");
    ASSERT_TRUE(base::writeFileAtomically(text, std::string_view("not a picture")));
    EXPECT_FALSE(ui::Image::withContentsOfFile(text));
}

TEST(ImageData, SurfacesAndFillsBecomePremultipliedArgb) {
    // An RGB24 surface is taken as opaque, whatever its unused byte holds.
    cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 3, 2);
    auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(rgb));
    ASSERT_TRUE(data) << "cairo made no RGB24 surface";
    data[0] = 0x00123456;
    cairo_surface_mark_dirty(rgb);
    auto fromRgb = ui::Image::withSurface(rgb, 2);
    ASSERT_TRUE(fromRgb);
    EXPECT_EQ(cairo_image_surface_get_format(fromRgb->surface()), CAIRO_FORMAT_ARGB32);
    EXPECT_EQ(imagetest::word(*fromRgb, 0, 0), 0xFF123456u);
    EXPECT_EQ(fromRgb->size(), (ui::Size{1.5, 1}));

    EXPECT_FALSE(ui::Image::withSurface(cairo_image_surface_create(CAIRO_FORMAT_A8, 4, 4)));
    EXPECT_FALSE(ui::Image::withSurface(nullptr));
    EXPECT_FALSE(ui::Image::withBitmap(ui::Bitmap()));

    auto fill = ui::Image::filled({3, 2}, ui::Color::rgba(1, 0.5, 0, 0.5), 2);
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->pixelWidth(), 6);
    EXPECT_EQ(fill->pixelHeight(), 4);
    EXPECT_EQ(fill->size(), (ui::Size{3, 2}));
    uint32_t w = imagetest::word(*fill, 5, 3);
    EXPECT_EQ(w >> 24, 128u);
    EXPECT_EQ((w >> 16) & 0xFF, 128u);
    EXPECT_NEAR((w >> 8) & 0xFF, 64, 1);
    EXPECT_EQ(w & 0xFF, 0u);
    EXPECT_FALSE(ui::Image::filled({0, 4}, ui::Color::black()));

    // A pattern colour tiles its image at the image's size in points.
    auto tile = imagetest::makeImage(4, 2, [](int x, int) { return x < 2 ? opaque(255, 0, 0) : opaque(0, 0, 255); }, 2);
    ui::Color pattern;
    pattern.pattern = tile;
    ASSERT_TRUE(tile);
    auto tiled = ui::Image::filled({5, 1}, pattern, 1);
    ui::Bitmap pixels;
    ASSERT_NO_FATAL_FAILURE(imagetest::pixelsOf(tiled, 5, 1, pixels));
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(pixels.pixel(x, 0), x % 2 == 0 ? opaque(255, 0, 0) : opaque(0, 0, 255)) << x;
}

}  // namespace
