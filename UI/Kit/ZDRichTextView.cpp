#include "UI/Kit/ZDRichTextView.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "Assist/NSURLEX.h"
#include "base/Utf16.h"
#include "net/UrlParts.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Touch.h"

namespace {

constexpr double kHitSlop = 5;    // points added above and below lines and bounds
constexpr int kTapMovement = 10;  // a touch that moves this far is not a tap

bool intersects(ui::TextRange a, ui::TextRange b) {
    return a.location < b.end() && b.location < a.end();
}

// Characters that may stand in a host name: a match must not continue one.
bool isHostCharacter(unsigned char c) {
    return c >= 0x80 || std::isalnum(c) || c == '-' || c == '.' || c == '_';
}

bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string lowerAscii(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

ui::Rect integral(const ui::Rect& r) {
    const double x0 = std::floor(r.origin.x), y0 = std::floor(r.origin.y);
    const double x1 = std::ceil(r.origin.x + r.size.width), y1 = std::ceil(r.origin.y + r.size.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

ui::Rect unite(const ui::Rect& a, const ui::Rect& b) {
    if (a.size.width <= 0 && a.size.height <= 0) return b;
    const double x0 = std::min(a.origin.x, b.origin.x), y0 = std::min(a.origin.y, b.origin.y);
    const double x1 = std::max(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const double y1 = std::max(a.origin.y + a.size.height, b.origin.y + b.size.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool contains(const ui::Rect& r, ui::Point p) {
    return p.x >= r.origin.x && p.x < r.origin.x + r.size.width && p.y >= r.origin.y &&
           p.y < r.origin.y + r.size.height;
}

}  // namespace

std::shared_ptr<ZDRichTextView> ZDRichTextView::create(const ui::Rect& frame) {
    std::shared_ptr<ZDRichTextView> view(new ZDRichTextView);
    view->initWithFrame(frame);
    return view;
}

double ZDRichTextView::textHeight() const { return layoutHeight_; }

void ZDRichTextView::attachImages(const std::vector<ZDRichTextImageDescription>& descriptions,
                                  const ui::AttributedString& string) {
    attString_ = string;
    ctFrame_.reset();
    images_.clear();
    customLinks_.clear();
    activeLink_.reset();
    checkLinkText(attString_);

    const ui::Size size = frame().size;
    ui::TextContainer container;
    container.width = size.width;
    container.height = size.height;
    layoutHeight_ = size.height;
    ctFrame_ = std::make_unique<ui::TextLayout>(attString_, container);

    if (!descriptions.empty()) {
        const std::size_t visibleStart = ctFrame_->visibleRange().location;
        std::size_t next = 0;
        while (next < descriptions.size() &&
               static_cast<std::size_t>(std::max(descriptions[next].location, 0)) < visibleStart)
            ++next;
        auto provider = imgProvider.lock();
        for (const ui::TextLine& line : ctFrame_->lines()) {
            for (const ui::TextRun& run : line.runs) {
                while (next < descriptions.size()) {
                    const auto location = static_cast<std::size_t>(descriptions[next].location);
                    if (descriptions[next].location < 0 || location < run.range.location ||
                        location >= run.range.end())
                        break;
                    // Text coordinates: y grows upwards from the bottom of the layout rectangle.
                    const double baseline = textHeight() - line.origin.y;
                    const ui::Rect box(run.rect.origin.x + frameXOffset, baseline - run.descent + frameYOffset,
                                       run.rect.size.width, run.ascent + run.descent);
                    images_.emplace_back(provider ? provider->getImage(descriptions[next].fileName) : nullptr, box);
                    ++next;
                }
            }
        }
    }
    setNeedsDisplay();
}

void ZDRichTextView::addCustomLink(const std::string& URL, ui::TextRange range) {
    customLinks_.push_back({range, URL});
}

void ZDRichTextView::removeAllCustomLinks() { customLinks_.clear(); }

void ZDRichTextView::attributedTextWithLinks() {
    if (attString_.empty()) return;
    ui::AttributedString styled = attString_;
    for (const ZDTextCheckingResult& link : customLinks_) {
        if (linkColor) {
            styled.removeAttribute(ui::TextAttribute::ForegroundColor, link.range);
            ui::TextAttributes colour;
            colour.foregroundColor = *linkColor;
            styled.addAttributes(colour, link.range);
        }
        if (underlineLinks) {
            styled.removeAttribute(ui::TextAttribute::Underline, link.range);
            ui::TextAttributes underline;
            underline.underline = ui::UnderlineStyle::Single;
            styled.addAttributes(underline, link.range);
        }
    }
    attString_ = std::move(styled);
}

void ZDRichTextView::checkLinkText(const ui::AttributedString& string) {
    const std::string& text = string.string();
    for (const std::string& pattern : linkDetectorPatterns) {
        if (pattern.empty()) continue;
        const std::string host = lowerAscii(pattern);
        for (std::size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + 1)) {
            if (at > 0 && isHostCharacter(static_cast<unsigned char>(text[at - 1]))) continue;
            // The link runs to the first white space after the host, that space included.
            std::size_t end = at + pattern.size();
            while (end < text.size() && !isWhiteSpace(text[end])) ++end;
            if (end < text.size()) ++end;
            const std::string linkText = text.substr(at, end - at);
            // The link text starts at the host, so the scheme is always ours to add; the URL
            // is then read back and must name exactly the allowed host.
            auto url = NSURLEX::URLWithStringAddingPercentEscapes("http://" + linkText);
            if (!url) continue;
            const net::UrlParts parts = net::splitUrl(*url);
            if (parts.scheme != "http" || parts.host != host) continue;
            addCustomLink(*url, base::utf8RangeToUtf16(text, {at, end - at}));
            attributedTextWithLinks();
            return;
        }
    }
}

std::optional<ZDTextCheckingResult> ZDRichTextView::linkAtCharacterIndex(std::size_t index) const {
    for (const ZDTextCheckingResult& link : customLinks_) {
        if (link.range.location <= index && index < link.range.end()) return link;
    }
    return std::nullopt;
}

std::optional<ZDTextCheckingResult> ZDRichTextView::linkAtPoint(ui::Point point) const {
    const ui::Rect b = bounds();
    const ui::Rect grown(b.origin.x, b.origin.y - kHitSlop, b.size.width, b.size.height + 2 * kHitSlop);
    if (!contains(grown, point) || !ctFrame_ || ctFrame_->lines().empty()) return std::nullopt;
    for (const ui::TextLine& line : ctFrame_->lines()) {
        // The line's typographic box in view coordinates, grown above and below.
        const ui::Rect box(line.origin.x + frameXOffset, line.origin.y - line.ascent - kHitSlop + frameYOffset,
                           line.rect.size.width, line.ascent + line.descent + 2 * kHitSlop);
        if (!contains(box, point)) continue;
        auto index = ctFrame_->characterIndexAtPoint({point.x - frameXOffset, line.origin.y});
        if (!index) continue;
        if (auto link = linkAtCharacterIndex(*index)) return link;
    }
    return std::nullopt;
}

void ZDRichTextView::drawActiveLinkHighlightForRect(ui::GraphicsContext& context, const ui::Rect& rect) {
    if (!activeLink_ || !ctFrame_) return;
    const ui::TextRange range = activeLink_->range;
    context.save();
    context.translate(rect.origin.x + frameXOffset, rect.origin.y + frameYOffset);
    context.setFillColor(highlightedLinkColor);
    for (const ui::TextLine& line : ctFrame_->lines()) {
        if (!intersects(line.range, range)) continue;
        ui::Rect kept;
        for (const ui::TextRun& run : line.runs) {
            if (intersects(run.range, range)) {
                ui::Rect r = integral(run.rect);
                r = {r.origin.x - 1, r.origin.y - 1, r.size.width + 2, r.size.height + 2};
                kept = unite(kept, r);
            } else if (kept.size.width > 0 || kept.size.height > 0) {
                context.fillRect(kept);
                kept = {};
            }
        }
        if (kept.size.width > 0 || kept.size.height > 0) context.fillRect(kept);
    }
    context.restore();
}

void ZDRichTextView::drawRect(ui::GraphicsContext& context, const ui::Rect& /*rect*/) {
    if (!ctFrame_) return;
    ctFrame_->draw(context, {frameXOffset, frameYOffset});
    for (const auto& [image, box] : images_) {
        if (!image) continue;
        // Back from text coordinates (y up) to the view's (y down).
        const ui::Rect inView(box.origin.x, textHeight() - (box.origin.y + box.size.height), box.size.width,
                              box.size.height);
        context.drawImage(*image, inView);
    }
    if (activeLink_) drawActiveLinkHighlightForRect(context, bounds());
}

void ZDRichTextView::touchesBegan(const ui::TouchSet& touches, ui::Event& /*event*/) {
    if (touches.empty()) return;
    const ui::Point p = touches.front()->locationInView(this);
    activeLink_ = linkAtPoint(p);
    touchStartPoint_ = p;
    setNeedsDisplay();
}

void ZDRichTextView::touchesMoved(const ui::TouchSet& /*touches*/, ui::Event& /*event*/) {}

void ZDRichTextView::touchesEnded(const ui::TouchSet& touches, ui::Event& /*event*/) {
    if (!touches.empty() && activeLink_) {
        const ui::Point p = touches.front()->locationInView(this);
        const auto link = linkAtPoint(p);
        const bool tap = std::abs(static_cast<int>(p.x - touchStartPoint_.x)) < kTapMovement &&
                         std::abs(static_cast<int>(p.y - touchStartPoint_.y)) < kTapMovement;
        if (link && link->range == activeLink_->range && tap) {
            // Keep the link: the delegate may attach new text.
            const ZDTextCheckingResult tapped = *activeLink_;
            if (auto d = delegate.lock()) d->handleLink(tapped, p);
        }
    }
    activeLink_.reset();
    setNeedsDisplay();
}

void ZDRichTextView::touchesCancelled(const ui::TouchSet& /*touches*/, ui::Event& /*event*/) {
    activeLink_.reset();
    setNeedsDisplay();
}
