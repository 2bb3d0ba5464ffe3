// The messenger kit's HTTP data requests: one object per exchange with one of the messenger's
// web services, created and started in one call, its JSON reply parsed into resultDic and
// reported to a delegate.
//
// Contract:
// - A factory (requestWithDelegate... on the class wanted) makes the request, starts it and
//   returns it; its transfer keeps it alive until the transfer has ended, whichever way (also
//   abandoned, without a callback), so the caller may drop the pointer. Everything runs on
//   the main thread.
// - Every request sends, besides the caller's parameters, "token" (the hashed login token),
//   "userId" and "ver"; a caller's parameter of the same key wins. Without a login token none
//   of the three is sent.
// - A login token ("token") never travels in a URL: a GET sends it in the "token" request
//   header and its other parameters in the query. A request that carries a token goes only
//   to an https URL or to this machine; elsewhere it fails at once (the delegate hears
//   requestDidFailLoadWithError with kDataRequestErrorDomain, InsecureEndpoint) and nothing
//   is sent. Tokens are never logged.
// - GET query values are percent-escaped ("key=value" joined by "&", appended to the URL as
//   it is, so request paths end in "?" or "&"); a list value is its items joined by "," and
//   escaped as one. POST sends the parameters as a URL-encoded form; a "sound" text or binary
//   value becomes a file part named "sound", any other binary value (an image's JPEG bytes) a
//   part "image.jpg" of type image/jpeg, and the form multipart.
// - Reply: trimmed; empty, or not JSON when isJsonResult(), fails with the URL-loading
//   domain's code 0; a JSON array is read as {"data": array}; otherwise resultDic is set,
//   processResult() runs and requestDidFinishLoad follows whatever the reply's code. Bytes
//   that are not UTF-8 are read as GB 18030.
// - result: "code" and "msg" of the reply's "result" object when it has one, else of the top
//   level; success is code 200 (a number or its text).
// - Delegate order: requestDidStartLoad, then requestDidFinishLoad or
//   requestDidFailLoadWithError; cancelRequest gives requestDidCancelLoad, then
//   requestDidFailLoadWithError with the client's cancel error. A delegate that is gone hears
//   nothing; processResult still runs.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/Date.h"
#include "net/HttpRequest.h"
#include "net/HttpTypes.h"

namespace ui {
class View;
}

namespace messenger {

inline constexpr char kURLLoadingErrorDomain[] = "URLErrorDomain";
inline constexpr char kDataRequestErrorDomain[] = "DataRequestErrorDomain";
inline constexpr int kInsecureEndpointCode = 1;

class QELBaseDataRequest;

// Every callback is optional.
class DataRequestDelegate {
public:
    virtual ~DataRequestDelegate() = default;
    virtual void requestDidStartLoad(QELBaseDataRequest&) {}
    virtual void requestDidFinishLoad(QELBaseDataRequest&) {}
    virtual void requestDidFailLoadWithError(QELBaseDataRequest&, const net::Error&) {}
    virtual void requestDidCancelLoad(QELBaseDataRequest&) {}
};

class QELRequestResult {
public:
    QELRequestResult(base::Json code, std::string message)
        : code_(std::move(code)), message_(std::move(message)) {}
    bool isSuccess() const;
    // An alert "温馨提示" with the message and "确定", when the message is not empty.
    void showErrorMessage() const;
    void showErrorHint() const {}
    const base::Json& code() const { return code_; }
    const std::string& message() const { return message_; }
    void setCode(base::Json code) { code_ = std::move(code); }
    void setMessage(std::string message) { message_ = std::move(message); }

private:
    base::Json code_;
    std::string message_;
};

class QELBaseDataRequest : public std::enable_shared_from_this<QELBaseDataRequest> {
public:
    using Delegate = std::weak_ptr<DataRequestDelegate>;
    static constexpr char kVersion[] = "2.1.1_VEDORU_PZ";

    virtual ~QELBaseDataRequest();

    // --- factories: each makes a T, starts it and returns it -----------------------------
    template <class T>
    static std::shared_ptr<T> requestWithDelegate(Delegate delegate) {
        return make<T>(std::move(delegate), std::nullopt, nullptr, nullptr, std::nullopt, "", false);
    }
    template <class T>
    static std::shared_ptr<T> silentRequestWithDelegate(Delegate delegate) {
        return make<T>(std::move(delegate), std::nullopt, nullptr, nullptr, std::nullopt, "", true);
    }
    template <class T>
    static std::shared_ptr<T> requestWithDelegate(Delegate delegate, const std::string& cancelSubject) {
        return make<T>(std::move(delegate), std::nullopt, nullptr, nullptr, std::nullopt, cancelSubject, false);
    }
    template <class T>
    static std::shared_ptr<T> requestWithDelegate(Delegate delegate, base::Json parameters) {
        return make<T>(std::move(delegate), std::nullopt, std::move(parameters), nullptr, std::nullopt, "",
                       false);
    }
    template <class T>
    static std::shared_ptr<T> silentRequestWithDelegate(Delegate delegate, base::Json parameters) {
        return make<T>(std::move(delegate), std::nullopt, std::move(parameters), nullptr, std::nullopt, "",
                       true);
    }
    template <class T>
    static std::shared_ptr<T> requestWithDelegate(Delegate delegate, base::Json parameters,
                                                  const std::string& cancelSubject) {
        return make<T>(std::move(delegate), std::nullopt, std::move(parameters), nullptr, std::nullopt,
                       cancelSubject, false);
    }
    template <class T>
    static std::shared_ptr<T> requestWithDelegate(Delegate delegate, std::shared_ptr<ui::View> indicatorView,
                                                  const std::string& cancelSubject = "") {
        return make<T>(std::move(delegate), std::nullopt, nullptr, std::move(indicatorView), std::nullopt,
                       cancelSubject, false);
    }
    template <class T>
    static std::shared_ptr<T> requestWithDelegate(Delegate delegate, base::Json parameters,
                                                  std::shared_ptr<ui::View> indicatorView,
                                                  const std::string& cancelSubject = "") {
        return make<T>(std::move(delegate), std::nullopt, std::move(parameters), std::move(indicatorView),
                       std::nullopt, cancelSubject, false);
    }
    template <class T>
    static std::shared_ptr<T> requestWithSpecialUrl(Delegate delegate, const std::string& specialUrl,
                                                    base::Json parameters) {
        return make<T>(std::move(delegate), specialUrl, std::move(parameters), nullptr, std::nullopt, "",
                       false);
    }

