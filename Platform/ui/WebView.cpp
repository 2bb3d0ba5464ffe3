// The web view's loads, history and script answers (see the contract in WebView.h).
#include "ui/WebView.h"

#include <algorithm>

#include "base/Application.h"
#include "base/Device.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Regex.h"
#include "base/RunLoop.h"
#include "base/StringUtil.h"
#include "base/TextEncoding.h"
#include "base/UserDefaults.h"
#include "net/HttpRequest.h"
#include "ui/ScrollView.h"
#include "ui/WebPageView.h"

namespace ui {

namespace {

constexpr int kMaxRedirects = 20;

bool isHttpScheme(const std::string& scheme) {
    return scheme == "http" || scheme == "https";
}

// The request as it goes out: http requests carry the process's user agent unless they name
// one themselves.
URLRequest outgoing(const URLRequest& request) {
    URLRequest sent = request;
    sent.mainDocumentURL = sent.url;
    if (isHttpScheme(urlScheme(sent.url)) && !sent.allHTTPHeaderFields.has("User-Agent"))
        sent.allHTTPHeaderFields.set("User-Agent", WebView::userAgent());
    return sent;
}

WebError makeError(const char* domain, int code, std::string description, std::string url) {
    return WebError{domain, code, std::move(description), std::move(url)};
}

WebError errorFromNet(const net::Error& error, const std::string& url) {
    switch (error.code) {
    case net::ErrorCode::RequestTimedOut:
        return makeError(kURLErrorDomain, WebErrorTimedOut, "The request timed out.", url);
    case net::ErrorCode::RequestCancelled:
        return makeError(kURLErrorDomain, WebErrorCancelled, "cancelled", url);
    case net::ErrorCode::UnableToCreateRequest:
    case net::ErrorCode::InternalErrorWhileBuildingRequest:
        return makeError(kURLErrorDomain, WebErrorBadURL, "bad URL", url);
    case net::ErrorCode::TooMuchRedirection:
        return makeError(kURLErrorDomain, WebErrorHTTPTooManyRedirects, "too many HTTP redirects", url);
    case net::ErrorCode::Compression:
        return makeError(kURLErrorDomain, WebErrorBadServerResponse, "bad server response", url);
    case net::ErrorCode::ResponseTooLarge:
        return makeError(kURLErrorDomain, WebErrorDataLengthExceedsMaximum,
                         "resource exceeds maximum size", url);
    case net::ErrorCode::ConnectionFailure:
        return makeError(kURLErrorDomain, WebErrorCannotConnectToHost,
                         "Could not connect to the server.", url);
    default:
        return makeError(kURLErrorDomain, WebErrorNetworkConnectionLost,
                         "The network connection was lost.", url);
    }
}

std::string mimeTypeForPath(const std::string& path) {
    std::string lower = base::asciiLowercase(path);
    if (lower.ends_with(".html") || lower.ends_with(".htm") || lower.ends_with(".xhtml"))
        return "text/html";
    if (lower.ends_with(".txt"))
        return "text/plain";
    return "";  // sniffed by the page
}

// application/x-www-form-urlencoded: a space is '+', all but letters, digits and "*-._" escaped.
std::string formEncode(const std::string& text) {
    static const std::string kAllowed = std::string(base::kUrlUnreservedCharacters).substr(0, 62) + "*-._ ";
    std::string encoded = base::percentEncode(text, kAllowed);
    std::replace(encoded.begin(), encoded.end(), ' ', '+');
    return encoded;
}

}  // namespace

struct WebView::Navigation {
    URLRequest request;  // as the caller gave it (no added user agent)
    WebViewNavigationType type = WebViewNavigationType::Other;
    HistoryMove move = HistoryMove::Push;
    size_t historyIndex = 0;           // for Jump
    std::optional<std::string> data;   // a page given as text
    std::string mimeType;
};

struct WebView::HistoryItem {
    URLRequest request;
    std::optional<std::string> data;
    std::string mimeType;
};

struct WebView::Load {
    uint64_t id = 0;
    Navigation navigation;  // its request follows the redirects
    URLRequest sent;        // what the delegate was shown and the server gets
    bool started = false;   // webViewDidStartLoad delivered
    int redirects = 0;
    std::shared_ptr<net::HttpRequest> http;
    std::vector<std::shared_ptr<net::HttpRequest>> frames;
    std::optional<std::pair<Navigation, URLRequest>> followUp;  // an onload navigation
};

// --- creation ------------------------------------------------------------------------------

WebView::WebView() = default;

std::shared_ptr<WebView> WebView::create(const Rect& frame) {
    std::shared_ptr<WebView> view(new WebView());
    view->initWithFrame(frame);
    return view;
}

void WebView::initWithFrame(const Rect& frame) {
    View::initWithFrame(frame);
    scrollView_ = ScrollView::create(Rect({0, 0}, frame.size));
    scrollView_->autoresizingMask = Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight;
    addSubview(scrollView_);
}

WebView::~WebView() {
    if (load_) {
        if (load_->http)
            load_->http->clearDelegatesAndCancel();
        for (auto& frame : load_->frames)
            frame->clearDelegatesAndCancel();
    }
    for (auto& frame : frameFetches_)
        frame->clearDelegatesAndCancel();
}

bool WebView::isCurrent(uint64_t loadId) const {
    return load_ && load_->id == loadId;
}

// --- the user agent ------------------------------------------------------------------------

std::string WebView::defaultUserAgent() {
    base::DeviceFacts device = base::Device::current();
    return "DarevWebView/1.0 (" + device.model + "; " + device.systemName + " " +
           device.systemVersion + ") Mobile";
}

std::string WebView::userAgent() {
    auto agent = base::UserDefaults::standard()->stringForKey(kUserAgentDefaultsKey);
    return agent && !agent->empty() ? *agent : defaultUserAgent();
}

void WebView::setUserAgent(const std::string& agent) {
    base::UserDefaults::standard()->registerDefaults(base::Json{{kUserAgentDefaultsKey, agent}});
}

// --- loading -------------------------------------------------------------------------------

void WebView::loadRequest(const URLRequest& request) {
    navigate({request, WebViewNavigationType::Other, HistoryMove::Push, 0, std::nullopt, ""});
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    navigate({URLRequest::requestWithURL(baseURL.empty() ? "about:blank" : baseURL),
              WebViewNavigationType::Other, HistoryMove::Push, 0, html, "text/html"});
}

void WebView::loadData(const base::Data& data, const std::string& MIMEType,
                       const std::string& textEncodingName, const std::string& baseURL) {
    std::string bytes(data.begin(), data.end());
    std::string encoding = base::asciiLowercase(textEncodingName);
    if (!encoding.empty() && encoding != "utf-8" && encoding != "utf8") {
        if (auto text = base::decodeText(bytes, textEncodingName, base::Conversion::Lossy))
            bytes = std::move(*text);
    }
    navigate({URLRequest::requestWithURL(baseURL.empty() ? "about:blank" : baseURL),
              WebViewNavigationType::Other, HistoryMove::Push, 0, std::move(bytes),
              MIMEType.empty() ? "text/html" : MIMEType});
}

void WebView::reload() {
    if (!history_.empty()) {
        goToHistoryItem(historyIndex_, WebViewNavigationType::Reload);
        return;
    }
    if (request_)
        navigate({*request_, WebViewNavigationType::Reload, HistoryMove::Push, 0, std::nullopt, ""});
}

void WebView::stopLoading() {
    cancelLoad(true);
    cancelFrames();
}

bool WebView::canGoBack() const {
    return !history_.empty() && historyIndex_ > 0;
}

bool WebView::canGoForward() const {
    return !history_.empty() && historyIndex_ + 1 < history_.size();
}

void WebView::goBack() {
    if (canGoBack())
        goToHistoryItem(historyIndex_ - 1, WebViewNavigationType::BackForward);
}

void WebView::goForward() {
    if (canGoForward())
        goToHistoryItem(historyIndex_ + 1, WebViewNavigationType::BackForward);
}

void WebView::goToHistoryItem(size_t index, WebViewNavigationType type) {
    const HistoryItem& item = history_[index];
    if (base::equalsIgnoringAsciiCase(item.request.httpMethod, "POST"))
        type = WebViewNavigationType::FormResubmitted;
    HistoryMove move = index == historyIndex_ ? HistoryMove::Replace : HistoryMove::Jump;
    navigate({item.request, type, move, index, item.data, item.mimeType});
}

std::string WebView::pageTitle() const {
    return page_ ? page_->title() : std::string();
}

bool WebView::askShouldStart(const URLRequest& request, WebViewNavigationType type) {
    auto delegate = delegate_.lock();
    if (!delegate)
        return true;
    auto keep = self();
    return delegate->webViewShouldStartLoadWithRequest(*this, request, type).value_or(true);
}

bool WebView::navigate(Navigation navigation) {
    URLRequest sent = outgoing(navigation.request);
    if (!askShouldStart(sent, navigation.type))
        return false;
    begin(std::move(navigation), std::move(sent));
    return true;
}

void WebView::begin(Navigation navigation, URLRequest sent) {
    const std::string scheme = urlScheme(sent.url);
    if (!navigation.data && !isHttpScheme(scheme) && scheme != "file" && scheme != "about") {
        // Not a document: another app may take it (a phone number, a store link).
        auto application = base::Application::shared();
        if (scheme.empty())
            postError(makeError(kURLErrorDomain, WebErrorUnsupportedURL, "unsupported URL", sent.url));
        else if (application && application->canOpenURL(sent.url))
            application->openURL(sent.url);
        else
            postError(makeError(kWebViewErrorDomain, WebErrorCannotShowURL, "The URL can't be shown",
                                sent.url));
        return;
    }
    cancelLoad(true);
    cancelFrames();  // they belong to the document being left
    auto load = std::make_shared<Load>();
    load->id = ++nextLoadId_;
    load->navigation = std::move(navigation);
    load->sent = std::move(sent);
    load_ = load;
    request_ = load->sent;
    const uint64_t id = load->id;
    auto& loop = base::RunLoop::main();
    loop.post(weak_from_this(), [this, id] {
        if (!isCurrent(id))
            return;
        load_->started = true;
        auto keep = self();
        if (auto delegate = delegate_.lock())
            delegate->webViewDidStartLoad(*this);
    });
    if (load->navigation.data) {
        loop.post(weak_from_this(), [this, id, data = *load->navigation.data,
                                     mime = load->navigation.mimeType]() mutable {
            documentArrived(id, std::move(data), std::move(mime));
        });
    } else if (isHttpScheme(scheme)) {
        startHttp(load);
    } else if (scheme == "file") {
        loop.post(weak_from_this(), [this, id, url = load->sent.url] {
            auto path = fileURLPath(url);
            auto data = path ? base::readFile(*path) : std::nullopt;
            if (!data) {
                failLoad(id, makeError(kURLErrorDomain, WebErrorFileDoesNotExist,
                                       "The requested URL was not found on this server.", url));
                return;
            }
            documentArrived(id, std::string(data->begin(), data->end()), mimeTypeForPath(*path));
        });
    } else {  // about:
        loop.post(weak_from_this(), [this, id] { documentArrived(id, "", "text/html"); });
    }
}

void WebView::cancelLoad(bool reportCancel) {
    if (!load_)
        return;
    std::shared_ptr<Load> load = std::move(load_);
    load_.reset();
    if (load->http)
        load->http->clearDelegatesAndCancel();
    for (auto& frame : load->frames)
        frame->clearDelegatesAndCancel();
    if (reportCancel && load->started)
        postError(makeError(kURLErrorDomain, WebErrorCancelled, "cancelled", load->sent.url));
}

void WebView::cancelFrames() {
    auto frames = std::move(frameFetches_);
    frameFetches_.clear();
    for (auto& frame : frames)
        frame->clearDelegatesAndCancel();
}

void WebView::postError(WebError error) {
    base::RunLoop::main().post(weak_from_this(), [this, error = std::move(error)] {
        auto keep = self();
        if (auto delegate = delegate_.lock())
            delegate->webViewDidFailLoadWithError(*this, error);
    });
}

void WebView::startHttp(const std::shared_ptr<Load>& load) {
    auto http = net::HttpRequest::create(load->sent.url);
    http->requestMethod = load->sent.httpMethod.empty() ? "GET" : load->sent.httpMethod;
    http->requestHeaders = load->sent.allHTTPHeaderFields;
    http->postBody = load->sent.httpBody;
    if (load->sent.timeoutInterval > 0)
        http->timeOutSeconds = load->sent.timeoutInterval;
    http->shouldRedirect = false;  // each hop asks the delegate
    const uint64_t id = load->id;
    std::weak_ptr<Responder> weak = weak_from_this();
    auto ended = [weak, id](net::HttpRequest&) {
        if (auto strong = weak.lock())
            static_cast<WebView&>(*strong).httpEnded(id);
    };
    http->completionBlock = ended;
    http->failedBlock = ended;
    load->http = http;
    http->startAsynchronous();
}

void WebView::httpEnded(uint64_t loadId) {
    if (!isCurrent(loadId))
        return;
    std::shared_ptr<Load> load = load_;
    std::shared_ptr<net::HttpRequest> http = std::move(load->http);
    load->http.reset();
    if (http->error()) {
        failLoad(loadId, errorFromNet(http->error(), load->sent.url));
        return;
    }
    const int status = http->responseStatusCode();
    const std::string location = http->responseHeaders().get("Location");
    const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    if (redirect && !location.empty()) {
        if (++load->redirects > kMaxRedirects) {
            failLoad(loadId, makeError(kURLErrorDomain, WebErrorHTTPTooManyRedirects,
                                       "too many HTTP redirects", load->sent.url));
            return;
        }
        URLRequest next = load->navigation.request;
        next.url = resolveURL(load->sent.url, location);
        const bool wasPost = base::equalsIgnoringAsciiCase(next.httpMethod, "POST");
        if (status == 303 || ((status == 301 || status == 302) && wasPost)) {
            next.httpMethod = "GET";
            next.httpBody.clear();
            next.allHTTPHeaderFields.remove("Content-Type");
            next.allHTTPHeaderFields.remove("Content-Length");
        }
        URLRequest sent = outgoing(next);
        if (!askShouldStart(sent, WebViewNavigationType::Other)) {
            failLoad(loadId, makeError(kWebViewErrorDomain, WebErrorFrameLoadInterrupted,
                                       "Frame load interrupted", sent.url));
            return;
        }
        if (!isCurrent(loadId))
            return;
        load->navigation.request = std::move(next);
        load->sent = std::move(sent);
        request_ = load->sent;
        startHttp(load);
        return;
    }
    std::string mime = http->responseHeaders().get("Content-Type");
    mime = std::string(base::trimWhitespace(mime.substr(0, mime.find(';'))));
    std::string body;
    if (auto text = http->responseString()) {
        body = std::move(*text);
    } else {
        base::Data data = http->responseData();
        body.assign(data.begin(), data.end());
    }
    documentArrived(loadId, std::move(body), std::move(mime));
}

void WebView::documentArrived(uint64_t loadId, std::string body, std::string mimeType) {
    if (!isCurrent(loadId))
        return;
    std::shared_ptr<Load> load = load_;
    page_ = WebPage::parse(std::move(body), std::move(mimeType), load->sent.url);
    request_ = load->sent;

    // The page enters the history.
    const Navigation& navigation = load->navigation;
    HistoryItem item{navigation.request, navigation.data, navigation.mimeType};
    if (history_.empty()) {
        history_.push_back(std::move(item));
        historyIndex_ = 0;
    } else if (navigation.move == HistoryMove::Replace) {
        history_[historyIndex_] = std::move(item);
    } else if (navigation.move == HistoryMove::Jump && navigation.historyIndex < history_.size()) {
        historyIndex_ = navigation.historyIndex;
        history_[historyIndex_] = std::move(item);
    } else {
        history_.erase(history_.begin() + static_cast<long>(historyIndex_) + 1, history_.end());
        history_.push_back(std::move(item));
        historyIndex_ = history_.size() - 1;
    }

    // A new page shows from its top.
    showPage();
    EdgeInsets inset = scrollView_->contentInset();
    scrollView_->setContentOffset({-inset.left, -inset.top});

    auto page = page_;
    for (const WebFrame& frame : page->frames()) {
        if (frame.url.empty() || frame.url == "about:blank")
            continue;
        requestFrame(frame.url, load);
        if (!isCurrent(loadId))
            return;
    }
    if (load->frames.empty())
        completeLoad(loadId);
}

void WebView::showPage() {
    if (pageView_)
        pageView_->removeFromSuperview();
    pageView_.reset();
    laidOutSize_ = {};
    if (!page_) {
        scrollView_->setContentSize({});
        return;
    }
    std::weak_ptr<Responder> weak = weak_from_this();
    auto owner = [weak]() { return std::static_pointer_cast<WebView>(weak.lock()); };
    WebPageView::Actions actions;
    actions.followLink = [owner](const WebLink& link) {
        if (auto view = owner()) {
            const WebLink copy = link;  // the drawing holding `link` may be replaced meanwhile
            view->follow(copy);
        }
    };
    actions.submitForm = [owner](const WebForm& form, const WebPageView::FormValues& fields) {
        if (auto view = owner())
            view->submitFields(WebForm(form), fields);
    };
    actions.relayout = [owner] {
        if (auto view = owner())
            view->layoutPage();
    };
    actions.userAgent = userAgent();
    pageView_ = WebPageView::create(page_, std::move(actions), opaque);
    scrollView_->insertSubviewAtIndex(pageView_, 0);  // below the scroll indicators
    layoutPage();
}

void WebView::layoutPage() {
    if (!pageView_)
        return;
    laidOutSize_ = scrollView_->bounds().size;
    scrollView_->setContentSize(pageView_->layoutForSize(laidOutSize_));
}

void WebView::layoutSubviews() {
    View::layoutSubviews();
    if (pageView_ && scrollView_->bounds().size != laidOutSize_)
        layoutPage();
}

void WebView::requestFrame(const std::string& url, const std::shared_ptr<Load>& load) {
    URLRequest sent = outgoing(URLRequest::requestWithURL(url));
    if (page_)
        sent.mainDocumentURL = page_->url();
    if (!askShouldStart(sent, WebViewNavigationType::Other) || !isHttpScheme(urlScheme(sent.url)))
        return;
    if (load && !isCurrent(load->id))
        return;
    auto http = net::HttpRequest::create(sent.url);
    http->requestHeaders = sent.allHTTPHeaderFields;
    const uint64_t id = load ? load->id : 0;
    std::weak_ptr<Responder> weak = weak_from_this();
    const net::HttpRequest* raw = http.get();
    auto ended = [weak, id, raw](net::HttpRequest&) {
        if (auto strong = weak.lock())
            static_cast<WebView&>(*strong).frameEnded(id, raw);
    };
    http->completionBlock = ended;
    http->failedBlock = ended;
    if (load)
        load->frames.push_back(http);
    else
        frameFetches_.push_back(http);
    http->startAsynchronous();
}

void WebView::frameEnded(uint64_t loadId, const net::HttpRequest* frame) {
    auto isFrame = [frame](const std::shared_ptr<net::HttpRequest>& r) { return r.get() == frame; };
    if (loadId == 0) {
        std::erase_if(frameFetches_, isFrame);
        return;
    }
    if (!isCurrent(loadId))
        return;
    std::erase_if(load_->frames, isFrame);
    if (load_->frames.empty())
        completeLoad(loadId);
}

void WebView::completeLoad(uint64_t loadId) {
    std::shared_ptr<Load> load = load_;
    auto page = page_;
    // The page's onload script runs before the load is reported finished.
    for (const WebPageNavigation& navigation : page->onloadNavigations()) {
        if (navigation.target == WebPageNavigation::Target::Frame) {
            requestFrame(navigation.url, nullptr);
        } else {
            URLRequest request = URLRequest::requestWithURL(navigation.url);
            URLRequest sent = outgoing(request);
            if (askShouldStart(sent, WebViewNavigationType::Other))
                load->followUp.emplace(
                    Navigation{request, WebViewNavigationType::Other, HistoryMove::Push, 0, std::nullopt, ""},
                    std::move(sent));
        }
        if (!isCurrent(loadId))
            return;
    }
    load_.reset();
    auto keep = self();
    if (auto delegate = delegate_.lock())
        delegate->webViewDidFinishLoad(*this);
    if (load->followUp && !load_ && nextLoadId_ == loadId)
        begin(std::move(load->followUp->first), std::move(load->followUp->second));
}

void WebView::failLoad(uint64_t loadId, WebError error) {
    if (!isCurrent(loadId))
        return;
    std::shared_ptr<Load> load = std::move(load_);
    load_.reset();
    if (load->http)
        load->http->clearDelegatesAndCancel();
    for (auto& frame : load->frames)
        frame->clearDelegatesAndCancel();
    auto keep = self();
    if (auto delegate = delegate_.lock())
        delegate->webViewDidFailLoadWithError(*this, error);
}

// --- what the user and the page do ---------------------------------------------------------

bool WebView::clickLinkWithId(const std::string& id) {
    const WebLink* link = page_ ? page_->linkWithId(id) : nullptr;
    return link && follow(*link);
}

bool WebView::clickLink(const std::string& hrefOrText) {
    const WebLink* link = page_ ? page_->link(hrefOrText) : nullptr;
    return link && follow(*link);
}

bool WebView::follow(const WebLink& link) {
    auto page = page_;  // the link lives in it
    if (urlScheme(link.url) == "javascript") {
        std::string script = link.url.substr(link.url.find(':') + 1);
        script = base::percentDecode(script).value_or(script);
        for (const WebPageNavigation& navigation : WebPage::scriptNavigations(script, page->baseURL())) {
            if (navigation.target == WebPageNavigation::Target::Frame)
                loadFrameFromPage(navigation.url);
            else
                navigateFromPage(navigation.url);
        }
        return true;
    }
    navigate({URLRequest::requestWithURL(link.url), WebViewNavigationType::LinkClicked,
              HistoryMove::Push, 0, std::nullopt, ""});
    return true;
}

bool WebView::submitForm(const std::string& idOrName,
                         const std::vector<std::pair<std::string, std::string>>& values) {
    const WebForm* form = page_ ? page_->form(idOrName) : nullptr;
    if (!form)
        return false;
    auto fields = form->fields;
    for (const auto& [name, value] : values) {
        auto it = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == name; });
        if (it != fields.end())
            it->second = value;
        else
            fields.emplace_back(name, value);
    }
    submitFields(*form, fields);
    return true;
}

