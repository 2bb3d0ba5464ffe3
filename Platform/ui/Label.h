// Labels: one or more lines of read-only text.
//
// Contract: main thread only. Text is laid out with ui::TextLayout in the label's bounds (inset
// by textRectForBounds) and centred vertically, as the platform does. Setting `text` replaces
// the attributed text by one run in the label's font and colour; setting attributed text sets
// `text` to its string. Changes redraw.
#pragma once

#include <optional>
#include <string>

#include "ui/AttributedString.h"
#include "ui/Font.h"
#include "ui/TextLayout.h"
#include "ui/View.h"

namespace ui {

enum class BaselineAdjustment { AlignBaselines, AlignCenters, None };

class Label : public View {
public:
    static std::shared_ptr<Label> create(const Rect& frame = {});
    std::string className() const override { return "Label"; }

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    // The attributed text; when set through setText, built from the label's own attributes.
    const AttributedString& attributedText() const { return attributedText_; }
    void setAttributedText(const AttributedString& text);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    const Color& highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(const Color& color);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    TextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(TextAlignment alignment);
    // 0 means as many lines as the height allows.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode);
    // With adjustsFontSizeToFitWidth, a single-line text too wide for the bounds is drawn in a
    // smaller font, down to minimumFontSize (or font size × minimumScaleFactor, when that is set).
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(double size);
    double minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(double factor);
    BaselineAdjustment baselineAdjustment = BaselineAdjustment::AlignBaselines;
    Color shadowColor;
    Size shadowOffset{0, -1};
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // The width at which a multi-line label breaks its lines when sized to fit (0: none).
    double preferredMaxLayoutWidth = 0;

    // The font size the text is actually drawn in (smaller than font().size when shrunk).
    double effectiveFontSize() const;
    // Where the text goes within `bounds`, for up to `lines` lines (0: any number).
    virtual Rect textRectForBounds(const Rect& bounds, int lines) const;
    virtual void drawTextInRect(GraphicsContext& context, const Rect& rect);

    Size sizeThatFits(Size size) const override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    std::optional<std::string> dumpText() const override { return text_; }
    void initWithFrame(const Rect& frame) override;

protected:
    Label() = default;

private:
    AttributedString displayedText() const;
    // The layout of `text` in `container`: the last one made is kept and given again for the
    // same text in a container that gives the same layout, so drawing reuses the measuring
    // that sized or placed the text, and a redraw of unchanged text lays nothing out.
    // `shift`, when given, is set to how far right the layout is to be drawn (a kept line
    // placed anew by its alignment).
    const TextLayout& layoutFor(const AttributedString& text, TextContainer container, double* shift = nullptr) const;
    // The kept layout when it is the one `text` gets in `container` (drawn `shift` further
    // right); null otherwise.
    const TextLayout* keptLayoutFor(const AttributedString& text, const TextContainer& container,
                                    double* shift = nullptr) const;

    struct KeptLayout {
        AttributedString text;
        TextContainer container;
        TextLayout layout;
    };
    mutable std::optional<KeptLayout> keptLayout_;
    // The size a shrinking single line is drawn at, found for this text, width and limits.
    double shrunkFontSize(const AttributedString& text, double width) const;
    // The width of the text on one line of any length (laid out as the kept layout).
    double singleLineWidth(const AttributedString& text) const;
    struct KeptFontSize {
        AttributedString text;
        double width = 0;
        double fontSize = 0;
        double minimumFontSize = 0;
        double minimumScaleFactor = 0;
        double size = 0;
    };
    mutable std::optional<KeptFontSize> keptFontSize_;

    std::string text_;
    AttributedString attributedText_;
    bool attributedSet_ = false;  // the attributed text came from setAttributedText
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    Color highlightedTextColor_;
    bool highlighted_ = false;
    bool enabled_ = true;
    TextAlignment textAlignment_ = TextAlignment::Left;
    int numberOfLines_ = 1;
    LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
    bool adjustsFontSizeToFitWidth_ = false;
    double minimumFontSize_ = 0;
    double minimumScaleFactor_ = 0;
};

}  // namespace ui
