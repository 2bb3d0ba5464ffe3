#include "SDK/Messenger/Kit/PZNexoHTTPBaseRequest.h"

#include <string_view>

#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/QELDataRequest.h"
#include "base/AppLog.h"
#include "base/Data.h"
#include "base/JsonRead.h"
#include "base/TextEncoding.h"
#include "base/UserDefaults.h"
#include "net/UrlParts.h"

namespace messenger {

namespace {

constexpr char kToken[] = "token";

std::string fieldText(const base::Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_binary()) return std::string(value.get_binary().begin(), value.get_binary().end());
    return base::stringValue(value);
}

}  // namespace

PZNexoHTTPBaseRequest::~PZNexoHTTPBaseRequest() {
    if (request_) request_->clearDelegatesAndCancel();
}

void PZNexoHTTPBaseRequest::initWithDelegate(std::shared_ptr<PZDataRequestDelegate> delegate, base::Json parameters,
                                             std::optional<std::string> urlParam) {
    delegate_ = std::move(delegate);
    strUrlParam_ = std::move(urlParam);
    doRequestWithParams(parameters);
}

base::Json PZNexoHTTPBaseRequest::getStaticParams() const {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    base::Json parameters = base::Json::object();
    const auto token = environment.getSelfHashToken();
    if (!token) return parameters;
    parameters[kToken] = *token;
    parameters["userId"] = environment.getUserId();
    parameters["ver"] = QELBaseDataRequest::kVersion;
    return parameters;
}

std::string PZNexoHTTPBaseRequest::encodeURL(const std::string& text) {
    const auto bytes = base::utf8ToGB18030(text);
    if (!bytes) return "";
    static constexpr std::string_view kKept =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.";
    return base::percentEncode(*bytes, kKept);
}

bool PZNexoHTTPBaseRequest::isSuccess() const {
    const auto code = resultDic_.find("code");
    if (code == resultDic_.end() || !(code->is_number() || code->is_string())) return false;
    return base::intValue(*code) == 200;
}

std::string PZNexoHTTPBaseRequest::uploadEndpoint(const char* defaultsKey, const std::string& builtIn) {
    const auto configured = base::UserDefaults::standard()->stringForKey(defaultsKey);
    if (!configured) return builtIn;
    const auto parts = net::splitUrl(*configured);
    auto& environment = DataEnvironment::sharedDataEnvironment();
    bool knownHost = false;
    for (auto service : {MessengerService::MediaUpload, MessengerService::GroupFileProxy, MessengerService::Profile,
                         MessengerService::Plugin})
        if (!parts.host.empty() && net::splitUrl(environment.serviceURL(service)).host == parts.host) knownHost = true;
    if (knownHost && isTrustedEndpoint(*configured)) return *configured;
    base::appLogf("uploads: the configured endpoint under %s is not one of the messenger's; the built-in one is used",
                  defaultsKey);
    return builtIn;
}

std::shared_ptr<net::FormDataRequest> PZNexoHTTPBaseRequest::generateRequestWithUrl(const std::string& endpoint,
                                                                                    const base::Json& parameters) {
    const std::string url = strUrlParam_ && !strUrlParam_->empty() ? endpoint + *strUrlParam_ : endpoint;
    base::Json merged = parameters.is_object() ? parameters : base::Json::object();
    const base::Json statics = getStaticParams();
    for (const auto& [key, value] : statics.items()) merged[key] = value;
    std::optional<std::string> token;
    if (const auto found = merged.find(kToken); found != merged.end()) {
        token = fieldText(*found);
        if (!isTrustedEndpoint(url)) return nullptr;
    }

    std::shared_ptr<net::FormDataRequest> request;
    if (getRequestMethod() != 0) {
        request = net::FormDataRequest::create(url);
        request->requestMethod = "POST";
        const bool withType = merged.contains("type");
        for (const auto& [key, value] : merged.items()) {
            if (key == "file_data" && withType) {
                if (value.is_binary())
                    request->addData(base::Data(value.get_binary().begin(), value.get_binary().end()), "dataFile", "",
                                     "file_data");
                request->postFormat = net::FormDataRequest::PostFormat::Multipart;
            } else {
                request->addPostValue(key, fieldText(value));
            }
        }
    } else {
        std::string query;
        for (const auto& [key, value] : merged.items()) {
            if (key == kToken) continue;
            if (!query.empty()) query += "&";
            query += key + "=" + encodeURL(fieldText(value));
        }
        request = net::FormDataRequest::create(url + query);
        request->requestMethod = "GET";
        if (token) request->addRequestHeader(kToken, *token);
    }
    request->delegate = std::shared_ptr<net::HttpRequestDelegate>(shared_from_this(),
                                                                  static_cast<net::HttpRequestDelegate*>(this));
    request->stringEncoding = getResponseEncoding();
    request->timeOutSeconds = 120;
    request->allowCompressedResponse = true;
    request->useCookiePersistence = false;
    return request;
}

