// A view that shows one attributed chat text: lays it out once in its frame, draws the
// pictures of its placeholders over them, colours one link, highlights the link while it is
// touched and reports a tap on it to the delegate.
//
// Contract: main thread. The picture provider and the delegate are not retained. The text is
// laid out only by attachImages (set the final frame first); changing the frame later does
// not lay it out again. Image rectangles are kept in text coordinates: origin at the bottom
// left of the view, y growing upwards. Ranges count UTF-16 units.
//
// Links: each entry of linkDetectorPatterns is an allowed host. A link is made only where
// the text names a URL whose host is exactly that host (any case), with no host character
// right before it, so a look-alike such as "<host>.elsewhere.example" or "x<host>" is plain
// text. At most one link is detected per text; the first listed host that gives one wins.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "UI/Kit/ZDRichTextParser.h"
#include "ui/TextLayout.h"
#include "ui/View.h"

namespace ui {
class Image;
}

// A detected or added link: a character range and its URL.
struct ZDTextCheckingResult {
    ui::TextRange range;
    std::string URL;
    bool operator==(const ZDTextCheckingResult&) const = default;
};

class ZDRichTextViewDelegate {
public:
    virtual ~ZDRichTextViewDelegate() = default;
    // Optional: a tap on a link, the point in view coordinates. Answer true when handled
    // (implemented); the default answers false.
    virtual bool handleLink(const ZDTextCheckingResult& /*link*/, ui::Point /*point*/) { return false; }
};

class ZDRichTextImageProvider {
public:
    virtual ~ZDRichTextImageProvider() = default;
    virtual std::shared_ptr<ui::Image> getImage(const std::string& code) = 0;
};

class ZDRichTextView : public ui::View {
public:
    static std::shared_ptr<ZDRichTextView> create(const ui::Rect& frame = {});
    std::string className() const override { return "ZDRichTextView"; }

    // The one entry point that shows a text: replaces the layout, the pictures and the links.
    void attachImages(const std::vector<ZDRichTextImageDescription>& descriptions,
                      const ui::AttributedString& string);

    void addCustomLink(const std::string& URL, ui::TextRange range);
    void removeAllCustomLinks();
    // Restyles attString for the current links (colour, and underline when asked).
    void attributedTextWithLinks();
    // Detects at most one link in the text and restyles it.
    void checkLinkText(const ui::AttributedString& string);
    std::optional<ZDTextCheckingResult> linkAtCharacterIndex(std::size_t index) const;
    std::optional<ZDTextCheckingResult> linkAtPoint(ui::Point point) const;
    void drawActiveLinkHighlightForRect(ui::GraphicsContext& context, const ui::Rect& rect);

    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
    void touchesBegan(const ui::TouchSet& touches, ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, ui::Event& event) override;

    // The laid-out text; null until text is attached.
    const ui::TextLayout* ctFrame() const { return ctFrame_.get(); }
    const std::vector<ZDTextCheckingResult>& customLinks() const { return customLinks_; }
    const std::optional<ZDTextCheckingResult>& activeLink() const { return activeLink_; }
    // The pictures placed for the current text, with their rectangles in text coordinates.
    const std::vector<std::pair<std::shared_ptr<ui::Image>, ui::Rect>>& images() const { return images_; }
    const ui::AttributedString& attString() const { return attString_; }
    // The text shown (emoticons as their placeholders), for the screen's text dump.
    std::optional<std::string> dumpText() const override {
        if (attString_.string().empty()) return std::nullopt;
        return attString_.string();
    }

    double frameXOffset = 0;
    double frameYOffset = 0;
    bool underlineLinks = false;
    std::weak_ptr<ZDRichTextImageProvider> imgProvider;
    std::weak_ptr<ZDRichTextViewDelegate> delegate;
    std::optional<ui::Color> linkColor = ui::Color::rgba(0, 0, 1);
    ui::Color highlightedLinkColor = ui::Color::white(0.4, 0.3);
    // Allowed link hosts, tried in order (see the contract above).
    std::vector<std::string> linkDetectorPatterns;

protected:
    ZDRichTextView() = default;

private:
    // Height of the layout rectangle: text coordinates flip about it.
    double textHeight() const;

    std::unique_ptr<ui::TextLayout> ctFrame_;
    std::vector<ZDTextCheckingResult> customLinks_;
    std::optional<ZDTextCheckingResult> activeLink_;
    ui::Point touchStartPoint_;
    std::vector<std::pair<std::shared_ptr<ui::Image>, ui::Rect>> images_;
    ui::AttributedString attString_;
    double layoutHeight_ = 0;
};
