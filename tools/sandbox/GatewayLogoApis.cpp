#include "sandbox/GatewayLogoApis.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <complex>
#include <cstring>
#include <map>
#include <numbers>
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
constexpr int kMargin = 48;  // white round a printed logo, so that corners near its edge are described

// Descriptor matching.
constexpr int kCloseDistance = 64;  // bits of 256 a matching descriptor may differ by
// A point of a symmetric mark (a polygon's corners look alike once turned upright) is near
// several places of its logo: those within this many bits of the nearest are kept too, and
// the geometric check chooses among them.
constexpr int kAmbiguity = 8;
constexpr size_t kPlacesPerPoint = 6;
// Two described corners are one place when this many logo pixels apart at most, at sizes this
// factor apart at most.
constexpr double kSamePlace = 3;
constexpr double kSameSize = 1.2;
// A corner described at one size is found at about that size only: the size a placement
// shows the logo at may differ from a place's by this factor.
constexpr double kSizeSlack = 1.5;

// The geometric check: the matched points must lie where one placement of the logo puts them.
constexpr size_t kMaxSeeds = 120;    // best matches whose pairs vote for a placement
constexpr double kMinSeedSpan = 10;  // pixels two voting points must be apart, in logo and frame
constexpr double kMinScale = 0.25;   // frame pixels per logo pixel a placement may have
constexpr double kMaxScale = 4;
constexpr double kMaxStretch = 3;     // a tilted logo is squeezed one way by at most this
constexpr double kTurnBin = std::numbers::pi / 12;  // the votes' bins: 15 degrees of turn,
constexpr double kScaleBin = 0.25;      // a quarter of a doubling of size,
constexpr double kCentreBin = 0.1;      // a tenth of the logo's shown size for its centre
constexpr size_t kRefinedGuesses = 8;   // bins with most votes whose guesses are fitted to their points
constexpr double kLooseTolerance = 0.1;  // of the logo's size: a turned-only guess misses a tilt by this
constexpr double kTightTolerance = 4;    // frame pixels a point may miss the fitted placement by
// A logo is found when one placement explains this many of its matched points, and this share
// of them (chance matches, as a printed code's corners, scatter: few of many agree), and
// clearly more than for any other logo.
constexpr int kMinInliers = 6;
constexpr double kMinShare = 0.4;
constexpr double kLeadOverSecond = 2;

// A described corner of a logo: where it is on the printed logo (in its pixels) and the size
// (frame pixels per logo pixel) at which a camera's corner of the same look shows it.
struct Place {
    cv::Point2d at;
    double scale = 1;
};

struct LogoModel {
    std::vector<std::array<uint64_t, 4>> descriptors;
    std::vector<size_t> logoOfRow;  // index into brands
    std::vector<Place> placeOfRow;
    std::vector<int64_t> brands;
    std::vector<double> sizes;  // each logo's larger side, in its pixels
};

std::array<uint64_t, 4> descriptorWords(const uint8_t* bytes) {
    std::array<uint64_t, 4> words{};
    std::memcpy(words.data(), bytes, 32);
    return words;
}

// The number of bits two 256-bit descriptors differ in.
int hamming(const std::array<uint64_t, 4>& a, const std::array<uint64_t, 4>& b) {
    return std::popcount(a[0] ^ b[0]) + std::popcount(a[1] ^ b[1]) + std::popcount(a[2] ^ b[2]) +
           std::popcount(a[3] ^ b[3]);
}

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
    cv::copyMakeBorder(gray, framed, kMargin, kMargin, kMargin, kMargin, cv::BORDER_CONSTANT, cv::Scalar(255));
    return framed;
}

