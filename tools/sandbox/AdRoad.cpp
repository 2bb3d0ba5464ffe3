#include "sandbox/AdRoad.h"

#include <httplib.h>

#include "base/Base64.h"
#include "base/Digest.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

namespace {

constexpr char kUserAgent[] = "Virivo-Ad-Sdk1.0";
constexpr char kReferer[] = "native null referer";
constexpr char kParamError[] = "FAIL_BIZ_PARAM_ERROR::参数错误";
constexpr char kAdNotFound[] = "FAIL_BIZ_AD_NOT_FOUND::广告不存在";
constexpr int kAdsPerKind = 3;

std::string landingOf(int64_t itemId) {
    return "http://a.m.darev.test/i" + std::to_string(itemId) + ".htm";
}

std::string text(const base::Json& data, const char* key) {
    auto found = data.find(key);
    return found != data.end() && found->is_string() ? found->get<std::string>() : "";
}

bool has(const base::Json& data, const char* key) {
    auto found = data.find(key);
    return found != data.end() && found->is_string();
}

}  // namespace

AdRoad::AdRoad() {
    const Catalogue& catalogue = Catalogue::shared();
    for (int type = 1; type <= 3; ++type) {
        for (int i = 0; i < kAdsPerKind && i < static_cast<int>(catalogue.items.size()); ++i) {
            const CatalogueItem& item = catalogue.items[static_cast<size_t>(i)];
            Ad ad;
            ad.type = type;
            ad.itemId = item.id;
            ad.shopId = item.shopId;
            ad.e = base::base64UrlEncode(base::sha1("ad:" + std::to_string(type) + ":" +
                                                    std::to_string(item.id)));
            ad.landing = landingOf(item.id);
            ads_.push_back(ad);
        }
    }
}

std::vector<AdRoad::Ad> AdRoad::ads() const { return ads_; }

AdRoad::Ad AdRoad::ad(int type) const {
    for (const auto& ad : ads_)
        if (ad.type == type) return ad;
    return {};
}

std::string AdRoad::adURL(const std::string& baseURL, const Ad& ad, const std::string& cnk,
                          const std::string& unid) {
    std::string url = baseURL + "/ad/click?e=" + ad.e + "&type=" + std::to_string(ad.type);
    if (!cnk.empty()) url += "&cnk=" + cnk;
    if (!unid.empty()) url += "&unid=" + unid;
    return url;
}

const AdRoad::Ad* AdRoad::adOfToken(const std::string& e) const {
    for (const auto& ad : ads_)
        if (ad.e == e) return &ad;
    return nullptr;
}

void AdRoad::script(Reply reply) {
    std::lock_guard<std::mutex> guard(mutex_);
    scripts_.push_back(std::move(reply));
}

std::vector<AdRoad::Call> AdRoad::calls() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return calls_.all();
}

std::vector<std::string> AdRoad::traceIds() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return traceIds_;
}

bool AdRoad::isValidFingerprint(const std::string& text) {
    auto frame = base::base64Decode(text);
    if (!frame || frame->size() < 8) return false;
    const base::Data& bytes = *frame;
    if (bytes[0] != 0x01 || bytes[1] != 0x01 || bytes[6] != 0x02) return false;
    base::Data digest = base::sha1(base::Data(bytes.begin() + 7, bytes.end()));
    return bytes[2] == digest[0] && bytes[3] == digest[5] && bytes[4] == digest[10] &&
           bytes[5] == digest[15];
}

