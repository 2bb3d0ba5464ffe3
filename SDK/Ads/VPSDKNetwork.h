// One fetch of an ad's click address: a plain GET with the SDK's user agent and the device
// fingerprint in "Accept", a 10-second time-out and the shared cookie store. Redirects are
// decided here: a 302 is never followed (its callback hears it), and at most one other
// redirect is followed; an unfollowed redirect is the final answer.
//
// Contract: an operation of VantelP4P's fetch queue; running it hands the fetch to the SDK's
// network thread (a serial queue of its own) and returns. Every callback runs on that thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/Data.h"
#include "base/OperationQueue.h"
#include "net/HttpTypes.h"

class VPSDKNetwork final : public base::Operation {
public:
    struct Response {
        int statusCode = 0;
        net::Headers headers;
    };
    using Callback = std::function<void(VPSDKNetwork&, const Response&)>;
    using FailureCallback = std::function<void(VPSDKNetwork&, const Response&, const net::Error&)>;

    static constexpr char kUserAgent[] = "Virivo-Ad-Sdk1.0";
    static constexpr double kTimeout = 10;

    static std::shared_ptr<VPSDKNetwork> initWithURL(const std::string& url);

    void setStartedBlock(Callback block) { started_ = std::move(block); }
    void setCompletedBlock(Callback block) { completed_ = std::move(block); }
    void setRedirect302Block(Callback block) { redirect302_ = std::move(block); }
    void setFailedBlock(FailureCallback block) { failed_ = std::move(block); }
    void setClickId(std::string id) { clickId_ = std::move(id); }
    void setLocalInfo(std::string info) { localInfo_ = std::move(info); }

    const std::string& url() const { return url_; }
    const std::string& clickId() const { return clickId_; }
    const std::string& localInfo() const { return localInfo_; }
    // The body received with the final answer.
    const base::Data& buffer() const { return buffer_; }

    // An alternative accept text (not sent): "1.0,", the analytics device id, the model, the
    // system name and version, the location text and the application count, comma-separated.
    static std::string acceptText(const std::string& localInfo);

protected:
    void main() override;

private:
    explicit VPSDKNetwork(std::string url) : url_(std::move(url)) {}
    void run();
    // The redirect decision before each request; `redirect` is null for the first request.
    bool willSendRequest(const Response* redirect);

    std::string url_;
    std::string clickId_, localInfo_;
    base::Data buffer_;
    unsigned redirectBudget_ = 2;
    Callback started_, completed_, redirect302_;
    FailureCallback failed_;
};