const LogoModel& models() {
    static const LogoModel model = [] {
        LogoModel built;
        constexpr float kLevelScale = 1.25f;
        auto orb = cv::ORB::create(400, kLevelScale, 6, 31, 0, 2, cv::ORB::FAST_SCORE, 31, 20);
        for (const auto& brand : Catalogue::shared().brands) {
            const cv::Mat printed = printedLogo(brand);
            if (printed.empty()) continue;
            const size_t logo = built.brands.size();
            built.brands.push_back(brand.id);
            built.sizes.push_back(std::max(printed.cols, printed.rows) - 2 * kMargin);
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
                for (int row = 0; row < descriptors.rows; ++row) {
                    const cv::KeyPoint& keypoint = keypoints[static_cast<size_t>(row)];
                    built.descriptors.push_back(descriptorWords(descriptors.ptr<uint8_t>(row)));
                    built.logoOfRow.push_back(logo);
                    // A corner found on a smaller level of the pyramid spans more of the logo.
                    built.placeOfRow.push_back({{keypoint.pt.x / scale - kMargin, keypoint.pt.y / scale - kMargin},
                                                scale / std::pow(kLevelScale, keypoint.octave)});
                }
            }
        }
        return built;
    }();
    return model;
}

// A matched point of the frame and the places of one logo it may show.
struct Match {
    cv::Point2d at;
    std::vector<Place> places;
    int distance = 0;  // of the nearest
};

// Each record's match: the logo its descriptor is nearest to, when that is close and nearer
// than every other logo (a corner that looks alike on two logos, as the edge of their discs,
// tells nothing), with the places of that logo near as well.
std::vector<std::vector<Match>> matchRecords(const base::Data& records, const LogoModel& model) {
    std::vector<std::vector<Match>> byLogo(model.brands.size());
    const size_t count = std::min(records.size() / kRecordSize, kMaxRecords);
    std::vector<int> nearest(model.brands.size());
    std::vector<int> distances(model.descriptors.size());
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* record = records.data() + i * kRecordSize;
        const auto descriptor = descriptorWords(record + 4);
        std::fill(nearest.begin(), nearest.end(), 257);
        for (size_t row = 0; row < model.descriptors.size(); ++row) {
            distances[row] = hamming(descriptor, model.descriptors[row]);
            int& best = nearest[model.logoOfRow[row]];
            best = std::min(best, distances[row]);
        }
        const auto first = std::min_element(nearest.begin(), nearest.end());
        const size_t logo = static_cast<size_t>(first - nearest.begin());
        if (*first > kCloseDistance || std::count(nearest.begin(), nearest.end(), *first) > 1) continue;

        std::vector<std::pair<int, size_t>> near;  // distance, row
        for (size_t row = 0; row < model.descriptors.size(); ++row)
            if (model.logoOfRow[row] == logo && distances[row] <= *first + kAmbiguity) near.emplace_back(distances[row], row);
        std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        Match match;
        const auto x = static_cast<int16_t>(record[0] | record[1] << 8), y = static_cast<int16_t>(record[2] | record[3] << 8);
        match.at = {static_cast<double>(x), static_cast<double>(y)};
        match.distance = *first;
        for (const auto& [distance, row] : near) {
            const Place& candidate = model.placeOfRow[row];
            const bool known = std::any_of(match.places.begin(), match.places.end(), [&](const Place& p) {
                return cv::norm(p.at - candidate.at) <= kSamePlace &&
                       std::max(p.scale, candidate.scale) < kSameSize * std::min(p.scale, candidate.scale);
            });
            if (!known) match.places.push_back(candidate);
            if (match.places.size() == kPlacesPerPoint) break;
        }
        byLogo[logo].push_back(std::move(match));
    }
    return byLogo;
}

// Where a placement puts a point of the logo: a projective map, h[8] being 1.
using Placement = std::array<double, 9>;

cv::Point2d place(const Placement& h, const cv::Point2d& p) {
    const double d = h[6] * p.x + h[7] * p.y + h[8];
    if (std::fabs(d) < 1e-9) return {1e9, 1e9};
    return {(h[0] * p.x + h[1] * p.y + h[2]) / d, (h[3] * p.x + h[4] * p.y + h[5]) / d};
}