void WebView::submitFields(const WebForm& form,
                           const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string encoded;
    for (const auto& [name, value] : fields) {
        if (!encoded.empty())
            encoded += '&';
        encoded += formEncode(name) + "=" + formEncode(value);
    }
    URLRequest request = URLRequest::requestWithURL(form.url);
    if (form.method == "POST") {
        request.httpMethod = "POST";
        request.httpBody = base::dataFromString(encoded);
        request.setValueForHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
    } else {
        request.url = form.url.substr(0, form.url.find_first_of("?#")) + "?" + encoded;
    }
    navigate({std::move(request), WebViewNavigationType::FormSubmitted, HistoryMove::Push, 0, std::nullopt, ""});
}

void WebView::navigateFromPage(const std::string& url) {
    std::string resolved = page_ ? resolveURL(page_->baseURL(), url) : url;
    navigate({URLRequest::requestWithURL(resolved), WebViewNavigationType::Other, HistoryMove::Push,
              0, std::nullopt, ""});
}

void WebView::loadFrameFromPage(const std::string& url) {
    requestFrame(page_ ? resolveURL(page_->baseURL(), url) : url, nullptr);
}

// --- script --------------------------------------------------------------------------------

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    evaluated_.push_back(script);
    const std::string normalized = WebPage::normalizedScript(script);
    const std::string trimmed(base::trimWhitespace(script));
    for (const Handler& handler : handlers_) {
        if (handler.kind == Handler::Kind::Exact && handler.text == normalized)
            return handler.answer;
    }
    auto keep = self();
    const auto handlers = handlers_;  // a handler may register more
    for (const Handler& handler : handlers) {
        bool applies = false;
        if (handler.kind == Handler::Kind::Prefix)
            applies = trimmed.starts_with(handler.text);
        else if (handler.kind == Handler::Kind::Pattern)
            applies = base::Regex(handler.text).firstMatch(trimmed).has_value();
        if (!applies)
            continue;
        if (auto answer = handler.handler(*this, script))
            return *answer;
    }
    if (page_) {
        if (auto answer = page_->answerFor(normalized))
            return *answer;
    }
    return builtInAnswer(normalized).value_or("");
}

