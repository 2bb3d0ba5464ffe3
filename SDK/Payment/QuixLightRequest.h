// The payment library's own request to the cashier gateway: a POST of the JSON body
// {"data": {"namespace", "api_name": "sdk_pay", "api_version": "1.0.0", "params"}} with the
// headers "Content-Type: application/octet-stream" and "SDK: true", sent synchronously on a
// thread of QuixLightRequestQueue. Its reply's "data"."params" becomes responseDataDic; a
// reply that is not JSON, has no "data" or no "params" is an error (10001, 10002, 10003).
//
// Contract: main() runs on a queue thread and then calls the delegate there; the delegate is
// held strongly until then. The results are written before the delegate call and only read
// after it. The time-out runs on the main loop's clock from the moment the request is added
// to QuixLightRequestQueue (the transfer's own time-out stays as a backstop): when it passes
// first, the transfer is cut and the request ends with -1001.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/Json.h"
#include "base/OperationQueue.h"

namespace net {
class HttpRequest;
}

class QuixLightRequest;

class QuixLightRequestDelegate {
public:
    virtual ~QuixLightRequestDelegate() = default;
    virtual void quixlightRequestDidFinsih(QuixLightRequest& request) = 0;
};

// A transport or reply error: the platform's error code (-1009 offline, -1001 timed out) or
// the library's own (10001 to 10003), with its domain text.
struct QuixError {
    std::string domain;
    int code = 0;
};

class QuixNextRequestParams final {
public:
    static std::shared_ptr<QuixNextRequestParams> shared();
    void initWithNmaeSpace(const std::string& name, const std::string& version, const std::string& host);
    std::string nextApiName() const;
    std::string nextApiVersion() const;
    std::string nextRquesthost() const;

private:
    mutable std::mutex mutex_;
    std::string name_, version_, host_;
};

class QuixLightRequestQueue final {
public:
    static std::shared_ptr<QuixLightRequestQueue> shared();
    // Starts the request's time-out on the main loop and queues it.
    void addOperation(std::shared_ptr<QuixLightRequest> request);
    // When set, every request goes to its host instead of its own URL. The flow never sets it.
    std::shared_ptr<QuixNextRequestParams> requestParams;

private:
    std::shared_ptr<base::OperationQueue> queue_ = base::OperationQueue::create("QuixLightRequestQueue");
};

class QuixLightRequest final : public base::Operation {
public:
    static std::shared_ptr<QuixLightRequest> create(const std::string& url, const base::Json& paramsDic,
                                                    const std::string& logs);
    void setDelegate(std::shared_ptr<QuixLightRequestDelegate> delegate) { delegate_ = std::move(delegate); }
    void setTimeoutInterval(double seconds) { timeoutInterval_ = seconds; }
    double timeoutInterval() const { return timeoutInterval_; }

    const std::string& url() const { return url_; }
    const base::Json& paramsDic() const { return paramsDic_; }
    const std::optional<std::string>& responseData() const { return response_; }
    std::optional<std::string> responseString() const { return response_; }
    const std::optional<QuixError>& error() const { return error_; }
    const base::Json& responseDataDic() const { return responseDataDic_; }
    static base::Json returnRequestModelDictionary();
    // The time-out has passed (any thread): a transfer in flight is cut, one not yet started
    // does not start; either ends with -1001.
    void expire();

protected:
    void main() override;

private:
    QuixLightRequest() = default;
    std::string url_;
    base::Json paramsDic_;
    std::string logs_;
    std::atomic<double> timeoutInterval_{30.0};
    std::atomic<bool> expired_{false};
    std::mutex transferLock_;
    std::shared_ptr<net::HttpRequest> transfer_;  // the transfer in flight
    std::shared_ptr<QuixLightRequestDelegate> delegate_;
    std::optional<std::string> response_;
    std::optional<QuixError> error_;
    base::Json responseDataDic_ = base::Json::object();
};
