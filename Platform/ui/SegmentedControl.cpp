#include "ui/SegmentedControl.h"

#include <algorithm>
#include <cmath>

#include "ui/GraphicsContext.h"
#include "ui/TextLayout.h"
#include "ui/Touch.h"

namespace ui {

namespace {

constexpr double kCornerRadius = 4;
constexpr double kBorderWidth = 1;
constexpr double kTitleFontSize = 13;
// Room around a segment's content when sized to fit.
constexpr double kContentPadding = 20;

}  // namespace

std::shared_ptr<SegmentedControl> SegmentedControl::create(const Rect& frame) {
    auto control = std::shared_ptr<SegmentedControl>(new SegmentedControl());
    control->initWithFrame(frame);
    return control;
}

std::shared_ptr<SegmentedControl> SegmentedControl::withItems(const std::vector<SegmentItem>& items) {
    auto control = create();
    for (const auto& item : items) {
        if (item.image)
            control->insertSegmentWithImage(item.image, control->numberOfSegments());
        else
            control->insertSegmentWithTitle(item.title.value_or(""), control->numberOfSegments());
    }
    control->sizeToFit();
    return control;
}

void SegmentedControl::initWithFrame(const Rect& frame) {
    Control::initWithFrame(frame);
    setContentMode(ContentMode::Redraw);
}

// Segments.

void SegmentedControl::insertSegment(Segment segment, size_t index) {
    index = std::min(index, segments_.size());
    segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(index), std::move(segment));
    if (selected_ != NoSegment && static_cast<size_t>(selected_) >= index)
        ++selected_;
    setNeedsDisplay();
}

void SegmentedControl::insertSegmentWithTitle(const std::string& title, size_t index, bool) {
    Segment segment;
    segment.title = title;
    insertSegment(std::move(segment), index);
}

void SegmentedControl::insertSegmentWithImage(std::shared_ptr<Image> image, size_t index, bool) {
    Segment segment;
    segment.image = std::move(image);
    insertSegment(std::move(segment), index);
}

void SegmentedControl::removeSegmentAtIndex(size_t index, bool) {
    if (index >= segments_.size())
        return;
    segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(index));
    if (selected_ == static_cast<int>(index))
        selected_ = NoSegment;
    else if (selected_ != NoSegment && static_cast<size_t>(selected_) > index)
        --selected_;
    setNeedsDisplay();
}

void SegmentedControl::removeAllSegments() {
    segments_.clear();
    selected_ = NoSegment;
    setNeedsDisplay();
}

void SegmentedControl::setTitle(const std::string& title, size_t segment) {
    if (segment >= segments_.size())
        return;
    segments_[segment].title = title;
    segments_[segment].image = nullptr;
    setNeedsDisplay();
}

std::optional<std::string> SegmentedControl::titleForSegmentAtIndex(size_t segment) const {
    return segment < segments_.size() ? segments_[segment].title : std::nullopt;
}

void SegmentedControl::setImage(std::shared_ptr<Image> image, size_t segment) {
    if (segment >= segments_.size())
        return;
    segments_[segment].image = std::move(image);
    segments_[segment].title.reset();
    setNeedsDisplay();
}

std::shared_ptr<Image> SegmentedControl::imageForSegmentAtIndex(size_t segment) const {
    return segment < segments_.size() ? segments_[segment].image : nullptr;
}

void SegmentedControl::setWidth(double width, size_t segment) {
    if (segment >= segments_.size())
        return;
    segments_[segment].width = std::max(0.0, width);
    setNeedsDisplay();
}

double SegmentedControl::widthForSegmentAtIndex(size_t segment) const {
    return segment < segments_.size() ? segments_[segment].width : 0;
}

void SegmentedControl::setEnabled(bool enabled, size_t segment) {
    if (segment >= segments_.size())
        return;
    segments_[segment].enabled = enabled;
    setNeedsDisplay();
}

bool SegmentedControl::isEnabledForSegmentAtIndex(size_t segment) const {
    return segment < segments_.size() && segments_[segment].enabled;
}

void SegmentedControl::setContentOffset(Size offset, size_t segment) {
    if (segment >= segments_.size())
        return;
    segments_[segment].contentOffset = offset;
    setNeedsDisplay();
}

Size SegmentedControl::contentOffsetForSegmentAtIndex(size_t segment) const {
    return segment < segments_.size() ? segments_[segment].contentOffset : Size{};
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    if (index < 0 || static_cast<size_t>(index) >= segments_.size())
        index = NoSegment;
    if (index == selected_)
        return;
    selected_ = index;
    setNeedsDisplay();
}

// Appearance.

void SegmentedControl::setTintColor(const Color& color) {
    tintColor_ = color;
    setNeedsDisplay();
}

void SegmentedControl::setTitleTextAttributes(const std::optional<TextAttributes>& attributes, unsigned state) {
    if (attributes)
        titleAttributes_[state] = *attributes;
    else
        titleAttributes_.erase(state);
    setNeedsDisplay();
}

