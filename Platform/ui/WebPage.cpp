// The tolerant HTML scan, URL resolution and the script forms a page may use to navigate.
#include "ui/WebPage.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <mutex>

#include "base/Json.h"
#include "base/StringUtil.h"
#include "base/TextEncoding.h"

namespace ui {

namespace {

bool isSchemeChar(char c, bool first) {
    if (std::isalpha(static_cast<unsigned char>(c)))
        return true;
    return !first && (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.');
}

// The length of "scheme:" at the start of `url`, 0 when it has no scheme.
size_t schemeLength(std::string_view url) {
    for (size_t i = 0; i < url.size(); ++i) {
        if (url[i] == ':')
            return i == 0 ? 0 : i + 1;
        if (!isSchemeChar(url[i], i == 0))
            return 0;
    }
    return 0;
}

// RFC 3986 5.2.4.
std::string removeDotSegments(std::string_view path) {
    std::string input(path);
    std::string output;
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.erase(0, 3);
        } else if (input.starts_with("./")) {
            input.erase(0, 2);
        } else if (input.starts_with("/./")) {
            input.erase(0, 2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../") || input == "/..") {
            input = input == "/.." ? "/" : input.substr(3);
            size_t cut = output.rfind('/');
            output.erase(cut == std::string::npos ? 0 : cut);
        } else if (input == "." || input == "..") {
            input.clear();
        } else {
            size_t next = input.find('/', input[0] == '/' ? 1 : 0);
            if (next == std::string::npos)
                next = input.size();
            output += input.substr(0, next);
            input.erase(0, next);
        }
    }
    return output;
}

// Splits a reference into its path and what follows it ("?query#fragment").
std::pair<std::string, std::string> splitPath(std::string_view ref) {
    size_t cut = ref.find_first_of("?#");
    if (cut == std::string_view::npos)
        return {std::string(ref), ""};
    return {std::string(ref.substr(0, cut)), std::string(ref.substr(cut))};
}

size_t findIgnoringCase(std::string_view text, std::string_view needle, size_t from) {
    if (needle.empty() || text.size() < needle.size())
        return std::string_view::npos;
    for (size_t i = from; i + needle.size() <= text.size(); ++i) {
        if (base::equalsIgnoringAsciiCase(text.substr(i, needle.size()), needle))
            return i;
    }
    return std::string_view::npos;
}

// A code point as UTF-8; NUL, which no page text holds, becomes U+FFFD as other bad values do.
void appendCharacter(std::string& out, uint32_t cp) { base::appendUtf8(out, cp == 0 ? 0xFFFD : cp); }

// The first place at or after a position where something is found in a text, for a scan
// that asks at positions that never go back: each part of the text is searched once, however
// many times it is asked.
class ForwardSearch {
public:
    explicit ForwardSearch(std::function<size_t(size_t from)> find) : find_(std::move(find)) {}

