#include "sandbox/ContentRoad.h"

#include <algorithm>

#include <httplib.h>

#include "base/FileManager.h"
#include "base/Json.h"
#include "base/TextEncoding.h"
#include "sandbox/ContentDocuments.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

namespace {

// A home-page module: a titled group of rows laid out in half-points (640 wide = the screen).
constexpr std::string_view kFrontPageModule = R"({
  "title": "今日精选",
  "rows": [
    {
      "width": 640, "height": 300, "bgColor": "f6f1ea",
      "cells": [
        {"left": 20, "top": 20, "width": 290, "height": 260, "id": 1, "unid": "m101",
         "image": "/img/mug.jpg", "action": "item:id=520118"},
        {"left": 330, "top": 20, "width": 290, "height": 120, "id": 2, "unid": "m102",
         "image": "/img/shoe.jpg", "action": "item:id=520231"},
        {"left": 330, "top": 160, "width": 290, "height": 120, "id": 3, "unid": "m103",
         "image": "/img/phone-case.jpg", "action": "item:id=520347"}
      ],
      "label": [
        {"left": 20, "top": 240, "width": 290, "height": 40, "bgColor": "000000", "bgAlpha": 40,
         "text": "手绘陶瓷马克杯 ¥39", "fontSize": 24, "fontMargin": 12, "fontColor": "ffffff",
         "fontAlign": "left"}
      ]
    },
    {
      "width": 640, "height": 88, "bgColor": "ffffff",
      "cells": [
        {"left": 20, "top": 14, "width": 600, "height": 60, "bgImage": "/img/tote.png",
         "text": "帆布托特包 第二件半价", "fontSize": 26, "fontMargin": 20, "fontColor": "e4393c",
         "fontAlign": "center", "action": "internal:url=darev://zidevezazuz/page/activity?id=88"}
      ]
    }
  ]
}
)";

// The channel entries of the home page; this server keeps the document in GB 18030.
constexpr std::string_view kChannelDocument = R"([
  {"cellId": "203001", "style": 0, "icon": "/img/mug.jpg", "bgImg": "",
   "action": "internal:url=darev://zidevezazuz/page/channel?id=home-living"},
  {"cellId": "203002", "style": 1, "icon": "/img/shoe.jpg", "bgImg": "/img/tote.png",
   "caption": "运动鞋服", "action": "internal:url=darev://zidevezazuz/page/channel?id=sports"},
  {"cellId": "203003", "style": 1, "icon": "/img/phone-case.jpg", "bgImg": "",
   "caption": "数码配件", "action": "internal:url=darev://zidevezazuz/page/channel?id=digital"}
]
)";

// Special shop covers and the pool the other shops draw from.
constexpr std::string_view kShopCovers = R"({
  "especial": [
    {"shop_id": "63011822", "pic": "/img/mug.jpg"},
    {"shop_id": "57300419", "pic": "/img/shoe.jpg"}
  ],
  "random": ["/img/phone-case.jpg", "/img/tote.png", "/img/mug.jpg"]
}
)";

// The member area's documents: the member card's header, the VIP rebate offers, the VIP card
// switch and the largest size of the local cache (a text, as this server writes it).
constexpr std::string_view kCardHeader = R"({
  "zdCardHeader": {"imgUrl": "/img/tote.png",
                   "action": "internal:url=darev://zidevezazuz/page/membercard"}
}
)";
constexpr std::string_view kVipRebate = R"({
  "vipRebate": [
    {"itemTitle": "会员专享价", "itemImgUrl": "/img/mug.jpg", "itemContent": "指定商品享会员价",
     "title": "会员返利", "imgUrl": "/img/shoe.jpg", "content": "每笔订单返还 2% 积分"},
    {"itemTitle": "生日礼包", "itemImgUrl": "/img/phone-case.jpg", "itemContent": "生日当月领取礼包",
     "title": "生日特权", "imgUrl": "/img/tote.png", "content": "凭会员卡领取"}
  ]
}
)";
constexpr std::string_view kVipCardSwitch = R"({"zdCardSwitch": {"cardSwitch": "1"}}
)";
constexpr std::string_view kCacheSize = R"({"local_cache_max": "300"}
)";

struct SampleDocument {
    std::string_view name;
    std::string_view text;  // UTF-8
    bool gb18030;           // stored in GB 18030
};

constexpr SampleDocument kSamples[] = {
    {"frontpage_module.json", kFrontPageModule, false},
    {"channel.json", kChannelDocument, true},
    {"shopcovers.json", kShopCovers, false},
    {"zundacard_header.json", kCardHeader, false},
    {"vip_rebate.json", kVipRebate, false},
    {"vipcard_switch.json", kVipCardSwitch, false},
    {"cache_size.json", kCacheSize, false},
};

void answerJson(httplib::Response& response, int status, std::string_view message) {
    response.status = status;
    base::Json body = {{"code", status}, {"message", message}};
    response.set_content(base::dumpJson(body), "application/json; charset=utf-8");
}

}  // namespace

ContentRoad::ContentRoad(const std::string& dataFolder) : folder_(base::appendPath(dataFolder, "zds")) {}

std::vector<std::string> ContentRoad::sampleDocumentNames() {
    std::vector<std::string> names;
    for (const auto& sample : kSamples)
        names.emplace_back(sample.name);
    return names;
}

bool ContentRoad::prepare() {
    if (!base::createDirectories(folder_))
        return false;
    for (const auto& sample : kSamples) {
        std::string path = base::appendPath(folder_, std::string(sample.name));
        if (base::fileExists(path))
            continue;
        std::optional<std::string> bytes =
            sample.gb18030 ? base::utf8ToGB18030(sample.text) : std::string(sample.text);
        if (!bytes || !base::writeFileAtomically(path, *bytes))
            return false;
    }
    return true;
}

void ContentRoad::refuse(int status, httplib::Response& response) const {
    answerJson(response, status, refusalOf(status).reason);
}

std::vector<std::string> ContentRoad::requested() const {
    std::lock_guard<std::mutex> lock(requestedMutex_);
    return requested_.all();
}

size_t ContentRoad::requestCount(const std::string& name) const {
    std::lock_guard<std::mutex> lock(requestedMutex_);
    size_t count = 0;
    requested_.forEach([&](const std::string& requested) { count += requested == name; });
    return count;
}

void ContentRoad::install(httplib::Server& server) {
    // `this` outlives the server (see Road.h); the handler only reads files.
    server.Get(R"(/zds/(.*))", [this](const httplib::Request& request, httplib::Response& response) {
        response.set_header("Connection", "close");
        std::string name = request.matches[1];
        {
            std::lock_guard<std::mutex> lock(requestedMutex_);
            requested_.push(name, name.size());
        }
        std::map<std::string, std::string> query;
        for (const auto& [key, value] : request.params)
            query.emplace(key, value);
        noteCall(name, query);
        if (!isSafeFileName(name))
            return answerJson(response, 400, "bad document name");
        if (base::pathExtension(name) != "json")
            return answerJson(response, 404, "document not found");
        if (auto built = builtContentDocument(name, "http://" + request.get_header_value("Host"))) {
            response.set_content(base::dumpJson(*built), "application/json; charset=utf-8");
            return;
        }
        std::optional<base::Data> bytes = base::readFile(base::appendPath(folder_, name));
        if (!bytes)
            return answerJson(response, 404, "document not found");
        std::string text = base::stringFromData(*bytes);
        bool utf8 = base::decodeText(text, "UTF-8").has_value();
        response.set_content(text, utf8 ? "application/json; charset=utf-8" : "application/json");
    });
}

}  // namespace sandbox