// Whether a place described at one size may be seen at another.
bool sizeAgrees(const Place& place, double scale) {
    return place.scale <= scale * kSizeSlack && scale <= place.scale * kSizeSlack;
}

// For each match, the place of the logo the placement (showing the logo at `scale`) puts
// nearest its point, or none (-1) when none is within the tolerance.
std::vector<int> inliers(const std::vector<Match>& matches, const Placement& h, double scale, double tolerance) {
    std::vector<int> chosen(matches.size(), -1);
    for (size_t i = 0; i < matches.size(); ++i) {
        double best = tolerance * tolerance;
        for (size_t k = 0; k < matches[i].places.size(); ++k) {
            if (!sizeAgrees(matches[i].places[k], scale)) continue;
            const cv::Point2d d = place(h, matches[i].places[k].at) - matches[i].at;
            const double squared = d.dot(d);
            if (squared <= best) {
                best = squared;
                chosen[i] = static_cast<int>(k);
            }
        }
    }
    return chosen;
}

int countOf(const std::vector<int>& chosen) {
    return static_cast<int>(std::count_if(chosen.begin(), chosen.end(), [](int k) { return k >= 0; }));
}

// The placement that best fits the chosen places to their points by least squares: affine
// (three points or more), or projective (eight or more), solved on coordinates centred and
// scaled to about 1 so that the solution is well conditioned.
std::optional<Placement> fit(const std::vector<Match>& matches, const std::vector<int>& chosen, bool projective) {
    std::vector<cv::Point2d> from, to;  // logo place, frame point
    for (size_t i = 0; i < matches.size(); ++i) {
        if (chosen[i] < 0) continue;
        from.push_back(matches[i].places[static_cast<size_t>(chosen[i])].at);
        to.push_back(matches[i].at);
    }
    const int n = static_cast<int>(from.size());
    if (n < (projective ? 8 : 3)) return std::nullopt;
    // p' = (p - mean) / spread on either side.
    const auto normalise = [](std::vector<cv::Point2d>& points) {
        cv::Point2d mean;
        for (const auto& p : points) mean += p;
        mean *= 1.0 / static_cast<double>(points.size());
        double spread = 0;
        for (const auto& p : points) spread += cv::norm(p - mean);
        spread = std::max(spread / static_cast<double>(points.size()), 1e-6);
        for (auto& p : points) p = (p - mean) * (1 / spread);
        return std::pair{mean, spread};
    };
    const auto [fromMean, fromSpread] = normalise(from);
    const auto [toMean, toSpread] = normalise(to);
    const int unknowns = projective ? 8 : 6;
    cv::Mat a = cv::Mat::zeros(2 * n, unknowns, CV_64F), b(2 * n, 1, CV_64F);
    for (int i = 0; i < n; ++i) {
        const cv::Point2d& p = from[static_cast<size_t>(i)];
        const cv::Point2d& q = to[static_cast<size_t>(i)];
        double* rx = a.ptr<double>(2 * i);
        double* ry = a.ptr<double>(2 * i + 1);
        rx[0] = p.x, rx[1] = p.y, rx[2] = 1;
        ry[3] = p.x, ry[4] = p.y, ry[5] = 1;
        if (projective) {
            rx[6] = -p.x * q.x, rx[7] = -p.y * q.x;
            ry[6] = -p.x * q.y, ry[7] = -p.y * q.y;
        }
        b.at<double>(2 * i) = q.x;
        b.at<double>(2 * i + 1) = q.y;
    }
    cv::Mat x;
    if (!cv::solve(a, b, x, cv::DECOMP_SVD)) return std::nullopt;
    // The map between the normalised sides, then undone: H = T_to^-1 · N · T_from.
    const cv::Matx33d normalised(x.at<double>(0), x.at<double>(1), x.at<double>(2), x.at<double>(3), x.at<double>(4),
                                 x.at<double>(5), projective ? x.at<double>(6) : 0, projective ? x.at<double>(7) : 0, 1);
    const cv::Matx33d fromFrame(1 / fromSpread, 0, -fromMean.x / fromSpread, 0, 1 / fromSpread, -fromMean.y / fromSpread, 0, 0, 1);
    const cv::Matx33d toFrame(toSpread, 0, toMean.x, 0, toSpread, toMean.y, 0, 0, 1);
    const cv::Matx33d h = toFrame * normalised * fromFrame;
    if (std::fabs(h(2, 2)) < 1e-12) return std::nullopt;
    Placement placement{};
    for (int k = 0; k < 9; ++k) placement[static_cast<size_t>(k)] = h(k / 3, k % 3) / h(2, 2);
    return placement;
}

