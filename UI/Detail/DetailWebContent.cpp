#include "UI/Detail/DetailWebContent.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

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

// The value with character references for the letters and colon decoded and white space
// and control characters removed, lower-cased: what a browser would take the scheme from.
std::string normalisedForScheme(std::string_view value) {
    std::string out;
    for (size_t at = 0; at < value.size(); ++at) {
        const unsigned char c = static_cast<unsigned char>(value[at]);
        if (c == '&') {  // &#106; &#x6A; &colon;
            size_t end = value.find(';', at);
            std::string_view ref = end == std::string_view::npos ? value.substr(at + 1) : value.substr(at + 1, end - at - 1);
            long code = -1;
            if (!ref.empty() && ref[0] == '#') {
                const bool hex = ref.size() > 1 && (ref[1] == 'x' || ref[1] == 'X');
                code = std::strtol(std::string(ref.substr(hex ? 2 : 1)).c_str(), nullptr, hex ? 16 : 10);
            } else if (lower(ref) == "colon") {
                code = ':';
            } else if (lower(ref) == "tab" || lower(ref) == "newline") {
                code = ' ';
            }
            if (code > 0 && code < 128) {
                if (!std::isspace(static_cast<int>(code)) && code >= 32)
                    out += static_cast<char>(std::tolower(static_cast<int>(code)));
                at = end == std::string_view::npos ? value.size() : end;
                continue;
            }
        }
        if (c <= 32 || c == 127)
            continue;
        out += static_cast<char>(std::tolower(c));
    }
    return out;
}

// Addresses a picture or link may take: http, https, or a relative one without a scheme.
bool safeAddress(std::string_view value) {
    const std::string text = normalisedForScheme(value);
    const size_t colon = text.find(':');
    const size_t slash = text.find_first_of("/?#");
    if (colon == std::string::npos || (slash != std::string::npos && slash < colon))
        return true;  // no scheme
    const std::string scheme = text.substr(0, colon);
    return scheme == "http" || scheme == "https";
}

bool safeStyle(std::string_view value) {
    const std::string text = normalisedForScheme(value);
    for (std::string_view bad : {"expression", "javascript:", "vbscript:", "url(", "@import", "behavior", "-moz-binding"})
        if (text.find(bad) != std::string::npos)
            return false;
    return true;
}

std::string escapedAttribute(std::string_view value) {
    std::string out;
    for (char c : value) {
        switch (c) {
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
            const std::string lowerRest = lower(std::string_view(html).substr(at));
            const size_t close = lowerRest.find("</" + tag.name);
            if (close == std::string::npos) {
                at = html.size();
            } else {
                size_t closeEnd = at + close;
                readTag(html, at + close, closeEnd);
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
            if ((name == "src" || name == "href") && !safeAddress(value))
                continue;
            if (name == "style" && !safeStyle(value))
                continue;
            out += " " + name + "=\"" + escapedAttribute(value) + "\"";
        }
        out += tag.selfClosing ? " />" : ">";
    }
    return out;
}

std::string descriptionDocument(const std::string& description) {
    return "<html>\n"
           "<head>\n"
           "<meta content=\"width=device-width\" name=\"viewport\" />\n"
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src https: http: data:; "
           "style-src 'unsafe-inline'\" />\n"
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
