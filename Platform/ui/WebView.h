// The web view: loads pages over net:: (http, https), from disk (file:) or from a string, keeps
// a back/forward history and answers script evaluation, without a browser or script engine.
//
// Contract:
// - Main thread only. Made with create(); holds its scroll view (its one subview, filling it)
//   and the page shown (ui/WebPage.h); the delegate is held weakly.
// - Every navigation, of the main frame or of a frame, first asks the delegate
//   webViewShouldStartLoadWithRequest, synchronously, with the request as it will go out
//   (http requests already carry the User-Agent; its mainDocumentURL is its own URL for the
//   main frame, the shown page's for a frame); answering false drops it and nothing else
//   happens. loadHTMLString / loadData ask with their base URL ("about:blank" without one).
//   Types: a link click LinkClicked; a form FormSubmitted; back and forward BackForward;
//   reload Reload; page script, redirects, frames and loads by code Other; reloading or
//   returning to a POST FormResubmitted.
// - An allowed main-frame navigation replaces a load in progress (which, when it had
//   started, fails with -999 Cancelled). Then, each on a later run-loop turn:
//   webViewDidStartLoad; the document; its frames asked for (allowed http frames are fetched
//   before the load ends); the page's onload navigations asked for; webViewDidFinishLoad, or
//   webViewDidFailLoadWithError. An allowed onload navigation of the page starts after the
//   finish. A non-2xx reply is a page and finishes. Frames report no start or finish of
//   their own; leaving a document (or stopLoading) cancels its frames.
// - HTTP redirects are followed here: each hop asks the delegate again (Other); refusing one
//   fails the load with 102 FrameLoadInterrupted; more than 20 fail with -1007.
// - stopLoading ends a load in progress; one that had started fails with -999. A navigation
//   the delegate refuses, and a load stopped before it started, report nothing.
// - A scheme other than http, https, file and about is handed to base::Application
//   (openURL) when an app takes it, else the load fails with 101 CannotShowURL (-1002
//   UnsupportedURL without a scheme); none of these starts a load.
// - History: a page enters it when its document arrives (after redirects, under its final
//   URL); a failed load leaves it as it was. A new page drops the forward entries.
// - Cookies: requests go through net::HttpRequest with the shared net::CookieStorage.
// - The user agent is process-wide: the "UserAgent" entry of base::UserDefaults (set with
//   setUserAgent, which registers it in the registration domain), else defaultUserAgent().
//   It is read for every request, and answers "navigator.userAgent".
// - Script evaluation answers, in this order: answers and handlers the code registered
//   (exact text first, then handlers in registration order, the first that answers wins);
//   the page's declared answers (ui/WebPage.h); built-ins (document.title, navigator.userAgent,
//   location.href / window.location.href / document.URL, document.documentElement.outerHTML
//   and innerHTML);
//   else "" as the platform answers an undefined result. Every script is recorded.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Data.h"
#include "ui/View.h"
#include "ui/WebPage.h"

namespace net {
class HttpRequest;
}

namespace ui {

class ScrollView;
class WebPageView;
class WebView;

enum class WebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

enum DataDetectorTypes : unsigned {
    DataDetectorTypeNone = 0,
    DataDetectorTypePhoneNumber = 1u << 0,
    DataDetectorTypeLink = 1u << 1,
    DataDetectorTypeAddress = 1u << 2,
    DataDetectorTypeCalendarEvent = 1u << 3,
    DataDetectorTypeAll = ~0u,
};

// Every method is optional.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // nullopt: not implemented (the load goes ahead).
    virtual std::optional<bool> webViewShouldStartLoadWithRequest(WebView&, const URLRequest&,
                                                                  WebViewNavigationType) {
        return std::nullopt;
    }
    virtual void webViewDidStartLoad(WebView&) {}
    virtual void webViewDidFinishLoad(WebView&) {}
    virtual void webViewDidFailLoadWithError(WebView&, const WebError&) {}
};

class WebView : public View {
public:
    // The answer of a script handler; nullopt lets the next one answer.
    using ScriptHandler = std::function<std::optional<std::string>(WebView&, const std::string& script)>;