std::optional<TextAttributes> SegmentedControl::titleTextAttributesForState(unsigned state) const {
    auto it = titleAttributes_.find(state);
    return it == titleAttributes_.end() ? std::nullopt : std::optional<TextAttributes>(it->second);
}

void SegmentedControl::setBackgroundImage(std::shared_ptr<Image> image, unsigned state) {
    backgroundImages_[state] = std::move(image);
    setNeedsDisplay();
}

std::shared_ptr<Image> SegmentedControl::backgroundImageForState(unsigned state) const {
    auto it = backgroundImages_.find(state);
    return it == backgroundImages_.end() ? nullptr : it->second;
}

void SegmentedControl::setDividerImage(std::shared_ptr<Image> image, unsigned leftState, unsigned rightState) {
    dividerImages_[{leftState, rightState}] = std::move(image);
    setNeedsDisplay();
}

std::shared_ptr<Image> SegmentedControl::dividerImageForLeftSegmentState(unsigned leftState, unsigned rightState) const {
    auto it = dividerImages_.find({leftState, rightState});
    return it == dividerImages_.end() ? nullptr : it->second;
}

// The state a segment is drawn in.
unsigned SegmentedControl::segmentState(size_t segment) const {
    unsigned state = ControlStateNormal;
    if (static_cast<int>(segment) == selected_)
        state |= ControlStateSelected;
    if (static_cast<int>(segment) == highlightedSegment_)
        state |= ControlStateHighlighted;
    if (!isEnabled() || !segments_[segment].enabled)
        state |= ControlStateDisabled;
    return state;
}

// The defaults under the normal attributes under those of the state (without highlight, for
// a state that has none of its own with it).
TextAttributes SegmentedControl::titleAttributes(unsigned state) const {
    TextAttributes attributes;
    attributes.font = Font::systemFont(kTitleFontSize);
    attributes.foregroundColor = (state & ControlStateSelected) ? Color::whiteColor() : tintColor_;
    if (auto normal = titleTextAttributesForState(ControlStateNormal))
        attributes.merge(*normal);
    auto own = titleTextAttributesForState(state);
    if (!own && (state & ControlStateHighlighted))
        own = titleTextAttributesForState(state & ~ControlStateHighlighted);
    if (!own && (state & ControlStateSelected))
        own = titleTextAttributesForState(ControlStateSelected);
    if (own && state != ControlStateNormal)
        attributes.merge(*own);
    return attributes;
}

// Layout.

std::vector<double> SegmentedControl::segmentWidths() const {
    std::vector<double> widths;
    double fixed = 0;
    size_t shared = 0;
    for (const auto& segment : segments_) {
        fixed += segment.width;
        shared += segment.width > 0 ? 0 : 1;
    }
    double share = shared ? std::max(0.0, bounds().width() - fixed) / double(shared) : 0;
    for (const auto& segment : segments_)
        widths.push_back(segment.width > 0 ? segment.width : share);
    return widths;
}

Rect SegmentedControl::rectForSegmentAtIndex(size_t segment) const {
    if (segment >= segments_.size())
        return Rect::null();
    auto widths = segmentWidths();
    double x = bounds().x();
    for (size_t i = 0; i < segment; ++i)
        x += widths[i];
    return {x, bounds().y(), widths[segment], bounds().height()};
}

int SegmentedControl::segmentAtPoint(Point point) const {
    for (size_t i = 0; i < segments_.size(); ++i) {
        if (rectForSegmentAtIndex(i).contains(point))
            return static_cast<int>(i);
    }
    return NoSegment;
}

Size SegmentedControl::sizeThatFits(Size) const {
    double widest = 0, fixed = 0;
    size_t shared = 0;
    for (const auto& segment : segments_) {
        if (segment.width > 0) {
            fixed += segment.width;
            continue;
        }
        ++shared;
        Size content = segment.image ? segment.image->size() : Size{};
        if (segment.title) {
            TextAttributes attributes = titleAttributes(ControlStateNormal);
            content = TextLayout(AttributedString(*segment.title, attributes)).usedSize();
        }
        widest = std::max(widest, content.width + kContentPadding);
    }
    return {fixed + widest * double(shared), kHeight};
}

std::optional<std::string> SegmentedControl::dumpText() const {
    std::string text;
    for (size_t i = 0; i < segments_.size(); ++i) {
        if (i > 0)
            text += "|";
        std::string title = segments_[i].title.value_or(segments_[i].image ? "<image>" : "");
        text += static_cast<int>(i) == selected_ ? "[" + title + "]" : title;
    }
    return text;
}

// Tracking: the segment the touch went down on is pressed while the touch stays on it.

bool SegmentedControl::beginTrackingWithTouch(Touch& touch, Event*) {
    int segment = segmentAtPoint(touch.locationInView(this));
    if (segment == NoSegment || !segments_[static_cast<size_t>(segment)].enabled) {
        touchedSegment_ = NoSegment;
        return false;
    }
    touchedSegment_ = highlightedSegment_ = segment;
    setNeedsDisplay();
    return true;
}