void AdRoad::install(httplib::Server& server) {
    // `this` outlives the server (see Road.h).
    auto record = [this](const httplib::Request& request, int status) {
        Call call;
        call.path = request.path;
        for (const auto& [name, value] : request.params) call.query[name] = value;
        for (const auto& [name, value] : request.headers) {
            std::string lower = name;
            for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            call.headers.emplace_back(lower, value);
        }
        call.status = status;
        std::lock_guard<std::mutex> guard(mutex_);
        size_t weight = call.path.size() + headersWeight(call.headers);
        for (const auto& [name, value] : call.query) weight += name.size() + value.size();
        calls_.push(std::move(call), weight);
    };
    auto fromSdk = [](const httplib::Request& request) {
        return request.get_header_value("User-Agent") == kUserAgent &&
               isValidFingerprint(request.get_header_value("Accept"));
    };
    auto newTrace = [this] {
        std::string id = "trk" + randomHex(12);
        std::lock_guard<std::mutex> guard(mutex_);
        traceIds_.push_back(id);
        return id;
    };

    server.Get("/ad/click", [=, this](const httplib::Request& request, httplib::Response& response) {
        std::optional<Reply> scripted;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            if (!scripts_.empty()) {
                scripted = std::move(scripts_.front());
                scripts_.pop_front();
            }
        }
        if (scripted) {
            response.status = scripted->status;
            for (const auto& [name, value] : scripted->headers) response.set_header(name, value);
            response.set_content(scripted->body, "text/plain");
        } else if (!fromSdk(request)) {
            response.status = 400;
        } else if (const Ad* ad = adOfToken(request.get_param_value("e")); !ad) {
            response.status = 404;
        } else {
            response.status = 302;
            response.set_header("Location", ad->landing + "?id=" + std::to_string(ad->itemId) +
                                                "&oru_trackid=" + newTrace());
        }
        record(request, response.status);
    });

    server.Get("/ad/moved", [=](const httplib::Request& request, httplib::Response& response) {
        const int64_t hops = sandbox::decimal(request.get_param_value("hops"), 3).value_or(0);
        if (!fromSdk(request)) {
            response.status = 400;
        } else if (hops > 0) {
            response.status = 301;
            response.set_header("Location", "/ad/moved?hops=" + std::to_string(hops - 1));
        } else {
            response.status = 200;
            response.set_content(newTrace(), "text/plain");
        }
        record(request, response.status);
    });
}

void installAdApis(GatewayRoad& gateway, const AdRoad& ads) {
    using Answer = GatewayRoad::ApiAnswer;
    const AdRoad* road = &ads;
    // What every report carries, and its ad.
    auto report = [road](const base::Json& data, const AdRoad::Ad*& ad) -> std::optional<Answer> {
        if (text(data, "utdid").empty() || !AdRoad::isValidFingerprint(text(data, "accept")) ||
            text(data, "referer") != kReferer)
            return Answer{kParamError};
        ad = road->adOfToken(text(data, "e"));
        if (!ad) return Answer{kAdNotFound};
        return std::nullopt;
    };
    gateway.handleApi("zoze.wdcvantel.sendCpcClickLog", [report](const base::Json& data) {
        const AdRoad::Ad* ad = nullptr;
        if (auto refused = report(data, ad)) return *refused;
        if (text(data, "url").empty()) return Answer{kParamError};
        return Answer{.data = {{"result", ad->landing}}};
    });
    gateway.handleApi("zoze.wdcvantel.sendCpsClickLog", [report](const base::Json& data) {
        const AdRoad::Ad* ad = nullptr;
        if (auto refused = report(data, ad)) return *refused;
        if (!has(data, "sellerid") || !has(data, "itemid") || !has(data, "shopid"))
            return Answer{kParamError};
        return Answer{};
    });
    gateway.handleApi("zoze.wdcvantel.sendCpmClickLog", [report](const base::Json& data) {
        const AdRoad::Ad* ad = nullptr;
        if (auto refused = report(data, ad)) return *refused;
        if (text(data, "clickid").empty() || text(data, "eurl").empty()) return Answer{kParamError};
        return Answer{.data = {{"result", ad->landing}}};
    });
    gateway.requireSession("zoze.wdcvantel.updateCpsTrack");
    gateway.handleApi("zoze.wdcvantel.updateCpsTrack", [](const base::Json& data) {
        if (text(data, "utdid").empty()) return Answer{kParamError};
        return Answer{};
    });
}

}  // namespace sandbox