    // --- overridable ------------------------------------------------------------------------
    virtual void processResult();
    virtual bool isJsonResult() const { return true; }
    virtual bool handleResultString(const std::optional<std::string>& text);
    virtual void doRequestWithParams(const base::Json& parameters);
    // 0 is GET; any other value POST.
    virtual int getRequestMethod() const { return 0; }
    virtual std::string getRequestUrl() const { return specialUrl_.value_or(""); }
    virtual std::string getRequestHost() const;

    // --- other operations -------------------------------------------------------------------
    base::Json getStaticParams() const;
    std::string getResponseEncoding() const { return "UTF-8"; }
    static std::string encodeURL(const std::string& text);
    void showIndicator(bool loading) { isLoading_ = loading; }
    bool isSuccess() const { return result_ && result_->isSuccess(); }
    base::Json getParamForKey(const std::string& key) const;
    static std::optional<base::Json> getDicFromString(const std::string& text);

    std::shared_ptr<DataRequestDelegate> delegate() const { return delegate_.lock(); }
    const base::Json& requestParam() const { return requestParam_; }
    base::Json& resultDic() { return resultDic_; }
    const base::Json& resultDic() const { return resultDic_; }
    const std::string& resultString() const { return resultString_; }
    bool isLoading() const { return isLoading_; }
    const std::shared_ptr<ui::View>& indicatorView() const { return indicatorView_; }
    const std::optional<std::string>& indicatorText() const { return indicatorText_; }
    const std::optional<QELRequestResult>& result() const { return result_; }
    const std::optional<std::string>& cancelSubject() const { return cancelSubject_; }
    bool useSilentAlert() const { return useSilentAlert_; }
    base::Date requestStartTime() const { return requestStartTime_; }
    virtual void cancelRequest() {}

    std::string tag;

protected:
    QELBaseDataRequest() = default;
    void initWithDelegate(Delegate delegate, std::optional<std::string> specialUrl, base::Json parameters,
                          std::shared_ptr<ui::View> indicatorView, std::optional<std::string> indicatorText,
                          const std::string& cancelSubject, bool silent);
    void setRequestParam(base::Json parameters) { requestParam_ = std::move(parameters); }
    void setLoading(bool loading) { isLoading_ = loading; }
    void failWithError(const net::Error& error);

private:
    template <class T>
    static std::shared_ptr<T> make(Delegate delegate, std::optional<std::string> specialUrl,
                                   base::Json parameters, std::shared_ptr<ui::View> indicatorView,
                                   std::optional<std::string> indicatorText, const std::string& cancelSubject,
                                   bool silent) {
        std::shared_ptr<T> request(new T());
        request->initWithDelegate(std::move(delegate), std::move(specialUrl), std::move(parameters),
                                  std::move(indicatorView), std::move(indicatorText), cancelSubject, silent);
        return request;
    }

    Delegate delegate_;
    base::Json requestParam_;
    base::Json resultDic_ = base::Json::object();
    std::string resultString_;
    std::optional<std::string> cancelSubject_;
    bool isLoading_ = false;
    std::shared_ptr<ui::View> indicatorView_;
    std::optional<std::string> indicatorText_;
    std::optional<QELRequestResult> result_;
    bool useSilentAlert_ = false;
    base::Date requestStartTime_;
    std::optional<std::string> specialUrl_;
    base::NotificationCenter::Token cancelToken_ = 0;

    friend class NexoBaseDataRequest;
};

// The requests over the platform's HTTP client (form-data requests).
class NexoBaseDataRequest : public QELBaseDataRequest, public net::HttpRequestDelegate {
public:
    static constexpr double kTimeOutSeconds = 120;

    ~NexoBaseDataRequest() override;
    void doRequestWithParams(const base::Json& parameters) override;
    void cancelRequest() override;
    // The HTTP request, or null when none was built (refused before sending).
    std::shared_ptr<net::HttpRequest> generateRequestWithUrl(const std::string& url,
                                                             const base::Json& parameters);
    const std::shared_ptr<net::HttpRequest>& httpRequest() const { return request_; }

    void requestStarted(net::HttpRequest&) override;
    void requestFinished(net::HttpRequest&) override;
    void requestFailed(net::HttpRequest&) override;

protected:
    NexoBaseDataRequest() = default;

private:
    std::shared_ptr<net::HttpRequest> request_;
};

// Whether credentials may go to this URL: https anywhere, http only to this machine.
bool isTrustedEndpoint(const std::string& url);
// A reply's text without the white space around it.
std::string trimmedText(std::string_view text);
// An error of the URL loading domain with no transport code, for a reply that cannot be read.
net::Error urlLoadingError(const char* message);

}  // namespace messenger