    static std::shared_ptr<WebView> create(const Rect& frame = {});
    ~WebView() override;
    std::string className() const override { return "WebView"; }

    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<WebViewDelegate>& delegate) { delegate_ = delegate; }

    // --- loading -------------------------------------------------------------------------
    void loadRequest(const URLRequest& request);
    void loadRequest(const std::string& url) { loadRequest(URLRequest::requestWithURL(url)); }
    void loadHTMLString(const std::string& html, const std::string& baseURL = "");
    void loadData(const base::Data& data, const std::string& MIMEType,
                  const std::string& textEncodingName, const std::string& baseURL = "");
    void reload();
    void stopLoading();
    void goBack();
    void goForward();
    bool canGoBack() const;
    bool canGoForward() const;
    bool isLoading() const { return load_ != nullptr; }
    // The main frame's latest request: the one loading, else the page's.
    const std::optional<URLRequest>& request() const { return request_; }
    // The page shown (null before the first document), its URL and <title>.
    std::shared_ptr<const WebPage> page() const { return page_; }
    std::string pageTitle() const;

    // --- what the user and the page do ---------------------------------------------------
    // Follows a link of the page (LinkClicked); false when the page has no such link.
    bool clickLinkWithId(const std::string& id);
    bool clickLink(const std::string& hrefOrText);
    // Submits a form of the page (FormSubmitted): its fields, `values` replacing or adding
    // fields by name, URL-form-encoded into the query (GET) or the body (POST); false when the
    // page has no such form.
    bool submitForm(const std::string& idOrName,
                    const std::vector<std::pair<std::string, std::string>>& values = {});
    // The page's script sets its location (Other), or a frame's source.
    void navigateFromPage(const std::string& url);
    void loadFrameFromPage(const std::string& url);

    // --- script --------------------------------------------------------------------------
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);
    // The answer to exactly this text (trimmed, without a trailing ';'); replaces an earlier one.
    void setScriptAnswer(const std::string& script, std::string answer);
    void addScriptHandler(const std::string& prefix, ScriptHandler handler);  // "" takes all
    // The pattern (ICU) is searched in the script.
    void addScriptHandlerForPattern(const std::string& pattern, ScriptHandler handler);
    void removeAllScriptHandlers();
    const std::vector<std::string>& evaluatedScripts() const { return evaluated_; }
    void clearEvaluatedScripts() { evaluated_.clear(); }

    // --- settings ------------------------------------------------------------------------
    bool scalesPageToFit = false;
    unsigned dataDetectorTypes = DataDetectorTypePhoneNumber;
    bool allowsInlineMediaPlayback = false;
    bool opaque = true;
    const std::shared_ptr<ScrollView>& scrollView() const { return scrollView_; }
    // The drawing of the page shown; null before the first document.
    const std::shared_ptr<WebPageView>& pageView() const { return pageView_; }

    // --- the process-wide user agent -----------------------------------------------------
    static constexpr const char* kUserAgentDefaultsKey = "UserAgent";
    // The agent the platform gives when no one has set one.
    static std::string defaultUserAgent();
    // The agent every request sends now.
    static std::string userAgent();
    // Registers `agent` as the "UserAgent" default (registration domain; not written to disk).
    static void setUserAgent(const std::string& agent);

    void initWithFrame(const Rect& frame) override;
    void layoutSubviews() override;

protected:
    WebView();

private:
    struct Load;
    struct HistoryItem;
    enum class HistoryMove { Push, Replace, Jump };
    struct Navigation;

    bool askShouldStart(const URLRequest& request, WebViewNavigationType type);
    // Asks the delegate, then begins; false when refused.
    bool navigate(Navigation navigation);
    void begin(Navigation navigation, URLRequest sent);
    void cancelLoad(bool reportCancel);
    void cancelFrames();
    void startHttp(const std::shared_ptr<Load>& load);
    void httpEnded(uint64_t loadId);
    void documentArrived(uint64_t loadId, std::string body, std::string mimeType);
    void frameEnded(uint64_t loadId, const net::HttpRequest* frame);
    void completeLoad(uint64_t loadId);
    void failLoad(uint64_t loadId, WebError error);
    void postError(WebError error);
    // Asks for a frame's URL and fetches it when allowed; counted in the load when given.
    void requestFrame(const std::string& url, const std::shared_ptr<Load>& load);
    void goToHistoryItem(size_t index, WebViewNavigationType type);
    bool follow(const WebLink& link);
    void submitFields(const WebForm& form, const std::vector<std::pair<std::string, std::string>>& fields);
    // Draws page_ in the scroll view, in place of the drawing before.
    void showPage();
    void layoutPage();
    std::optional<std::string> builtInAnswer(const std::string& normalized) const;
    bool isCurrent(uint64_t loadId) const;
    std::shared_ptr<WebView> self() { return std::static_pointer_cast<WebView>(shared_from_this()); }

    std::weak_ptr<WebViewDelegate> delegate_;
    std::shared_ptr<ScrollView> scrollView_;
    std::shared_ptr<Load> load_;
    uint64_t nextLoadId_ = 0;
    std::optional<URLRequest> request_;
    std::shared_ptr<const WebPage> page_;
    std::shared_ptr<WebPageView> pageView_;
    Size laidOutSize_;  // the scroll view's size when the page was last laid out
    std::vector<HistoryItem> history_;
    size_t historyIndex_ = 0;  // meaningful when history_ is not empty
    // Frames loading after their page ended.
    std::vector<std::shared_ptr<net::HttpRequest>> frameFetches_;

    struct Handler {
        enum class Kind { Exact, Prefix, Pattern } kind;
        std::string text;
        ScriptHandler handler;
        std::string answer;
    };
    std::vector<Handler> handlers_;
    std::vector<std::string> evaluated_;
};

}  // namespace ui
