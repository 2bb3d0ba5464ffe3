// The sandbox's image server answers the size variants the home page's rows ask for: every
// catalogue picture scaled down to fit the size of the suffix, as a JPEG.
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>

#include "support/ContentDocumentFixture.h"
#include "ui/ImageCodec.h"

namespace {

class SizedPicturesTest : public test::ContentDocumentTest {
protected:
    // The picture's size in pixels, or {-status, 0} when the answer is not a decodable JPEG.
    std::pair<int, int> fetched(const std::string& name) {
        httplib::Client client(server.baseURL());
        auto response = client.Get("/img/" + name);
        if (!response) return {-1, 0};
        if (response->status != 200) return {-response->status, 0};
        const base::Data bytes(response->body.begin(), response->body.end());
        if (ui::sniffImageFormat(bytes) != ui::ImageFormat::JPEG && !name.ends_with("_.webp")) return {-2, 0};
        auto bitmap = ui::decodeImage(bytes);
        if (!bitmap) return {-3, 0};
        return {bitmap->width, bitmap->height};
    }
};

TEST_F(SizedPicturesTest, EveryPictureComesInTheServersSizes) {
    struct Case {
        std::string name;
        std::pair<int, int> size;
    } cases[] = {
        {"mug.jpg_160x160.jpg", {160, 160}},
        {"mug.jpg_310x310.jpg", {310, 310}},
        {"mug.jpg_sum.jpg", {80, 80}},
        {"mug.jpg_m.jpg", {120, 120}},
        {"tote.png_200x200.jpg", {200, 200}},      // a PNG answers a JPEG
        {"banner-1.jpg_620x10000.jpg", {620, 271}},  // width-bound, keeping its shape
        {"banner-1.jpg_160x160.jpg", {160, 70}},
        {"logo-1.png_310x310.jpg", {160, 160}},    // never scaled up
        {"mug.jpg_160x160.jpg_.webp", {160, 160}},
        {"mug.jpg_123x123.jpg", {-404, 0}},        // not one of the server's sizes
        {"nothing.jpg_160x160.jpg", {-404, 0}},
        {"mug.jpg", {400, 400}},
    };
    for (const Case& c : cases) EXPECT_EQ(fetched(c.name), c.size) << c.name;
}

}  // namespace
