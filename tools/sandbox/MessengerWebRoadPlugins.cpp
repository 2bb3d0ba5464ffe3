#include <map>
#include <set>
#include <string>
#include <vector>

#include <httplib.h>

#include "base/Json.h"
#include "sandbox/MessengerWebRoad.h"

namespace sandbox {

namespace {

struct SamplePlugin {
    int64_t id;
    const char* title;
    const char* desc;
    int grade;
    int64_t gmtModify;
    bool abandoned;
};

// The plug-ins the server offers; every account has them, the withdrawn one included.
const std::vector<SamplePlugin>& samplePlugins() {
    static const std::vector<SamplePlugin> plugins = {
        {101, "包裹追踪", "你的包裹到哪儿了", 5, 1700000101, false},
        {102, "优惠券", "关注店铺的优惠券", 4, 1700000102, false},
        {103, "每日好物", "每天几件好东西", 3, 1700000103, false},
        {104, "小游戏", "已下线", 1, 1700000104, true},
    };
    return plugins;
}

const std::set<int64_t> kInstalledAtFirst = {101, 102, 104};

std::vector<int64_t> idList(const std::string& text) {
    std::vector<int64_t> ids;
    size_t start = 0;
    while (start < text.size()) {
        auto comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const auto item = text.substr(start, comma - start);
        if (item.empty() || item.size() > 18 || item.find_first_not_of("0123456789") != std::string::npos) return {};
        ids.push_back(std::stoll(item));
        start = comma + 1;
    }
    return ids;
}

void answerRet(httplib::Response& response, int retCode, base::Json fields = base::Json::object()) {
    fields["retCode"] = retCode;
    response.set_content(fields.dump(), "application/json");
}

}  // namespace

void MessengerWebRoad::installPlugins(httplib::Server& server) {
    server.Get("/pnweb/mobileimweb/pnplugin/userplugin.json", [this](const httplib::Request& request,
                                                                   httplib::Response& response) {
        const auto nick = caller(request, response, true);
        if (!nick) {
            // The plug-in server's own error form.
            const auto error = base::Json::parse(response.body, nullptr, false);
            return answerRet(response, error.is_object() ? error.value("code", 500) : 500,
                             {{"msg", error.is_object() ? error.value("msg", "") : ""}});
        }
        const std::string type = parameter(request, "requesttype");
        noteCall("userplugin", base::Json{{"userId", *nick}, {"requesttype", type}});
        std::set<int64_t> installed = kInstalledAtFirst;
        if (const auto stored = stateOf("plugins", *nick); stored.is_array()) {
            installed.clear();
            for (const auto& id : stored)
                if (id.is_number_integer()) installed.insert(id.get<int64_t>());
        }
        if (type == "1") {
            base::Json list = base::Json::array();
            for (const auto& plugin : samplePlugins()) list.push_back({{"id", plugin.id}, {"gmtModify", plugin.gmtModify}});
            return answerRet(response, 0, {{"plugin_id_list", list}});
        }
        const auto ids = idList(parameter(request, "pluginids"));
        if (ids.empty()) return answerRet(response, 2, {{"msg", "pluginids are required"}});
        if (type == "2") {
            base::Json details = base::Json::array();
            for (const auto id : ids)
                for (const auto& plugin : samplePlugins())
                    if (plugin.id == id)
                        details.push_back({{"id", plugin.id},
                                           {"abandoned", plugin.abandoned ? 1 : 0},
                                           {"installed", installed.count(id) ? 1 : 0},
                                           {"logoSmall", "https://plugins.example.invalid/" + std::to_string(id) + "_s.png"},
                                           {"logoBig", "https://plugins.example.invalid/" + std::to_string(id) + "_b.png"},
                                           {"title", plugin.title},
                                           {"desc", plugin.desc},
                                           {"grade", plugin.grade},
                                           {"gmtModify", plugin.gmtModify}});
            return answerRet(response, 0, {{"plugin_detail_list", details}});
        }
        if (type != "3" && type != "4") return answerRet(response, 2, {{"msg", "unknown requesttype"}});
        for (const auto id : ids) {
            bool known = false;
            for (const auto& plugin : samplePlugins()) known = known || plugin.id == id;
            if (!known) return answerRet(response, 3, {{"msg", "no such plug-in"}});
            if (type == "3")
                installed.insert(id);
            else
                installed.erase(id);
        }
        setState("plugins", *nick, base::Json(std::vector<int64_t>(installed.begin(), installed.end())));
        answerRet(response, 0);
    });
}

}  // namespace sandbox
