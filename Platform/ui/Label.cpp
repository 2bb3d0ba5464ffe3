#include "ui/Label.h"

#include <algorithm>
#include <cmath>

#include "ui/GraphicsContext.h"
#include "ui/TextLayout.h"

namespace ui {

namespace {

// The smallest size a shrinking label goes to when no minimum is set.
constexpr double kSmallestFontSize = 4;
// Shrinking steps down in these increments until the text fits.
constexpr double kShrinkStep = 0.5;

// Sets `font` on every run without a font of its own, scaled by `scale` when it has one.
void applyFontScale(AttributedString& text, const Font& font, double scale) {
    auto runs = text.runs();
    for (const auto& run : runs) {
        TextAttributes attributes = run.attributes;
        attributes.font = attributes.font ? attributes.font->withSize(attributes.font->pointSize * scale)
                                          : font.withSize(font.pointSize * scale);
        text.setAttributes(attributes, run.range);
    }
}

}  // namespace

std::shared_ptr<Label> Label::create(const Rect& frame) {
    auto label = std::shared_ptr<Label>(new Label());
    label->initWithFrame(frame);
    return label;
}

void Label::initWithFrame(const Rect& frame) {
    View::initWithFrame(frame);
    userInteractionEnabled = false;
    // The text is laid out in the bounds: draw again whenever they change size.
    setContentMode(ContentMode::Redraw);
}

// Properties.

void Label::setText(const std::string& text) {
    // Data sources set the same text again on every reuse: nothing to rebuild then.
    if (!attributedSet_ && text == text_)
        return;
    text_ = text;
    attributedSet_ = false;
    attributedText_ = AttributedString(text_);
    setNeedsDisplay();
}

void Label::setAttributedText(const AttributedString& text) {
    attributedText_ = text;
    attributedSet_ = true;
    text_ = text.string();
    setNeedsDisplay();
}

void Label::setFont(const Font& font) {
    font_ = font;
    setNeedsDisplay();
}

void Label::setTextColor(const Color& color) {
    textColor_ = color;
    setNeedsDisplay();
}

void Label::setHighlightedTextColor(const Color& color) {
    highlightedTextColor_ = color;
    setNeedsDisplay();
}

void Label::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    setNeedsDisplay();
}

void Label::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
    textAlignment_ = alignment;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
    numberOfLines_ = std::max(0, lines);
    setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode mode) {
    lineBreakMode_ = mode;
    setNeedsDisplay();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
    adjustsFontSizeToFitWidth_ = adjusts;
    setNeedsDisplay();
}

void Label::setMinimumFontSize(double size) {
    minimumFontSize_ = std::max(0.0, size);
    setNeedsDisplay();
}

void Label::setMinimumScaleFactor(double factor) {
    minimumScaleFactor_ = std::clamp(factor, 0.0, 1.0);
    setNeedsDisplay();
}

// Text and its size.

// The text as drawn at the label's own font size: the label's attributes under those the
// attributed text sets itself.
AttributedString Label::displayedText() const {
    Color color = textColor_;
    if (highlighted_ && !highlightedTextColor_.isClear())
        color = highlightedTextColor_;
    if (!enabled_)
        color = color.withAlpha(color.alpha * 0.5);
    TextAttributes base;
    base.font = font_;
    base.foregroundColor = color;
    base.paragraphStyle = ParagraphStyle{textAlignment_, 0, lineBreakMode_, 0, 0};
    if (!attributedSet_)
        return AttributedString(text_, base);
    AttributedString text(attributedText_.string(), base);
    for (const auto& run : attributedText_.runs())
        text.addAttributes(run.attributes, run.range);
    return text;
}

