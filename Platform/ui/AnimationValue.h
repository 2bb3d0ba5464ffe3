// The values layer animations run between: a number, a point, a size, a rectangle, a 3-D
// transform or a colour.
//
// Contract: plain values, any thread. Values of one kind blend component by component (a
// transform entry by entry, a colour channel by channel; a pattern colour keeps the pattern of
// the nearer end). Values of different kinds do not blend: the result jumps from the first to
// the second half-way. Adding transforms concatenates them (the first, then the second).
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ui/Color.h"
#include "ui/Geometry.h"

namespace ui {

class Layer;

class AnimationValue {
public:
    using Storage = std::variant<double, Point, Size, Rect, Transform3D, Color>;

    AnimationValue(double number) : value_(number) {}
    AnimationValue(Point point) : value_(point) {}
    AnimationValue(Size size) : value_(size) {}
    AnimationValue(const Rect& rect) : value_(rect) {}
    AnimationValue(const Transform3D& transform) : value_(transform) {}
    AnimationValue(const Color& color) : value_(color) {}

    template <class T>
    bool is() const { return std::holds_alternative<T>(value_); }
    // The value as T; null when it holds another kind.
    template <class T>
    const T* get() const { return std::get_if<T>(&value_); }
    const Storage& storage() const { return value_; }
    bool sameKind(const AnimationValue& other) const { return value_.index() == other.value_.index(); }
    bool operator==(const AnimationValue& other) const { return value_ == other.value_; }

    // The components: 1 for a number, 2 for a point or size, 4 for a rectangle (x, y, width,
    // height) or a colour (r, g, b, a), 16 for a transform (m11, m12, ... m44).
    std::vector<double> components() const;
    // A value of this kind (and this colour's pattern) with the given components; missing
    // components are 0.
    AnimationValue withComponents(const std::vector<double>& components) const;
    std::string describe() const;

    // a + (b − a) × fraction.
    static AnimationValue interpolate(const AnimationValue& a, const AnimationValue& b, double fraction);
    // a + b and a − b; nullopt when the kinds differ. For transforms: a then b, and a then the
    // inverse of b (nullopt when b cannot be inverted).
    static std::optional<AnimationValue> add(const AnimationValue& a, const AnimationValue& b);
    static std::optional<AnimationValue> subtract(const AnimationValue& a, const AnimationValue& b);
    // The Euclidean distance of the components; 0 between values of different kinds.
    static double distance(const AnimationValue& a, const AnimationValue& b);

private:
    Storage value_;
};

// The model value of a key path of a layer; nullopt for a key path it does not know. Known:
// "position" (.x .y), "anchorPoint", "bounds" (.origin .origin.x .origin.y .size .size.width
// .size.height), "opacity", "zPosition", "cornerRadius", "borderWidth", "shadowOpacity",
// "shadowRadius", "shadowOffset", "backgroundColor", "borderColor", "shadowColor",
// "transform" (.translation .translation.x/y/z, .scale .scale.x/y/z, .rotation .rotation.z).
std::optional<AnimationValue> layerValueForKeyPath(const Layer& layer, const std::string& keyPath);

}  // namespace ui
