#include "SDK/Messenger/Kit/QELDataRequest.h"

#include <string_view>
#include <typeinfo>
#include <utility>

#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/Utils.h"
#include "base/AppLog.h"
#include "base/Data.h"
#include "base/JsonRead.h"
#include "base/StringUtil.h"
#include "base/TextEncoding.h"
#include "net/FormDataRequest.h"
#include "net/UrlParts.h"
#include "ui/AlertView.h"

namespace messenger {

namespace {

constexpr char kTokenKey[] = "token";

// A GET query value: texts escaped, lists joined with "," and escaped as one, other values
// in their text form.
std::string queryValue(const base::Json& value) {
    if (value.is_string()) return QELBaseDataRequest::encodeURL(value.get<std::string>());
    return Utils::encodeQueryValue(value);
}

// A form field's text.
std::string formValue(const base::Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_array()) {
        std::string joined;
        for (const auto& item : value) {
            if (!joined.empty()) joined += ",";
            joined += base::stringValue(item);
        }
        return joined;
    }
    return base::stringValue(value);
}

base::Data bytesOf(const base::Json& value) {
    if (value.is_binary()) return base::Data(value.get_binary().begin(), value.get_binary().end());
    const auto& text = value.get_ref<const std::string&>();
    return base::Data(text.begin(), text.end());
}

}  // namespace

bool isTrustedEndpoint(const std::string& url) {
    const auto parts = net::splitUrl(url);
    if (parts.host.empty()) return false;
    if (parts.scheme == "https") return true;
    return parts.scheme == "http" && net::isLoopbackHost(parts.host);
}

