// Layers: the geometry and appearance of everything on screen. Every view is backed by a
// layer whose tree mirrors the view tree; plain layers can be added as sublayers too.
//
// Contract:
// - Main thread only. Layers are owned by shared_ptr: a layer holds its sublayers and its mask
//   strongly, its superlayer and delegate weakly.
// - Geometry: `bounds` is the layer's own coordinate space, `position` is where its anchor
//   point sits in the superlayer, `anchorPoint` is in unit coordinates of the bounds, and
//   `transform` turns the layer about its anchor point. `frame` is derived: the bounding box
//   of the transformed bounds in the superlayer. Only the 2-D part of the transform counts.
// - Model values change at once (no implicit animation); presentationLayer() answers the
//   layer itself. Animations are only stored here, by key, for the animation system.
// - Layout and display are lazy: setNeedsLayout() marks the layer and schedules one layout
//   pass of all marked trees per run-loop turn; setNeedsDisplay() makes the next rendering
//   redraw the delegate's content instead of reusing the cached drawing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/BezierPath.h"
#include "ui/Color.h"
#include "ui/Geometry.h"

namespace ui {

class Animation;
class GraphicsContext;
class Image;
class Layer;

// Where contents that do not fill the bounds go (names for a top-down space).
enum class ContentsGravity {
    Center, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight,
    Resize, ResizeAspect, ResizeAspectFill
};

// What a layer asks of its owner (a view is the delegate of its layer).
class LayerDelegate {
public:
    virtual ~LayerDelegate() = default;
    // Draws the layer's content in its bounds; false when there is nothing to draw.
    virtual bool drawLayer(Layer&, GraphicsContext&) { return false; }
    // Whether drawLayer can draw anything at all: false spares the renderer a drawing space.
    virtual bool drawsLayer(Layer&) { return true; }
    // Lays out the sublayers (a view lays out its subviews here).
    virtual void layoutSublayersOfLayer(Layer&) {}
    // The bounds changed size (a view resizes its subviews here).
    virtual void layerBoundsSizeDidChange(Layer&, Size /*oldSize*/) {}
};

class Layer : public std::enable_shared_from_this<Layer> {
public:
    static std::shared_ptr<Layer> create();
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    virtual std::string className() const { return "Layer"; }

    // Geometry.
    Rect bounds() const { return bounds_; }
    virtual void setBounds(const Rect& bounds);
    Point position() const { return position_; }
    virtual void setPosition(Point position);
    Point anchorPoint() const { return anchorPoint_; }
    virtual void setAnchorPoint(Point anchorPoint);
    Rect frame() const;
    // With a transform set, the bounds are scaled so that the bounding box matches the frame
    // (exact for scales) and the position moves so that the box starts at the frame's origin.
    virtual void setFrame(const Rect& frame);
    const Transform3D& transform() const { return transform_; }
    virtual void setTransform(const Transform3D& transform);
    double zPosition() const { return zPosition_; }
    void setZPosition(double z) { zPosition_ = z; }
    // Maps the layer's coordinates to its superlayer's.
    AffineTransform transformToSuperlayer() const;
    // Conversions between layers of one tree (across trees: through each root's parent space).
    // A null layer means the root's superlayer space.
    Point convertPointToLayer(Point p, const Layer* toLayer) const;
    Point convertPointFromLayer(Point p, const Layer* fromLayer) const;
    Rect convertRectToLayer(const Rect& r, const Layer* toLayer) const;
    Rect convertRectFromLayer(const Rect& r, const Layer* fromLayer) const;

    // Appearance.
    double opacity() const { return opacity_; }
    virtual void setOpacity(double opacity);
    bool isHidden() const { return hidden_; }
    virtual void setHidden(bool hidden);
    const Color& backgroundColor() const { return backgroundColor_; }
    virtual void setBackgroundColor(const Color& color);
    double cornerRadius() const { return cornerRadius_; }
    virtual void setCornerRadius(double radius);
    bool masksToBounds() const { return masksToBounds_; }
    virtual void setMasksToBounds(bool masks);
    double borderWidth() const { return borderWidth_; }
    virtual void setBorderWidth(double width);
    const Color& borderColor() const { return borderColor_; }
    virtual void setBorderColor(const Color& color);
    // The shadow is drawn from the layer's composited alpha (or from shadowPath when set),
    // blurred by shadowRadius and moved by shadowOffset; invisible while shadowOpacity is 0.
    const Color& shadowColor() const { return shadowColor_; }
    virtual void setShadowColor(const Color& color);
    double shadowOpacity() const { return shadowOpacity_; }
    virtual void setShadowOpacity(double opacity);
    Size shadowOffset() const { return shadowOffset_; }
    virtual void setShadowOffset(Size offset);
    double shadowRadius() const { return shadowRadius_; }
    virtual void setShadowRadius(double radius);
    const std::optional<BezierPath>& shadowPath() const { return shadowPath_; }
    virtual void setShadowPath(std::optional<BezierPath> path);

