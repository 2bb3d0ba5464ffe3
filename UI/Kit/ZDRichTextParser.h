// Chat text made into attributed text: plain stretches in the parser's font and colour, and
// special stretches ("patterns", such as emoticon codes) found and styled by the delegate,
// which usually puts a picture placeholder in their place and records an image description.
//
// Contract: main thread. The delegate is not retained. Parsing takes time linear in the
// text's length (with a delegate whose matching is linear too). The parser keeps only the image
// descriptions of its last parse: take `images` before parsing the next text. Ranges and
// locations count UTF-16 units, as the platform's strings do.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/AttributedString.h"
#include "ui/Color.h"

// One match found in a text: the matched code and where it stands in the source string.
struct ZDRichTextPattern {
    std::string pattern;
    struct Range {
        uint32_t location = 0;
        uint32_t length = 0;
        bool operator==(const Range&) const = default;
    } matchedRange;
    bool operator==(const ZDRichTextPattern&) const = default;
};

// Where the picture for a code goes: "fileName" is the code, "location" the index of its
// placeholder character in the attributed string.
struct ZDRichTextImageDescription {
    std::string fileName;
    int location = 0;
    bool operator==(const ZDRichTextImageDescription&) const = default;
};

class ZDRichTextParser;

class ZDRichTextProtocol {
public:
    virtual ~ZDRichTextProtocol() = default;
    // The matches of the text in text order, not overlapping.
    virtual std::vector<ZDRichTextPattern> getMatchedPatternsInString(const std::string& string) = 0;
    // Appends the styled form of one match to `string`.
    virtual void setAttribute(ZDRichTextParser& parser, ui::AttributedString& string,
                              const std::string& code) = 0;
};

class ZDRichTextParser final {
public:
    ZDRichTextParser() = default;

    std::string font = "ArialMT";
    ui::Color color = ui::Color::black();
    ui::Color strokeColor = ui::Color::whiteColor();
    // Outline of plain text, in percent of the font size (ui::TextAttributes::strokeWidth):
    // 0 none, positive outline only, negative outline over the filled text.
    double strokeWidth = 0;
    double fontSize = 18;
    std::vector<ZDRichTextImageDescription> images;
    std::weak_ptr<ZDRichTextProtocol> delegate;

    // A new attributed string for the text; refills `images`.
    ui::AttributedString attrStringFromString(const std::string& string);

    // The attributes plain stretches get.
    ui::TextAttributes plainAttributes() const;
};
