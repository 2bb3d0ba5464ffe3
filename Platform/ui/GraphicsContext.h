// The drawing context of the toolkit, on cairo.
//
// Kinds of context:
// - an image context: a size in points at a scale (pixels per point), origin at the top left,
//   y growing downwards; its pixels come back as an Image at that scale (makeImage);
// - a bitmap context: a size in pixels, origin at the BOTTOM left, y growing upwards, as the
//   platform's bitmap contexts are; callers that want top-down drawing flip explicitly
//   (flipVertically); its image has scale 1;
// - a wrapper of a cairo_t someone else owns (a view drawing into a snapshot): the cairo_t's
//   transform at wrapping time is the base space.
//
// Contract: main thread, or any one thread at a time for a context made on a worker (each
// context is independent). The context owns its surface and cairo_t unless it wraps one.
// Graphics state (transform, clip, colours, line style, alpha, blend mode, shadow, image mask)
// is saved and restored as a stack with save()/restore(); every save needs its restore.
//
// Every drawing operation goes through one pipeline: when a shadow is set, the shadow is drawn
// first from the shape's coverage; then the shape is painted with the global alpha and the
// blend mode, through the image mask when one is set. Raw cairo drawing (text layout) joins
// that pipeline through drawUsing(). Blend modes map to cairo's operators (plus-darker, which
// cairo lacks, is drawn as multiply); a shadow's blur is three box-blur passes approximating a
// Gaussian of standard deviation blur / 2.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Gradient.h"
#include "ui/Image.h"

typedef struct _cairo cairo_t;

namespace ui {

class BezierPath;

enum class BlendMode {
    Normal, Multiply, Screen, Overlay, Darken, Lighten, ColorDodge, ColorBurn, SoftLight,
    HardLight, Difference, Exclusion, Hue, Saturation, Color, Luminosity,
    Clear, Copy, SourceIn, SourceOut, SourceAtop, DestinationOver, DestinationIn,
    DestinationOut, DestinationAtop, XOR, PlusDarker, PlusLighter
};

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
enum class FillRule { NonZero, EvenOdd };
enum class Opacity { Transparent, Opaque };

// Direction of an arc from its start angle to its end angle: Clockwise runs through
// increasing angles (clockwise on screen when y grows downwards).
enum class ArcDirection { Clockwise, CounterClockwise };

// A shadow: offset and blur radius in the base space (not affected by translate, scale or
// rotate: points in image contexts, pixels in bitmap contexts).
struct Shadow {
    Size offset;
    double blur = 0;
    Color color;
    bool isVisible() const { return !color.isClear() && color.alpha > 0; }
};

class GraphicsContext final {
public:
    // An image context of `size` points (pixels: size × scale, rounded up); scale 0 means the
    // device's screen scale. nullptr for a side that is not positive, or an absurd size.
    static std::unique_ptr<GraphicsContext> imageContext(Size size, Opacity opacity, double scale);
    // A bitmap context of whole pixels, transparent (or black when opaque); origin bottom left.
    static std::unique_ptr<GraphicsContext> bitmapContext(int pixelWidth, int pixelHeight,
                                                          Opacity opacity = Opacity::Transparent);
    // Draws into a cairo_t that stays the caller's; `size` in the cairo_t's current user units
    // (what flipVertically flips about). The cairo_t must outlive the context.
    static std::unique_ptr<GraphicsContext> wrapping(cairo_t* cr, Size size);

    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    cairo_t* cairo() const { return cr_; }
    Size size() const { return size_; }   // in base user units (points, or pixels)
    double scale() const { return scale_; }
    // A copy of the pixels so far (the image's scale is the context's); nullptr when the
    // target is not an image surface.
    std::shared_ptr<Image> makeImage() const;

    // Graphics state.
    void save();
    void restore();

    // Transforms act on user space: translate(x, y) moves the origin to (x, y).
    void translate(double x, double y);
    void scaleBy(double sx, double sy);
    void rotate(double radians);
    void concat(const AffineTransform& t);
    // From user space to the pixels of the target (top-left origin, y down).
    AffineTransform currentTransform() const;
    // The same transform as it was when the context was made.
    AffineTransform baseTransform() const { return base_; }
    // Turns the y axis about the context's height (or `height` user units): a top-down
    // space becomes bottom-up and the other way round.
    void flipVertically();
    void flipVertically(double height);

    void setFillColor(const Color& color);
    void setStrokeColor(const Color& color);
    const Color& fillColor() const;
    const Color& strokeColor() const;
    void setLineWidth(double width);
    double lineWidth() const;
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setMiterLimit(double limit);
    // Lengths of dashes and gaps alternately; empty for a solid line.
    void setLineDash(const std::vector<double>& lengths, double phase = 0);
    void setAlpha(double alpha);
    double alpha() const;
    void setBlendMode(BlendMode mode);
    BlendMode blendMode() const;
    void setShadow(Size offset, double blur, const Color& color);
    void clearShadow();
    const Shadow& shadow() const;
    void setAntialias(bool on);

