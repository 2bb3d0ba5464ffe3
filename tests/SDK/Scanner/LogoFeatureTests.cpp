// The logo feature extractor on drawn pictures: corner selection, the turned sampling
// pattern, descriptors against OpenCV's own ORB, and the records and gzip image sent.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include "SDK/Scanner/ARRecognition.h"
#include "SDK/Scanner/UIImageOpenCV.h"
#include "base/Compression.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"

namespace {

// Shapes of many grey levels on a mid-grey ground: plenty of corners of every direction.
cv::Mat shapes(int width, int height) {
    cv::Mat image(height, width, CV_8U, cv::Scalar(128));
    cv::RNG random(7);
    for (int i = 0; i < 80; ++i) {
        const cv::Point a(random.uniform(0, width), random.uniform(0, height));
        const cv::Point b(a.x + random.uniform(10, 60), a.y + random.uniform(10, 60));
        const cv::Scalar shade(random.uniform(0, 256));
        if (i % 3 == 0)
            cv::circle(image, a, random.uniform(6, 30), shade, cv::FILLED);
        else if (i % 3 == 1)
            cv::rectangle(image, a, b, shade, cv::FILLED);
        else
            cv::fillConvexPoly(image, std::vector<cv::Point>{a, b, {a.x, b.y + 20}}, shade);
    }
    return image;
}

// The shapes with a fine grain, so that no two sampling boxes are equal by chance.
cv::Mat grainy(int width, int height) {
    cv::Mat image = shapes(width, height);
    cv::Mat noise(image.size(), CV_8U);
    cv::RNG(11).fill(noise, cv::RNG::UNIFORM, 0, 40);
    image = image * 0.8 + noise;
    cv::GaussianBlur(image, image, cv::Size(3, 3), 0.8);
    return image;
}

cv::KeyPoint point(float x, float y, float response) { return cv::KeyPoint(x, y, 7.f, -1, response); }

}  // namespace

TEST(LogoFeatures, AUniformPictureHasNoFeatures) {
    ARRecognition recognition;
    EXPECT_EQ(640, recognition.width);
    EXPECT_EQ(480, recognition.height);
    EXPECT_EQ(0, recognition.GetFeature(cv::Mat(360, 360, CV_8U, cv::Scalar(90))));
}

TEST(LogoFeatures, TheStrongestCornersAreKeptInDetectionOrder) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, float>> groups;  // count, response
        size_t kept;
        size_t keptOfLowest;  // of the last group
    };
    const Case cases[] = {
        {"300 alike: the first 250", {{300, 30}}, 250, 250},
        {"200 strong, 100 weaker: the 200 and 50 weaker", {{200, 40}, {100, 30}}, 250, 50},
        {"few: all at 20 or more", {{10, 25}, {5, 19}}, 10, 0},
        {"many but weak: only those above the floor", {{100, 25}, {300, 0}}, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<cv::KeyPoint> points;
        for (const auto& [count, response] : c.groups)
            for (int i = 0; i < count; ++i) points.push_back(point(static_cast<float>(points.size()), 0, response));
        ARRecognition::selectStrongest(points, 250);
        EXPECT_EQ(c.kept, points.size());
        const float lowest = c.groups.back().second;
        size_t ofLowest = 0;
        float lastX = -1;
        for (const auto& p : points) {
            if (p.response == lowest) ++ofLowest;
            EXPECT_GT(p.pt.x, lastX);  // detection order
            lastX = p.pt.x;
        }
        EXPECT_EQ(c.keptOfLowest, ofLowest);
    }
    // With 300 alike, the ones kept are the first 250.
    std::vector<cv::KeyPoint> alike;
    for (int i = 0; i < 300; ++i) alike.push_back(point(static_cast<float>(i), 0, 30));
    ARRecognition::selectStrongest(alike, 250);
    ASSERT_EQ(250u, alike.size());
    EXPECT_EQ(249.f, alike.back().pt.x);
}

