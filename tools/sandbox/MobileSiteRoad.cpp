#include "sandbox/MobileSiteRoad.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <httplib.h>

#include "base/Clock.h"
#include "sandbox/AppServerApis.h"
#include "sandbox/Catalogue.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

// Named, not anonymous: the sandbox builds as one unit, where anonymous helpers would meet.
namespace mobile_site {

bool isStartupCheck(const std::map<std::string, std::string>& query) {
    for (const char* field : {"ttid", "imei", "imsi", "clt_pmodel", "clt_act"})
        if (!query.count(field))
            return false;
    const std::string& act = query.at("clt_act");
    return !query.at("imei").empty() && !query.at("imsi").empty() &&
           (act == "startup1" || act == "startup");
}

// The page of an activity: its title and dates over its goods, pictures on `origin`.
std::optional<std::string> activityPage(int64_t id, const std::string& origin) {
    const Catalogue& catalogue = Catalogue::shared();
    const CatalogueActivity* activity = catalogue.activity(id);
    if (!activity)
        return std::nullopt;
    const int64_t now = static_cast<int64_t>(base::Clock::now());
    std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + escapeHtml(activity->title) +
                       "</title></head><body><h1>" + escapeHtml(activity->title) + "</h1><p>" +
                       marketTime(static_cast<double>(activity->period.start(now))).substr(0, 10) + " - " +
                       marketTime(static_cast<double>(activity->period.end(now))).substr(0, 10) + "</p>";
    for (int64_t itemId : activity->items) {
        const CatalogueItem* item = catalogue.item(itemId);
        if (!item)
            continue;
        html += "<p><img src=\"" + escapeHtml(origin + item->picture) + "\"></p><p>" + escapeHtml(item->title) +
                " ¥" + yuanText(item->listedPriceCents("", false)) + "</p>";
    }
    return html + "</body></html>";
}

// The top-up promotion: one line that fits the top-up screen's 78-point banner, linking to the
// rules, and the rules page.
constexpr char kTopUpBanner[] =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>充值有礼</title></head><body>"
    "<p>充值有礼：话费低至9.95折</p>"
    "<p>每月首充满50元抽店铺券 <a href=\"chongzhi-rules.html\">活动规则 &gt;</a></p></body></html>";
constexpr char kTopUpRules[] =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>充值有礼</title></head><body>"
    "<h1>充值有礼 活动规则</h1>"
    "<p>1. 在手机充值页面为任意中国大陆手机号充值，话费按售价支付，低至9.95折。</p>"
    "<p>2. 每个账户每月首次充值满50元，可抽取一张店铺优惠券，优惠券放入您的账户。</p>"
    "<p>3. 充值一般在10分钟内到账，高峰期可能延迟，请耐心等待。</p></body></html>";

// The three pages of the app's about screen, the same words as the copies the app carries for
// reading without a network.
constexpr char kLegalPage[] =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>法律声明</title></head><body>"
    "<h1>法律声明</h1>"
    "<p>尊达客户端及其内容的著作权归尊达所有，未经书面许可，任何单位和个人不得复制、转载或以其他方式使用。</p>"
    "<p>商品信息由各店铺提供，尊达尽力核实但不对其准确性作任何保证；交易中的纠纷由买卖双方依法协商解决。</p>"
    "<p>您使用本客户端，即视为已阅读并同意本声明。</p></body></html>";
constexpr char kAgreementPage[] =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>用户协议</title></head><body>"
    "<h1>用户协议</h1>"
    "<p>1. 您注册并登录尊达账户后，可浏览、收藏、购买商品，并与卖家沟通。</p>"
    "<p>2. 请妥善保管账户和密码，因您保管不善造成的损失由您自行承担。</p>"
    "<p>3. 您不得利用尊达发布违法信息或从事侵害他人权益的行为。</p>"
    "<p>4. 尊达可能不时修改本协议，修改后的协议在客户端内公布后生效。</p></body></html>";
constexpr char kAboutPage[] =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>关于本应用</title></head><body>"
    "<h1>关于本应用</h1>"
    "<p>尊达是一款手机购物客户端：搜索商品、逛品牌和店铺、下单付款、与卖家聊天、扫码找货，随时随地。</p>"
    "<p>客服热线：4008000000</p></body></html>";

}  // namespace mobile_site

void MobileSiteRoad::install(httplib::Server& server) {
    server.Get(kActivityPagePattern, [](const httplib::Request& request, httplib::Response& response) {
        const auto page = mobile_site::activityPage(std::stoll(request.matches[1].str()),
                                       "http://" + request.get_header_value("Host"));
        if (!page) {
            response.status = 404;
            response.set_content("no such activity\n", "text/plain; charset=utf-8");
            return;
        }
        response.set_content(*page, "text/html; charset=utf-8");
    });
    server.Get(kFeedPostPagePattern, [](const httplib::Request& request, httplib::Response& response) {
        const auto page = feedPostPage(std::stoll(request.matches[1].str()), "http://" + request.get_header_value("Host"));
        if (!page) {
            response.status = 404;
            response.set_content("no such post\n", "text/plain; charset=utf-8");
            return;
        }
        response.set_content(*page, "text/html; charset=utf-8");
    });
    server.Get(kTopUpBannerPath, [](const httplib::Request&, httplib::Response& response) {
        response.set_content(mobile_site::kTopUpBanner, "text/html; charset=utf-8");
    });
    server.Get(kTopUpRulesPath, [](const httplib::Request&, httplib::Response& response) {
        response.set_content(mobile_site::kTopUpRules, "text/html; charset=utf-8");
    });
    for (const auto& [path, page] : {std::pair{kLegalPagePath, mobile_site::kLegalPage},
                                     std::pair{kAgreementPagePath, mobile_site::kAgreementPage},
                                     std::pair{kAboutPagePath, mobile_site::kAboutPage}}) {
        server.Get(path, [page](const httplib::Request&, httplib::Response& response) {
            response.set_content(page, "text/html; charset=utf-8");
        });
    }
    // `this` outlives the server (see Road.h).
    server.Get(kStartupCheckPath, [this](const httplib::Request& request, httplib::Response& response) {
        Ping ping;
        for (const auto& [name, value] : request.params) ping.query[name] = value;
        ping.accepted = mobile_site::isStartupCheck(ping.query);
        if (ping.accepted) {
            response.set_content("success\n", "text/plain; charset=utf-8");
        } else {
            response.status = 400;
            response.set_content("fail\n", "text/plain; charset=utf-8");
        }
        std::lock_guard<std::mutex> guard(mutex_);
        size_t weight = 0;
        for (const auto& [name, value] : ping.query) weight += name.size() + value.size();
        pings_.push(std::move(ping), weight);
    });
}

std::vector<MobileSiteRoad::Ping> MobileSiteRoad::pings() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return pings_.all();
}

}  // namespace sandbox
