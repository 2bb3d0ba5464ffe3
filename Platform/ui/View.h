// Views: rectangles in a tree, each backed by a layer, that draw, lay out their subviews and
// take touches.
//
// Contract:
// - Main thread only. Views are made with create() factories (never on the stack) and live
//   in shared_ptr: a view holds its subviews and gesture recognizers strongly, its superview
//   weakly. Constructors must not touch the layer: initWithFrame() does the set-up.
// - Geometry lives in the layer: frame, bounds (its origin is the scroll offset), center and
//   transform (about the center; the frame is then the bounding box).
// - When the bounds change size, subviews are resized by their autoresizing masks and the
//   view is marked for layout. Layout is coalesced: setNeedsLayout() schedules one pass per
//   run-loop turn; layoutIfNeeded() lays out at once.
// - Hooks run in the platform's order: superview willRemoveSubview, willMoveToSuperview,
//   willMoveToWindow, (the change), didMoveToWindow, didMoveToSuperview, didAddSubview.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Layer.h"
#include "ui/Responder.h"
#include "ui/ViewAnimation.h"

namespace ui {

class GestureRecognizer;
class GraphicsContext;
class Window;

enum class Autoresizing : unsigned {
    None = 0,
    FlexibleLeftMargin = 1 << 0,
    FlexibleWidth = 1 << 1,
    FlexibleRightMargin = 1 << 2,
    FlexibleTopMargin = 1 << 3,
    FlexibleHeight = 1 << 4,
    FlexibleBottomMargin = 1 << 5,
};
constexpr Autoresizing operator|(Autoresizing a, Autoresizing b) {
    return static_cast<Autoresizing>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool operator&(Autoresizing mask, Autoresizing flag) {
    return (static_cast<unsigned>(mask) & static_cast<unsigned>(flag)) != 0;
}

enum class ContentMode {
    ScaleToFill, ScaleAspectFit, ScaleAspectFill, Redraw, Center, Top, Bottom, Left, Right,
    TopLeft, TopRight, BottomLeft, BottomRight
};

class View : public Responder, public LayerDelegate {
public:
    static std::shared_ptr<View> create(const Rect& frame = {});
    ~View() override;

    std::string className() const override { return "View"; }
    std::shared_ptr<View> sharedFromThis() { return std::static_pointer_cast<View>(shared_from_this()); }
    // The backing layer, made on first use by makeBackingLayer().
    const std::shared_ptr<Layer>& layer() const { return layer_ ? layer_ : makeLayer(); }

    // Geometry.
    Rect frame() const { return layer()->frame(); }
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return layer()->bounds(); }
    virtual void setBounds(const Rect& bounds);
    Point center() const { return layer()->position(); }
    virtual void setCenter(Point center);
    AffineTransform transform() const { return layer()->transform().affine(); }
    virtual void setTransform(const AffineTransform& transform);

    // Appearance (stored in the layer).
    double alpha() const { return layer()->opacity(); }
    virtual void setAlpha(double alpha);
    bool isHidden() const { return layer()->isHidden(); }
    virtual void setHidden(bool hidden);
    const Color& backgroundColor() const { return layer()->backgroundColor(); }
    virtual void setBackgroundColor(const Color& color);
    bool clipsToBounds() const { return layer()->masksToBounds(); }
    virtual void setClipsToBounds(bool clips);
    ContentMode contentMode() const { return contentMode_; }
    // Also sets the layer's contents gravity.
    virtual void setContentMode(ContentMode mode);

    // Plain properties.
    int tag = 0;
    bool userInteractionEnabled = true;
    bool multipleTouchEnabled = false;
    bool exclusiveTouch = false;
    Autoresizing autoresizingMask = Autoresizing::None;
    bool autoresizesSubviews = true;
    // A name for scripts and assistive tools to find the view by; never shown.
    std::string accessibilityIdentifier;
    // The view's controller, put first in the responder chain (set by the controller).
    std::weak_ptr<Responder> viewDelegate;

    // The tree.
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // The window at the root of the tree; null when the tree has none.
    std::shared_ptr<Window> window() const;
    // Adding a view that is already a subview brings it to the front. Adding the view itself
    // or one of its ancestors does nothing.
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubviewAtIndex(const std::shared_ptr<View>& view, size_t index);
    void insertSubviewAboveSubview(const std::shared_ptr<View>& view, const View* sibling);
    void insertSubviewBelowSubview(const std::shared_ptr<View>& view, const View* sibling);
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void exchangeSubviewAtIndex(size_t index1, size_t index2);
    void removeFromSuperview();
    bool isDescendantOfView(const View* view) const;
    // This view or the first match below it, depth first; null when none.
    std::shared_ptr<View> viewWithTag(int tag);

    // Hooks for subclasses (call the base first).
    virtual void willMoveToSuperview(View* newSuperview);
    virtual void didMoveToSuperview();
    virtual void willMoveToWindow(Window* newWindow);
    virtual void didMoveToWindow();
    virtual void didAddSubview(View& subview);
    virtual void willRemoveSubview(View& subview);

    // Layout.
    virtual void layoutSubviews() {}
    void setNeedsLayout() { layer()->setNeedsLayout(); }
    void layoutIfNeeded() { layer()->layoutIfNeeded(); }
    // The size that suits the view within `size`; the current size unless overridden.
    virtual Size sizeThatFits(Size size) const;
    // Resizes to sizeThatFits(current size), keeping the origin.
    void sizeToFit();
    // How far the view's visible content lies inside its frame on each side. Containers that
    // align views (the navigation bar's items) align the frame inset by these; none by default.
    virtual EdgeInsets alignmentRectInsets() const { return {}; }

    // Drawing: drawRect draws the view's content in its bounds' coordinates; rendering keeps
    // the result and draws again only after setNeedsDisplay() or when the bounds size or the
    // pixel density changes (contentMode Redraw asks on every resize). `rect` is the bounds.
    // An override draws all of its content and never calls this plain one: a class whose
    // drawing reaches the plain drawRect is taken to draw nothing, and its views are not drawn.
    virtual void drawRect(GraphicsContext& context, const Rect& rect);
    void setNeedsDisplay() { layer()->setNeedsDisplay(); }

    // Hit testing: the deepest view under a point (in this view's coordinates), searching the
    // subviews front to back; hidden views, views with alpha below 0.01 and views with
    // interaction disabled (and what lies in them) are skipped.
    virtual std::shared_ptr<View> hitTest(Point point, Event* event);
    virtual bool pointInside(Point point, Event* event);

    // Conversions; a null view means the window's coordinates (the root view's when the tree
    // has no window). Views of different windows convert through the screen.
    Point convertPointToView(Point p, const View* toView) const;
    Point convertPointFromView(Point p, const View* fromView) const;
    Rect convertRectToView(const Rect& r, const View* toView) const;
    Rect convertRectFromView(const Rect& r, const View* fromView) const;

    // Gesture recognizers (a recognizer belongs to one view at a time).
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
        return gestureRecognizers_;
    }
    // Asked of the view a touch began on before a recognizer tracking that touch (its own or
    // an ancestor's) begins; answering false makes the recognizer fail. True by default.
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& /*recognizer*/) { return true; }

    // Responder chain: the controller (viewDelegate), else the superview.
    std::shared_ptr<Responder> nextResponder() const override;
    // Makes the window's first responder resign when it is this view or lies below it; with
    // `force` it resigns without asking (its delegate cannot refuse). Answers whether no view
    // of this subtree is first responder afterwards.
    bool endEditing(bool force);

    // Text dump of the tree: one line per view, indented two spaces per level: the class
    // name, the frame, "hidden" when hidden, the alpha when not 1, and dumpText() quoted.
    std::string describe() const;
    // The text a view shows (labels, buttons); none by default.
    virtual std::optional<std::string> dumpText() const { return std::nullopt; }

    // Block animations and transitions: see ui/ViewAnimation.h for when blocks and completions
    // run and what is recorded on the layers.
    static void animateWithDuration(double duration, base::OnceClosure animations,
                                    AnimationCompletion completion = nullptr);
    static void animateWithDuration(double duration, double delay, AnimationOptions options,
                                    base::OnceClosure animations, AnimationCompletion completion = nullptr);
    static void animateWithDuration(double duration, double delay, double usingSpringWithDamping,
                                    double initialSpringVelocity, AnimationOptions options,
                                    base::OnceClosure animations, AnimationCompletion completion = nullptr);
    // A transition of `view`'s whole content; the block's changes are not recorded one by one.
    static void transitionWithView(const std::shared_ptr<View>& view, double duration, AnimationOptions options,
                                   base::OnceClosure animations, AnimationCompletion completion = nullptr);
    // Puts `to` in the place of `from` in from's superview (or, with ShowHideTransitionViews,
    // hides `from` and shows `to`), with the transition on the superview's layer.
    static void transitionFromView(const std::shared_ptr<View>& from, const std::shared_ptr<View>& to,
                                   double duration, AnimationOptions options,
                                   AnimationCompletion completion = nullptr);
    static bool areAnimationsEnabled();
    static void setAnimationsEnabled(bool enabled);
    // Runs `actions` at once with animations disabled, then restores the setting.
    static void performWithoutAnimation(base::OnceClosure actions);

    // Set-up after construction: makes the layer and sets the frame.
    virtual void initWithFrame(const Rect& frame);