    // The current path, in user space. Drawing or clipping with it empties it.
    void beginPath();
    void moveTo(Point p);
    void addLineTo(Point p);
    void addCurveTo(Point end, Point control1, Point control2);
    void addQuadCurveTo(Point end, Point control);
    void addArc(Point center, double radius, double startAngle, double endAngle, ArcDirection direction);
    void addRect(const Rect& r);
    void addEllipseInRect(const Rect& r);
    void addRoundedRect(const Rect& r, double radius);
    void addPath(const BezierPath& path);
    void closePath();
    bool isPathEmpty() const;

    void fillPath(FillRule rule = FillRule::NonZero);
    void strokePath();
    void fillRect(const Rect& r);
    void strokeRect(const Rect& r);
    void fillEllipseInRect(const Rect& r);
    void strokeEllipseInRect(const Rect& r);
    // Makes the rectangle transparent (black in an opaque context), whatever the blend mode.
    void clearRect(const Rect& r);

    // Clips further drawing to the current path, a rectangle, or the alpha of an image drawn
    // into a rectangle (upright in user space, as drawImage draws it).
    void clip(FillRule rule = FillRule::NonZero);
    void clipToRect(const Rect& r);
    void clipToMask(const Rect& r, const Image& mask);
    // The clip's bounding box in user space.
    Rect clipBoundingBox() const;

    // Gradients paint the whole clip area (clip to a path first to fill a shape).
    void drawLinearGradient(const Gradient& g, Point start, Point end, unsigned options = GradientDrawsNoExtension);
    void drawRadialGradient(const Gradient& g, Point startCenter, double startRadius, Point endCenter,
                            double endRadius, unsigned options = GradientDrawsNoExtension);

    // Draws the image upright into the rectangle (its top at the rectangle's min y) honouring
    // its orientation; a stretchable image keeps its caps and stretches its middle parts
    // (caps shrink in proportion when the rectangle is smaller than they are). Uses the
    // context's blend mode and alpha; the second form replaces them for this drawing.
    void drawImage(const Image& image, const Rect& rect);
    void drawImage(const Image& image, const Rect& rect, BlendMode mode, double alpha);
    void drawImage(const Image& image, Point at) { drawImage(image, Rect(at, image.size())); }
    // Draws the stored pixels (no orientation, no caps) with their first row at the
    // rectangle's MAX y: upright where y grows upwards, as in a bitmap context.
    void drawImagePixels(const Image& image, const Rect& rect);
    // Fills the rectangle with copies of the image at its size, the first one at the
    // rectangle's origin.
    void drawTiledImage(const Image& image, const Rect& rect);

    // Runs raw cairo drawing (text, for one) through the alpha, shadow, blend mode and mask
    // pipeline. `draw` receives a cairo_t in this context's user space with its operator set,
    // and paints with the given alpha applied (colour alpha or cairo_paint_with_alpha); the
    // cairo state is saved around it. It runs twice when a shadow is set (shadow, then shape).
    void drawUsing(const std::function<void(cairo_t* cr, double alpha)>& draw);

private:
    struct State;
    GraphicsContext(cairo_t* cr, bool owned, Size size, double scale);
    State& state();
    const State& state() const;
    void fillOrStrokeCurrentPath(bool stroke, FillRule rule);
    void drawShadow(const std::function<void(cairo_t*, double)>& draw, int cairoOperator);

    cairo_t* cr_;
    bool owned_;
    Size size_;
    double scale_;
    AffineTransform base_;
    std::vector<State> states_;
};

// Saves the context's graphics state for the life of the saver.
class GraphicsStateSaver final {
public:
    explicit GraphicsStateSaver(GraphicsContext& context) : context_(context) { context_.save(); }
    ~GraphicsStateSaver() { context_.restore(); }
    GraphicsStateSaver(const GraphicsStateSaver&) = delete;
    GraphicsStateSaver& operator=(const GraphicsStateSaver&) = delete;

private:
    GraphicsContext& context_;
};

// Sets a colour as a cairo source, its alpha times `alpha`: pattern colours as their image,
// upright, repeated from the user-space origin at the image's size in points.
void setCairoSource(cairo_t* cr, const Color& color, double alpha = 1);
// Maps an image's stored pixels, in points (pixelWidth / scale by pixelHeight / scale), to
// its upright display space of size image.size().
AffineTransform imageOrientationTransform(ImageOrientation orientation, Size storedSize);

}  // namespace ui
