// Keyframe animations: where a list of values or a path stands at a moment.
#include <algorithm>
#include <cmath>

#include "ui/Animation.h"

namespace ui {

namespace {

// `count` key times spread evenly from 0 to 1.
std::vector<double> evenTimes(size_t count) {
    std::vector<double> times(count, 0);
    for (size_t i = 1; i < count; ++i) times[i] = static_cast<double>(i) / static_cast<double>(count - 1);
    return times;
}

bool usableTimes(const std::vector<double>& times, size_t count) {
    return times.size() == count && std::is_sorted(times.begin(), times.end());
}

// Key times spaced by the distances between the values, for an even speed.
std::vector<double> pacedTimes(const std::vector<double>& distances) {
    std::vector<double> times(distances.size() + 1, 0);
    double total = 0;
    for (size_t i = 0; i < distances.size(); ++i) times[i + 1] = total += distances[i];
    if (total <= 0) return evenTimes(times.size());
    for (double& time : times) time /= total;
    return times;
}

struct Place {
    size_t segment;   // between keyframes segment and segment + 1
    double fraction;  // within it
};

// Where progress p falls among at least two key times.
Place locate(const std::vector<double>& times, double p) {
    size_t last = times.size() - 2;
    if (p <= times.front()) return {0, 0};
    if (p >= times.back()) return {last, 1};
    size_t upper = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), p) - times.begin());
    size_t i = std::min(upper - 1, last);
    double span = times[i + 1] - times[i];
    return {i, span > 0 ? std::clamp((p - times[i]) / span, 0.0, 1.0) : 1.0};
}