TEST(LogoFeatures, CornersStayClearOfTheBorderSoEveryBoxFitsInThePicture) {
    const cv::Mat image = shapes(200, 160);
    std::vector<cv::KeyPoint> all;
    cv::FAST(image, all, ARRecognition::kFastThreshold, true);
    ASSERT_GT(all.size(), 30u);
    std::vector<cv::KeyPoint> kept;
    ARRecognition::ExtractKeyPoints(image, kept, 250, cv::Mat());
    ASSERT_FALSE(kept.empty());
    for (const auto& k : kept) {
        EXPECT_GE(k.pt.x, 20);
        EXPECT_GE(k.pt.y, 20);
        EXPECT_LE(k.pt.x, image.cols - 21);  // 20 from the right edge would reach past it
        EXPECT_LE(k.pt.y, image.rows - 21);
    }
    // A mask keeps only the corners on its non-zero bytes.
    cv::Mat mask(image.size(), CV_8U, cv::Scalar(0));
    mask(cv::Rect(0, 0, 100, 160)).setTo(255);
    std::vector<cv::KeyPoint> masked;
    ARRecognition::ExtractKeyPoints(image, masked, 250, mask);
    ASSERT_FALSE(masked.empty());
    EXPECT_LT(masked.size(), kept.size());
    for (const auto& k : masked) EXPECT_LT(k.pt.x, 100);
}

TEST(LogoFeatures, ThePatternIsTurnedOncePerWholeDegree) {
    ARRecognition recognition;
    const auto& base = ARRecognition::basePattern();
    EXPECT_EQ((std::vector<int8_t>{8, -3, 9, 5, 4, 2, 7, -12}), std::vector<int8_t>(base.begin(), base.begin() + 8));
    for (int i = 0; i < 1024; ++i) EXPECT_EQ(base[static_cast<size_t>(i)], recognition.rotatedPattern(0)[i]);
    // A quarter turn maps (x, y) to (-y, x); every turned point stays within 18 pixels.
    for (int i = 0; i < 512; ++i) {
        EXPECT_EQ(-base[static_cast<size_t>(2 * i + 1)], recognition.rotatedPattern(90)[2 * i]);
        EXPECT_EQ(base[static_cast<size_t>(2 * i)], recognition.rotatedPattern(90)[2 * i + 1]);
    }
    for (int a = 0; a < 360; ++a)
        for (int i = 0; i < 1024; ++i) ASSERT_LE(std::abs(recognition.rotatedPattern(a)[i]), 18);
}

TEST(LogoFeatures, DescriptorsAgreeWithOpenCvsOrbAtTheSamePoints) {
    // OpenCV's ORB samples single pixels of a blurred picture where the extractor sums 5 x 5
    // boxes, and sets a bit when the first point is the darker where the extractor sets it
    // when the second is: the bits are mostly each other's opposites. A wrong pair in the
    // pattern would differ only by chance.
    const cv::Mat image = grainy(480, 360);
    ARRecognition recognition;
    std::vector<cv::KeyPoint> points;
    std::vector<ARRecognition::Descriptor> ours;
    recognition.GetDescritors(image, points, ours, 250, cv::Mat());
    std::vector<cv::KeyPoint> inner;
    std::vector<ARRecognition::Descriptor> innerOurs;
    for (size_t i = 0; i < points.size(); ++i) {
        const auto& p = points[i].pt;
        if (p.x >= 40 && p.y >= 40 && p.x < image.cols - 40 && p.y < image.rows - 40) {
            inner.push_back(points[i]);
            innerOurs.push_back(ours[i]);
        }
    }
    ASSERT_GE(inner.size(), 60u);
    auto orb = cv::ORB::create(500, 1.2f, 1, 31, 0, 2, cv::ORB::FAST_SCORE, 31, 20);
    std::vector<cv::KeyPoint> theirsPoints = inner;
    cv::Mat theirs;
    orb->compute(image, theirsPoints, theirs);
    ASSERT_EQ(inner.size(), theirsPoints.size());
    std::vector<int> agreeing(256, 0);
    int total = 0;
    for (size_t i = 0; i < inner.size(); ++i) {
        for (int k = 0; k < 256; ++k) {
            const bool bit = (theirs.at<uint8_t>(static_cast<int>(i), k / 8) >> (k % 8)) & 1;
            if (bit != innerOurs[i][static_cast<size_t>(k)]) ++agreeing[static_cast<size_t>(k)], ++total;
        }
    }
    const double share = static_cast<double>(total) / (inner.size() * 256.0);
    EXPECT_GT(share, 0.8);
    for (int k = 0; k < 256; ++k)
        EXPECT_GT(agreeing[static_cast<size_t>(k)], static_cast<int>(inner.size() * 0.6)) << "pair " << k;
}

