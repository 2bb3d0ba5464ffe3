#include "ui/AnimationValue.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "ui/Layer.h"

namespace ui {

namespace {

std::vector<double> transformEntries(const Transform3D& t) {
    return {t.m11, t.m12, t.m13, t.m14, t.m21, t.m22, t.m23, t.m24,
            t.m31, t.m32, t.m33, t.m34, t.m41, t.m42, t.m43, t.m44};
}

Transform3D transformFrom(const std::vector<double>& c) {
    return {c[0], c[1], c[2],  c[3],  c[4],  c[5],  c[6],  c[7],
            c[8], c[9], c[10], c[11], c[12], c[13], c[14], c[15]};
}

// Gauss-Jordan elimination with partial pivoting; nullopt for a singular matrix.
std::optional<Transform3D> inverted(const Transform3D& t) {
    std::vector<double> m = transformEntries(t);
    std::vector<double> inv = transformEntries(Transform3D::identity());
    auto at = [](std::vector<double>& v, int row, int col) -> double& { return v[static_cast<size_t>(row * 4 + col)]; };
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 4; ++row)
            if (std::fabs(at(m, row, col)) > std::fabs(at(m, pivot, col))) pivot = row;
        if (std::fabs(at(m, pivot, col)) < 1e-12) return std::nullopt;
        for (int k = 0; k < 4; ++k) {
            std::swap(at(m, col, k), at(m, pivot, k));
            std::swap(at(inv, col, k), at(inv, pivot, k));
        }
        double scale = at(m, col, col);
        for (int k = 0; k < 4; ++k) {
            at(m, col, k) /= scale;
            at(inv, col, k) /= scale;
        }
        for (int row = 0; row < 4; ++row) {
            if (row == col) continue;
            double factor = at(m, row, col);
            for (int k = 0; k < 4; ++k) {
                at(m, row, k) -= factor * at(m, col, k);
                at(inv, row, k) -= factor * at(inv, col, k);
            }
        }
    }
    return transformFrom(inv);
}

}  // namespace

std::vector<double> AnimationValue::components() const {
    return std::visit(
        [](const auto& v) -> std::vector<double> {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, double>) return {v};
            else if constexpr (std::is_same_v<T, Point>) return {v.x, v.y};
            else if constexpr (std::is_same_v<T, Size>) return {v.width, v.height};
            else if constexpr (std::is_same_v<T, Rect>) return {v.origin.x, v.origin.y, v.size.width, v.size.height};
            else if constexpr (std::is_same_v<T, Transform3D>) return transformEntries(v);
            else return {v.red, v.green, v.blue, v.alpha};
        },
        value_);
}

AnimationValue AnimationValue::withComponents(const std::vector<double>& given) const {
    std::vector<double> c = given;
    c.resize(16, 0);
    return std::visit(
        [&](const auto& v) -> AnimationValue {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, double>) return c[0];
            else if constexpr (std::is_same_v<T, Point>) return Point{c[0], c[1]};
            else if constexpr (std::is_same_v<T, Size>) return Size{c[0], c[1]};
            else if constexpr (std::is_same_v<T, Rect>) return Rect{c[0], c[1], c[2], c[3]};
            else if constexpr (std::is_same_v<T, Transform3D>) return transformFrom(c);
            else return Color{c[0], c[1], c[2], c[3], v.pattern};
        },
        value_);
}

std::string AnimationValue::describe() const {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, double>) {
                char buffer[32];
                std::snprintf(buffer, sizeof buffer, "%g", v);
                return buffer;
            } else if constexpr (std::is_same_v<T, Transform3D>) {
                std::string out = "[";
                for (double entry : transformEntries(v)) {
                    char buffer[32];
                    std::snprintf(buffer, sizeof buffer, out.size() > 1 ? " %g" : "%g", entry);
                    out += buffer;
                }
                return out + "]";
            } else if constexpr (std::is_same_v<T, Color>) {
                return v.describe();
            } else {
                return ui::describe(v);
            }
        },
        value_);
}

AnimationValue AnimationValue::interpolate(const AnimationValue& a, const AnimationValue& b, double fraction) {
    if (!a.sameKind(b)) return fraction < 0.5 ? a : b;
    std::vector<double> ca = a.components(), cb = b.components();
    for (size_t i = 0; i < ca.size(); ++i) ca[i] += (cb[i] - ca[i]) * fraction;
    return (fraction < 0.5 ? a : b).withComponents(ca);
}

std::optional<AnimationValue> AnimationValue::add(const AnimationValue& a, const AnimationValue& b) {
    if (!a.sameKind(b)) return std::nullopt;
    if (auto ta = a.get<Transform3D>()) return AnimationValue(ta->concat(*b.get<Transform3D>()));
    std::vector<double> ca = a.components(), cb = b.components();
    for (size_t i = 0; i < ca.size(); ++i) ca[i] += cb[i];
    return a.withComponents(ca);
}

