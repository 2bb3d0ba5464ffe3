// The logo feature extractor of the scanner's network logo search: the strongest corners of a
// grey picture (at most 250), each with its orientation and a 256-bit binary descriptor made
// from 5 x 5 box sums at the point pairs of a 31 x 31 sampling pattern turned by that
// orientation. GetFeature packs them as 36-byte records: x and y as signed 16-bit little-endian,
// then the 32 descriptor bytes (bit k is bit k mod 8 of byte k / 8).
//
// Contract: one thread at a time (the scanner's frame queue); every picture is an 8-bit
// single-channel cv::Mat. The 360 turned copies of the pattern are made once, at construction.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

class ARRecognition {
public:
    static constexpr int kMaxFeatureCount = 250;
    static constexpr int kFeatureRecordSize = 36;
    static constexpr size_t kFeatureBufferSize = 20000;
    // Corners closer than this to the left or top edge are dropped; on the right and bottom
    // one pixel more, so that every box of a descriptor stays inside the picture.
    static constexpr int kBorder = 20;
    static constexpr int kFastThreshold = 20;

    using Descriptor = std::bitset<256>;

    ARRecognition();

    // Fills the feature buffer with the records of up to 250 corners of the picture; answers
    // their byte length (36 x count), 0 when the picture has none.
    int GetFeature(const cv::Mat& gray);
    const uint8_t* featureBuffer() const { return feature_.data(); }
    // Writes one 36-byte record: the point's x and y truncated to signed 16-bit, then the
    // descriptor's bytes.
    static void packRecord(uint8_t* record, const cv::KeyPoint& keypoint, const Descriptor& descriptor);

    // Corners with their angle (octave 0) and one descriptor each, from the full-size picture.
    void GetDescritors(const cv::Mat& image, std::vector<cv::KeyPoint>& keypoints,
                       std::vector<Descriptor>& descriptors, int maxCount, const cv::Mat& mask);
    // FAST corners (threshold 20, non-maximum suppression) away from the border and, with a
    // mask, on its non-zero bytes, cut to the strongest maxCount in detection order.
    static void ExtractKeyPoints(const cv::Mat& image, std::vector<cv::KeyPoint>& keypoints, int maxCount,
                                 const cv::Mat& mask);
    // Keeps, in order, the points of response 20 or more, cut to the strongest maxCount by a
    // histogram of the whole-number responses: ties at the cut level go to the first ones.
    static void selectStrongest(std::vector<cv::KeyPoint>& keypoints, int maxCount);
    // Sets the point's angle (degrees, 0 to 360) from the intensity centroid of the disc of
    // radius halfPatchSize round it; umax holds the disc's half width per row.
    static void IC_Angle(const cv::Mat& image, int halfPatchSize, cv::KeyPoint& keypoint, const std::vector<int>& umax);
    // The half widths of the 31-pixel disc, rows 0 to 15.
    static const std::vector<int>& discHalfWidths();

    // The sampling pattern turned by `angle` whole degrees: 512 (x, y) pairs.
    const int8_t* rotatedPattern(int angle) const { return pattern_.data() + static_cast<size_t>(angle) * 1024; }
    // The unturned pattern: 1024 values, the 256 point pairs as x1, y1, x2, y2.
    static const std::array<int8_t, 1024>& basePattern();

    int32_t width = 640;
    int32_t height = 480;

private:
    void RotatedPatchPoints();
    Descriptor describe(const cv::Mat& image, const cv::KeyPoint& keypoint) const;

    std::array<uint8_t, kFeatureBufferSize> feature_{};
    std::vector<int8_t> pattern_;
};