TEST(LogoFeatures, RecordsCarryTheCornerAndItsDescriptorLittleEndian) {
    ARRecognition recognition;
    const cv::Mat image = shapes(360, 360);
    const int n = recognition.GetFeature(image);
    ASSERT_GT(n, 0);
    EXPECT_EQ(0, n % 36);
    EXPECT_LE(n, 250 * 36);
    std::vector<cv::KeyPoint> points;
    std::vector<ARRecognition::Descriptor> descriptors;
    recognition.GetDescritors(image, points, descriptors, 250, cv::Mat());
    ASSERT_EQ(static_cast<size_t>(n / 36), points.size());
    const uint8_t* record = recognition.featureBuffer() + 36 * (points.size() - 1);
    const auto& last = points.back();
    EXPECT_EQ(static_cast<int>(last.pt.x), record[0] | record[1] << 8);
    EXPECT_EQ(static_cast<int>(last.pt.y), record[2] | record[3] << 8);
    for (int k = 0; k < 256; ++k)
        EXPECT_EQ(descriptors.back()[static_cast<size_t>(k)], ((record[4 + k / 8] >> (k % 8)) & 1) != 0);

    uint8_t packed[36];
    ARRecognition::packRecord(packed, point(123.9f, 45.2f, 30), ARRecognition::Descriptor().set(0).set(255));
    EXPECT_EQ((std::vector<uint8_t>{0x7B, 0x00, 0x2D, 0x00, 0x01}), std::vector<uint8_t>(packed, packed + 5));
    EXPECT_EQ(0x80, packed[35]);
}

TEST(LogoFeatures, TheGzipImageHasAFixedHeaderAndEndsWithCrcAndLength) {
    base::Data records(36);
    for (size_t i = 0; i < records.size(); ++i) records[i] = static_cast<uint8_t>(i * 7);
    const base::Data image = base::gzipCompress(records);
    ASSERT_GT(image.size(), 18u);
    EXPECT_EQ((base::Data{0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03}),
              base::Data(image.begin(), image.begin() + 10));
    EXPECT_EQ((base::Data{0x24, 0x00, 0x00, 0x00}), base::Data(image.end() - 4, image.end()));
    EXPECT_EQ(records, base::gzipDecompress(image));
}

TEST(LogoFeatures, ImagesBecomeLandscapeMatricesAndBack) {
    // A 640 x 480 frame marked as turned right is 480 x 640 points: 480 rows of 640 columns.
    ui::Bitmap bitmap(640, 480, {200, 100, 50, 255});
    auto frame = ui::Image::withBitmap(bitmap, 1.0, ui::ImageOrientation::Right);
    ASSERT_EQ(480, frame->size().width);
    const cv::Mat bgr = UIImage_OpenCV::cvMat(*frame);
    ASSERT_EQ(480, bgr.rows);
    ASSERT_EQ(640, bgr.cols);
    ASSERT_EQ(3, bgr.channels());
    EXPECT_EQ(cv::Vec3b(50, 100, 200), bgr.at<cv::Vec3b>(10, 10));  // blue, green, red
    const cv::Mat gray = UIImage_OpenCV::cvGrayscaleMat(*frame);
    ASSERT_EQ(CV_8UC1, gray.type());
    EXPECT_EQ(480, gray.rows);
    EXPECT_NEAR(0.299 * 200 + 0.587 * 100 + 0.114 * 50, gray.at<uint8_t>(5, 5), 1);

    auto back = UIImage_OpenCV::imageWithCVMat(gray);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(ui::ImageOrientation::Right, back->orientation());
    EXPECT_EQ(640, back->pixelWidth());
    EXPECT_EQ(gray.at<uint8_t>(5, 5), back->bitmap().pixel(5, 5).g);
}
