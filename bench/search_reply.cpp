// A catalogue search reply from its bytes to the item list's models, against nlohmann
// parsing the same bytes alone.
//
// What it compares (read the ratio; absolute times depend on the machine):
// 1. SearchReply: a 40-row reply of the open platform's item search, as bytes, parsed into
//    base::Json, its "darev_items_search_response" read into KVItemListEX (rows with their
//    texts decoded, category and brand options, paging) and every row turned into the
//    display row ItemListData: all a list screen does with a reply.
// 2. NlohmannParse: nlohmann::json::parse of the same bytes, nothing more.
// The program prints SearchReply / NlohmannParse (goal at most 2).
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "BenchMain.h"

#include "Logic/Gateway/KVItemListEX.h"
#include "base/Json.h"

namespace {

constexpr int kRows = 40;

// Made like the sandbox's replies: Chinese titles and nicks, a few character references,
// numeric ids, prices as texts, half the rows on promotion.
const std::string& replyBytes() {
    static const std::string bytes = [] {
        const char* nouns[] = {"陶瓷马克杯", "缓震跑鞋", "帆布托特包", "无线耳机", "竹制收纳盒"};
        const char* nicks[] = {"青瓷坊官方", "疾风运动", "布语手作", "声屿音频", "拾光杂货"};
        nlohmann::ordered_json rows = nlohmann::ordered_json::array();
        for (int k = 0; k < kRows; ++k) {
            std::string title = std::string("新款 ") + nouns[k % 5] + (k % 7 == 0 ? " &#38; 礼盒装" : " 简约");
            char price[16];
            std::snprintf(price, sizeof price, "%d.00", 19 + k * 7);
            rows.push_back({{"title", title},
                            {"sold", std::to_string(100 + k * 37)},
                            {"url", "http://item.darev.example/item.htm?id=" + std::to_string(41000000001LL + k * 37)},
                            {"pic_path", "http://img.darev.example/img/item-" + std::to_string(k) + ".jpg"},
                            {"price", price},
                            {"item_id", 41000000001LL + k * 37},
                            {"nick", nicks[k % 5]},
                            {"location", "浙江 杭州"},
                            {"seller_loc", "杭州"},
                            {"shipping", 1 + k % 2},
                            {"spu_id", std::to_string(5001000 + k)},
                            {"is_cod", k % 2},
                            {"fast_post_fee", "10.00"},
                            {"user_id", 3061002001LL + k},
                            {"is_promotion", k % 2 ? "true" : "false"},
                            {"price_with_rate", k % 2 ? "15.90" : ""}});
        }
        nlohmann::ordered_json cats = nlohmann::ordered_json::array(), brands = nlohmann::ordered_json::array();
        for (int k = 0; k < 4; ++k) cats.push_back({{"cat_id", 50010 + k}, {"cat_name", nouns[k]}});
        for (int k = 0; k < 6; ++k) brands.push_back({{"brand_id", std::to_string(3100 + k * 7)}, {"brand_name", nicks[k % 5]}});
        nlohmann::ordered_json reply = {
            {"darev_items_search_response",
             {{"total_results", 173},
              {"total_page", 5},
              {"page_size", kRows},
              {"page", 1},
              {"param_value", "%E6%96%B0%E6%AC%BE"},
              {"item_list", {{"darev_search_item", rows}}},
              {"cat_list", {{"darev_cat", cats}}},
              {"brand_list", {{"darev_brand", brands}}}}}};
        return reply.dump();
    }();
    return bytes;
}

// What a list screen gets from the reply: the result and its display rows.
size_t buildRows(const std::string& bytes) {
    auto reply = base::parseJson(bytes);
    if (!reply)
        return 0;
    auto found = reply->find("darev_items_search_response");
    if (found == reply->end())
        return 0;
    auto list = KVModel::modelWithJSON<KVItemListEX>(*found);
    if (!list)
        return 0;
    std::vector<std::shared_ptr<ItemListData>> rows;
    rows.reserve(list->itemList.size());
    for (const auto& item : list->itemList)
        rows.push_back(item->convertToItemListData());
    benchmark::DoNotOptimize(rows.data());
    return rows.size() + list->catList.size() + list->brandList.size();
}

void SearchReply(benchmark::State& state) {
    const std::string& bytes = replyBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(buildRows(bytes));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void NlohmannParse(benchmark::State& state) {
    const std::string& bytes = replyBytes();
    for (auto _ : state) {
        auto parsed = nlohmann::json::parse(bytes);
        benchmark::DoNotOptimize(parsed.size());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

BENCHMARK(SearchReply)->Unit(benchmark::kMicrosecond);
BENCHMARK(NlohmannParse)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench::TemporarySandbox sandbox;
    // The reply must give its 40 rows, its options and its decoded texts.
    if (buildRows(replyBytes()) != kRows + 4 + 6) {
        std::fprintf(stderr, "search_reply: the reply did not build its rows\n");
        return 1;
    }
    bench::RatioReporter reporter("SearchReply", "NlohmannParse", "search reply / nlohmann parse", 2);
    return bench::runBenchmarks(argc, argv, &reporter);
}
