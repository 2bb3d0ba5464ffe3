#include "sandbox/GatewayLogoApis.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include "base/Base64.h"
#include "base/Compression.h"
#include "base/JsonRead.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/Pictures.h"

namespace sandbox {

namespace logo_apis {

constexpr size_t kRecordSize = 36;
constexpr size_t kMaxRecords = 1000;
constexpr int kCloseDistance = 64;     // bits of 256 a matching descriptor may differ by
constexpr double kRatio = 0.8;         // the best match must beat the second best by this
constexpr int kMinVotes = 3;           // close matches a logo needs
constexpr double kLeadOverSecond = 3;  // and over the next logo

// The number of bits two 256-bit descriptors differ in.
int hamming(const uint8_t* a, const uint8_t* b) {
    int bits = 0;
    for (int i = 0; i < 32; ++i) bits += std::popcount(static_cast<unsigned>(a[i] ^ b[i]));
    return bits;
}

struct LogoModel {
    cv::Mat descriptors;  // n x 32 bytes
    std::vector<int64_t> brandOfRow;
};

// The logo printed on white, a margin round it so that corners near its edge are described.
cv::Mat printedLogo(const CatalogueBrand& brand) {
    const std::string name = brand.logo.substr(brand.logo.rfind('/') + 1);
    const auto bitmap = drawPicture(name);
    if (!bitmap || bitmap->empty()) return {};
    cv::Mat gray(bitmap->height, bitmap->width, CV_8U);
    for (int y = 0; y < bitmap->height; ++y) {
        const uint8_t* in = bitmap->row(y);
        for (int x = 0; x < bitmap->width; ++x, in += 4) {
            // Over white; the phone's grey picture weighs blue 0.299 and red 0.114.
            const double a = in[3] / 255.0;
            const double r = in[0] * a + 255 * (1 - a), g = in[1] * a + 255 * (1 - a), b = in[2] * a + 255 * (1 - a);
            gray.at<uint8_t>(y, x) = cv::saturate_cast<uint8_t>(0.299 * b + 0.587 * g + 0.114 * r);
        }
    }
    cv::Mat framed;
    cv::copyMakeBorder(gray, framed, 48, 48, 48, 48, cv::BORDER_CONSTANT, cv::Scalar(255));
    return framed;
}

const LogoModel& models() {
    static const LogoModel model = [] {
        LogoModel built;
        auto orb = cv::ORB::create(400, 1.25f, 6, 31, 0, 2, cv::ORB::FAST_SCORE, 31, 20);
        for (const auto& brand : Catalogue::shared().brands) {
            const cv::Mat printed = printedLogo(brand);
            if (printed.empty()) continue;
            // Described at the sizes a logo fills in a camera's search area.
            for (const double scale : {1.0, 1.6, 2.2}) {
                cv::Mat sized;
                cv::resize(printed, sized, cv::Size(), scale, scale, cv::INTER_AREA);
                std::vector<cv::KeyPoint> keypoints;
                cv::Mat descriptors;
                orb->detectAndCompute(sized, cv::noArray(), keypoints, descriptors);
                if (descriptors.empty()) continue;
                // A record's bit is set when the pair's second box is the darker; ORB sets it
                // when the first point is.
                cv::bitwise_not(descriptors, descriptors);
                built.descriptors.push_back(descriptors);
                built.brandOfRow.insert(built.brandOfRow.end(), static_cast<size_t>(descriptors.rows), brand.id);
            }
        }
        return built;
    }();
    return model;
}

GatewayRoad::ApiAnswer logoSearch(const base::Json& data) {
    const std::string content = base::jsonString(data, "content");
    const auto gzipped = content.empty() ? std::nullopt : base::base64Decode(content);
    const auto records = gzipped ? base::gzipDecompress(*gzipped, kRecordSize * kMaxRecords) : std::nullopt;
    if (!records || records->empty() || records->size() % kRecordSize != 0)
        return GatewayRoad::ApiAnswer::refused(GatewayRoad::kBadParameter);
    GatewayRoad::ApiAnswer answer;
    const auto brandId = recogniseLogo(*records);
    const CatalogueBrand* brand = brandId ? Catalogue::shared().brand(*brandId) : nullptr;
    if (brand && brand->shopId != 0) answer.data = {{"card", {{"content", std::to_string(brand->shopId)}}}};
    return answer;
}

}  // namespace logo_apis

std::optional<int64_t> recogniseLogo(const base::Data& records) {
    using namespace logo_apis;
    const LogoModel& model = models();
    const size_t count = records.size() / kRecordSize;
    if (count == 0 || model.descriptors.empty()) return std::nullopt;
    // For each record, its nearest descriptor of every logo; a record votes for the nearest
    // logo when that is close and clearly nearer than any other logo.
    std::vector<std::pair<int64_t, int>> votes;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* descriptor = records.data() + i * kRecordSize + 4;
        std::vector<std::pair<int64_t, int>> nearest;  // logo, distance
        for (int row = 0; row < model.descriptors.rows; ++row) {
            const int distance = hamming(descriptor, model.descriptors.ptr<uint8_t>(row));
            const int64_t brand = model.brandOfRow[static_cast<size_t>(row)];
            auto at = std::find_if(nearest.begin(), nearest.end(), [brand](const auto& n) { return n.first == brand; });
            if (at == nearest.end())
                nearest.emplace_back(brand, distance);
            else
                at->second = std::min(at->second, distance);
        }
        std::sort(nearest.begin(), nearest.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        if (nearest.empty() || nearest[0].second > kCloseDistance) continue;
        if (nearest.size() > 1 && nearest[0].second > kRatio * nearest[1].second) continue;
        auto at = std::find_if(votes.begin(), votes.end(), [&](const auto& v) { return v.first == nearest[0].first; });
        if (at == votes.end())
            votes.emplace_back(nearest[0].first, 1);
        else
            ++at->second;
    }
    std::stable_sort(votes.begin(), votes.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    if (votes.empty() || votes[0].second < kMinVotes) return std::nullopt;
    if (votes.size() > 1 && votes[0].second < kLeadOverSecond * votes[1].second) return std::nullopt;
    return votes[0].first;
}

void installLogoApis(GatewayRoad& gateway) {
    gateway.handleApi("zoze.findo.beepo.logo.search", GatewayRoad::ApiHandler(logo_apis::logoSearch));
}

}  // namespace sandbox