protected:
    View() = default;
    // The layer class of the view: the process-wide default layer (a plain layer unless one
    // was installed with setDefaultBackingLayerFactory).
    virtual std::shared_ptr<Layer> makeBackingLayer() const;

public:
    // The layer class of every view whose class does not choose its own, for views made
    // afterwards. Main thread, before views are made; null goes back to plain layers.
    using BackingLayerFactory = std::shared_ptr<Layer> (*)();
    static void setDefaultBackingLayerFactory(BackingLayerFactory factory);

protected:

    // LayerDelegate.
    bool drawLayer(Layer& layer, GraphicsContext& context) override;
    // A plain view draws nothing of its own (its drawRect is the empty one).
    bool drawsLayer(Layer& layer) override;
    void layoutSublayersOfLayer(Layer& layer) override;
    void layerBoundsSizeDidChange(Layer& layer, Size oldSize) override;

private:
    const std::shared_ptr<Layer>& makeLayer() const;
    void insertAt(std::shared_ptr<View> view, size_t index);
    void placeLayerOf(const View& subview);
    void resizeSubviews(Size oldSize);
    void notifyWindowChange(Window* newWindow, bool after);
    void describeInto(std::string& out, int depth) const;

    mutable std::shared_ptr<Layer> layer_;
    std::weak_ptr<View> superview_;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
};

}  // namespace ui