    size_t from(size_t position) {
        if (!asked_ || (found_ != std::string_view::npos && found_ < position)) {
            found_ = find_(position);
            asked_ = true;
        }
        return found_;
    }

private:
    std::function<size_t(size_t)> find_;
    bool asked_ = false;
    size_t found_ = std::string_view::npos;
};

// The next start tag named `open` ("<a", "<button") at or after `from`.
size_t findStartTag(std::string_view src, std::string_view open, size_t from) {
    const size_t n = open.size();
    for (size_t at = findIgnoringCase(src, open, from); at != std::string_view::npos;
         at = findIgnoringCase(src, open, at + n)) {
        if (at + n == src.size() || std::isspace(static_cast<unsigned char>(src[at + n])) || src[at + n] == '>' ||
            src[at + n] == '/')
            return at;
    }
    return std::string_view::npos;
}


// Decodes character references; one it does not know stays as written.
std::string decodeEntities(std::string_view text) {
    static const std::pair<std::string_view, uint32_t> kNamed[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0},
        {"copy", 0xA9}, {"reg", 0xAE}, {"yen", 0xA5}, {"middot", 0xB7}, {"hellip", 0x2026},
        {"mdash", 0x2014}, {"ndash", 0x2013}, {"laquo", 0xAB}, {"raquo", 0xBB},
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        // A reference is at most 10 characters: only so far is looked for its ';'.
        size_t semi = text.substr(0, i + 11).find(';', i + 1);
        if (semi == std::string_view::npos) {
            out += '&';
            continue;
        }
        std::string_view name = text.substr(i + 1, semi - i - 1);
        bool done = false;
        if (name.size() > 1 && name[0] == '#') {
            bool hex = name[1] == 'x' || name[1] == 'X';
            std::string digits(name.substr(hex ? 2 : 1));
            if (!digits.empty() &&
                std::all_of(digits.begin(), digits.end(), [hex](char c) {
                    return hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                               : std::isdigit(static_cast<unsigned char>(c)) != 0;
                })) {
                unsigned long cp = digits.size() > 8 ? 0x110000 : std::stoul(digits, nullptr, hex ? 16 : 10);
                appendCharacter(out, static_cast<uint32_t>(std::min<unsigned long>(cp, 0x110000)));
                done = true;
            }
        } else {
            for (const auto& [entity, cp] : kNamed) {
                if (name == entity) {
                    appendCharacter(out, cp);
                    done = true;
                    break;
                }
            }
        }
        if (done)
            i = semi;
        else
            out += '&';
    }
    return out;
}

// Collapses runs of ASCII white space to one space and trims, as document.title does.
std::string collapseWhitespace(std::string_view text) {
    std::string out;
    bool space = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            space = !out.empty();
            continue;
        }
        if (space)
            out += ' ';
        space = false;
        out += c;
    }
    return out;
}

std::string stripTags(std::string_view html) {
    std::string out;
    size_t i = 0;
    while (i < html.size()) {
        size_t lt = html.find('<', i);
        out.append(html.substr(i, lt == std::string_view::npos ? std::string_view::npos : lt - i));
        if (lt == std::string_view::npos)
            break;
        size_t gt = html.find('>', lt);
        if (gt == std::string_view::npos)
            break;
        out += ' ';
        i = gt + 1;
    }
    return collapseWhitespace(decodeEntities(out));
}

struct Tag {
    std::string name;  // lower case
    bool closing = false;
    std::map<std::string, std::string> attributes;  // names in lower case, values decoded
    size_t end = 0;  // just past '>'

    std::string attribute(const std::string& key) const {
        auto it = attributes.find(key);
        return it == attributes.end() ? std::string() : it->second;
    }
    bool has(const std::string& key) const { return attributes.count(key) != 0; }
};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Reads the tag starting at `lt`; nullopt when no tag name follows the '<'.
std::optional<Tag> readTag(std::string_view src, size_t lt) {
    Tag tag;
    size_t i = lt + 1;
    if (i < src.size() && src[i] == '/') {
        tag.closing = true;
        ++i;
    }
    size_t nameStart = i;
    while (i < src.size() && (std::isalnum(static_cast<unsigned char>(src[i])) || src[i] == '-'))
        ++i;
    if (i == nameStart || !std::isalpha(static_cast<unsigned char>(src[nameStart])))
        return std::nullopt;
    tag.name = base::asciiLowercase(src.substr(nameStart, i - nameStart));
    while (i < src.size() && src[i] != '>') {
        if (isSpace(src[i]) || src[i] == '/') {
            ++i;
            continue;
        }
        size_t keyStart = i;
        while (i < src.size() && !isSpace(src[i]) && src[i] != '=' && src[i] != '>' && src[i] != '/')
            ++i;
        std::string key = base::asciiLowercase(src.substr(keyStart, i - keyStart));
        while (i < src.size() && isSpace(src[i]))
            ++i;
        std::string value;
        if (i < src.size() && src[i] == '=') {
            ++i;
            while (i < src.size() && isSpace(src[i]))
                ++i;
            if (i < src.size() && (src[i] == '"' || src[i] == '\'')) {
                char quote = src[i++];
                size_t close = src.find(quote, i);
                if (close == std::string_view::npos)
                    close = src.size();
                value = decodeEntities(src.substr(i, close - i));
                i = std::min(close + 1, src.size());
            } else {
                size_t valueStart = i;
                while (i < src.size() && !isSpace(src[i]) && src[i] != '>')
                    ++i;
                value = decodeEntities(src.substr(valueStart, i - valueStart));
            }
        }
        if (!key.empty() && !tag.attributes.count(key))
            tag.attributes.emplace(std::move(key), std::move(value));
    }
    tag.end = std::min(i + 1, src.size());
    return tag;
}

