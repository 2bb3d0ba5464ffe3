// The ad service: ads placed on catalogue items, the click addresses its SDK fetches, and the
// four gateway APIs its SDK reports to.
//
// Ads: one per kind (1 click, 2 affiliate, 3 impression) for each of the first catalogue
// items, each known by its opaque "e" token. adURL() gives an ad's address as the app
// receives it: <base>/ad/click?e=<token>&type=<kind>&cnk=<cookie>&unid=<unid>.
//
// Click addresses (GET <base>/ad/click): the SDK's user agent "Virivo-Ad-Sdk1.0" and a valid
// fingerprint in "Accept" are required (else 400), the token must be known (else 404). The
// answer is a 302 to the ad's landing page carrying a new trace id ("oru_trackid"). GET
// <base>/ad/moved?hops=N answers 301 to hops=N-1, and at 0 a 200 whose body is a trace id.
// Scripted replies answer the click address first.
//
// Gateway APIs (installAdApis): "zoze.wdcvantel.sendCpcClickLog" (click), "...sendCpsClickLog"
// (affiliate track), "...sendCpmClickLog" (impression) need "utdid", the fingerprint in
// "accept" (framed and checked as the SDK frames it), "referer" "native null referer" and a
// known "e"; the impression also "clickid" and "eurl", the affiliate track "sellerid",
// "itemid" and "shopid". Clicks and impressions answer {"result": <landing page>}.
// "...updateCpsTrack" needs a live session and "utdid". A call missing something answers
// "FAIL_BIZ_PARAM_ERROR", an unknown token "FAIL_BIZ_AD_NOT_FOUND".
//
// Threads: handlers run on the server's threads; every member is safe from any thread. The
// road logs nothing.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/Data.h"
#include "sandbox/RecentList.h"
#include "sandbox/Road.h"

namespace sandbox {

class GatewayRoad;

class AdRoad final : public Road {
public:
    struct Ad {
        std::string e;
        int type = 0;
        int64_t itemId = 0;
        int64_t shopId = 0;
        std::string landing;  // the page the ad leads to
    };
    struct Reply {  // a scripted answer of the click address, used once
        int status = 200;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
    };
    struct Call {  // a fetch of a click or moved address
        std::string path;
        std::map<std::string, std::string> query;
        std::vector<std::pair<std::string, std::string>> headers;  // names lower-case
        int status = 0;
    };

    AdRoad();
    std::string name() const override { return "ads"; }
    std::string basePath() const override { return "/ad/"; }
    void install(httplib::Server& server) override;

    std::vector<Ad> ads() const;
    // The first ad of that kind.
    Ad ad(int type) const;
    // The ad's address as the app receives it.
    static std::string adURL(const std::string& baseURL, const Ad& ad, const std::string& cnk,
                             const std::string& unid = "");
    // The ad of a token; nullptr when unknown.
    const Ad* adOfToken(const std::string& e) const;
    void script(Reply reply);
    // The latest calls, in arrival order (a bounded record, RecentList.h).
    std::vector<Call> calls() const;
    // The trace ids the click addresses handed out, in order.
    std::vector<std::string> traceIds() const;

    // True when the text is a fingerprint as the SDK frames it: Base64 of 0x01 0x01, the
    // payload's four SHA-1 check bytes, 0x02 and a payload.
    static bool isValidFingerprint(const std::string& text);

private:
    std::vector<Ad> ads_;  // fixed at construction
    mutable std::mutex mutex_;
    std::deque<Reply> scripts_;
    RecentList<Call> calls_;  // the latest calls, bounded
    std::vector<std::string> traceIds_;
};

// Registers the four ad report APIs on the gateway; `ads` lives as long as the gateway.
void installAdApis(GatewayRoad& gateway, const AdRoad& ads);

}  // namespace sandbox
