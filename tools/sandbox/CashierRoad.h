// The payment service: its cashier gateway (POST <base>/cashier/gateway.do) and web cashier
// pages, signing payment results with the service's RSA key.
//
// The gateway checks what the payment library sends: "Content-Type: application/octet-stream"
// and "SDK: true", a JSON body {"data": {"namespace", "api_name": "sdk_pay", "api_version",
// "params"}} whose params carry "orderInfo", a client id (20 characters, "|", the rest) and a
// 10-digit client key. It answers {"data": {"params": {"state": "9000", "config", "url",
// "quixtid", "timeout"}}}; a call it refuses gets "state" "4000" with an "errorMessage".
// The config is "wap" (the web cashier) unless a test sets another, and scripted replies
// answer first.
//
// Pages: GET <base>/cashier/pay?o=<token> shows the order with a "pay" link and a return-page
// marker; GET <base>/cashier/paid?o=<token> marks the order paid and carries the result
// marker with the signed result; GET <base>/cashier/help?sdk_open=true is a side page.
//
// Key: <data>/cashier/service_key.pem, made at prepare() when missing (never in the source);
// publicKeyPem() gives its public half, which the app's package settings name.
//
// Threads: handlers run on the server's threads; members are safe from any thread.
#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/Json.h"
#include "sandbox/RecentList.h"
#include "sandbox/Road.h"

namespace sandbox {

class CashierRoad final : public Road {
public:
    static constexpr char kGatewayPath[] = "/cashier/gateway.do";

    struct Call {
        std::vector<std::pair<std::string, std::string>> headers;  // names lower-case
        std::string body;
        base::Json json;  // the body parsed (null when it is not JSON)
    };

    explicit CashierRoad(const std::string& dataFolder);
    std::string name() const override { return "cashier"; }
    std::string basePath() const override { return "/cashier/"; }
    bool prepare() override;
    void install(httplib::Server& server) override;

    std::string publicKeyPem() const;
    // The result text the cashier gives for a paid order: the order, success="true", signed.
    std::string signedResult(const std::string& order) const;
    void setConfig(const std::string& config);
    // The next gateway call gets this body (status 200) whatever it carries.
    void script(const std::string& body);
    // The latest calls, in arrival order (a bounded record, RecentList.h).
    std::vector<Call> calls() const;
    bool isPaid(const std::string& order) const;

private:
    std::string folder_;
    mutable std::mutex mutex_;
    std::string privateKey_, publicKey_;
    std::string config_ = "wap";
    std::deque<std::string> scripts_;
    RecentList<Call> calls_;  // the latest calls, bounded
    std::map<std::string, std::string> orders_;  // token -> order text
    std::set<std::string> paid_;
};

}  // namespace sandbox