// Undoes a script string's escapes.
std::string unescapeScriptString(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char c = text[++i];
        switch (c) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'u':
            if (i + 4 < text.size() && std::all_of(text.begin() + static_cast<long>(i) + 1,
                                                       text.begin() + static_cast<long>(i) + 5, [](char h) {
                                                           return std::isxdigit(static_cast<unsigned char>(h)) != 0;
                                                       })) {
                appendCharacter(out, static_cast<uint32_t>(std::stoul(std::string(text.substr(i + 1, 4)), nullptr, 16)));
                i += 4;
            } else {
                out += c;
            }
            break;
        default: out += c;
        }
    }
    return out;
}

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements that start and end a block of text.
bool isBlockElement(std::string_view name) {
    return isOneOf(name, {"p", "div", "br", "hr", "li", "ul", "ol", "dl", "dt", "dd", "table", "thead",
                          "tbody", "tfoot", "tr", "td", "th", "caption", "form", "fieldset", "legend",
                          "section", "article", "header", "footer", "nav", "main", "aside", "blockquote",
                          "pre", "address", "figure", "figcaption", "center", "details", "summary", "body", "iframe",
                          "html", "h1", "h2", "h3", "h4", "h5", "h6"});
}

// Elements a document's head holds; any other ends the head.
bool isHeadElement(std::string_view name) {
    return isOneOf(name, {"head", "title", "meta", "link", "base", "script", "style", "noscript", "template"});
}

// Input types that are not drawn as a text field; any other type (a missing or unknown one
// included) is one, as browsers treat it.
bool isNonTextInput(std::string_view type) {
    return isOneOf(type, {"hidden", "checkbox", "radio", "file", "submit", "button", "reset", "image", "range",
                          "color", "date", "datetime-local", "month", "week", "time"});
}

// A width or height attribute in points: "120" or "120px"; 0 for a percentage or nonsense.
double lengthAttribute(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    double value = std::strtod(begin, &end);
    if (end == begin || !(value > 0) || value > 1e5)
        return 0;
    std::string_view rest = base::trimWhitespace(std::string_view(end));
    return rest.empty() || base::equalsIgnoringAsciiCase(rest, "px") ? value : 0;
}

// The block array of the last page freed, emptied and kept for the next page read. A page of
// many tags needs more room for its blocks than the allocator keeps for reuse (a megabyte of
// tags, about 37 MB), so without it each read maps and faults fresh memory (some 9,000 pages
// for that megabyte) and its time grows faster than the page. One array is kept, the larger
// when two are freed, and none whose room is over kMaxBytes; any thread may free a page.
class SpareBlocks {
public:
    static constexpr size_t kMaxBytes = size_t{128} << 20;

    static SpareBlocks& shared() {
        static auto* spare = new SpareBlocks();
        return *spare;
    }
    // The kept array (empty, perhaps with room), or a new one.
    std::vector<WebBlock> take() {
        std::lock_guard guard(lock_);
        return std::move(blocks_);
    }
    void keep(std::vector<WebBlock> blocks) {
        blocks.clear();
        if (blocks.capacity() > kMaxBytes / sizeof(WebBlock))
            return;
        std::lock_guard guard(lock_);
        if (blocks.capacity() > blocks_.capacity())
            blocks_.swap(blocks);
    }

private:
    std::mutex lock_;
    std::vector<WebBlock> blocks_;
};