double Label::effectiveFontSize() const {
    double size = font_.pointSize;
    if (!adjustsFontSizeToFitWidth_ || numberOfLines_ != 1 || text_.empty())
        return size;
    double width = bounds().size.width;
    AttributedString text = displayedText();
    // Placing and drawing each ask: the size found for this text and width is kept.
    const auto& kept = keptFontSize_;
    if (kept && kept->width == width && kept->fontSize == size && kept->minimumFontSize == minimumFontSize_ &&
        kept->minimumScaleFactor == minimumScaleFactor_ && kept->text == text)
        return kept->size;
    double found = shrunkFontSize(text, width);
    keptFontSize_.emplace(KeptFontSize{std::move(text), width, size, minimumFontSize_, minimumScaleFactor_, found});
    return found;
}

double Label::singleLineWidth(const AttributedString& text) const {
    // Through the kept layout: the size that fits is drawn next, and its line is made here.
    TextContainer container;
    container.maximumNumberOfLines = 1;
    return layoutFor(text, container).size().width;
}

double Label::shrunkFontSize(const AttributedString& text, double width) const {
    double size = font_.pointSize;
    double natural = singleLineWidth(text);
    if (natural <= width || natural <= 0)
        return size;
    double minimum = minimumScaleFactor_ > 0 ? size * minimumScaleFactor_
                     : minimumFontSize_ > 0  ? minimumFontSize_
                                             : kSmallestFontSize;
    minimum = std::min(minimum, size);
    // Start from the proportional guess and step down until the text fits.
    double candidate = std::floor(size * width / natural / kShrinkStep) * kShrinkStep;
    candidate = std::clamp(candidate, minimum, size);
    while (candidate > minimum) {
        AttributedString scaled = text;
        applyFontScale(scaled, font_, candidate / size);
        if (singleLineWidth(scaled) <= width)
            break;
        candidate = std::max(minimum, candidate - kShrinkStep);
    }
    return candidate;
}

namespace {

TextContainer containerFor(Size size, int lines, std::optional<LineBreakMode> mode) {
    TextContainer container;
    container.width = size.width > 0 ? size.width : kUnlimited;
    container.height = size.height > 0 ? size.height : kUnlimited;
    container.maximumNumberOfLines = lines;
    container.lineBreakMode = mode;
    return container;
}

// A single line is kept whatever the height, so the height makes no other layout.
TextContainer normalised(TextContainer container) {
    if (container.maximumNumberOfLines == 1)
        container.height = kUnlimited;
    if (!(std::isfinite(container.width) && container.width > 0))
        container.width = kUnlimited;
    return container;
}

// Whether `layout`, made in `made`, is the layout its text gets in `wanted`, and how far right
// it is drawn to be that one: the same container, or, for text that kept all of itself from
// the left edge, a container as wide and as tall as what it took that breaks no line
// elsewhere (the one it was made in was unlimited in width, or it is one line); or, for one
// whole line made unlimited in width, a container it fits that aligns it (a centred label
// measured to its text and drawn in its bounds), moved where that alignment places it.
std::optional<double> layoutServes(const TextLayout& layout, const TextContainer& made, const TextContainer& wanted) {
    auto equal = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
    // A container without a mode of its own lays out in the text's: the mode used is compared.
    const ParagraphStyle style = layout.text().attributesAtIndex(0).paragraphStyle.value_or(ParagraphStyle{});
    if (made.maximumNumberOfLines != wanted.maximumNumberOfLines ||
        made.lineBreakMode.value_or(style.lineBreakMode) != wanted.lineBreakMode.value_or(style.lineBreakMode))
        return std::nullopt;
    if (equal(made.width, wanted.width) && equal(made.height, wanted.height))
        return 0.0;
    if (layout.isTruncated() || layout.lines().empty())
        return std::nullopt;
    const Size size = layout.size();
    const bool allLinesFit = layout.lines().size() == 1 || size.height <= wanted.height + 1e-9;
    if (style.alignment != TextAlignment::Left) {
        if (made.width != kUnlimited || !allLinesFit)
            return std::nullopt;
        return layout.lineShiftInWidth(wanted.width);
    }
    const bool breaksTheSame = made.width == wanted.width ||
                               (size.width <= wanted.width && (made.width == kUnlimited || layout.lines().size() == 1));
    if (!allLinesFit || !breaksTheSame)
        return std::nullopt;
    return 0.0;
}

}  // namespace

