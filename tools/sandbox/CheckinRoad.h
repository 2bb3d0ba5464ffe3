// The shops' check-in service: GET <base>/client?action=...&module=...&...&digest=... answers
// one JSON object, its envelope keys ("result" negative for a refusal, "desc", "errorType") at
// the top level beside the call's own keys.
//
// Checks, in order, for every call: the fixed parameters ("client_type" "1", "wht_type" "shop",
// "api_version", "client_version", "imei", "action", "module"); no "sid" in the query (the
// session travels in the "sid" header); the "digest": upper-case MD5 of key + every parameter
// name and value (names in ascending byte order, the header's "sid" among them) + key, the key
// being the one the app's package settings hold ("checkIn" "signKey"); the action belongs to
// the module named. Then the call's own checks: a shop or seller of the catalogue, a live
// session whose shopper is the buyer named ("buyerid" / "userId"), the check-in day being the
// service's today, a coupon of that seller not yet claimed.
//
// Every catalogue shop runs a check-in campaign: three days in a row give the shop's 5-yuan
// coupon. Each shopper's check-in days and claimed coupons are kept in the data folder
// (checkin/<digest of the nick>.json). The service's day is China time of its clock
// (base::Clock::now unless set), so a journey that moves the phone's clock by a day moves it too.
//
// Refusals: {"result": -1, "desc": text, "errorType": kind}: 1 signature or parameters, 2 no
// such shop or seller, 3 not logged in or not that shopper, 4 not a check-in day, 5 already
// checked in today, 6 coupon already claimed or unknown. The road never logs the key, a
// digest or a session.
//
// Threads: handlers run on the server's threads; every member is safe from any thread.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "base/Json.h"
#include "sandbox/Road.h"

namespace sandbox {

class CheckinRoad final : public Road {
public:
    static constexpr char kClientPath[] = "/checkin/client";
    static constexpr int kRuleDays = 3;

    explicit CheckinRoad(const std::string& dataFolder);

    std::string name() const override { return "checkin"; }
    std::string basePath() const override { return "/checkin/"; }
    bool prepare() override;
    void install(httplib::Server& server) override;

    // Who a session id belongs to: its nick and its user id ("" when it is not live).
    void setSessions(std::function<std::string(const std::string& sid)> nickOfSession,
                     std::function<std::string(const std::string& sid)> userIdOfSession);
    void setSignKey(const std::string& key);
    void setClock(std::function<double()> now);

    // The answer to one call: its parameters (the query, and "sid" from the header).
    base::Json answer(const std::map<std::string, std::string>& params, const std::string& sid);

    // The day of the service's clock, "yyyy-MM-dd" in China time, moved by `days`.
    std::string day(int days = 0) const;
    // A catalogue shop's campaign id, and the id of a seller's k-th coupon (past 32 bits).
    static std::string activityIdOf(int64_t shopId);
    static int64_t couponIdOf(int64_t shopId, int k);

private:
    base::Json loadShopper(const std::string& nick) const;
    bool saveShopper(const std::string& nick, const base::Json& data) const;
    base::Json getCheckin(const std::map<std::string, std::string>& params, const std::string& nick);
    base::Json doCheckin(const std::map<std::string, std::string>& params, const std::string& nick);
    base::Json checkinShops(const std::string& nick);
    base::Json sellerCoupons(const std::map<std::string, std::string>& params);
    base::Json applyCoupon(const std::map<std::string, std::string>& params, const std::string& nick);

    std::string folder_;
    mutable std::mutex mutex_;
    std::string key_;
    std::function<double()> clock_;
    std::function<std::string(const std::string&)> nickOfSession_;
    std::function<std::string(const std::string&)> userIdOfSession_;
};

}  // namespace sandbox
