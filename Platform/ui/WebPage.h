// What a web view knows of a document without a browser engine, and the request and error
// values of its loads.
//
// Contract:
// - Pure values and functions; a WebPage is immutable once parsed, so any thread may read it.
// - Parsing is a tolerant scan of the HTML, never failing: <title>, <base href>, <a> (href,
//   id, text), <iframe> (src, id), <meta> (name / http-equiv / property, content), <form>
//   (id, name, action, method) with its <input> fields (named, not buttons; checkboxes and
//   radios only when checked) and <textarea>s, <body onload> and the answers block below.
//   Comments are skipped; <script>, <style> and <textarea> contents are not scanned for
//   tags. Attribute values and texts have their character references decoded; texts have
//   their white space collapsed. <select> is not read.
// - The drawable blocks (blocks()) are recorded in document order for a web view to draw:
//   runs of text (broken into blocks by block-level elements such as p, div, li, td, br and
//   headings; split into runs where a link starts or ends; white space collapsed), pictures
//   (<img src>), text inputs, text areas and buttons. Nothing in <head>, <title>, <script>,
//   <style>, <select> or <iframe> is drawn. A text/plain document is drawn line by line.
// - Relative URLs resolve against <base href> when given, else the page URL (RFC 3986). A
//   reference that cannot resolve (no hierarchical base) stays as written.
//
// Script answers a page declares (there is no script engine): one block of a JSON object
// from an expression's text to its answer. String answers are given as they stand, other
// JSON values as their compact JSON text:
//   <script type="application/x-darev-answers">
//     {"document.title": "Cart", "window.bridge.fetchQueue()": ["a", "b"]}
//   </script>
// Several blocks merge (a later one wins for a key); a block that is not a JSON object is
// ignored. Expressions match after trimming white space and trailing ';'.
//
// Page navigations the page performs by itself: the statements of <body onload="..."> (and
// of a "javascript:" link) are read for these forms, in order, with '...' or "..." strings:
//   [window.|self.|top.|document.]location[.href] = '<url>'    (the page navigates)
//   location.replace('<url>') / location.assign('<url>')     (the page navigates)
//   document.getElementById('<id>').src = '<url>'             (a frame loads <url>)
// Anything else in the script is ignored.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Data.h"
#include "net/HttpTypes.h"

namespace ui {

// A URL request as the web view loads it and shows it to its delegate.
struct URLRequest {
    std::string url;
    std::string httpMethod = "GET";
    net::Headers allHTTPHeaderFields;
    base::Data httpBody;
    double timeoutInterval = 60;
    // The URL of the main frame's document the request loads into: the request's own URL for
    // a main-frame navigation, the page's for a frame (set by the web view as it asks).
    std::string mainDocumentURL;

    static URLRequest requestWithURL(std::string url, double timeoutInterval = 60);
    std::string valueForHTTPHeaderField(const std::string& name) const {
        return allHTTPHeaderFields.get(name);
    }
    void setValueForHTTPHeaderField(const std::string& value, const std::string& name) {
        allHTTPHeaderFields.set(name, value);
    }
};

// Error domains and codes a web view reports (the platform's numbers, which apps test).
inline constexpr char kURLErrorDomain[] = "URLErrorDomain";
inline constexpr char kWebViewErrorDomain[] = "WebViewErrorDomain";
enum WebErrorCode : int {
    WebErrorCancelled = -999,                  // URL domain: the load was stopped or replaced
    WebErrorBadURL = -1000,
    WebErrorTimedOut = -1001,
    WebErrorUnsupportedURL = -1002,
    WebErrorCannotConnectToHost = -1004,
    WebErrorNetworkConnectionLost = -1005,
    WebErrorHTTPTooManyRedirects = -1007,
    WebErrorBadServerResponse = -1011,
    WebErrorFileDoesNotExist = -1100,
    WebErrorDataLengthExceedsMaximum = -1103,
    WebErrorCannotShowURL = 101,               // web view domain: no one shows this scheme
    WebErrorFrameLoadInterrupted = 102,        // web view domain: a redirect was refused
};

struct WebError {
    std::string domain;
    int code = 0;
    std::string localizedDescription;
    std::string failingURL;
};

// RFC 3986 reference resolution; `reference` unchanged when it has a scheme or `base` is not
// hierarchical ("scheme://...").
std::string resolveURL(const std::string& base, const std::string& reference);
// The scheme in lower case, "" when there is none.
std::string urlScheme(std::string_view url);
// The local path of a file: URL ("file:///a/b", "file://localhost/a/b"), percent-decoded,
// without its query or fragment; nullopt for another host.
std::optional<std::string> fileURLPath(std::string_view url);

struct WebLink {
    std::string id;
    std::string href;  // as written
    std::string url;   // resolved
    std::string text;  // the link's text, tags removed
};

struct WebFrame {
    std::string id;
    std::string src;  // as written
    std::string url;  // resolved
};

struct WebForm {
    std::string id;
    std::string name;
    std::string url;     // the resolved action; the page's URL without one
    std::string method;  // "GET" or "POST"
    std::vector<std::pair<std::string, std::string>> fields;  // in document order
};

struct WebMeta {
    std::string name;  // the name, http-equiv or property attribute, as written
    std::string content;
};

// A piece of a text block: words of one link or of none.
struct WebTextRun {
    std::string text;          // white space collapsed, never starting or ending with a space
    int link = -1;             // index in WebPage::links(), -1 outside a link
    bool spaceBefore = false;  // white space parted it from the run before
};

// Something a web view draws, in document order.
struct WebBlock {
    enum class Kind { Text, Image, Field, TextArea, Button };
    Kind kind = Kind::Text;