// Gathers the drawable blocks while the scan walks the document.
class BlockBuilder {
public:
    explicit BlockBuilder(std::vector<WebBlock>& blocks) : blocks_(blocks) {}

    bool drawing = true;  // false where nothing is drawn (the head, a select)

    // Text of the document (character references not yet decoded).
    void text(std::string_view raw) {
        if (!drawing || raw.empty())
            return;
        for (char c : decodeEntities(raw)) {
            if (isSpace(c)) {
                space_ = true;
                continue;
            }
            if (runs_.empty() || runs_.back().link != link_)
                runs_.push_back({"", link_, space_ && !runs_.empty()});
            else if (space_)
                runs_.back().text += ' ';
            space_ = false;
            runs_.back().text += c;
        }
    }
    void setLink(int link) { link_ = link; }
    int link() const { return link_; }
    void setHeading(int level) {
        breakBlock();
        heading_ = level;
    }
    void breakBlock() {
        if (!runs_.empty()) {
            WebBlock block;
            block.heading = heading_;
            block.runs = std::move(runs_);
            blocks_.push_back(std::move(block));
        }
        runs_.clear();
        space_ = false;
    }
    void add(WebBlock block) {
        breakBlock();
        if (drawing)
            blocks_.push_back(std::move(block));
    }

private:
    std::vector<WebBlock>& blocks_;
    std::vector<WebTextRun> runs_;
    bool space_ = false;
    int link_ = -1;
    int heading_ = 0;
};

}  // namespace

URLRequest URLRequest::requestWithURL(std::string url, double timeoutInterval) {
    URLRequest request;
    request.url = std::move(url);
    request.timeoutInterval = timeoutInterval;
    return request;
}

std::string urlScheme(std::string_view url) {
    size_t length = schemeLength(url);
    return length == 0 ? std::string() : base::asciiLowercase(url.substr(0, length - 1));
}

std::optional<std::string> fileURLPath(std::string_view url) {
    std::string_view rest = url.substr(std::min<size_t>(url.size(), 5));  // after "file:"
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        size_t slash = rest.find('/');
        std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !base::equalsIgnoringAsciiCase(host, "localhost"))
            return std::nullopt;
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    rest = rest.substr(0, rest.find_first_of("?#"));
    return base::percentDecode(rest);
}

std::string resolveURL(const std::string& base, const std::string& reference) {
    std::string_view ref = base::trimWhitespace(reference);
    if (schemeLength(ref) != 0)
        return std::string(ref);
    size_t baseScheme = schemeLength(base);
    if (baseScheme == 0 || base.compare(baseScheme, 2, "//") != 0)
        return std::string(ref);
    // base = scheme ":" "//" authority path [?query] [#fragment]
    size_t authorityEnd = base.find_first_of("/?#", baseScheme + 2);
    if (authorityEnd == std::string::npos)
        authorityEnd = base.size();
    std::string prefix = base.substr(0, authorityEnd);  // scheme://authority
    auto [basePath, baseRest] = splitPath(std::string_view(base).substr(authorityEnd));
    std::string baseQuery = baseRest.substr(0, baseRest.find('#'));

    if (ref.starts_with("//"))
        return base.substr(0, baseScheme) + std::string(ref);
    if (ref.empty())
        return prefix + basePath + baseQuery;
    if (ref[0] == '#')
        return prefix + basePath + baseQuery + std::string(ref);
    if (ref[0] == '?')
        return prefix + basePath + std::string(ref);
    auto [refPath, refRest] = splitPath(ref);
    std::string merged;
    if (refPath.starts_with("/")) {
        merged = refPath;
    } else if (basePath.empty()) {
        merged = "/" + refPath;
    } else {
        merged = basePath.substr(0, basePath.rfind('/') + 1) + refPath;
    }
    return prefix + removeDotSegments(merged) + refRest;
}