std::optional<AnimationValue> AnimationValue::subtract(const AnimationValue& a, const AnimationValue& b) {
    if (!a.sameKind(b)) return std::nullopt;
    if (auto ta = a.get<Transform3D>()) {
        auto inverse = inverted(*b.get<Transform3D>());
        if (!inverse) return std::nullopt;
        return AnimationValue(ta->concat(*inverse));
    }
    std::vector<double> ca = a.components(), cb = b.components();
    for (size_t i = 0; i < ca.size(); ++i) ca[i] -= cb[i];
    return a.withComponents(ca);
}

double AnimationValue::distance(const AnimationValue& a, const AnimationValue& b) {
    if (!a.sameKind(b)) return 0;
    std::vector<double> ca = a.components(), cb = b.components();
    double sum = 0;
    for (size_t i = 0; i < ca.size(); ++i) sum += (cb[i] - ca[i]) * (cb[i] - ca[i]);
    return std::sqrt(sum);
}

std::optional<AnimationValue> layerValueForKeyPath(const Layer& layer, const std::string& keyPath) {
    using Reader = std::function<AnimationValue(const Layer&)>;
    auto rowLength = [](double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); };
    static const std::map<std::string, Reader> readers = {
        {"position", [](const Layer& l) { return AnimationValue(l.position()); }},
        {"position.x", [](const Layer& l) { return AnimationValue(l.position().x); }},
        {"position.y", [](const Layer& l) { return AnimationValue(l.position().y); }},
        {"anchorPoint", [](const Layer& l) { return AnimationValue(l.anchorPoint()); }},
        {"bounds", [](const Layer& l) { return AnimationValue(l.bounds()); }},
        {"bounds.origin", [](const Layer& l) { return AnimationValue(l.bounds().origin); }},
        {"bounds.origin.x", [](const Layer& l) { return AnimationValue(l.bounds().origin.x); }},
        {"bounds.origin.y", [](const Layer& l) { return AnimationValue(l.bounds().origin.y); }},
        {"bounds.size", [](const Layer& l) { return AnimationValue(l.bounds().size); }},
        {"bounds.size.width", [](const Layer& l) { return AnimationValue(l.bounds().size.width); }},
        {"bounds.size.height", [](const Layer& l) { return AnimationValue(l.bounds().size.height); }},
        {"opacity", [](const Layer& l) { return AnimationValue(l.opacity()); }},
        {"zPosition", [](const Layer& l) { return AnimationValue(l.zPosition()); }},
        {"cornerRadius", [](const Layer& l) { return AnimationValue(l.cornerRadius()); }},
        {"borderWidth", [](const Layer& l) { return AnimationValue(l.borderWidth()); }},
        {"shadowOpacity", [](const Layer& l) { return AnimationValue(l.shadowOpacity()); }},
        {"shadowRadius", [](const Layer& l) { return AnimationValue(l.shadowRadius()); }},
        {"shadowOffset", [](const Layer& l) { return AnimationValue(l.shadowOffset()); }},
        {"backgroundColor", [](const Layer& l) { return AnimationValue(l.backgroundColor()); }},
        {"borderColor", [](const Layer& l) { return AnimationValue(l.borderColor()); }},
        {"shadowColor", [](const Layer& l) { return AnimationValue(l.shadowColor()); }},
        {"transform", [](const Layer& l) { return AnimationValue(l.transform()); }},
        {"transform.translation",
         [](const Layer& l) { return AnimationValue(Size{l.transform().m41, l.transform().m42}); }},
        {"transform.translation.x", [](const Layer& l) { return AnimationValue(l.transform().m41); }},
        {"transform.translation.y", [](const Layer& l) { return AnimationValue(l.transform().m42); }},
        {"transform.translation.z", [](const Layer& l) { return AnimationValue(l.transform().m43); }},
        {"transform.scale",
         [rowLength](const Layer& l) {
             const auto& t = l.transform();
             return AnimationValue(rowLength(t.m11, t.m12, t.m13));
         }},
        {"transform.scale.x",
         [rowLength](const Layer& l) {
             const auto& t = l.transform();
             return AnimationValue(rowLength(t.m11, t.m12, t.m13));
         }},
        {"transform.scale.y",
         [rowLength](const Layer& l) {
             const auto& t = l.transform();
             return AnimationValue(rowLength(t.m21, t.m22, t.m23));
         }},
        {"transform.scale.z",
         [rowLength](const Layer& l) {
             const auto& t = l.transform();
             return AnimationValue(rowLength(t.m31, t.m32, t.m33));
         }},
        {"transform.rotation",
         [](const Layer& l) { return AnimationValue(std::atan2(l.transform().m12, l.transform().m11)); }},
        {"transform.rotation.z",
         [](const Layer& l) { return AnimationValue(std::atan2(l.transform().m12, l.transform().m11)); }},
    };
    auto it = readers.find(keyPath);
    if (it == readers.end()) return std::nullopt;
    return it->second(layer);
}

}  // namespace ui