    // Contents: an image drawn into the bounds by the gravity; its size in points is its
    // pixel size divided by contentsScale.
    const std::shared_ptr<const Image>& contents() const { return contents_; }
    virtual void setContents(std::shared_ptr<const Image> image);
    ContentsGravity contentsGravity() const { return contentsGravity_; }
    virtual void setContentsGravity(ContentsGravity gravity);
    double contentsScale() const { return contentsScale_; }
    virtual void setContentsScale(double scale);
    // Only the alpha of the mask (in this layer's coordinates) lets the layer show through.
    const std::shared_ptr<Layer>& mask() const { return mask_; }
    virtual void setMask(std::shared_ptr<Layer> mask);

    // The tree.
    std::shared_ptr<Layer> superlayer() const { return superlayer_.lock(); }
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    void addSublayer(const std::shared_ptr<Layer>& layer);
    // Index clamped to the number of sublayers.
    void insertSublayerAtIndex(const std::shared_ptr<Layer>& layer, size_t index);
    // Below/above a sibling; at the end when `sibling` is not a sublayer.
    void insertSublayerBelow(const std::shared_ptr<Layer>& layer, const Layer* sibling);
    void insertSublayerAbove(const std::shared_ptr<Layer>& layer, const Layer* sibling);
    void replaceSublayer(const Layer* oldLayer, const std::shared_ptr<Layer>& newLayer);
    void removeFromSuperlayer();
    // Swaps the places of two sublayers.
    void exchangeSublayers(const Layer* a, const Layer* b);
    bool isDescendantOf(const Layer* layer) const;

    // Layout: coalesced, one pass per run-loop turn for every marked tree.
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Marks the superlayers as having a layer below them that needs layout.
    void markAncestorsForLayout();
    // Lays out this layer (when marked) and then its sublayers, top-down.
    void layoutIfNeeded();
    // By default asks the delegate to lay out.
    virtual void layoutSublayers();

    // Display: the delegate's (or drawInContext's) drawing is cached until this is called,
    // or until the bounds size or the rendering scale changes.
    void setNeedsDisplay();
    bool needsDisplay() const { return needsDisplay_; }
    // Draws the layer's own content in its bounds; by default asks the delegate. False when
    // there is nothing to draw.
    virtual bool drawInContext(GraphicsContext& context);
    // Whether drawInContext can draw anything: a subclass's own drawing, or an owner that may.
    bool mayDraw();
    // Renders this layer and its sublayers into the context, in the layer's own coordinates
    // (its position and transform are not applied).
    void renderInContext(GraphicsContext& context);

    std::weak_ptr<LayerDelegate> delegate;

    // Animation storage for the animation system; adding under a used key replaces.
    void addAnimation(std::shared_ptr<Animation> animation, std::string key);
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    std::shared_ptr<Animation> animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;  // in the order added
    // Model values change at once, so the presentation is the layer itself.
    std::shared_ptr<Layer> presentationLayer() { return shared_from_this(); }

protected:
    Layer() = default;

private:
    friend struct LayerRenderer;
    // The pass of the layers marked for layout since the last one, one per run-loop turn.
    static void runLayoutPass();
    void boundsSizeChanged(Size oldSize);
    void insertAt(const std::shared_ptr<Layer>& layer, size_t index);
    AffineTransform transformToRoot() const;  // including the root's own transform

    Rect bounds_;
    Point position_;
    Point anchorPoint_{0.5, 0.5};
    Transform3D transform_;
    double zPosition_ = 0;
    double opacity_ = 1;
    bool hidden_ = false;
    Color backgroundColor_;
    double cornerRadius_ = 0;
    bool masksToBounds_ = false;
    double borderWidth_ = 0;
    Color borderColor_ = Color::black();
    Color shadowColor_ = Color::black();
    double shadowOpacity_ = 0;
    Size shadowOffset_{0, -3};
    double shadowRadius_ = 3;
    std::optional<BezierPath> shadowPath_;
    std::shared_ptr<const Image> contents_;
    ContentsGravity contentsGravity_ = ContentsGravity::Resize;
    double contentsScale_ = 1;
    std::shared_ptr<Layer> mask_;
    std::weak_ptr<Layer> superlayer_;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    bool needsLayout_ = false;
    // Some layer below needs layout: layoutIfNeeded walks only into marked branches.
    bool descendantNeedsLayout_ = false;
    // Listed for the next layout pass, which lays out the layer's tree wherever the layer then
    // is: marking it again before that pass does not list it again.
    bool inLayoutList_ = false;
    bool needsDisplay_ = false;
    // The cached drawing of drawInContext, at the scale and size it was made for: drawn over
    // backingRect_ (in pixels of the whole drawing at that scale), of which only the pixels the
    // drawing touched are kept, at backingInk_ within it.
    std::shared_ptr<const Image> backing_;
    double backingScale_ = 0;
    Size backingSize_;
    Rect backingRect_;
    Point backingInk_;
    std::vector<std::pair<std::string, std::shared_ptr<Animation>>> animations_;
};

}  // namespace ui