std::shared_ptr<const WebPage> WebPage::parse(std::string source, std::string mimeType,
                                              std::string url) {
    std::shared_ptr<WebPage> page(new WebPage());
    page->source_ = std::move(source);
    page->mimeType_ = base::asciiLowercase(base::trimWhitespace(mimeType));
    page->url_ = std::move(url);
    page->base_ = page->url_;
    if (page->mimeType_.empty()) {
        bool looksHTML = findIgnoringCase(page->source_, "<html", 0) != std::string::npos ||
                         findIgnoringCase(page->source_, "<!doctype html", 0) != std::string::npos ||
                         findIgnoringCase(page->source_, "<body", 0) != std::string::npos;
        page->mimeType_ = looksHTML ? "text/html" : "text/plain";
    }
    page->html_ = page->mimeType_.find("html") != std::string::npos;
    if (page->html_)
        page->scan();
    else if (page->mimeType_.starts_with("text/"))
        page->scanPlainText();
    return page;
}

WebPage::~WebPage() { SpareBlocks::shared().keep(std::move(blocks_)); }

void WebPage::scan() {
    std::string_view src = source_;
    std::string onloadScript;
    bool haveTitle = false;
    bool haveBase = false;
    bool inForm = false;
    bool inHead = false, inSelect = false, inFrame = false;
    std::vector<std::string> formActions;  // as written, resolved at the end
    // A tag makes at most two blocks (the text before it and its element's own), so the room
    // for them is made once: a page of thousands of blocks is not moved into ever larger
    // arrays while it is read (room never used is never touched). The room of the last page
    // freed is used again when it is enough.
    blocks_ = SpareBlocks::shared().take();
    blocks_.reserve(2 * static_cast<size_t>(std::count(src.begin(), src.end(), '<')) + 1);
    BlockBuilder blocks(blocks_);
    size_t textFrom = 0;  // where the text not yet handed to `blocks` starts
    auto textUpTo = [&](size_t end) {
        if (end > textFrom)
            blocks.text(src.substr(textFrom, end - textFrom));
        textFrom = std::max(textFrom, end);
    };
    auto setDrawing = [&] { blocks.drawing = !inHead && !inSelect && !inFrame; };
    auto formIndex = [&] { return inForm ? static_cast<int>(forms_.size()) - 1 : -1; };
    // Where links and buttons end, found once for the whole scan: a page of unclosed ones
    // is read in time linear in its length.
    ForwardSearch linkEnd([src](size_t from) { return findIgnoringCase(src, "</a", from); });
    ForwardSearch nextLink([src](size_t from) { return findStartTag(src, "<a", from); });
    ForwardSearch buttonEnd([src](size_t from) { return findIgnoringCase(src, "</button", from); });
    ForwardSearch nextButton([src](size_t from) { return findStartTag(src, "<button", from); });
    size_t i = 0;
    while ((i = src.find('<', i)) != std::string_view::npos) {
        if (src.substr(i).starts_with("<!--")) {
            textUpTo(i);
            size_t end = src.find("-->", i + 4);
            i = textFrom = end == std::string_view::npos ? src.size() : end + 3;
            continue;
        }
        if (i + 1 < src.size() && (src[i + 1] == '!' || src[i + 1] == '?')) {
            textUpTo(i);
            size_t end = src.find('>', i);
            i = textFrom = end == std::string_view::npos ? src.size() : end + 1;
            continue;
        }
        auto tag = readTag(src, i);
        if (!tag) {
            ++i;  // a '<' that opens no tag is text
            continue;
        }
        textUpTo(i);
        i = textFrom = tag->end;
        const std::string& name = tag->name;
        const int heading = name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6' ? name[1] - '0' : 0;
        if (tag->closing) {
            if (name == "form")
                inForm = false;
            else if (name == "a")
                blocks.setLink(-1);
            else if (name == "head")
                inHead = false;
            else if (name == "select")
                inSelect = false;
            else if (name == "iframe")
                inFrame = false;
            setDrawing();
            if (heading != 0)
                blocks.setHeading(0);
            else if (isBlockElement(name))
                blocks.breakBlock();
            continue;
        }
        if (name == "head")
            inHead = true;
        else if (name == "body" || !isHeadElement(name))
            inHead = false;
        setDrawing();
        if (heading != 0)
            blocks.setHeading(heading <= 3 ? heading : 0);
        else if (isBlockElement(name))
            blocks.breakBlock();
        if (name == "title" || name == "script" || name == "style" || name == "textarea") {
            size_t close = findIgnoringCase(src, "</" + name, i);
            std::string_view raw = src.substr(i, close == std::string_view::npos ? std::string_view::npos : close - i);
            if (name == "textarea") {
                WebBlock area;
                area.id = tag->attribute("id");
                area.kind = WebBlock::Kind::TextArea;
                area.form = formIndex();
                area.name = tag->attribute("name");
                area.text = decodeEntities(raw);
                area.placeholder = tag->attribute("placeholder");
                if (inForm && tag->has("name")) {
                    forms_.back().fields.emplace_back(area.name, area.text);
                    area.field = static_cast<int>(forms_.back().fields.size()) - 1;
                }
                blocks.add(std::move(area));
            } else if (name == "title" && !haveTitle) {
                title_ = collapseWhitespace(decodeEntities(raw));
                haveTitle = true;
            } else if (name == "script" &&
                       base::asciiLowercase(base::trimWhitespace(tag->attribute("type"))) ==
                           "application/x-darev-answers") {
                auto json = base::parseJson(raw);
                if (json && json->is_object()) {
                    for (const auto& [key, value] : json->items())
                        answers_[normalizedScript(key)] =
                            value.is_string() ? value.get<std::string>() : base::dumpJson(value);
                }
            }
            i = textFrom = close == std::string_view::npos ? src.size() : close;
        } else if (name == "base") {
            if (!haveBase && tag->has("href")) {
                base_ = resolveURL(url_, tag->attribute("href"));
                haveBase = true;
            }
        } else if (name == "a") {
            if (tag->has("href")) {
                // A link's text ends where it is closed or where the next link starts, as a
                // browser ends an open link at the next.
                size_t close = std::min(linkEnd.from(i), nextLink.from(i));
                WebLink link;
                link.id = tag->attribute("id");
                link.href = tag->attribute("href");
                link.text = stripTags(src.substr(i, close == std::string_view::npos ? std::string_view::npos : close - i));
                links_.push_back(std::move(link));
                blocks.setLink(static_cast<int>(links_.size()) - 1);
            } else {
                blocks.setLink(-1);
            }
        } else if (name == "img") {
            if (tag->has("src")) {
                WebBlock picture;
                picture.id = tag->attribute("id");
                picture.kind = WebBlock::Kind::Image;
                picture.src = tag->attribute("src");
                picture.alt = tag->attribute("alt");
                picture.width = lengthAttribute(tag->attribute("width"));
                picture.height = lengthAttribute(tag->attribute("height"));
                picture.link = blocks.link();
                blocks.add(std::move(picture));
            }
        } else if (name == "form") {
            std::string method = base::asciiLowercase(tag->attribute("method"));
            forms_.push_back({tag->attribute("id"), tag->attribute("name"), "", method == "post" ? "POST" : "GET", {}});
            formActions.push_back(tag->attribute("action"));
            inForm = true;
        } else if (name == "input") {
            const std::string type = base::asciiLowercase(tag->attribute("type"));
            const bool button = type == "submit" || type == "button" || type == "reset" || type == "image";
            const bool unchecked = (type == "checkbox" || type == "radio") && !tag->has("checked");
            const bool sent = inForm && tag->has("name") && !button && !unchecked;
            if (sent)
                forms_.back().fields.emplace_back(
                    tag->attribute("name"),
                    tag->has("value") || (type != "checkbox" && type != "radio") ? tag->attribute("value") : "on");
            if (!isNonTextInput(type)) {
                WebBlock field;
                field.id = tag->attribute("id");
                field.kind = WebBlock::Kind::Field;
                field.type = type.empty() ? "text" : type;
                field.form = formIndex();
                field.field = sent ? static_cast<int>(forms_.back().fields.size()) - 1 : -1;
                field.name = tag->attribute("name");
                field.text = tag->attribute("value");
                field.placeholder = tag->attribute("placeholder");
                blocks.add(std::move(field));
            } else if (type == "submit") {
                WebBlock submit;
                submit.id = tag->attribute("id");
                submit.kind = WebBlock::Kind::Button;
                submit.type = "submit";
                submit.form = formIndex();
                submit.name = tag->attribute("name");
                submit.value = tag->attribute("value");
                submit.text = tag->has("value") ? submit.value : "Submit";
                blocks.add(std::move(submit));
            }
        } else if (name == "button") {
            const std::string type = base::asciiLowercase(tag->attribute("type"));
            // A button's content ends where it is closed or where the next button starts, as
            // a browser ends an open button at the next: a page of buttons never closed is a
            // list of buttons, not a button and a block of text after each.
            size_t close = std::min(buttonEnd.from(i), nextButton.from(i));
            if (type != "reset") {
                WebBlock button;
                button.id = tag->attribute("id");
                button.kind = WebBlock::Kind::Button;
                button.type = type == "button" ? "button" : "submit";
                button.form = formIndex();
                button.name = tag->attribute("name");
                button.value = tag->attribute("value");
                if (close != std::string_view::npos)
                    button.text = stripTags(src.substr(i, close - i));
                if (button.text.empty())
                    button.text = "Submit";
                blocks.add(std::move(button));
            }
            // Its content is its title.
            if (close != std::string_view::npos)
                i = textFrom = close;
        } else if (name == "select") {
            inSelect = true;
        } else if (name == "iframe") {
            frames_.push_back({tag->attribute("id"), tag->attribute("src"), ""});
            inFrame = true;  // its content is for browsers without frames
        } else if (name == "meta") {
            std::string key = tag->has("name") ? tag->attribute("name")
                              : tag->has("http-equiv") ? tag->attribute("http-equiv")
                                                       : tag->attribute("property");
            if (!key.empty())
                metas_.push_back({std::move(key), tag->attribute("content")});
        } else if (name == "body") {
            if (onloadScript.empty())
                onloadScript = tag->attribute("onload");
        }
        setDrawing();
    }
    textUpTo(src.size());
    blocks.breakBlock();
    // <base> may come after nothing else in a sane head, but resolve everything at the end.
    for (WebLink& link : links_)
        link.url = resolveURL(base_, link.href);
    for (size_t f = 0; f < forms_.size(); ++f) {
        std::string_view action = base::trimWhitespace(formActions[f]);
        forms_[f].url = action.empty() ? url_ : resolveURL(base_, std::string(action));
    }
    for (WebFrame& frame : frames_)
        frame.url = frame.src.empty() ? std::string() : resolveURL(base_, frame.src);
    for (WebBlock& block : blocks_) {
        if (block.kind == WebBlock::Kind::Image)
            block.url = resolveURL(base_, block.src);
    }
    onload_ = scriptNavigations(onloadScript, base_);
}

