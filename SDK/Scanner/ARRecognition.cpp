#include "SDK/Scanner/ARRecognition.h"

#include <algorithm>
#include <cmath>

#include <opencv2/features2d.hpp>

namespace {

// The 31 x 31 point-pair sampling pattern of the ORB descriptor, as published with OpenCV.
constexpr std::array<int8_t, 1024> kOrbPattern = {
    8, -3, 9, 5, 4, 2, 7, -12, -11, 9, -8, 2, 7, -12, 12, -13,
    2, -13, 2, 12, 1, -7, 1, 6, -2, -10, -2, -4, -13, -13, -11, -8,
    -13, -3, -12, -9, 10, 4, 11, 9, -13, -8, -8, -9, -11, 7, -8, 12,
    7, 7, 12, 6, -4, -5, -3, 0, -13, 2, -12, -3, -9, 0, -7, 5,
    12, -6, 12, -1, -3, 6, -2, 12, -6, -13, -4, -8, 11, -13, 12, -8,
    4, 7, 5, 1, 5, -3, 10, -3, 3, -7, 6, 12, -8, -7, -6, -2,
    -2, 11, -1, -10, -13, 12, -8, 10, -7, 3, -5, -3, -4, 2, -3, 7,
    -10, -12, -6, 11, 5, -12, 6, -7, 5, -6, 7, -1, 1, 0, 4, -5,
    9, 11, 11, -13, 4, 7, 4, 12, 2, -1, 4, 4, -4, -12, -2, 7,
    -8, -5, -7, -10, 4, 11, 9, 12, 0, -8, 1, -13, -13, -2, -8, 2,
    -3, -2, -2, 3, -6, 9, -4, -9, 8, 12, 10, 7, 0, 9, 1, 3,
    7, -5, 11, -10, -13, -6, -11, 0, 10, 7, 12, 1, -6, -3, -6, 12,
    10, -9, 12, -4, -13, 8, -8, -12, -13, 0, -8, -4, 3, 3, 7, 8,
    5, 7, 10, -7, -1, 7, 1, -12, 3, -10, 5, 6, 2, -4, 3, -10,
    -13, 0, -13, 5, -13, -7, -12, 12, -13, 3, -11, 8, -7, 12, -4, 7,
    6, -10, 12, 8, -9, -1, -7, -6, -2, -5, 0, 12, -12, 5, -7, 5,
    3, -10, 8, -13, -7, -7, -4, 5, -3, -2, -1, -7, 2, 9, 5, -11,
    -11, -13, -5, -13, -1, 6, 0, -1, 5, -3, 5, 2, -4, -13, -4, 12,
    -9, -6, -9, 6, -12, -10, -8, -4, 10, 2, 12, -3, 7, 12, 12, 12,
    -7, -13, -6, 5, -4, 9, -3, 4, 7, -1, 12, 2, -7, 6, -5, 1,
    -13, 11, -12, 5, -3, 7, -2, -6, 7, -8, 12, -7, -13, -7, -11, -12,
    1, -3, 12, 12, 2, -6, 3, 0, -4, 3, -2, -13, -1, -13, 1, 9,
    7, 1, 8, -6, 1, -1, 3, 12, 9, 1, 12, 6, -1, -9, -1, 3,
    -13, -13, -10, 5, 7, 7, 10, 12, 12, -5, 12, 9, 6, 3, 7, 11,
    5, -13, 6, 10, 2, -12, 2, 3, 3, 8, 4, -6, 2, 6, 12, -13,
    9, -12, 10, 3, -8, 4, -7, 9, -11, 12, -4, -6, 1, 12, 2, -8,
    6, -9, 7, -4, 2, 3, 3, -2, 6, 3, 11, 0, 3, -3, 8, -8,
    7, 8, 9, 3, -11, -5, -6, -4, -10, 11, -5, 10, -5, -8, -3, 12,
    -10, 5, -9, 0, 8, -1, 12, -6, 4, -6, 6, -11, -10, 12, -8, 7,
    4, -2, 6, 7, -2, 0, -2, 12, -5, -8, -5, 2, 7, -6, 10, 12,
    -9, -13, -8, -8, -5, -13, -5, -2, 8, -8, 9, -13, -9, -11, -9, 0,
    1, -8, 1, -2, 7, -4, 9, 1, -2, 1, -1, -4, 11, -6, 12, -11,
    -12, -9, -6, 4, 3, 7, 7, 12, 5, 5, 10, 8, 0, -4, 2, 8,
    -9, 12, -5, -13, 0, 7, 2, 12, -1, 2, 1, 7, 5, 11, 7, -9,
    3, 5, 6, -8, -13, -4, -8, 9, -5, 9, -3, -3, -4, -7, -3, -12,
    6, 5, 8, 0, -7, 6, -6, 12, -13, 6, -5, -2, 1, -10, 3, 10,
    4, 1, 8, -4, -2, -2, 2, -13, 2, -12, 12, 12, -2, -13, 0, -6,
    4, 1, 9, 3, -6, -10, -3, -5, -3, -13, -1, 1, 7, 5, 12, -11,
    4, -2, 5, -7, -13, 9, -9, -5, 7, 1, 8, 6, 7, -8, 7, 6,
    -7, -4, -7, 1, -8, 11, -7, -8, -13, 6, -12, -8, 2, 4, 3, 9,
    10, -5, 12, 3, -6, -5, -6, 7, 8, -3, 9, -8, 2, -12, 2, 8,
    -11, -2, -10, 3, -12, -13, -7, -9, -11, 0, -10, -5, 5, -3, 11, 8,
    -2, -13, -1, 12, -1, -8, 0, 9, -13, -11, -12, -5, -10, -2, -10, 11,
    -3, 9, -2, -13, 2, -3, 3, 2, -9, -13, -4, 0, -4, 6, -3, -10,
    -4, 12, -2, -7, -6, -11, -4, 9, 6, -3, 6, 11, -13, 11, -5, 5,
    11, 11, 12, 6, 7, -5, 12, -2, -1, 12, 0, 7, -4, -8, -3, -2,
    -7, 1, -6, 7, -13, -12, -8, -13, -7, -2, -6, -8, -8, 5, -6, -9,
    -5, -1, -4, 5, -13, 7, -8, 10, 1, 5, 5, -13, 1, 0, 10, -13,
    9, 12, 10, -1, 5, -8, 10, -9, -1, 11, 1, -13, -9, -3, -6, 2,
    -1, -10, 1, 12, -13, 1, -8, -10, 8, -11, 10, -6, 2, -13, 3, -6,
    7, -13, 12, -9, -10, -10, -5, -7, -10, -8, -8, -13, 4, -6, 8, 5,
    3, 12, 8, -13, -4, 2, -3, -3, 5, -13, 10, -12, 4, -13, 5, -1,
    -9, 9, -4, 3, 0, 3, 3, -9, -12, 1, -6, 1, 3, 2, 4, -8,
    -10, -10, -10, 9, 8, -13, 12, 12, -8, -12, -6, -5, 2, 2, 3, 7,
    10, 6, 11, -8, 6, 8, 8, -12, -7, 10, -6, 5, -3, -9, -3, 9,
    -1, -13, -1, 5, -3, -7, -3, 4, -8, -2, -8, 3, 4, 2, 12, 12,
    2, -5, 3, 11, 6, -9, 11, -13, 3, -1, 7, 12, 11, -1, 12, 4,
    -3, 0, -3, 6, 4, -11, 4, 12, 2, -4, 2, 1, -10, -6, -8, 1,
    -13, 7, -11, 1, -13, 12, -11, -13, 6, 0, 11, -13, 0, -1, 1, 4,
    -13, 3, -9, -2, -9, 8, -6, -3, -13, -6, -8, -2, 5, -9, 8, 10,
    2, 7, 3, -9, -1, -6, -1, -1, 9, 5, 11, -2, 11, -3, 12, -8,
    3, 0, 3, 5, -1, 4, 0, 10, 3, -6, 4, 5, -13, 0, -10, 5,
    5, 8, 12, 11, 8, 9, 9, -6, 7, -4, 8, -12, -10, 4, -10, 9,
    7, 3, 12, 4, 9, -7, 10, -2, 7, 0, 12, -2, -1, -6, 0, -11,
};

int roundHalfAway(double v) { return static_cast<int>(v > 0 ? v + 0.5 : v - 0.5); }

// The sum of the 5 x 5 pixels whose top-left pixel is (x, y).
int boxSum(const cv::Mat& image, int x, int y) {
    int sum = 0;
    for (int r = 0; r < 5; ++r) {
        const uint8_t* row = image.ptr<uint8_t>(y + r) + x;
        sum += row[0] + row[1] + row[2] + row[3] + row[4];
    }
    return sum;
}

}  // namespace

