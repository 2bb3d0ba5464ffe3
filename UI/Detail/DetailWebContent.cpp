#include "UI/Detail/DetailWebContent.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "base/StringUtil.h"
#include "base/AppSettings.h"
#include "base/Json.h"
#include "net/UrlParts.h"

namespace DetailWebContent {
namespace {

// Tags kept, with their attributes kept (besides the common ones).
struct AllowedTag {
    std::string_view name;
    std::array<std::string_view, 6> attributes;
};

constexpr std::string_view kCommonAttributes[] = {"align", "title", "width", "height", "style"};

constexpr AllowedTag kAllowedTags[] = {
    {"p", {}},      {"br", {}},     {"div", {}},    {"span", {}},   {"b", {}},       {"strong", {}},
    {"i", {}},      {"em", {}},     {"u", {}},      {"s", {}},      {"sub", {}},     {"sup", {}},
    {"small", {}},  {"big", {}},    {"center", {}}, {"hr", {}},     {"blockquote", {}}, {"pre", {}},
    {"ul", {}},     {"ol", {}},     {"li", {}},     {"dl", {}},     {"dt", {}},      {"dd", {}},
    {"h1", {}},     {"h2", {}},     {"h3", {}},     {"h4", {}},     {"h5", {}},      {"h6", {}},
    {"table", {"border", "cellpadding", "cellspacing", "bgcolor"}},
    {"thead", {}},  {"tbody", {}},  {"tfoot", {}},  {"tr", {"valign", "bgcolor"}},
    {"td", {"colspan", "rowspan", "valign", "bgcolor"}},
    {"th", {"colspan", "rowspan", "valign", "bgcolor"}},
    {"font", {"color", "size", "face"}},
    {"img", {"src", "alt", "border"}},
    {"a", {"href"}},
};

// Elements dropped together with everything inside them.
constexpr std::string_view kDroppedWithContent[] = {
    "script", "style", "iframe", "frame", "frameset", "object", "embed", "applet", "noscript", "noembed",
    "template", "textarea", "select", "title", "head", "svg", "math", "xml", "form", "button", "audio", "video",
};

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

const AllowedTag* allowedTag(std::string_view name) {
    for (const auto& tag : kAllowedTags)
        if (tag.name == name)
            return &tag;
    return nullptr;
}

bool droppedWithContent(std::string_view name) {
    return std::find(std::begin(kDroppedWithContent), std::end(kDroppedWithContent), name) != std::end(kDroppedWithContent);
}

bool attributeAllowed(const AllowedTag& tag, std::string_view name) {
    if (std::find(std::begin(kCommonAttributes), std::end(kCommonAttributes), name) != std::end(kCommonAttributes))
        return true;
    return std::find(tag.attributes.begin(), tag.attributes.end(), name) != tag.attributes.end() && !name.empty();
}

// Character references as a browser's HTML tokenizer reads them in an attribute value.
// Named references: those that stand for ASCII characters (the ones that could spell a
// scheme, a colon or a style function) and the common legacy ones; `legacy` ones are also
// taken without their ";". A name the table lacks stays text; a browser would make it a
// character outside ASCII, which spells no scheme.
struct NamedReference {
    std::string_view name;
    std::string_view text;
    bool legacy;
};

constexpr NamedReference kNamedReferences[] = {
    {"Tab", "\t", false},        {"NewLine", "\n", false},  {"excl", "!", false},       {"quot", "\"", true},
    {"QUOT", "\"", true},        {"num", "#", false},       {"dollar", "$", false},     {"percnt", "%", false},
    {"amp", "&", true},          {"AMP", "&", true},        {"apos", "'", false},       {"lpar", "(", false},
    {"rpar", ")", false},        {"ast", "*", false},       {"midast", "*", false},     {"plus", "+", false},
    {"comma", ",", false},       {"period", ".", false},    {"sol", "/", false},        {"colon", ":", false},
    {"semi", ";", false},        {"lt", "<", true},         {"LT", "<", true},          {"equals", "=", false},
    {"gt", ">", true},           {"GT", ">", true},         {"quest", "?", false},      {"commat", "@", false},
    {"lsqb", "[", false},        {"lbrack", "[", false},    {"bsol", "\\", false},      {"rsqb", "]", false},
    {"rbrack", "]", false},      {"Hat", "^", false},       {"lowbar", "_", false},     {"UnderBar", "_", false},
    {"grave", "`", false},       {"DiacriticalGrave", "`", false}, {"lcub", "{", false}, {"lbrace", "{", false},
    {"verbar", "|", false},      {"vert", "|", false},      {"VerticalLine", "|", false}, {"rcub", "}", false},
    {"rbrace", "}", false},      {"fjlig", "fj", false},    {"nbsp", "\xC2\xA0", true}, {"NonBreakingSpace", "\xC2\xA0", false},
    {"copy", "\xC2\xA9", true},  {"COPY", "\xC2\xA9", true}, {"reg", "\xC2\xAE", true}, {"REG", "\xC2\xAE", true},
};

// What numeric references to 0x80-0x9F stand for (windows-1252), as browsers read them.
constexpr char32_t kC1Replacements[32] = {
    0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178,
};


bool isAsciiAlphanumeric(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Reads a numeric reference at value[at] == '&', value[at + 1] == '#': the digits as far as
// they go, then an optional ";". False when no digit follows (the text stays as it is).
bool readNumericReference(std::string_view value, size_t at, std::string& out, size_t& next) {
    size_t i = at + 2;
    const bool hex = i < value.size() && (value[i] == 'x' || value[i] == 'X');
    if (hex)
        ++i;
    const size_t digitsAt = i;
    char32_t code = 0;
    bool overflow = false;
    while (i < value.size() && (hex ? std::isxdigit(static_cast<unsigned char>(value[i])) != 0
                                    : std::isdigit(static_cast<unsigned char>(value[i])) != 0)) {
        const char c = value[i];
        const unsigned digit = std::isdigit(static_cast<unsigned char>(c)) ? static_cast<unsigned>(c - '0')
                                                                          : static_cast<unsigned>(std::tolower(c) - 'a' + 10);
        if (!overflow) {
            code = code * (hex ? 16 : 10) + digit;
            overflow = code > 0x10FFFF;
        }
        ++i;
    }
    if (i == digitsAt)
        return false;
    if (i < value.size() && value[i] == ';')
        ++i;
    if (overflow || code == 0 || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    else if (code >= 0x80 && code <= 0x9F)
        code = kC1Replacements[code - 0x80];
    base::appendUtf8(out, code);
    next = i;
    return true;
}

// Reads a named reference at value[at] == '&'. In an attribute a legacy name without its ";"
// followed by "=" or a letter or digit stays text, as browsers keep it.
bool readNamedReference(std::string_view value, size_t at, std::string& out, size_t& next) {
    size_t end = at + 1;
    while (end < value.size() && isAsciiAlphanumeric(value[end]))
        ++end;
    const std::string_view name = value.substr(at + 1, end - at - 1);
    if (name.empty())
        return false;
    if (end < value.size() && value[end] == ';') {
        for (const auto& reference : kNamedReferences)
            if (reference.name == name) {
                out += reference.text;
                next = end + 1;
                return true;
            }
    }
    // The longest legacy name the run begins with.
    const NamedReference* found = nullptr;
    for (const auto& reference : kNamedReferences)
        if (reference.legacy && name.starts_with(reference.name) && (!found || reference.name.size() > found->name.size()))
            found = &reference;
    if (!found)
        return false;
    const size_t after = at + 1 + found->name.size();
    if (after < value.size() && (value[after] == '=' || isAsciiAlphanumeric(value[after])))
        return false;
    out += found->text;
    next = after;
    return true;
}

// The attribute value a browser sees: its character references decoded.
std::string decodedAttribute(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    size_t at = 0;
    while (at < value.size()) {
        const size_t amp = value.find('&', at);
        if (amp == std::string_view::npos) {
            out.append(value.substr(at));
            break;
        }
        out.append(value.substr(at, amp - at));
        size_t next = amp + 1;
        const bool numeric = amp + 1 < value.size() && value[amp + 1] == '#';
        if (!(numeric ? readNumericReference(value, amp, out, next) : readNamedReference(value, amp, out, next))) {
            out += '&';
            next = amp + 1;
        }
        at = next;
    }
    return out;
}

bool isUrlSpaceOrControl(unsigned char c) { return c <= 0x20; }

// Addresses a picture or link may take, read as a browser's URL parser reads them (tabs and
// line breaks anywhere dropped, spaces and controls around it trimmed): an absolute http or
// https address with a host, or a relative one, which has no scheme.
bool safeAddress(const std::string& decoded) {
    std::string text;
    for (char c : decoded)
        if (c != '\t' && c != '\n' && c != '\r')
            text += c;
    size_t first = 0, last = text.size();
    while (first < last && isUrlSpaceOrControl(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && isUrlSpaceOrControl(static_cast<unsigned char>(text[last - 1])))
        --last;
    text = text.substr(first, last - first);
    // A scheme: a letter, then letters, digits, "+", "-" or ".", up to ":".
    size_t i = 0;
    if (!text.empty() && std::isalpha(static_cast<unsigned char>(text[0]))) {
        i = 1;
        while (i < text.size() && (isAsciiAlphanumeric(text[i]) || text[i] == '+' || text[i] == '-' || text[i] == '.'))
            ++i;
    }
    if (i == 0 || i >= text.size() || text[i] != ':')
        return true;  // no scheme: a relative address
    const std::string scheme = lower(std::string_view(text).substr(0, i));
    if (scheme != "http" && scheme != "https")
        return false;
    const net::UrlParts parts = net::splitUrl(text);
    return parts.scheme == scheme && !parts.host.empty();
}

// A style without script or loads: the decoded value, lower-cased and without blanks and
// controls; CSS escapes and comments, which could hide a word, are refused outright.
bool safeStyle(const std::string& decoded) {
    std::string text;
    for (char c : decoded)
        if (static_cast<unsigned char>(c) > 32 && c != 127)
            text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view bad : {"expression", "javascript:", "vbscript:", "url(", "@import", "behavior", "-moz-binding",
                                 "\\", "/*"})
        if (text.find(bad) != std::string::npos)
            return false;
    return true;
}

// The decoded value written back for the browser to decode again: what it reads is what was
// checked.
std::string escapedAttribute(std::string_view value) {
    std::string out;
    for (char c : value) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

struct Tag {
    std::string name;  // lower case
    bool closing = false;
    bool selfClosing = false;
    std::vector<std::pair<std::string, std::string>> attributes;  // lower-case names
};

// Reads a tag starting at html[at] == '<'; `end` is set past its '>' (or the text's end).
Tag readTag(std::string_view html, size_t at, size_t& end) {
    Tag tag;
    size_t i = at + 1;
    if (i < html.size() && html[i] == '/') {
        tag.closing = true;
        ++i;
    }
    const size_t nameStart = i;
    while (i < html.size() && !std::isspace(static_cast<unsigned char>(html[i])) && html[i] != '>' && html[i] != '/')
        ++i;
    tag.name = lower(html.substr(nameStart, i - nameStart));
    while (i < html.size() && html[i] != '>') {
        const unsigned char c = static_cast<unsigned char>(html[i]);
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        if (c == '/') {
            tag.selfClosing = true;
            ++i;
            continue;
        }
        const size_t nameAt = i;
        while (i < html.size() && !std::isspace(static_cast<unsigned char>(html[i])) && html[i] != '=' && html[i] != '>' &&
               !(html[i] == '/' && i > nameAt))
            ++i;
        std::string name = lower(html.substr(nameAt, i - nameAt));
        if (i == nameAt)
            ++i;  // a stray character
        while (i < html.size() && std::isspace(static_cast<unsigned char>(html[i])))
            ++i;
        std::string value;
        if (i < html.size() && html[i] == '=') {
            ++i;
            while (i < html.size() && std::isspace(static_cast<unsigned char>(html[i])))
                ++i;
            if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
                const char quote = html[i++];
                const size_t close = html.find(quote, i);
                const size_t stop = close == std::string_view::npos ? html.size() : close;
                value = std::string(html.substr(i, stop - i));
                i = close == std::string_view::npos ? html.size() : close + 1;
            } else {
                const size_t valueAt = i;
                while (i < html.size() && !std::isspace(static_cast<unsigned char>(html[i])) && html[i] != '>')
                    ++i;
                value = std::string(html.substr(valueAt, i - valueAt));
            }
        }
        if (!name.empty())
            tag.attributes.emplace_back(std::move(name), std::move(value));
    }
    end = i < html.size() ? i + 1 : html.size();
    return tag;
}

// Where "</name" (in any case) next starts from `from`, or npos. Linear: no copy of the rest.
size_t findEndTag(std::string_view html, size_t from, std::string_view name) {
    for (size_t at = html.find("</", from); at != std::string_view::npos; at = html.find("</", at + 2)) {
        if (html.size() - at - 2 < name.size())
            return std::string_view::npos;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(html[at + 2 + i])) == static_cast<unsigned char>(name[i]);
        if (same)
            return at;
    }
    return std::string_view::npos;
}

std::string webDomain() {
    const base::Json settings = base::AppSettings::value("webPage");
    if (!settings.is_object() || !settings.contains("webDomain") || !settings["webDomain"].is_string())
        return {};
    return lower(settings["webDomain"].get<std::string>());
}

// "scheme://host[:port]" of an absolute URL, lower-cased; "" when it has none.
std::string originOf(std::string_view url) {
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos)
        return {};
    const size_t hostEnd = url.find_first_of("/?#", schemeEnd + 3);
    return lower(url.substr(0, hostEnd == std::string_view::npos ? url.size() : hostEnd));
}

void collectOrigins(const base::Json& value, std::vector<std::string>& origins) {
    if (value.is_string()) {
        if (auto origin = originOf(value.get<std::string>()); !origin.empty())
            origins.push_back(origin);
    } else if (value.is_object() || value.is_array()) {
        for (const auto& item : value)
            collectOrigins(item, origins);
    }
}

}  // namespace

std::string sanitizedDescriptionHtml(const std::string& html) {
    std::string out;
    out.reserve(html.size());
    size_t at = 0;
    while (at < html.size()) {
        const size_t open = html.find('<', at);
        if (open == std::string::npos) {
            out.append(html, at, std::string::npos);
            break;
        }
        out.append(html, at, open - at);
        if (html.compare(open, 4, "<!--") == 0) {  // comments (and conditional comments) go
            const size_t close = html.find("-->", open + 4);
            at = close == std::string::npos ? html.size() : close + 3;
            continue;
        }
        const char next = open + 1 < html.size() ? html[open + 1] : '\0';
        if (!(std::isalpha(static_cast<unsigned char>(next)) || next == '/' || next == '!' || next == '?')) {
            out += "&lt;";  // a lone '<' is text
            at = open + 1;
            continue;
        }
        size_t end = open;
        Tag tag = readTag(html, open, end);
        at = end;
        if (next == '!' || next == '?')
            continue;  // doctypes and processing instructions
        if (!tag.closing && droppedWithContent(tag.name)) {
            if (tag.selfClosing)
                continue;
            // Skip to the matching end tag (no nesting is honoured: "</script" ends a script
            // as it does in a browser).
            const size_t close = findEndTag(html, at, tag.name);
            if (close == std::string::npos) {
                at = html.size();
            } else {
                size_t closeEnd = close;
                readTag(html, close, closeEnd);
                at = closeEnd;
            }
            continue;
        }
        const AllowedTag* allowed = allowedTag(tag.name);
        if (!allowed)
            continue;  // the tag goes, its text stays
        if (tag.closing) {
            out += "</" + tag.name + ">";
            continue;
        }
        out += "<" + tag.name;
        for (const auto& [name, value] : tag.attributes) {
            if (!attributeAllowed(*allowed, name))
                continue;  // event handlers among them
            const std::string decoded = decodedAttribute(value);
            if ((name == "src" || name == "href") && !safeAddress(decoded))
                continue;
            if (name == "style" && !safeStyle(decoded))
                continue;
            out += " " + name + "=\"" + escapedAttribute(decoded) + "\"";
        }
        out += tag.selfClosing ? " />" : ">";
    }
    return out;
}

std::string contentPolicyMeta() {
    return "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src https: http: data:; "
           "style-src 'unsafe-inline'\" />";
}

std::string descriptionDocument(const std::string& description) {
    return "<html>\n"
           "<head>\n"
           "<meta content=\"width=device-width\" name=\"viewport\" />\n" +
           contentPolicyMeta() +
           "\n"
           "</head>\n"
           "<body style=\"margin:0px;padding:0px;\">\n" +
           sanitizedDescriptionHtml(description) +
           "\n"
           "</body>\n"
           "</html>";
}

bool isAllowedPageAddress(const std::string& url) {
    const net::UrlParts parts = net::splitUrl(url);
    if (parts.host.empty())
        return false;
    if (parts.scheme == "https") {
        const std::string domain = webDomain();
        if (!domain.empty() && (parts.host == domain || parts.host.ends_with("." + domain)))
            return true;
    }
    // The servers the app was pointed at in place of the marketplace's own.
    std::vector<std::string> origins;
    collectOrigins(base::AppSettings::value("sandboxEndpoints"), origins);
    const std::string origin = originOf(url);
    return !origin.empty() && std::find(origins.begin(), origins.end(), origin) != origins.end();
}

}  // namespace DetailWebContent