void WebPage::scanPlainText() {
    std::string_view text = source_;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string line = collapseWhitespace(text.substr(0, end));
        if (!line.empty()) {
            WebBlock block;
            block.runs.push_back({std::move(line), -1, false});
            blocks_.push_back(std::move(block));
        }
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
}

std::optional<std::string> WebPage::metaContent(const std::string& name) const {
    for (const WebMeta& meta : metas_) {
        if (base::equalsIgnoringAsciiCase(meta.name, name))
            return meta.content;
    }
    return std::nullopt;
}

const WebLink* WebPage::linkWithId(const std::string& id) const {
    for (const WebLink& link : links_) {
        if (!id.empty() && link.id == id)
            return &link;
    }
    return nullptr;
}

const WebLink* WebPage::link(const std::string& hrefOrText) const {
    for (const WebLink& link : links_) {
        if (link.href == hrefOrText || link.url == hrefOrText || link.text == hrefOrText)
            return &link;
    }
    return nullptr;
}

const WebForm* WebPage::form(const std::string& idOrName) const {
    for (const WebForm& form : forms_) {
        if (!idOrName.empty() && (form.id == idOrName || form.name == idOrName))
            return &form;
    }
    return nullptr;
}

std::optional<std::string> WebPage::answerFor(std::string_view script) const {
    auto it = answers_.find(normalizedScript(script));
    if (it == answers_.end())
        return std::nullopt;
    return it->second;
}

