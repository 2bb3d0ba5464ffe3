// The maker's mobile site, as far as the app reaches it: the start-up check page
// GET <base>/m/syscheck.htm, with which the client reports that it started, and the pages of
// the catalogue's activities, GET <base>/m/activity/<id>.html (the activity's title, its dates
// and its goods with their pictures and prices; 404 for an id that is no activity), and the
// pages of the feed's posts, GET <base>/m/feed/<post id>.html (AppServerApis.h, feedPostPage;
// 404 for an id that is no post).
//
// The site's root lies under the road's base path: the top-up screen's promotion banner
// GET <base>/m/channel/act/sale/chongzhivirivo.html (a line of the offer linking to its rules)
// and the rules page it links to, GET <base>/m/channel/act/sale/chongzhi-rules.html; the
// about screen's legal notice, user agreement and about page, GET <base>/m/vedoru_legal.html,
// <base>/m/vedoru_agreement.html and <base>/m/vedoru_about.html.
//
// The page needs the query fields "ttid", "imei", "imsi", "clt_pmodel" and "clt_act", the
// device ids not empty and "clt_act" either "startup1" (a first start) or "startup"; such a
// call answers "success" and a line break as plain text, any other "fail" with status 400.
// The latest calls are recorded, in arrival order, with their query.
//
// Threads: handlers run on the server's threads; every member is safe from any thread. The
// road logs nothing.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "sandbox/RecentList.h"
#include "sandbox/Road.h"

namespace sandbox {

class MobileSiteRoad final : public Road {
public:
    static constexpr char kStartupCheckPath[] = "/m/syscheck.htm";
    static constexpr char kActivityPagePattern[] = R"(/m/activity/(\d{1,9})\.html)";
    static constexpr char kFeedPostPagePattern[] = R"(/m/feed/(\d{1,12})\.html)";
    static constexpr char kTopUpBannerPath[] = "/m/channel/act/sale/chongzhivirivo.html";
    static constexpr char kTopUpRulesPath[] = "/m/channel/act/sale/chongzhi-rules.html";
    static constexpr char kLegalPagePath[] = "/m/vedoru_legal.html";
    static constexpr char kAgreementPagePath[] = "/m/vedoru_agreement.html";
    static constexpr char kAboutPagePath[] = "/m/vedoru_about.html";

    struct Ping {
        std::map<std::string, std::string> query;
        bool accepted = false;
    };

    std::string name() const override { return "mobile"; }
    std::string basePath() const override { return "/m/"; }
    void install(httplib::Server& server) override;

    // The latest pings, in arrival order (a bounded record, RecentList.h).
    std::vector<Ping> pings() const;

private:
    mutable std::mutex mutex_;
    RecentList<Ping> pings_;  // the latest pings, bounded
};

}  // namespace sandbox
