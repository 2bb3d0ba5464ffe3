#include "Assist/ZDSRequest.h"

#include "Assist/NSURLEX.h"
#include "Assist/ZDConfig.h"
#include "base/AppLog.h"
#include "base/JsonRead.h"
#include "base/RunLoop.h"
#include "base/TextEncoding.h"
#include "net/FormDataRequest.h"
#include "net/UrlParts.h"

namespace {

// The text of a query value: text as it stands, numbers and booleans as their text.
std::string parameterText(const base::Json& value) {
    if (value.is_object() || value.is_array())
        return base::dumpJson(value);
    return base::stringValue(value);
}

// The text without the control characters (C0, DEL and C1) that JSON does not allow raw:
// documents arrive with raw line breaks and tabs inside their strings. Escape sequences are
// printable text and stay as written. `text` is UTF-8.
std::string removingRawControlCharacters(const std::string& text) {
    std::string kept;
    kept.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x20 || byte == 0x7F)
            continue;
        // U+0080 to U+009F are C2 80 to C2 9F.
        if (byte == 0xC2 && at + 1 < text.size()) {
            auto next = static_cast<unsigned char>(text[at + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                ++at;
                continue;
            }
        }
        kept += text[at];
    }
    return kept;
}

const ZDSRequest::Selector& defaultSuccess() {
    static const ZDSRequest::Selector selector = [](ZDSRequestDelegate& delegate,
                                                    ZDSRequest& request) {
        delegate.zdsRequestSuccess(request);
    };
    return selector;
}

const ZDSRequest::Selector& defaultFailure() {
    static const ZDSRequest::Selector selector = [](ZDSRequestDelegate& delegate,
                                                    ZDSRequest& request) {
        delegate.zdsRequestFailed(request);
    };
    return selector;
}

}  // namespace

std::optional<std::string> contentDocumentURL(const std::string& key) {
    const base::Json value = ZDConfig::get(key);
    if (!value.is_string()) return std::nullopt;
    const std::string url = value.get<std::string>();
    const net::UrlParts parts = net::splitUrl(url);
    if (parts.scheme == "https") return url;
    if (parts.scheme == "http" && net::isLoopbackHost(parts.host)) return url;
    return std::nullopt;
}

std::shared_ptr<ZDSRequest> ZDSRequest::create() {
    return make<ZDSRequest>();
}

std::shared_ptr<ZDSRequest> ZDSRequest::createWithMethod(const std::optional<std::string>& url) {
    auto request = std::make_shared<ZDSRequest>();
    request->initWithMethod(url);
    return request;
}

ZDSRequest::~ZDSRequest() {
    if (httpRequest_)
        httpRequest_->clearDelegatesAndCancel();
    if (pendingFailure_)
        base::RunLoop::main().cancel(pendingFailure_);
}

void ZDSRequest::init() {
    params = base::Json::object();
    customHeaders.clear();
    doInit();
}

void ZDSRequest::initWithMethod(const std::optional<std::string>& url) {
    if (!url)
        return;
    ZDSRequest::init();  // the base's steps: a subclass's init() may be what called us
    apiMethod = *url;
}

void ZDSRequest::addParam(const base::Json& value, const std::string& key) {
    if (value.is_null())
        return;
    if (!params.is_object())
        params = base::Json::object();
    params[key] = value;
}

void ZDSRequest::addRequestHeader(const std::string& name, const std::string& value) {
    customHeaders.set(name, value);
}

std::optional<std::string> ZDSRequest::buildURL() const {
    std::optional<std::string> url = NSURLEX::URLWithStringAddingPercentEscapes(apiMethod);
    if (!url || !params.is_object() || params.empty())
        return url;
    // Keys and values are escaped on their own, so text holding "&", "=" or "#" stays one
    // parameter, and nothing is escaped twice.
    char separator = url->find('?') == std::string::npos ? '?' : '&';
    for (const auto& [key, value] : params.items()) {
        *url += separator;
        *url += base::percentEncode(key);
        *url += '=';
        *url += base::percentEncode(parameterText(value));
        separator = '&';
    }
    return url;
}

// What a send in flight holds: the request. When it is let go with no report made for its
// send (the transfer was abandoned, or the posted failure dropped unrun), the request lets its
// delegate go, as after a last callback: a delegate that holds the request is then not kept
// in a loop with it.
struct ZDSRequest::InFlight {
    InFlight(std::shared_ptr<ZDSRequest> request, uint64_t send)
        : request(std::move(request)), send(send) {}
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;
    std::shared_ptr<ZDSRequest> request;
    uint64_t send;
    ~InFlight() {
        if (request->sendCount_ == send && request->reportedSend_ != send)
            request->delegate.reset();
    }
};

