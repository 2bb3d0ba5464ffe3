#include "UI/Kit/UILabelAutoResize.h"

#include <string>

#include "ui/TextLayout.h"

namespace UILabelAutoResize {
namespace {
constexpr double kMaxHeight = 500;

// Whether the text holds nothing that starts a new line (no line or paragraph separator, no
// control character).
bool isOneLine(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
            return false;
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85)
            return false;
        if (text.compare(i, 3, "\xE2\x80\xA8") == 0 || text.compare(i, 3, "\xE2\x80\xA9") == 0)
            return false;
    }
    return true;
}
// Whether the label measures its text on one line of any length as the text alone in its
// font measures: it has no attributed runs of its own and no width of its own to wrap at.
bool measuresOneLineAsGiven(const ui::Label& label) {
    return (label.numberOfLines() == 1 || label.preferredMaxLayoutWidth <= 0) &&
           label.attributedText() == ui::AttributedString(label.text());
}
}  // namespace

void autoResizeWidth(ui::Label& label) {
    ui::Rect frame = label.frame();
    frame.size.width = label.text().empty() ? 0 : ui::sizeWithFont(label.text(), label.font()).width;
    label.setFrame(frame);
}

void autoResizeHeight(ui::Label& label) {
    ui::Rect frame = label.frame();
    frame.size.height = label.text().empty()
                            ? 0
                            : ui::sizeWithFont(label.text(), label.font(), {frame.width(), kMaxHeight},
                                               label.lineBreakMode())
                                  .height;
    label.setFrame(frame);
}

void autoResize(ui::Label& label) {
    if (!isOneLine(label.text())) {
        autoResizeWidth(label);
        autoResizeHeight(label);
        return;
    }
    // One line is as tall wrapped at its own width as unbroken: one measuring gives both.
    ui::Rect frame = label.frame();
    if (label.text().empty())
        frame.size = {0, 0};
    else if (measuresOneLineAsGiven(label))
        frame.size = label.sizeThatFits({0, 0});  // the label keeps the layout for its drawing
    else
        frame.size = ui::sizeWithFont(label.text(), label.font());
    label.setFrame(frame);
}

}  // namespace UILabelAutoResize