const TextLayout* Label::keptLayoutFor(const AttributedString& text, const TextContainer& container,
                                       double* shift) const {
    if (!keptLayout_ || !(keptLayout_->text == text))
        return nullptr;
    const std::optional<double> served = layoutServes(keptLayout_->layout, keptLayout_->container, container);
    if (!served)
        return nullptr;
    if (shift)
        *shift = *served;
    return &keptLayout_->layout;
}

const TextLayout& Label::layoutFor(const AttributedString& text, TextContainer container, double* shift) const {
    container = normalised(container);
    if (shift)
        *shift = 0;
    if (const TextLayout* kept = keptLayoutFor(text, container, shift))
        return *kept;
    keptLayout_.emplace(KeptLayout{text, container, TextLayout(text, container)});
    return keptLayout_->layout;
}

Rect Label::textRectForBounds(const Rect& bounds, int lines) const {
    if (text_.empty())
        return {bounds.origin, {0, 0}};
    AttributedString text = displayedText();
    double size = effectiveFontSize();
    if (size != font_.pointSize)
        applyFontScale(text, font_, size / font_.pointSize);
    Size used = layoutFor(text, containerFor(bounds.size, lines, lineBreakMode_)).usedSize();
    if (bounds.size.width > 0)
        used.width = std::min(used.width, bounds.size.width);
    if (bounds.size.height > 0)
        used.height = std::min(used.height, bounds.size.height);
    return {bounds.origin, used};
}

Size Label::sizeThatFits(Size size) const {
    if (text_.empty())
        return {0, 0};
    double width = kUnlimited;
    if (numberOfLines_ != 1)
        width = preferredMaxLayoutWidth > 0 ? preferredMaxLayoutWidth : (size.width > 0 ? size.width : kUnlimited);
    TextContainer container = normalised(containerFor({width, 0}, numberOfLines_, lineBreakMode_));
    AttributedString text = displayedText();
    if (const TextLayout* kept = keptLayoutFor(text, container))
        return kept->usedSize();
    // Kept for the drawing that follows, unless the label keeps its drawing's layout of this
    // text: that one stays for the next frame.
    if (!keptLayout_ || !(keptLayout_->text == text))
        return layoutFor(text, container).usedSize();
    return TextLayout(text, container).usedSize();
}

// Drawing.

void Label::drawTextInRect(GraphicsContext& context, const Rect& rect) {
    if (text_.empty())
        return;
    AttributedString text = displayedText();
    double size = effectiveFontSize();
    if (size != font_.pointSize)
        applyFontScale(text, font_, size / font_.pointSize);
    // A single line keeps its line even when the rectangle is shorter than it.
    Size box = rect.size;
    if (numberOfLines_ == 1)
        box.height = 0;
    double shift = 0;
    const TextLayout& layout = layoutFor(text, containerFor(box, numberOfLines_, lineBreakMode_), &shift);
    GraphicsStateSaver saver(context);
    if (!shadowColor.isClear())
        context.setShadow(shadowOffset, 0, shadowColor);
    context.setFillColor(textColor_);
    layout.draw(context, {rect.x() + shift, rect.y()});
}

void Label::drawRect(GraphicsContext& context, const Rect&) {
    Rect area = bounds();
    Rect textRect = textRectForBounds(area, numberOfLines_);
    // Centred vertically, as wide as the bounds so the alignment places each line.
    double y = area.y() + std::floor((area.height() - textRect.height()) / 2);
    double size = effectiveFontSize();
    if (size < font_.pointSize && baselineAdjustment == BaselineAdjustment::AlignBaselines) {
        // A shrunk line sits on the baseline the full-size line would have had.
        double fullHeight = std::min(std::ceil(font_.lineHeight()), area.height());
        double baseline = area.y() + std::floor((area.height() - fullHeight) / 2) + font_.ascender();
        y = baseline - font_.withSize(size).ascender();
    }
    drawTextInRect(context, {area.x(), y, area.width(), textRect.height()});
}

}  // namespace ui
