// The payment library's own request to the cashier gateway: a POST of the JSON body
// {"data": {"namespace", "api_name": "sdk_pay", "api_version": "1.0.0", "params"}} with the
// headers "Content-Type: application/octet-stream" and "SDK: true", sent synchronously on a
// thread of QuixLightRequestQueue. Its reply's "data"."params" becomes responseDataDic; a
// reply that is not JSON, has no "data" or no "params" is an error (10001, 10002, 10003).
//
// Contract: main() runs on a queue thread and then calls the delegate there; the delegate is
// held strongly until then. The results are written before the delegate call and only read
// after it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/Json.h"
#include "base/OperationQueue.h"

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
    void addOperation(std::shared_ptr<base::Operation> operation) { queue_->addOperation(std::move(operation)); }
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

protected:
    void main() override;

private:
    QuixLightRequest() = default;
    std::string url_;
    base::Json paramsDic_;
    std::string logs_;
    std::atomic<double> timeoutInterval_{30.0};
    std::shared_ptr<QuixLightRequestDelegate> delegate_;
    std::optional<std::string> response_;
    std::optional<QuixError> error_;
    base::Json responseDataDic_ = base::Json::object();
};