void ZDSRequest::sendRequest() {
    // Dropping the previous transfer lets go of its hold on this request; counted first, that
    // send is no longer the current one and its end leaves the delegate alone.
    std::shared_ptr<ZDSRequest> hold = weak_from_this().lock();
    ++sendCount_;
    dropTransfer();
    reset();
    std::shared_ptr<InFlight> inFlight;
    if (hold)
        inFlight = std::make_shared<InFlight>(hold, sendCount_);
    std::optional<std::string> url = buildURL();
    if (!url) {
        // Nothing can be sent; the caller still hears of it, on a later turn. The task holds
        // the request until then.
        base::appLog("ZDSRequest: no URL to request, the request fails");
        pendingFailure_ = base::RunLoop::main().postDelayed(0, [this, inFlight] {
            pendingFailure_ = 0;
            deliver(false);
        });
        return;
    }
    httpRequest_ = net::FormDataRequest::create(*url);
    customizeRequest(*httpRequest_);
    httpRequest_->delegate = std::static_pointer_cast<net::HttpRequestDelegate>(hold);
    // In flight the transfer holds this request: it is let go when the transfer ends, also
    // when it is cancelled or abandoned.
    httpRequest_->keepAlive = std::move(inFlight);
    for (const auto& [name, value] : customHeaders.fields())
        httpRequest_->addRequestHeader(name, value);
    httpRequest_->startAsynchronous();
}

void ZDSRequest::customizeRequest(net::HttpRequest& request) {
    int64_t seconds = ZDConfig::integerValue("ZC_TIMEOUT_ZDS");
    if (seconds > 0)
        request.timeOutSeconds = static_cast<double>(seconds);
}

void ZDSRequest::dropTransfer() {
    if (httpRequest_) {
        httpRequest_->clearDelegatesAndCancel();
        httpRequest_.reset();
    }
    if (pendingFailure_) {
        base::RunLoop::main().cancel(pendingFailure_);
        pendingFailure_ = 0;
    }
}

void ZDSRequest::cancel() {
    // The transfer may hold the last reference: nothing below touches the request after it.
    std::shared_ptr<ZDSRequest> hold = weak_from_this().lock();
    dropTransfer();
    delegate.reset();
}

const std::optional<std::string>& ZDSRequest::responseString() {
    if (!responseString_ && httpRequest_) {
        std::optional<std::string> text = httpRequest_->responseString();
        if (!text) {
            base::Data data = httpRequest_->responseData();
            if (!data.empty())
                text = base::gb18030ToUtf8(std::string(data.begin(), data.end()));
        }
        responseString_ = std::move(text);
    }
    return responseString_;
}

const std::optional<base::Json>& ZDSRequest::responseJSON() {
    if (!responseJSON_ && httpRequest_ && responseString()) {
        std::optional<base::Json> parsed =
            base::parseJson(removingRawControlCharacters(*responseString_));
        if (parsed && !parsed->is_null())
            responseJSON_ = std::move(parsed);
    }
    return responseJSON_;
}

void ZDSRequest::reset() {
    responseString_.reset();
    responseJSON_.reset();
}

void ZDSRequest::responseToSelector(const Selector& selector) {
    if (!delegate || !selector)
        return;
    if (base::RunLoop::isMainThread()) {
        std::shared_ptr<ZDSRequestDelegate> receiver = delegate;  // the callback may clear it
        selector(*receiver, *this);
        return;
    }
    base::dispatchMain([self = shared_from_this(), receiver = delegate, selector] {
        selector(*receiver, *self);
    });
}

void ZDSRequest::requestFinished(net::HttpRequest& request) {
    if (&request != httpRequest_.get())
        return;
    // Error statuses are failures of the document, whatever their body says.
    int status = request.responseStatusCode();
    deliver(status >= 200 && status < 300);
}

void ZDSRequest::requestFailed(net::HttpRequest& request) {
    if (&request != httpRequest_.get())
        return;
    deliver(false);
}

void ZDSRequest::deliver(bool finished) {
    std::shared_ptr<ZDSRequest> hold = weak_from_this().lock();
    uint64_t send = sendCount_;
    reportedSend_ = send;
    const Selector& chosen = finished ? requestDidFinishSelector : requestDidFailedSelector;
    Selector selector = chosen ? chosen : (finished ? defaultSuccess() : defaultFailure());
    responseToSelector(selector);
    // The delegate is let go once its send is over, unless the callback sent again.
    if (send == sendCount_)
        delegate.reset();
}
