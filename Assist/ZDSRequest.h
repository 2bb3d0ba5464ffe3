// Base of the requests that fetch JSON documents from the content server (and a few other
// plain HTTP services): a GET of a configured URL with the parameters in its query, whose
// reply text is read as JSON.
//
// Contract:
// - Made with create() / createWithMethod(url) (subclasses: make<T>() or a create() of their
//   own), which run the initialiser and the doInit() hook. Given parameters, headers, a
//   delegate and selectors, and sent with sendRequest(), on the main thread.
// - Every query key and value is percent-escaped (RFC 3986 unreserved characters stay), in
//   the order they were added; a key added again keeps its place and takes the new value.
// - Exactly one of the finish or failure selectors comes for each send that is not
//   cancelled, on the main thread. Without a finish selector a finished request calls the
//   delegate's zdsRequestSuccess, without a failure selector zdsRequestFailed. A request
//   without a URL, transport failures, time-outs and HTTP error statuses (not 2xx) fail;
//   a reply that is not JSON still finishes, with no responseJSON.
// - In flight the transfer holds the request, so a caller may drop it right after sending;
//   the hold ends with the transfer, however it ends (finished, failed, cancelled, or
//   abandoned by net::HttpRequest::abandonAll), and a request nobody else holds is then
//   freed. A send abandoned lets the delegate go, as cancel() does. The delegate is held strongly until the last callback of a send has been made
//   (or cancel()), then let go. cancel() ends the transfer quietly: no selector comes
//   afterwards.
// - The reply text is decoded in the charset the response declares (UTF-8 when it declares
//   none); when that gives no text, as GB 18030. The JSON is parsed as written, after raw
//   control characters (line breaks, tabs) are taken out so that documents with raw line
//   breaks inside strings still read. Both are computed once and kept until reset().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Json.h"
#include "net/HttpRequest.h"

namespace net {
class FormDataRequest;
}

class ZDSRequest;

// The URL configured under `key` when it may carry a content document: an https URL, or an
// http one to the loopback host. nullopt otherwise (a request made with it fails).
std::optional<std::string> contentDocumentURL(const std::string& key);

// The receiver of a content request's outcome. Both methods are optional; they are what a
// request calls when no selector of its own is set.
class ZDSRequestDelegate {
public:
    virtual ~ZDSRequestDelegate() = default;
    virtual void zdsRequestSuccess(ZDSRequest&) {}
    virtual void zdsRequestFailed(ZDSRequest&) {}
};

class ZDSRequest : public net::HttpRequestDelegate, public std::enable_shared_from_this<ZDSRequest> {
public:
    // A method of the delegate that takes the request.
    using Selector = std::function<void(ZDSRequestDelegate&, ZDSRequest&)>;
    // The selector of a delegate method; it does nothing for a delegate that is not a T.
    template <class T>
    static Selector selector(void (T::*method)(ZDSRequest&)) {
        return [method](ZDSRequestDelegate& delegate, ZDSRequest& request) {
            if (auto* receiver = dynamic_cast<T*>(&delegate))
                (receiver->*method)(request);
        };
    }

    // A request of class T after its init().
    template <class T>
    static std::shared_ptr<T> make() {
        auto request = std::make_shared<T>();
        request->init();
        return request;
    }
    static std::shared_ptr<ZDSRequest> create();
    // With no URL the request is bare: doInit() is not called, and a send fails.
    static std::shared_ptr<ZDSRequest> createWithMethod(const std::optional<std::string>& url);

    ZDSRequest() = default;  // use the factories: they run the initialiser
    ~ZDSRequest() override;
    ZDSRequest(const ZDSRequest&) = delete;
    ZDSRequest& operator=(const ZDSRequest&) = delete;

    // Initialisers, run once by the factories. init() ends in doInit(); subclasses that name
    // their URL override init() and call initWithMethod().
    virtual void init();
    void initWithMethod(const std::optional<std::string>& url);
    // Hook for subclasses, run at the end of initialisation; nothing here.
    virtual void doInit() {}

    // A query parameter; a null value is ignored. Numbers and booleans go out as their text.
    void addParam(const base::Json& value, const std::string& key);
    // An extra HTTP header, replacing one of the same name.
    void addRequestHeader(const std::string& name, const std::string& value);

    // apiMethod trimmed and made a URL, then "?" ("&" when it has a query already) and the
    // escaped "key=value" pairs joined by "&". nullopt when apiMethod is empty.
    std::optional<std::string> buildURL() const;
    // Sends the request. Subclasses add their parameters, then call it. A request sent again
    // forgets the previous transfer and reply.
    virtual void sendRequest();
    // Hook called with the HTTP request before the headers are added: sets the time-out to
    // the configured "ZC_TIMEOUT_ZDS" seconds (the HTTP client's default when not positive).
    virtual void customizeRequest(net::HttpRequest& request);
    // Ends the transfer without a callback and lets the delegate go.
    void cancel();

    // The reply as text; nullopt before a reply, or when it is text in no known encoding.
    const std::optional<std::string>& responseString();
    void setResponseString(std::optional<std::string> text) { responseString_ = std::move(text); }
    // The reply's JSON; nullopt when there is no reply text or it is not JSON.
    const std::optional<base::Json>& responseJSON();
    void setResponseJSON(std::optional<base::Json> json) { responseJSON_ = std::move(json); }
    // Forgets the kept text and JSON.
    void reset();

    // Performs the selector on the delegate with this request, on the main thread: at once
    // when already there, else posted. Nothing without a delegate or selector.
    void responseToSelector(const Selector& selector);

    // The transfer in flight (or finished), null before sendRequest() and after cancel().
    const std::shared_ptr<net::FormDataRequest>& httpRequest() const { return httpRequest_; }

    std::string apiMethod;                     // the URL without its query
    base::Json params = base::Json::object();  // query parameters, in the order added
    net::Headers customHeaders;
    std::shared_ptr<ZDSRequestDelegate> delegate;
    Selector requestDidFinishSelector;
    Selector requestDidFailedSelector;

    // net::HttpRequestDelegate: the reports of the transfer, on the main thread.
    void requestFinished(net::HttpRequest& request) override;
    void requestFailed(net::HttpRequest& request) override;

private:
    struct InFlight;
    // Calls the finish or failure selector.
    void deliver(bool finished);
    void dropTransfer();

    std::shared_ptr<net::FormDataRequest> httpRequest_;
    std::optional<std::string> responseString_;
    std::optional<base::Json> responseJSON_;
    uint64_t pendingFailure_ = 0;           // the posted failure of a send without a URL
    uint64_t sendCount_ = 0;                // tells a send made from a callback
    uint64_t reportedSend_ = 0;             // the last send whose outcome was reported
};