// The size at which the placement shows the logo (frame pixels per logo pixel), when it shows
// it as a hand can hold it: not mirrored, folded or torn, not squeezed more than a tilt does,
// and of a size the camera's search area can show; nothing otherwise.
std::optional<double> shownScale(const Placement& h, double size) {
    const cv::Point2d corners[4] = {place(h, {0, 0}), place(h, {size, 0}), place(h, {size, size}), place(h, {0, size})};
    double area = 0;
    for (int i = 0; i < 4; ++i) {
        const cv::Point2d& p = corners[i];
        const cv::Point2d& q = corners[(i + 1) % 4];
        const cv::Point2d& r = corners[(i + 2) % 4];
        if ((q - p).cross(r - q) <= 0) return std::nullopt;  // a turn the wrong way: mirrored or folded
        area += p.cross(q) / 2;
    }
    // The square's sides and diagonals: a squeeze shows in how much they differ.
    const double sides[4] = {cv::norm(corners[1] - corners[0]), cv::norm(corners[2] - corners[1]),
                             cv::norm(corners[3] - corners[2]), cv::norm(corners[0] - corners[3])};
    const double diagonals[2] = {cv::norm(corners[2] - corners[0]), cv::norm(corners[3] - corners[1])};
    if (*std::max_element(sides, sides + 4) > kMaxStretch * *std::min_element(sides, sides + 4)) return std::nullopt;
    if (std::max(diagonals[0], diagonals[1]) > kMaxStretch * std::min(diagonals[0], diagonals[1])) return std::nullopt;
    const double scale = std::sqrt(area) / size;
    if (scale < kMinScale || scale > kMaxScale) return std::nullopt;
    return scale;
}

// A guess of where the logo is: the turn, size and shift taking one matched place to its point
// and a second to its.
struct Guess {
    std::complex<double> turn;  // turn and size as one complex factor
    std::complex<double> shift;
    double span = 0;  // how far apart the two points are: the further, the surer the guess
};

Placement placementOf(const Guess& guess) {
    return {guess.turn.real(), -guess.turn.imag(), guess.shift.real(),
            guess.turn.imag(), guess.turn.real(),  guess.shift.imag(), 0, 0, 1};
}