// The document element's content: the source between the <html ...> tag and </html> when
// the page has them, else the whole source.
static std::string innerHTML(const std::string& source) {
    std::string lower = source;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t open = lower.find("<html");
    if (open == std::string::npos)
        return source;
    size_t start = lower.find('>', open);
    if (start == std::string::npos)
        return source;
    size_t end = lower.rfind("</html>");
    if (end == std::string::npos || end < start)
        end = source.size();
    return source.substr(start + 1, end - start - 1);
}

std::optional<std::string> WebView::builtInAnswer(const std::string& normalized) const {
    if (normalized == "navigator.userAgent" || normalized == "window.navigator.userAgent")
        return userAgent();
    if (!page_)
        return std::nullopt;
    if (normalized == "document.title")
        return page_->title();
    if (normalized == "location.href" || normalized == "window.location.href" ||
        normalized == "document.location.href" || normalized == "document.URL")
        return page_->url();
    if (normalized == "document.documentElement.outerHTML")
        return page_->source();
    if (normalized == "document.documentElement.innerHTML")
        return innerHTML(page_->source());
    return std::nullopt;
}

void WebView::setScriptAnswer(const std::string& script, std::string answer) {
    const std::string text = WebPage::normalizedScript(script);
    for (Handler& handler : handlers_) {
        if (handler.kind == Handler::Kind::Exact && handler.text == text) {
            handler.answer = std::move(answer);
            return;
        }
    }
    handlers_.push_back({Handler::Kind::Exact, text, nullptr, std::move(answer)});
}

void WebView::addScriptHandler(const std::string& prefix, ScriptHandler handler) {
    handlers_.push_back({Handler::Kind::Prefix, prefix, std::move(handler), ""});
}

void WebView::addScriptHandlerForPattern(const std::string& pattern, ScriptHandler handler) {
    handlers_.push_back({Handler::Kind::Pattern, pattern, std::move(handler), ""});
}

void WebView::removeAllScriptHandlers() {
    handlers_.clear();
}

}  // namespace ui