const std::array<int8_t, 1024>& ARRecognition::basePattern() { return kOrbPattern; }

const std::vector<int>& ARRecognition::discHalfWidths() {
    static const std::vector<int> umax = {15, 15, 15, 15, 14, 14, 14, 13, 13, 12, 11, 10, 9, 8, 6, 3};
    return umax;
}

ARRecognition::ARRecognition() { RotatedPatchPoints(); }

void ARRecognition::RotatedPatchPoints() {
    pattern_.assign(360 * 1024, 0);
    for (int a = 0; a < 360; ++a) {
        const double turn = a * CV_PI / 180;
        for (int i = 0; i < 512; ++i) {
            const double px = kOrbPattern[2 * i], py = kOrbPattern[2 * i + 1];
            const double r = std::sqrt(px * px + py * py);
            const double theta = std::atan2(py, px) + turn;
            pattern_[a * 1024 + 2 * i] = static_cast<int8_t>(roundHalfAway(r * std::cos(theta)));
            pattern_[a * 1024 + 2 * i + 1] = static_cast<int8_t>(roundHalfAway(r * std::sin(theta)));
        }
    }
}

void ARRecognition::selectStrongest(std::vector<cv::KeyPoint>& keypoints, int maxCount) {
    int top = 0;
    for (const auto& k : keypoints) top = std::max(top, static_cast<int>(k.response));
    std::vector<cv::KeyPoint> out;
    if (static_cast<int>(keypoints.size()) <= maxCount) {
        for (const auto& k : keypoints)
            if (k.response >= kFastThreshold) out.push_back(k);
        keypoints = std::move(out);
        return;
    }
    std::vector<int> histogram(static_cast<size_t>(top) + 1, 0);
    for (const auto& k : keypoints) ++histogram[static_cast<size_t>(std::max(0, static_cast<int>(k.response)))];
    int level = top, sum = 0;
    for (; level > kFastThreshold - 1; --level) {
        sum += histogram[static_cast<size_t>(level)];
        if (sum > maxCount) break;
    }
    int threshold = kFastThreshold, quota = 0;
    if (sum >= maxCount) {
        threshold = level;
        quota = maxCount + histogram[static_cast<size_t>(level)] - sum;
    }
    for (const auto& k : keypoints) {
        const int response = static_cast<int>(k.response);
        if (response > threshold) {
            out.push_back(k);
        } else if (response == threshold && quota > 0) {
            out.push_back(k);
            --quota;
        }
    }
    keypoints = std::move(out);
}