    // Text: 1 to 3 for a heading h1-h3, 0 for body text; its runs.
    int heading = 0;
    std::vector<WebTextRun> runs;

    // Image: the source as written and resolved, its alt text and its width and height
    // attributes in points (0 when not given); `link` is the link around it.
    std::string src;
    std::string url;
    std::string alt;
    double width = 0;
    double height = 0;
    int link = -1;

    // Image, Field, TextArea and Button: the element's id attribute.
    std::string id;
    // Field, TextArea and Button: the form they belong to (index in forms(), -1 for none).
    int form = -1;
    // Field and TextArea: their entry in the form's fields, -1 when they send nothing.
    int field = -1;
    // Field: the input type in lower case ("text", "password", "email", "number", "tel",
    // "search" or "url"). Button: "submit" (it submits its form) or "button".
    std::string type;
    // The name; Field and TextArea: the initial text and the placeholder; Button: the title
    // in `text` and the value it sends with its name when it submits.
    std::string name;
    std::string text;
    std::string placeholder;
    std::string value;
};

// A navigation read from page script (see above).
struct WebPageNavigation {
    enum class Target { Page, Frame };
    Target target = Target::Page;
    std::string url;      // resolved
    std::string frameId;  // for a frame
};

class WebPage final {
public:
    // `mimeType` "text/html" (or a sniffed HTML text) is scanned; other types keep the text only.
    static std::shared_ptr<const WebPage> parse(std::string source, std::string mimeType,
                                                std::string url);
    ~WebPage();

    const std::string& url() const { return url_; }
    const std::string& baseURL() const { return base_; }
    const std::string& source() const { return source_; }
    const std::string& mimeType() const { return mimeType_; }
    bool isHTML() const { return html_; }
    const std::string& title() const { return title_; }
    const std::vector<WebLink>& links() const { return links_; }
    const std::vector<WebFrame>& frames() const { return frames_; }
    const std::vector<WebMeta>& metas() const { return metas_; }
    const std::vector<WebForm>& forms() const { return forms_; }
    std::optional<std::string> metaContent(const std::string& name) const;  // ignoring case
    const std::vector<WebPageNavigation>& onloadNavigations() const { return onload_; }
    // What a web view draws (see above).
    const std::vector<WebBlock>& blocks() const { return blocks_; }

    // The first link with this id; null when none.
    const WebLink* linkWithId(const std::string& id) const;
    // The first link whose href (as written or resolved) or text equals `hrefOrText`.
    const WebLink* link(const std::string& hrefOrText) const;
    // The first form with this id or name; null when none.
    const WebForm* form(const std::string& idOrName) const;
    // The page's declared answer to an expression.
    std::optional<std::string> answerFor(std::string_view script) const;

    // The navigations a script performs (see above), resolved against `baseURL`.
    static std::vector<WebPageNavigation> scriptNavigations(std::string_view script,
                                                            const std::string& baseURL);
    // The text an expression is matched by: trimmed, trailing ';' removed.
    static std::string normalizedScript(std::string_view script);

private:
    WebPage() = default;
    void scan();
    void scanPlainText();

    std::string url_;
    std::string base_;
    std::string source_;
    std::string mimeType_;
    bool html_ = false;
    std::string title_;
    std::vector<WebLink> links_;
    std::vector<WebFrame> frames_;
    std::vector<WebMeta> metas_;
    std::vector<WebForm> forms_;
    std::vector<WebPageNavigation> onload_;
    std::vector<WebBlock> blocks_;
    std::map<std::string, std::string> answers_;
};

}  // namespace ui