void PZNexoHTTPBaseRequest::doRequestWithParams(const base::Json& parameters) {
    // Ending a transfer of this request's own lets go of what that transfer held.
    auto keep = shared_from_this();
    requestParam_ = parameters;
    const auto url = getRequestUrl();
    if (request_) request_->clearDelegatesAndCancel();
    request_ = generateRequestWithUrl(url, parameters);
    if (!request_) {
        net::Error error;
        error.domain = kDataRequestErrorDomain;
        error.message = "a login token goes only to https or to this machine";
        error.code = static_cast<net::ErrorCode>(kInsecureEndpointCode);
        fail(error);
        return;
    }
    // The transfer holds the request until it ends, whichever way; a hold of the request's own
    // would outlive a transfer abandoned without a callback.
    request_->keepAlive = shared_from_this();
    request_->startAsynchronous();
}

void PZNexoHTTPBaseRequest::fail(const net::Error& error) {
    if (delegate_) delegate_->pzRequestDidFailLoadWithError(*this, error);
}

bool PZNexoHTTPBaseRequest::handleResultString(const std::optional<std::string>& text) {
    resultString_ = text ? trimmedText(*text) : std::string();
    if (!resultString_.empty()) {
        const std::string source = resultString_.front() == '[' ? "{\"data\":" + resultString_ + "}" : resultString_;
        auto parsed = base::Json::parse(source, nullptr, false);
        if (!parsed.is_discarded() && parsed.is_object()) {
            resultDic_ = std::move(parsed);
            processResult();
            if (delegate_) delegate_->pzRequestDidFinishLoad(*this);
            return true;
        }
    }
    fail(urlLoadingError(resultString_.empty() ? "empty reply" : "reply is not JSON"));
    return false;
}

void PZNexoHTTPBaseRequest::requestStarted(net::HttpRequest&) {
    if (delegate_) delegate_->pzRequestDidStartLoad(*this);
}

void PZNexoHTTPBaseRequest::requestFinished(net::HttpRequest& request) {
    auto keep = shared_from_this();
    const auto& body = request.responseData();
    const std::string_view bytes(reinterpret_cast<const char*>(body.data()), body.size());
    auto text = base::decodeText(bytes, getResponseEncoding());
    if (!text) text = base::gb18030ToUtf8(bytes);
    handleResultString(text);
}

void PZNexoHTTPBaseRequest::requestFailed(net::HttpRequest& request) {
    auto keep = shared_from_this();
    fail(request.error());
}

std::string PostImageDataRequest::getRequestUrl() const {
    return uploadEndpoint(kMessengerUploadServerAddressKey,
                          DataEnvironment::sharedDataEnvironment().serviceURL(MessengerService::MediaUpload) +
                              "/mobileimweb/fileupload/uploadPriFile/uid");
}

std::string PostTribeImageDataRequest::getRequestUrl() const {
    return uploadEndpoint(kTribeImageUploadServerAddressKey,
                          DataEnvironment::sharedDataEnvironment().serviceURL(MessengerService::GroupFileProxy) + "/upload");
}

std::string PostTribeGifDataRequest::getRequestUrl() const {
    return uploadEndpoint(kTribeGifUploadServerAddressKey,
                          DataEnvironment::sharedDataEnvironment().serviceURL(MessengerService::GroupFileProxy) +
                              "/uploadDoll");
}

}  // namespace messenger