void ARRecognition::ExtractKeyPoints(const cv::Mat& image, std::vector<cv::KeyPoint>& keypoints, int maxCount,
                                     const cv::Mat& mask) {
    keypoints.clear();
    if (image.empty()) return;
    cv::FAST(image, keypoints, kFastThreshold, true);
    const int cols = image.cols, rows = image.rows;
    for (auto& k : keypoints) {
        // One pixel more on the right and bottom: a box of a point 20 pixels from those edges
        // would reach past the picture.
        if (k.pt.x < kBorder || k.pt.x > cols - kBorder - 1 || k.pt.y < kBorder || k.pt.y > rows - kBorder - 1)
            k.response = 0;
        else if (!mask.empty() &&
                 mask.data[static_cast<size_t>(k.pt.x) + static_cast<size_t>(k.pt.y) * static_cast<size_t>(cols)] == 0)
            k.response = 0;
    }
    selectStrongest(keypoints, maxCount);
}

void ARRecognition::IC_Angle(const cv::Mat& image, int halfPatchSize, cv::KeyPoint& keypoint,
                             const std::vector<int>& umax) {
    const int cx = cvRound(keypoint.pt.x), cy = cvRound(keypoint.pt.y);
    const uint8_t* centre = image.ptr<uint8_t>(cy) + cx;
    const int step = static_cast<int>(image.step1());
    int m01 = 0, m10 = 0;
    for (int u = -halfPatchSize; u <= halfPatchSize; ++u) m10 += u * centre[u];
    for (int v = 1; v <= halfPatchSize; ++v) {
        int sumV = 0;
        const int d = umax[static_cast<size_t>(v)];
        for (int u = -d; u <= d; ++u) {
            const int plus = centre[u + v * step], minus = centre[u - v * step];
            sumV += plus - minus;
            m10 += u * (plus + minus);
        }
        m01 += v * sumV;
    }
    keypoint.angle = cv::fastAtan2(static_cast<float>(m01), static_cast<float>(m10));
}