bool SegmentedControl::continueTrackingWithTouch(Touch& touch, Event*) {
    int segment = segmentAtPoint(touch.locationInView(this));
    int pressed = segment == touchedSegment_ ? segment : NoSegment;
    if (pressed != highlightedSegment_) {
        highlightedSegment_ = pressed;
        setNeedsDisplay();
    }
    return true;
}

void SegmentedControl::endTrackingWithTouch(Touch* touch, Event*) {
    int touched = touchedSegment_;
    touchedSegment_ = highlightedSegment_ = NoSegment;
    setNeedsDisplay();
    if (!touch || touched == NoSegment || segmentAtPoint(touch->locationInView(this)) != touched)
        return;
    auto self = sharedFromThis();
    if (momentary) {
        selected_ = touched;
        sendActionsForControlEvents(ControlEventValueChanged);
        selected_ = NoSegment;
        setNeedsDisplay();
        return;
    }
    if (touched == selected_)
        return;
    selected_ = touched;
    sendActionsForControlEvents(ControlEventValueChanged);
}

void SegmentedControl::cancelTrackingWithEvent(Event*) {
    touchedSegment_ = highlightedSegment_ = NoSegment;
    setNeedsDisplay();
}

// Drawing: with background images, each segment's image for its state and the dividers'
// images; otherwise a rounded border in the tint colour with the selected segment filled
// and 1-point dividers. Then each title or image centred in its segment.

void SegmentedControl::drawRect(GraphicsContext& context, const Rect& rect) {
    if (segments_.empty())
        return;
    GraphicsStateSaver saver(context);
    if (!isEnabled())
        context.setAlpha(0.4);
    bool imaged = backgroundImageForState(ControlStateNormal) != nullptr;
    Rect body = rect.insetBy(kBorderWidth / 2, kBorderWidth / 2);
    if (!imaged) {
        context.save();
        context.beginPath();
        context.addRoundedRect(body, kCornerRadius);
        context.clip();
    }
    for (size_t i = 0; i < segments_.size(); ++i) {
        Rect segmentRect = rectForSegmentAtIndex(i);
        unsigned state = segmentState(i);
        if (imaged) {
            auto image = backgroundImageForState(state & ~ControlStateDisabled);
            if (!image && (state & ControlStateHighlighted))
                image = backgroundImageForState(state & ControlStateSelected);
            if (!image)
                image = backgroundImageForState(ControlStateNormal);
            context.drawImage(*image, segmentRect);
        } else if (state & ControlStateSelected) {
            context.setFillColor(tintColor_);
            context.fillRect(segmentRect);
        } else if (state & ControlStateHighlighted) {
            context.setFillColor(tintColor_.withAlpha(tintColor_.alpha * 0.15));
            context.fillRect(segmentRect);
        }
    }
    if (!imaged)
        context.restore();
    // Dividers between neighbours.
    for (size_t i = 1; i < segments_.size(); ++i) {
        Rect segmentRect = rectForSegmentAtIndex(i);
        unsigned left = segmentState(i - 1) & ControlStateSelected;
        unsigned right = segmentState(i) & ControlStateSelected;
        auto divider = dividerImageForLeftSegmentState(left, right);
        if (!divider)
            divider = dividerImageForLeftSegmentState(ControlStateNormal, ControlStateNormal);
        if (divider) {
            double w = divider->size().width;
            context.drawImage(*divider, {segmentRect.x() - w / 2, rect.y(), w, rect.height()});
        } else if (!imaged) {
            context.setFillColor(tintColor_);
            context.fillRect({segmentRect.x() - kBorderWidth / 2, rect.y(), kBorderWidth, rect.height()});
        }
    }
    if (!imaged) {
        context.beginPath();
        context.addRoundedRect(body, kCornerRadius);
        context.setStrokeColor(tintColor_);
        context.setLineWidth(kBorderWidth);
        context.strokePath();
    }
    for (size_t i = 0; i < segments_.size(); ++i) {
        Rect segmentRect = rectForSegmentAtIndex(i);
        const Size offset = segments_[i].contentOffset;
        segmentRect.origin.x += offset.width;
        segmentRect.origin.y += offset.height;
        unsigned state = segmentState(i);
        context.save();
        if ((state & ControlStateDisabled) && isEnabled())
            context.setAlpha(0.4);
        if (segments_[i].image) {
            Size size = segments_[i].image->size();
            context.drawImage(*segments_[i].image, {segmentRect.midX() - size.width / 2,
                                                    segmentRect.midY() - size.height / 2, size.width, size.height});
        } else if (segments_[i].title) {
            TextAttributes attributes = titleAttributes(state);
            attributes.paragraphStyle = ParagraphStyle{TextAlignment::Center, 0, LineBreakMode::TruncateTail, 0, 0};
            TextContainer container;
            container.width = std::max(1.0, segmentRect.width() - 4);
            container.maximumNumberOfLines = 1;
            TextLayout layout(AttributedString(*segments_[i].title, attributes), container);
            double y = segmentRect.midY() - layout.size().height / 2;
            layout.draw(context, {segmentRect.x() + 2, std::round(y)});
        }
        context.restore();
    }
}

}  // namespace ui