// The number of points of one logo that a single placement of it explains.
int consistentPoints(const std::vector<Match>& matches, double size) {
    if (static_cast<int>(matches.size()) < kMinInliers) return 0;
    // Every pair of the best matches (any of their places) votes for the turn, size and
    // position of the logo that take its two places to its two points; the points of the
    // logo shown agree, so their votes fall in one bin, while chance matches scatter.
    std::vector<size_t> order(matches.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return matches[a].distance < matches[b].distance; });
    order.resize(std::min(order.size(), kMaxSeeds));

    std::map<std::array<int, 4>, std::pair<int, Guess>> bins;  // votes and the surest guess
    const std::complex<double> centre(size / 2, size / 2);
    for (size_t s = 0; s < order.size(); ++s) {
        const Match& m1 = matches[order[s]];
        for (size_t t = s + 1; t < order.size(); ++t) {
            const Match& m2 = matches[order[t]];
            const std::complex<double> q1(m1.at.x, m1.at.y), q2(m2.at.x, m2.at.y);
            const double span = std::abs(q2 - q1);
            if (span < kMinSeedSpan) continue;
            for (const Place& a : m1.places) {
                for (const Place& b : m2.places) {
                    const std::complex<double> p1(a.at.x, a.at.y), p2(b.at.x, b.at.y);
                    if (std::abs(p2 - p1) < kMinSeedSpan) continue;
                    const std::complex<double> turn = (q2 - q1) / (p2 - p1);
                    const double scale = std::abs(turn);
                    if (scale < kMinScale || scale > kMaxScale || !sizeAgrees(a, scale) || !sizeAgrees(b, scale)) continue;
                    const std::complex<double> shift = q1 - turn * p1;
                    const std::complex<double> shownCentre = turn * centre + shift;
                    const double cell = kCentreBin * size * scale;
                    const std::array<int, 4> key = {
                        static_cast<int>(std::floor(std::arg(turn) / kTurnBin)),
                        static_cast<int>(std::floor(std::log2(scale) / kScaleBin)),
                        static_cast<int>(std::floor(shownCentre.real() / cell)),
                        static_cast<int>(std::floor(shownCentre.imag() / cell))};
                    auto& [votes, surest] = bins[key];
                    ++votes;
                    if (span > surest.span) surest = {turn, shift, span};
                }
            }
        }
    }
    std::vector<std::pair<int, Guess>> guesses;
    guesses.reserve(bins.size());
    for (const auto& [key, bin] : bins) guesses.push_back(bin);
    std::stable_sort(guesses.begin(), guesses.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    if (guesses.size() > kRefinedGuesses) guesses.resize(kRefinedGuesses);

    // Each guess held to the loose tolerance, fitted as an affine map to the points it
    // explains and tightened, then fitted as a projective map (a tilted logo), while that
    // explains as many points at the tight tolerance.
    int best = 0;
    for (const auto& [votes, guess] : guesses) {
        Placement h = placementOf(guess);
        double scale = std::abs(guess.turn);
        std::vector<int> chosen = inliers(matches, h, scale, kLooseTolerance * size * scale);
        bool shown = true;
        for (const double tolerance : {2 * kTightTolerance, kTightTolerance, kTightTolerance}) {
            const auto fitted = fit(matches, chosen, false);
            const auto fittedScale = fitted ? shownScale(*fitted, size) : std::nullopt;
            if (!fittedScale) {
                shown = false;
                break;
            }
            h = *fitted;
            scale = *fittedScale;
            chosen = inliers(matches, h, scale, tolerance);
        }
        if (!shown) continue;
        int count = countOf(chosen);
        for (int round = 0; round < 2; ++round) {
            const auto projective = fit(matches, chosen, true);
            const auto projectiveScale = projective ? shownScale(*projective, size) : std::nullopt;
            if (!projectiveScale) break;
            auto more = inliers(matches, *projective, *projectiveScale, kTightTolerance);
            if (countOf(more) < count) break;
            count = countOf(more);
            chosen = std::move(more);
        }
        best = std::max(best, count);
    }
    return best;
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
    if (records.size() < kRecordSize || model.descriptors.empty()) return std::nullopt;
    const auto byLogo = matchRecords(records, model);
    // The logo whose matches one placement explains best, when enough of them and a good share
    // do (a logo whose few agreeing points are lost among many is not shown), and clearly more
    // than for any other logo.
    int best = 0, second = 0;
    size_t bestLogo = 0;
    for (size_t logo = 0; logo < byLogo.size(); ++logo) {
        int points = consistentPoints(byLogo[logo], model.sizes[logo]);
        if (points < kMinInliers || points < kMinShare * static_cast<double>(byLogo[logo].size())) points = 0;
        if (points > best) {
            second = best;
            best = points;
            bestLogo = logo;
        } else {
            second = std::max(second, points);
        }
    }
    if (best < kMinInliers || best < kLeadOverSecond * second) return std::nullopt;
    return model.brands[bestLogo];
}

void installLogoApis(GatewayRoad& gateway) {
    gateway.handleApi("zoze.findo.beepo.logo.search", GatewayRoad::ApiHandler(logo_apis::logoSearch));
}

}  // namespace sandbox
