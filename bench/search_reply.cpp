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
// Before the runs the models are checked against nlohmann's parse of the same bytes: every
// display row's fields (name, prices, sold count, picture, id, shipping, location, cash on
// delivery, postage, seller), every category and brand option and the paging figures and
// keyword, the texts compared with their character references and percent escapes decoded
// by the check. The program fails when a field differs.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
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
struct Built {
    std::shared_ptr<KVItemListEX> list;
    std::vector<std::shared_ptr<ItemListData>> rows;
};

std::optional<Built> build(const std::string& bytes) {
    auto reply = base::parseJson(bytes);
    if (!reply)
        return std::nullopt;
    auto found = reply->find("darev_items_search_response");
    if (found == reply->end())
        return std::nullopt;
    Built built{KVModel::modelWithJSON<KVItemListEX>(*found), {}};
    if (!built.list)
        return std::nullopt;
    built.rows.reserve(built.list->itemList.size());
    for (const auto& item : built.list->itemList)
        built.rows.push_back(item->convertToItemListData());
    return built;
}

size_t buildRows(const std::string& bytes) {
    auto built = build(bytes);
    if (!built)
        return 0;
    benchmark::DoNotOptimize(built->rows.data());
    return built->rows.size() + built->list->catList.size() + built->list->brandList.size();
}

// The UTF-8 bytes of a code point.
void appendUtf8(std::string& out, unsigned long c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Decimal character references ("&#38;") decoded.
std::string decodedReferences(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t end = text.compare(i, 2, "&#") == 0 ? text.find(';', i) : std::string::npos;
        if (end != std::string::npos && end > i + 2 &&
            text.find_first_not_of("0123456789", i + 2) == end) {
            appendUtf8(out, std::strtoul(text.c_str() + i + 2, nullptr, 10));
            i = end;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Percent escapes decoded.
std::string decodedPercents(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += char(std::strtoul(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A value of nlohmann's parse as the models keep it: a text as it is, a number as its decimal
// text.
std::string valueText(const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// Whether our models hold every field of nlohmann's parse of the same bytes; the first field
// that differs is printed.
bool sidesAgree() {
    const std::string& bytes = replyBytes();
    const auto built = build(bytes);
    const auto parsed = nlohmann::json::parse(bytes);
    const auto& reply = parsed.at("darev_items_search_response");
    const auto& rows = reply.at("item_list").at("darev_search_item");
    const auto& cats = reply.at("cat_list").at("darev_cat");
    const auto& brands = reply.at("brand_list").at("darev_brand");
    if (!built || built->rows.size() != rows.size() || built->list->catList.size() != cats.size() ||
        built->list->brandList.size() != brands.size()) {
        std::fprintf(stderr, "search_reply: the models hold other counts of rows or options than the reply\n");
        return false;
    }
    int differing = 0;
    auto same = [&](const std::string& what, size_t at, const std::string& ours, const std::string& theirs) {
        if (ours == theirs)
            return;
        if (++differing == 1)
            std::fprintf(stderr, "search_reply: %s %zu: ours \"%s\", nlohmann's \"%s\"\n", what.c_str(), at,
                         ours.c_str(), theirs.c_str());
    };
    for (size_t k = 0; k < rows.size(); ++k) {
        const ItemListData& row = *built->rows[k];
        const auto& raw = rows[k];
        const std::string promotional = valueText(raw.at("price_with_rate"));
        same("row name", k, row.name, decodedReferences(valueText(raw.at("title"))));
        same("row price", k, row.price, promotional.empty() ? valueText(raw.at("price")) : promotional);
        same("row original price", k, row.priceOri.value_or("(none)"),
             promotional.empty() ? "(none)" : valueText(raw.at("price")));
        same("row sold", k, row.soldCount, valueText(raw.at("sold")));
        same("row picture", k, row.imageURL, valueText(raw.at("pic_path")));
        same("row id", k, row.item_id, valueText(raw.at("item_id")));
        same("row shipping", k, std::to_string(row.shipping), valueText(raw.at("shipping")));
        same("row location", k, row.location, decodedReferences(valueText(raw.at("location"))));
        same("row cash on delivery", k, std::to_string(row.is_cod), valueText(raw.at("is_cod")));
        same("row postage", k, row.expressFee, valueText(raw.at("fast_post_fee")));
        same("row seller", k, row.sellerName, decodedReferences(valueText(raw.at("nick"))));
    }
    for (size_t k = 0; k < cats.size(); ++k) {
        same("category id", k, built->list->catList[k]->sId, valueText(cats[k].at("cat_id")));
        same("category name", k, built->list->catList[k]->sName, valueText(cats[k].at("cat_name")));
    }
    for (size_t k = 0; k < brands.size(); ++k) {
        same("brand id", k, built->list->brandList[k]->sId, valueText(brands[k].at("brand_id")));
        same("brand name", k, built->list->brandList[k]->sName, valueText(brands[k].at("brand_name")));
    }
    same("total results", 0, std::to_string(built->list->total_results), valueText(reply.at("total_results")));
    same("total pages", 0, std::to_string(built->list->total_page), valueText(reply.at("total_page")));
    same("page size", 0, std::to_string(built->list->page_size), valueText(reply.at("page_size")));
    same("page", 0, std::to_string(built->list->page), valueText(reply.at("page")));
    same("keyword", 0, built->list->keyword, decodedPercents(valueText(reply.at("param_value"))));
    std::fprintf(stderr,
                 "search_reply: %zu rows, %zu categories, %zu brands and the paging compared: %d fields differ\n",
                 rows.size(), cats.size(), brands.size(), differing);
    return differing == 0;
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
    // The reply must give its 40 rows, its options and its decoded texts, as nlohmann reads them.
    if (!sidesAgree()) {
        std::fprintf(stderr, "search_reply: the models do not hold what the reply says: fix the benchmark first\n");
        return 1;
    }
    bench::RatioReporter reporter("SearchReply", "NlohmannParse", "search reply / nlohmann parse", 2);
    return bench::runBenchmarks(argc, argv, &reporter);
}
