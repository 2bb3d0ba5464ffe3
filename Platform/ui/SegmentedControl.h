// Segmented controls: a row of segments, each with a title or an image, of which one (or none)
// is selected.
//
// Contract: main thread only. Segments share the width left by those given a width of their
// own. A tap (touch-up on the segment it went down on) of an enabled segment selects it and
// sends ValueChanged when the selection changed; a momentary control sends ValueChanged on
// every tap with the segment selected during the actions, then clears the selection.
// Setting selectedSegmentIndex sends nothing; an index outside the segments means none (-1).
// Inserting or removing segments keeps the selected segment selected (none when it is removed).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/AttributedString.h"
#include "ui/Control.h"
#include "ui/Image.h"

namespace ui {

// One segment's content: a title or an image.
struct SegmentItem {
    SegmentItem(const char* title) : title(title) {}
    SegmentItem(std::string title) : title(std::move(title)) {}
    SegmentItem(std::shared_ptr<Image> image) : image(std::move(image)) {}
    std::optional<std::string> title;
    std::shared_ptr<Image> image;
};

class SegmentedControl : public Control {
public:
    static constexpr int NoSegment = -1;
    static constexpr double kHeight = 29;

    static std::shared_ptr<SegmentedControl> create(const Rect& frame = {});
    // Sized to fit the items.
    static std::shared_ptr<SegmentedControl> withItems(const std::vector<SegmentItem>& items);
    std::string className() const override { return "SegmentedControl"; }

    size_t numberOfSegments() const { return segments_.size(); }
    // `index` is clamped to the number of segments.
    void insertSegmentWithTitle(const std::string& title, size_t index, bool animated = false);
    void insertSegmentWithImage(std::shared_ptr<Image> image, size_t index, bool animated = false);
    void removeSegmentAtIndex(size_t index, bool animated = false);
    void removeAllSegments();

    // Setting a title removes the segment's image and the other way round. Indexes past the
    // last segment are ignored (nullopt / null / 0 / false when asked).
    void setTitle(const std::string& title, size_t segment);
    std::optional<std::string> titleForSegmentAtIndex(size_t segment) const;
    void setImage(std::shared_ptr<Image> image, size_t segment);
    std::shared_ptr<Image> imageForSegmentAtIndex(size_t segment) const;
    // 0: an equal share of the width that is left.
    void setWidth(double width, size_t segment);
    double widthForSegmentAtIndex(size_t segment) const;
    using Control::setEnabled;
    void setEnabled(bool enabled, size_t segment);
    bool isEnabledForSegmentAtIndex(size_t segment) const;
    // Moves the segment's title or image this far from the segment's centre (zero at first).
    void setContentOffset(Size offset, size_t segment);
    Size contentOffsetForSegmentAtIndex(size_t segment) const;

    int selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(int index);
    bool momentary = false;

    // Appearance: the flat look in the tint colour, unless background images are set.
    const Color& tintColor() const { return tintColor_; }
    void setTintColor(const Color& color);
    // Title attributes per state (Normal, Selected, Highlighted, Disabled); a state without
    // its own falls back to Normal, then to the defaults (system font 13; the tint colour,
    // white when selected).
    void setTitleTextAttributes(const std::optional<TextAttributes>& attributes, unsigned state);
    std::optional<TextAttributes> titleTextAttributesForState(unsigned state) const;
    void setBackgroundImage(std::shared_ptr<Image> image, unsigned state);
    std::shared_ptr<Image> backgroundImageForState(unsigned state) const;
    void setDividerImage(std::shared_ptr<Image> image, unsigned leftState, unsigned rightState);
    std::shared_ptr<Image> dividerImageForLeftSegmentState(unsigned leftState, unsigned rightState) const;

    // The segment's rectangle in the bounds; the null rectangle for an index past the last.
    Rect rectForSegmentAtIndex(size_t segment) const;
    // The segment under a point of the bounds, or NoSegment.
    int segmentAtPoint(Point point) const;

    // Each segment as wide as the widest content (or its own width) plus padding; 29 high.
    Size sizeThatFits(Size size) const override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    // The titles, with the selected one in brackets: "A|[B]|C".
    std::optional<std::string> dumpText() const override;
    void initWithFrame(const Rect& frame) override;

    bool beginTrackingWithTouch(Touch& touch, Event* event) override;
    bool continueTrackingWithTouch(Touch& touch, Event* event) override;
    void endTrackingWithTouch(Touch* touch, Event* event) override;
    void cancelTrackingWithEvent(Event* event) override;

protected:
    SegmentedControl() = default;

private:
    struct Segment {
        std::optional<std::string> title;
        std::shared_ptr<Image> image;
        double width = 0;
        bool enabled = true;
        Size contentOffset;
    };
    void insertSegment(Segment segment, size_t index);
    unsigned segmentState(size_t segment) const;
    TextAttributes titleAttributes(unsigned state) const;
    std::vector<double> segmentWidths() const;

    std::vector<Segment> segments_;
    int selected_ = NoSegment;
    int highlightedSegment_ = NoSegment;  // the segment a touch is pressing
    int touchedSegment_ = NoSegment;      // the segment the touch went down on
    Color tintColor_ = Color::hex(0x007aff);
    std::map<unsigned, TextAttributes> titleAttributes_;
    std::map<unsigned, std::shared_ptr<Image>> backgroundImages_;
    std::map<std::pair<unsigned, unsigned>, std::shared_ptr<Image>> dividerImages_;
};

}  // namespace ui