ARRecognition::Descriptor ARRecognition::describe(const cv::Mat& image, const cv::KeyPoint& keypoint) const {
    const int a = std::clamp(static_cast<int>(keypoint.angle), 0, 359);
    const int x = static_cast<int>(keypoint.pt.x), y = static_cast<int>(keypoint.pt.y);
    const int8_t* turned = rotatedPattern(a);
    Descriptor bits;
    for (int k = 0; k < 256; ++k) {
        const int s1 = boxSum(image, x + turned[4 * k] - 2, y + turned[4 * k + 1] - 2);
        const int s2 = boxSum(image, x + turned[4 * k + 2] - 2, y + turned[4 * k + 3] - 2);
        bits[static_cast<size_t>(k)] = s2 < s1;
    }
    return bits;
}

void ARRecognition::GetDescritors(const cv::Mat& image, std::vector<cv::KeyPoint>& keypoints,
                                  std::vector<Descriptor>& descriptors, int maxCount, const cv::Mat& mask) {
    keypoints.clear();
    descriptors.clear();
    std::vector<cv::KeyPoint> found;
    ExtractKeyPoints(image, found, maxCount, mask);
    for (auto& k : found) {
        IC_Angle(image, 15, k, discHalfWidths());
        k.octave = 0;
        descriptors.push_back(describe(image, k));
        keypoints.push_back(k);
    }
}

void ARRecognition::packRecord(uint8_t* record, const cv::KeyPoint& keypoint, const Descriptor& descriptor) {
    const auto x = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int>(keypoint.pt.x)));
    const auto y = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int>(keypoint.pt.y)));
    record[0] = static_cast<uint8_t>(x & 0xFF);
    record[1] = static_cast<uint8_t>(x >> 8);
    record[2] = static_cast<uint8_t>(y & 0xFF);
    record[3] = static_cast<uint8_t>(y >> 8);
    for (int b = 0; b < 32; ++b) {
        uint8_t byte = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (descriptor[static_cast<size_t>(b * 8 + bit)]) byte |= static_cast<uint8_t>(1u << bit);
        record[4 + b] = byte;
    }
}

int ARRecognition::GetFeature(const cv::Mat& gray) {
    std::vector<cv::KeyPoint> keypoints;
    std::vector<Descriptor> descriptors;
    GetDescritors(gray, keypoints, descriptors, kMaxFeatureCount, cv::Mat());
    size_t offset = 0;
    for (size_t i = 0; i < keypoints.size() && offset + kFeatureRecordSize <= feature_.size(); ++i) {
        packRecord(feature_.data() + offset, keypoints[i], descriptors[i]);
        offset += kFeatureRecordSize;
    }
    return static_cast<int>(offset);
}
