#include "sandbox/SuggestRoad.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include <httplib.h>

#include "sandbox/Catalogue.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

namespace {

constexpr size_t kMostSuggestions = 10;

void answer(httplib::Response& response, int status, const base::Json& body) {
    response.status = status;
    response.set_content(base::dumpJson(body), "application/json;charset=UTF-8");
}

// The space-separated words of the item titles that hold the key, with how many titles hold
// each word, in first-seen order.
std::vector<std::pair<std::string, int64_t>> itemWords(const std::string& key) {
    std::vector<std::pair<std::string, int64_t>> words;
    for (const auto& item : Catalogue::shared().items) {
        for (size_t at = 0;;) {
            const size_t space = item.title.find(' ', at);
            const std::string word = item.title.substr(at, space - at);
            if (word.find(key) != std::string::npos) {
                auto found = std::find_if(words.begin(), words.end(), [&](const auto& w) { return w.first == word; });
                if (found == words.end()) words.push_back({word, 0});
            }
            if (space == std::string::npos) break;
            at = space + 1;
        }
    }
    for (auto& [word, count] : words)
        for (const auto& item : Catalogue::shared().items) count += item.title.find(word) != std::string::npos;
    return words;
}

std::vector<std::pair<std::string, int64_t>> shopTitles(const std::string& key) {
    std::vector<std::pair<std::string, int64_t>> titles;
    for (const auto& shop : Catalogue::shared().shops) {
        if (shop.title.find(key) == std::string::npos) continue;
        int64_t count = 0;
        for (const auto& item : Catalogue::shared().items) count += item.shopId == shop.id;
        titles.push_back({shop.title, count});
    }
    return titles;
}

}  // namespace

void SuggestRoad::refuse(int status, httplib::Response& response) const {
    answer(response, status, {{"error", refusalOf(status).reason}});
}

void SuggestRoad::install(httplib::Server& server) {
    server.Get(kSuggestPath, [this](const httplib::Request& request, httplib::Response& response) {
        const std::string area = request.get_param_value("area");
        const std::string key = request.get_param_value("q");
        noteCall("sug", std::map<std::string, std::string>{{"code", request.get_param_value("code")},
                                                          {"callback", request.get_param_value("callback")},
                                                          {"area", area},
                                                          {"q", key}});
        if (request.get_param_value("code") != "utf-8") return answer(response, 400, {{"error", "code must be utf-8"}});
        if (area != "b2c" && area != "shopsearch") return answer(response, 400, {{"error", "unknown area"}});
        base::Json result = base::Json::array();
        if (!key.empty()) {
            auto found = area == "b2c" ? itemWords(key) : shopTitles(key);
            std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
            for (size_t k = 0; k < found.size() && k < kMostSuggestions; ++k)
                result.push_back({found[k].first, std::to_string(found[k].second)});
        }
        answer(response, 200, {{"result", result}});
    });
}

}  // namespace sandbox
