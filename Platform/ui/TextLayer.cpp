#include "ui/TextLayer.h"

#include "ui/AttributedString.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/TextLayout.h"

namespace ui {

std::shared_ptr<TextLayer> TextLayer::create() {
    return std::shared_ptr<TextLayer>(new TextLayer());
}

void TextLayer::setString(std::string text) {
    string_ = std::move(text);
    setNeedsDisplay();
}

void TextLayer::setFontSize(double size) {
    fontSize_ = size;
    setNeedsDisplay();
}

void TextLayer::setForegroundColor(const Color& color) {
    foregroundColor_ = color;
    setNeedsDisplay();
}

void TextLayer::setAlignmentMode(std::string mode) {
    alignmentMode_ = std::move(mode);
    setNeedsDisplay();
}

void TextLayer::setWrapped(bool wrapped) {
    wrapped_ = wrapped;
    setNeedsDisplay();
}

bool TextLayer::drawInContext(GraphicsContext& context) {
    bool drewOwner = Layer::drawInContext(context);
    if (string_.empty())
        return drewOwner;
    ParagraphStyle paragraph;
    if (alignmentMode_ == AlignmentCenter)
        paragraph.alignment = TextAlignment::Center;
    else if (alignmentMode_ == AlignmentRight)
        paragraph.alignment = TextAlignment::Right;
    else if (alignmentMode_ == AlignmentJustified)
        paragraph.alignment = TextAlignment::Justified;
    if (!wrapped_)
        paragraph.lineBreakMode = LineBreakMode::Clip;
    TextAttributes attributes;
    attributes.font = Font::systemFont(fontSize_);
    attributes.foregroundColor = foregroundColor_;
    attributes.paragraphStyle = paragraph;
    Rect area = bounds();
    TextContainer container;
    container.width = area.width();
    if (!wrapped_)
        container.maximumNumberOfLines = 1;
    TextLayout layout(AttributedString(string_, attributes), container);
    GraphicsStateSaver saver(context);
    context.clipToRect(area);
    layout.draw(context, area.origin);
    return true;
}

}  // namespace ui