std::string WebPage::normalizedScript(std::string_view script) {
    std::string_view text = base::trimWhitespace(script);
    while (!text.empty() && text.back() == ';')
        text = base::trimWhitespace(text.substr(0, text.size() - 1));
    return std::string(text);
}

namespace {

bool isScriptWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool isScriptSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Reads the few statement forms a page navigates with from a script, in one pass: every
// position is looked at a bounded number of times, whatever the script holds.
class NavigationScanner {
public:
    explicit NavigationScanner(std::string_view script) : s_(script) {}

    std::vector<WebPageNavigation> scan(const std::string& baseURL) {
        std::vector<WebPageNavigation> out;
        size_t i = 0;
        while (i < s_.size()) {
            const bool boundary = i == 0 || !isScriptWordChar(s_[i - 1]);
            size_t end = 0;
            WebPageNavigation navigation;
            if (boundary && (locationForm(i, navigation, end) || frameForm(i, navigation, end))) {
                navigation.url = resolveURL(baseURL, navigation.url);
                out.push_back(std::move(navigation));
                i = end;
            } else {
                ++i;
            }
        }
        return out;
    }

private:
    bool literal(size_t& at, std::string_view text) const {
        if (s_.substr(at, text.size()) != text)
            return false;
        at += text.size();
        return true;
    }
    void spaces(size_t& at) const {
        while (at < s_.size() && isScriptSpace(s_[at]))
            ++at;
    }
    // A '...' or "..." string at `at`, its escapes undone.
    std::optional<std::string> quoted(size_t& at) {
        if (at >= s_.size() || (s_[at] != '\'' && s_[at] != '"'))
            return std::nullopt;
        const char quote = s_[at];
        for (size_t j = at + 1; j < s_.size(); ++j) {
            if (s_[j] == '\\') {
                ++j;
            } else if (s_[j] == quote) {
                std::string text = unescapeScriptString(s_.substr(at + 1, j - at - 1));
                at = j + 1;
                return text;
            }
        }
        return std::nullopt;
    }
    // location[.href] = '<url>', location.replace('<url>'), location.assign('<url>')
    bool locationForm(size_t from, WebPageNavigation& navigation, size_t& end) {
        size_t at = from;
        if (!literal(at, "location"))
            return false;
        if (size_t href = at; literal(href, ".href") && assignment(href, navigation.url, end))
            return true;
        if (assignment(at, navigation.url, end))
            return true;
        if (!literal(at, ".replace(") && !literal(at, ".assign("))
            return false;
        spaces(at);
        auto url = quoted(at);
        spaces(at);
        if (!url || !literal(at, ")"))
            return false;
        navigation.url = std::move(*url);
        end = at;
        return true;
    }
    // document.getElementById('<id>').src = '<url>'
    bool frameForm(size_t from, WebPageNavigation& navigation, size_t& end) {
        size_t at = from;
        if (!literal(at, "document.getElementById("))
            return false;
        spaces(at);
        auto id = quoted(at);
        spaces(at);
        if (!id || !literal(at, ").src") || !assignment(at, navigation.url, end))
            return false;
        navigation.target = WebPageNavigation::Target::Frame;
        navigation.frameId = std::move(*id);
        return true;
    }
    // = '<url>' after optional white space.
    bool assignment(size_t at, std::string& url, size_t& end) {
        spaces(at);
        if (!literal(at, "="))
            return false;
        spaces(at);
        auto text = quoted(at);
        if (!text)
            return false;
        url = std::move(*text);
        end = at;
        return true;
    }

    std::string_view s_;
};

}  // namespace

std::vector<WebPageNavigation> WebPage::scriptNavigations(std::string_view script,
                                                          const std::string& baseURL) {
    return NavigationScanner(script).scan(baseURL);
}

}  // namespace ui