// The Catmull-Rom spline through p1 and p2 with p0 and p3 as neighbours.
std::vector<double> catmullRom(const std::vector<double>& p0, const std::vector<double>& p1,
                               const std::vector<double>& p2, const std::vector<double>& p3, double f) {
    std::vector<double> out(p1.size());
    double f2 = f * f, f3 = f2 * f;
    for (size_t k = 0; k < out.size(); ++k) {
        out[k] = 0.5 * (2 * p1[k] + (-p0[k] + p2[k]) * f + (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * f2 +
                        (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * f3);
    }
    return out;
}

// A line or cubic piece of a path.
struct Segment {
    Point p0, c1, c2, p3;
    bool curve = false;

    Point at(double s) const {
        if (!curve) return {p0.x + (p3.x - p0.x) * s, p0.y + (p3.y - p0.y) * s};
        double r = 1 - s;
        double a = r * r * r, b = 3 * r * r * s, c = 3 * r * s * s, d = s * s * s;
        return {a * p0.x + b * c1.x + c * c2.x + d * p3.x, a * p0.y + b * c1.y + c * c2.y + d * p3.y};
    }
};

constexpr int CurveSamples = 64;  // chords per curve when measuring its length

double length(const Segment& segment, double upTo = 1) {
    int steps = segment.curve ? CurveSamples : 1;
    double total = 0;
    Point previous = segment.p0;
    for (int i = 1; i <= steps; ++i) {
        Point next = segment.at(upTo * i / steps);
        total += std::hypot(next.x - previous.x, next.y - previous.y);
        previous = next;
    }
    return total;
}

// The parameter of a segment at which its length from the start reaches `target`.
double parameterAtLength(const Segment& segment, double target) {
    double whole = length(segment);
    if (!segment.curve || whole <= 0) return whole > 0 ? std::clamp(target / whole, 0.0, 1.0) : 0;
    double walked = 0;
    Point previous = segment.p0;
    for (int i = 1; i <= CurveSamples; ++i) {
        Point next = segment.at(static_cast<double>(i) / CurveSamples);
        double chord = std::hypot(next.x - previous.x, next.y - previous.y);
        if (walked + chord >= target && chord > 0)
            return (i - 1 + (target - walked) / chord) / CurveSamples;
        walked += chord;
        previous = next;
    }
    return 1;
}

std::vector<Segment> segmentsOf(const BezierPath& path, Point& start) {
    std::vector<Segment> segments;
    Point current, subpathStart;
    bool begun = false;
    for (const auto& element : path.elements()) {
        switch (element.type) {
        case BezierPath::ElementType::MoveTo:
            current = subpathStart = element.points[0];
            break;
        case BezierPath::ElementType::LineTo:
            segments.push_back({current, current, element.points[0], element.points[0], false});
            current = element.points[0];
            break;
        case BezierPath::ElementType::CurveTo:
            segments.push_back({current, element.points[0], element.points[1], element.points[2], true});
            current = element.points[2];
            break;
        case BezierPath::ElementType::Close:
            segments.push_back({current, current, subpathStart, subpathStart, false});
            current = subpathStart;
            break;
        }
        if (!begun) start = element.type == BezierPath::ElementType::MoveTo ? element.points[0] : Point{};
        begun = true;
    }
    return segments;
}

}  // namespace

std::shared_ptr<KeyframeAnimation> KeyframeAnimation::create(std::string keyPath) {
    auto animation = std::make_shared<KeyframeAnimation>();
    animation->keyPath = std::move(keyPath);
    return animation;
}

std::shared_ptr<Animation> KeyframeAnimation::copy() const { return std::make_shared<KeyframeAnimation>(*this); }

std::optional<AnimationValue> KeyframeAnimation::valueAtTime(double t, const Layer*) const {
    auto local = localTime(t);
    if (!local) return std::nullopt;
    double p = *local / effectiveDuration();
    bool paced = calculationMode == CalculationMode::Paced || calculationMode == CalculationMode::CubicPaced;
    auto shaped = [&](const Place& place) {
        return place.segment < timingFunctions.size() ? timingFunctions[place.segment].evaluate(place.fraction)
                                                      : place.fraction;
    };

    if (path) {
        Point start;
        std::vector<Segment> segments = segmentsOf(*path, start);
        if (segments.empty()) {
            if (path->isEmpty()) return std::nullopt;
            return AnimationValue(start);
        }
        if (calculationMode == CalculationMode::Discrete) {
            std::vector<double> times = usableTimes(keyTimes, segments.size() + 1)
                                            ? keyTimes
                                            : evenTimes(segments.size() + 1);
            Place place = locate(times, p);
            return AnimationValue(place.fraction >= 1 ? segments[place.segment].p3 : segments[place.segment].p0);
        }
        if (paced) {
            std::vector<double> lengths;
            double total = 0;
            for (const auto& segment : segments) total += lengths.emplace_back(length(segment));
            double target = p * total;
            for (size_t i = 0; i < segments.size(); ++i) {
                if (target <= lengths[i] || i + 1 == segments.size())
                    return AnimationValue(segments[i].at(parameterAtLength(segments[i], target)));
                target -= lengths[i];
            }
        }
        std::vector<double> times = usableTimes(keyTimes, segments.size() + 1) ? keyTimes
                                                                               : evenTimes(segments.size() + 1);
        Place place = locate(times, p);
        return AnimationValue(segments[place.segment].at(shaped(place)));
    }

    if (values.empty()) return std::nullopt;
    size_t n = values.size();
    if (n == 1) return values[0];

    if (calculationMode == CalculationMode::Discrete) {
        // Value i holds from its key time to the next one; the last holds to the end.
        std::vector<double> times;
        if (usableTimes(keyTimes, n) || usableTimes(keyTimes, n + 1))
            times.assign(keyTimes.begin(), keyTimes.begin() + static_cast<std::ptrdiff_t>(n));
        else
            for (size_t i = 0; i < n; ++i) times.push_back(static_cast<double>(i) / static_cast<double>(n));
        size_t index = 0;
        while (index + 1 < n && times[index + 1] <= p) ++index;
        return values[index];
    }

    std::vector<double> times;
    if (paced) {
        std::vector<double> distances;
        for (size_t i = 0; i + 1 < n; ++i) distances.push_back(AnimationValue::distance(values[i], values[i + 1]));
        times = pacedTimes(distances);
    } else {
        times = usableTimes(keyTimes, n) ? keyTimes : evenTimes(n);
    }
    Place place = locate(times, p);
    double f = shaped(place);
    size_t i = place.segment;
    bool cubic = calculationMode == CalculationMode::Cubic || calculationMode == CalculationMode::CubicPaced;
    bool oneKind = std::all_of(values.begin(), values.end(), [&](const auto& v) { return v.sameKind(values[0]); });
    if (!cubic || !oneKind) return AnimationValue::interpolate(values[i], values[i + 1], f);
    const AnimationValue& before = i > 0 ? values[i - 1] : values[i];
    const AnimationValue& after = i + 2 < n ? values[i + 2] : values[i + 1];
    return values[i].withComponents(catmullRom(before.components(), values[i].components(),
                                               values[i + 1].components(), after.components(), f));
}

}  // namespace ui