std::string trimmedText(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    size_t begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

net::Error urlLoadingError(const char* message) {
    net::Error error;
    error.code = net::ErrorCode::None;
    error.domain = kURLLoadingErrorDomain;
    error.message = message;
    return error;
}

// --- QELRequestResult --------------------------------------------------------------------

bool QELRequestResult::isSuccess() const {
    if (code_.is_null()) return false;
    if (!code_.is_number() && !code_.is_string()) return false;
    return base::intValue(code_) == 200;
}

void QELRequestResult::showErrorMessage() const {
    if (message_.empty()) return;
    ui::AlertView::create("温馨提示", message_, nullptr, std::nullopt, {"确定"})->show();
}

// --- QELBaseDataRequest ------------------------------------------------------------------

QELBaseDataRequest::~QELBaseDataRequest() {
    if (indicatorView_) showIndicator(false);
    if (cancelToken_) base::NotificationCenter::defaultCenter().removeObserver(cancelToken_);
}

void QELBaseDataRequest::initWithDelegate(Delegate delegate, std::optional<std::string> specialUrl,
                                          base::Json parameters, std::shared_ptr<ui::View> indicatorView,
                                          std::optional<std::string> indicatorText,
                                          const std::string& cancelSubject, bool silent) {
    indicatorView_ = std::move(indicatorView);
    indicatorText_ = std::move(indicatorText);
    isLoading_ = false;
    delegate_ = std::move(delegate);
    resultDic_ = base::Json::object();
    result_.reset();
    useSilentAlert_ = silent;
    if (!cancelSubject.empty()) cancelSubject_ = cancelSubject;
    specialUrl_ = std::move(specialUrl);
    if (cancelSubject_) {
        std::weak_ptr<QELBaseDataRequest> weak = weak_from_this();
        cancelToken_ = base::NotificationCenter::defaultCenter().addObserverForName(
            *cancelSubject_, nullptr, [weak](const base::Notification&) {
                if (auto request = weak.lock()) request->cancelRequest();
            });
    }
    requestStartTime_ = base::Date::now();
    doRequestWithParams(parameters);
}

std::string QELBaseDataRequest::getRequestHost() const {
    return DataEnvironment::sharedDataEnvironment().urlRequestHost();
}

void QELBaseDataRequest::doRequestWithParams(const base::Json&) {
    base::appLogf("%s(%d): should implement request logic here!", __func__, __LINE__);
}

base::Json QELBaseDataRequest::getStaticParams() const {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    base::Json parameters = base::Json::object();
    const auto token = environment.getSelfHashToken();
    if (!token) return parameters;
    parameters[kTokenKey] = *token;
    parameters["userId"] = environment.getUserId();
    parameters["ver"] = kVersion;
    return parameters;
}

std::string QELBaseDataRequest::encodeURL(const std::string& text) {
    // Every byte but the URL-unreserved ones is escaped: the 30 reserved and unsafe
    // characters included.
    static constexpr std::string_view kKept =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.";
    return base::percentEncode(text, kKept);
}

base::Json QELBaseDataRequest::getParamForKey(const std::string& key) const {
    if (!requestParam_.is_object()) return nullptr;
    const auto data = requestParam_.find("data");
    if (data != requestParam_.end()) {
        if (!data->is_string()) return nullptr;
        const auto parsed = getDicFromString(data->get<std::string>());
        if (!parsed || !parsed->is_object()) return nullptr;
        const auto inner = parsed->find("data");
        if (inner == parsed->end() || !inner->is_object()) return nullptr;
        const auto found = inner->find(key);
        return found == inner->end() ? base::Json(nullptr) : *found;
    }
    const auto found = requestParam_.find(key);
    return found == requestParam_.end() ? base::Json(nullptr) : *found;
}

std::optional<base::Json> QELBaseDataRequest::getDicFromString(const std::string& text) {
    auto parsed = base::Json::parse(text, nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

bool QELBaseDataRequest::handleResultString(const std::optional<std::string>& text) {
    resultString_ = text ? trimmedText(*text) : std::string();
    if (resultString_.empty()) {
        base::appLogf("%s(%d): !empty response error with Request:%s", __func__, __LINE__,
                      base::readableTypeName(typeid(*this)).c_str());
        failWithError(urlLoadingError("empty reply"));
        return false;
    }
    const std::string source =
        resultString_.front() == '[' ? "{\"data\":" + resultString_ + "}" : resultString_;
    auto parsed = getDicFromString(source);
    if (parsed && !parsed->is_object()) parsed.reset();
    if (!parsed && isJsonResult()) {
        failWithError(urlLoadingError("reply is not JSON"));
        // The reply's length only: a reply may echo what it was sent.
        base::appLogf("%s(%d): http request:%s\n with error:not JSON\n raw result:(%zu bytes)", __func__,
                      __LINE__, base::readableTypeName(typeid(*this)).c_str(), resultString_.size());
        return false;
    }
    resultDic_ = parsed ? std::move(*parsed) : base::Json::object();
    auto delegate = delegate_.lock();
    processResult();
    if (delegate) delegate->requestDidFinishLoad(*this);
    return true;
}

void QELBaseDataRequest::processResult() {
    const base::Json* source = &resultDic_;
    const auto nested = resultDic_.find("result");
    if (nested != resultDic_.end() && nested->is_object()) source = &*nested;
    base::Json code = nullptr;
    std::string message;
    if (const auto found = source->find("code"); found != source->end()) code = *found;
    if (const auto found = source->find("msg"); found != source->end()) message = base::stringValue(*found);
    result_.emplace(std::move(code), std::move(message));
    // A refusal is the request's result, which its delegate reads: the log only traces it.
    if (!result_->isSuccess())
        base::appTracef("%s(%d): request %s answered code %s", __func__, __LINE__,
                        base::readableTypeName(typeid(*this)).c_str(), result_->code().dump().c_str());
}

void QELBaseDataRequest::failWithError(const net::Error& error) {
    if (auto delegate = delegate_.lock()) delegate->requestDidFailLoadWithError(*this, error);
}

// --- NexoBaseDataRequest -----------------------------------------------------------------

NexoBaseDataRequest::~NexoBaseDataRequest() {
    if (request_) request_->clearDelegatesAndCancel();
}

std::shared_ptr<net::HttpRequest> NexoBaseDataRequest::generateRequestWithUrl(const std::string& url,
                                                                              const base::Json& parameters) {
    base::Json merged = getStaticParams();
    if (parameters.is_object())
        for (const auto& [key, value] : parameters.items()) merged[key] = value;

    std::optional<std::string> token;
    if (const auto found = merged.find(kTokenKey); found != merged.end()) {
        token = formValue(*found);
        if (!isTrustedEndpoint(url)) return nullptr;
    }

    std::shared_ptr<net::FormDataRequest> request;
    if (getRequestMethod() == 0) {
        std::string query;
        for (const auto& [key, value] : merged.items()) {
            if (key == kTokenKey) continue;
            if (!query.empty()) query += "&";
            query += key + "=" + queryValue(value);
        }
        request = net::FormDataRequest::create(url + query);
        request->requestMethod = "GET";
        if (token) request->addRequestHeader(kTokenKey, *token);
    } else {
        request = net::FormDataRequest::create(url);
        request->requestMethod = "POST";
        for (const auto& [key, value] : merged.items()) {
            if (key == "sound" && (value.is_string() || value.is_binary())) {
                request->addData(bytesOf(value), "sound", "", key);
            } else if (value.is_binary()) {
                // An image, given as its JPEG encoding.
                request->addData(bytesOf(value), "image.jpg", "image/jpeg", key);
            } else {
                request->addPostValue(key, formValue(value));
            }
        }
    }
    request->delegate = std::shared_ptr<net::HttpRequestDelegate>(
        shared_from_this(), static_cast<net::HttpRequestDelegate*>(this));
    request->stringEncoding = getResponseEncoding();
    request->timeOutSeconds = kTimeOutSeconds;
    request->allowCompressedResponse = true;
    request->useCookiePersistence = false;
    return request;
}

void NexoBaseDataRequest::doRequestWithParams(const base::Json& parameters) {
    // Ending a transfer of this request's own lets go of what that transfer held.
    auto keep = shared_from_this();
    setRequestParam(parameters);
    const auto url = getRequestUrl();
    if (request_) request_->clearDelegatesAndCancel();
    request_ = generateRequestWithUrl(url, parameters);
    if (!request_) {
        base::appLogf("%s(%d): refused to send a login token to %s", __func__, __LINE__,
                      net::splitUrl(url).host.c_str());
        net::Error error;
        error.domain = kDataRequestErrorDomain;
        error.message = "a login token goes only to https or to this machine";
        // The code names the refusal in this request's own domain.
        error.code = static_cast<net::ErrorCode>(kInsecureEndpointCode);
        failWithError(error);
        return;
    }
    // The transfer holds the request until it ends, whichever way; a hold of the request's own
    // would outlive a transfer abandoned without a callback.
    request_->keepAlive = shared_from_this();
    request_->startAsynchronous();
}

void NexoBaseDataRequest::cancelRequest() {
    setLoading(false);
    // The delegate hears of the cancel before the client's failure that follows it (which
    // the client may report at once).
    if (auto delegate = delegate_.lock()) delegate->requestDidCancelLoad(*this);
    if (request_) request_->cancel();
}

void NexoBaseDataRequest::requestStarted(net::HttpRequest&) {
    setLoading(true);
    if (auto delegate = delegate_.lock()) delegate->requestDidStartLoad(*this);
}

void NexoBaseDataRequest::requestFinished(net::HttpRequest& request) {
    auto keep = shared_from_this();
    setLoading(false);
    const auto& body = request.responseData();
    const std::string_view bytes(reinterpret_cast<const char*>(body.data()), body.size());
    auto text = base::decodeText(bytes, getResponseEncoding());
    if (!text) text = base::gb18030ToUtf8(bytes);
    handleResultString(text);
}

void NexoBaseDataRequest::requestFailed(net::HttpRequest& request) {
    auto keep = shared_from_this();
    setLoading(false);
    const auto& error = request.error();
    base::appLogf("%s(%d): http request error:\n request:%s\n error:%s", __func__, __LINE__,
                  net::splitUrl(request.url).path.c_str(), error.message.c_str());
    failWithError(error);
    if (error.domain == net::kNetworkErrorDomain && error.code != net::ErrorCode::RequestCancelled) {
        base::appLogf("%s(%d): error detail:%s\n", __func__, __LINE__, error.message.c_str());
        base::appLogf("%s(%d): error code:%d", __func__, __LINE__, error.intCode());
    }
}

}  // namespace messenger
