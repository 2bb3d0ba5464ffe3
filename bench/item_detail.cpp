// The gateway item detail of an item with 60 SKUs, from its reply bytes to the detail model,
// then 1,000 SKU price look-ups by property path, against nlohmann parsing the same bytes
// alone plus the same number of look-ups in a plain map.
//
// What it compares (read the ratio; absolute times depend on the machine):
// 1. ItemDetail: the reply parsed into base::Json, its "data" read into KVItemDetailEX (item,
//    trade, seller, sale properties, the SKU table with its indexes, price and service
//    lines, area-sale facts), then 1,000 look-ups of a SKU by its path, half of them with the
//    components in the other order, each answering the price that applies.
// 2. NlohmannParse: nlohmann::json::parse of the same bytes, then 1,000 look-ups of the same
//    paths, as stored, in a std::map from path to price.
// The program prints ItemDetail / NlohmannParse (goal at most 2).
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "BenchMain.h"

#include "Logic/Gateway/KVItemDetailEX.h"
#include "Logic/Gateway/KVSkuManagerEX.h"
#include "base/Json.h"

namespace {

constexpr int kColours = 6;
constexpr int kSizes = 10;
constexpr int kLookups = 1000;

std::string pathOf(int colour, int size, bool reversed) {
    const std::string a = "1627207:" + std::to_string(28320 + colour);
    const std::string b = "20509:" + std::to_string(100038 + size);
    return reversed ? b + ";" + a : a + ";" + b;
}

// Made like the sandbox's detail replies.
const std::string& replyBytes() {
    static const std::string bytes = [] {
        const char* colours[] = {"月白", "天青", "墨黑", "米黄", "豆绿", "酒红"};
        nlohmann::ordered_json colourValues = nlohmann::ordered_json::array(), sizeValues = nlohmann::ordered_json::array();
        for (int c = 0; c < kColours; ++c)
            colourValues.push_back({{"valueId", std::to_string(28320 + c)}, {"name", colours[c]},
                                    {"imgUrl", "http://img.darev.example/img/shoe.jpg"}});
        for (int s = 0; s < kSizes; ++s)
            sizeValues.push_back({{"valueId", std::to_string(100038 + s)}, {"name", std::to_string(38 + s)}});
        nlohmann::ordered_json props = {{{"propId", "1627207"}, {"propName", "颜色分类"}, {"values", colourValues}},
                                        {{"propId", "20509"}, {"propName", "尺码"}, {"values", sizeValues}}};
        nlohmann::ordered_json skus = nlohmann::ordered_json::array();
        for (int c = 0; c < kColours; ++c)
            for (int s = 0; s < kSizes; ++s) {
                const int cents = 29900 + s * 500;
                char price[16], discounted[16];
                std::snprintf(price, sizeof price, "%d.%02d", cents / 100, cents % 100);
                std::snprintf(discounted, sizeof discounted, "%d.%02d", cents * 8 / 1000, cents * 8 / 10 % 100);
                skus.push_back({{"skuId", std::to_string(4100001000000LL + c * 100 + s)},
                                {"price", std::to_string(cents)},
                                {"quantity", std::to_string((c * 7 + s) % 40)},
                                {"ppath", pathOf(c, s, false)},
                                {"areaSold", true},
                                {"priceUnits", {{{"name", "限时折扣"}, {"price", discounted}, {"display", 1}, {"limitCount", 2}, {"limitDesc", "每人限购2件"}},
                                                {{"name", "价格"}, {"price", price}, {"display", 0}}}},
                                {"serviceUnits", {{{{"serId", 101}, {"uniqId", c * 100 + s}, {"price", 1900}, {"free", false}, {"multi", false}}}}}});
            }
        nlohmann::ordered_json data = {
            {"item", {{"itemNumId", "41000000001"}, {"title", "疾风 新款 缓震跑鞋"}, {"price", "29900"}, {"stuffStatus", "new"},
                      {"itemStatus", "onsale"}, {"location", "杭州"}, {"picsPath", {"http://img.darev.example/img/shoe.jpg"}},
                      {"totalSoldQuantity", "1234"}, {"evaluateCount", "411"}, {"quantity", "800"}, {"soldout", false},
                      {"sku", true}, {"tag", {{"value", 65540}}}, {"itemUrl", "http://item.darev.example/item.htm?id=41000000001"}}},
            {"trade", {{"cartSupport", "true"}, {"buySupport", "true"}, {"tag", 16}}},
            {"guarantees", {{{"title", "消费者保障"}, {"icon", "http://img.darev.example/img/egg.png"}}}},
            {"seller", {{"userNumId", "3061004027"}, {"nick", "疾风运动"}, {"shopTitle", "疾风官方旗舰店"},
                        {"credit", {{"level", 12}, {"score", 7200}}}, {"goodRatePercentage", "98%"},
                        {"evaluateInfo", {{{"title", "宝贝与描述相符"}, {"score", "4.8"}}}}}},
            {"delivery", {{"deliveryFeeType", "1"}, {"destination", "杭州"}, {"deliveryFees", {{{"title", "快递: 10.00元"}}}}}},
            {"areaId", "330100"},
            {"areaSold", true},
            {"props", props},
            {"sku", {{"props", props}, {"skus", skus}}},
            {"promotion", {{{"name", "限时折扣"}, {"type", "LIMIT"}, {"key", "umpItemPromId"}, {"value", "5200001"}}}},
            {"mallInfo", {{"tags", "1"}, {"allAreaSold", true}, {"hasService", true}, {"serIdMap", {{"101", "延长保修一年"}}}}},
            {"serviceUnits", nlohmann::ordered_json::array()},
            {"priceUnits", {{{"name", "限时折扣"}, {"price", "239.20"}}}},
        };
        nlohmann::ordered_json reply = {{"api", "zoze.wdetail.getItemDetail"}, {"v", "3.1"}, {"ret", {"SUCCESS::调用成功"}}, {"data", data}};
        return reply.dump();
    }();
    return bytes;
}

// The paths asked for: every SKU in turn; with `swaps`, every other one with its components
// swapped, else all as stored.
std::vector<std::string> pathsAsked(bool swaps) {
    std::vector<std::string> list;
    for (int k = 0; k < kLookups; ++k) {
        const int sku = (k * 37) % (kColours * kSizes);
        list.push_back(pathOf(sku / kSizes, sku % kSizes, swaps && k % 2 == 1));
    }
    return list;
}

const std::vector<std::string>& askedPaths() {
    static const std::vector<std::string> paths = pathsAsked(true);
    return paths;
}

double detailAndLookups(const std::string& bytes) {
    auto reply = base::parseJson(bytes);
    if (!reply)
        return -1;
    auto data = reply->find("data");
    if (data == reply->end())
        return -1;
    auto detail = KVModel::modelWithJSON<KVItemDetailEX>(*data);
    if (!detail || !detail->skuManager)
        return -1;
    double sum = 0;
    for (const std::string& path : askedPaths())
        if (auto sku = detail->skuManager->getSkuAccordingToPath(path))
            sum += sku->realPriceWithLogined(true);
    return sum;
}

void ItemDetail(benchmark::State& state) {
    const std::string& bytes = replyBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(detailAndLookups(bytes));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void NlohmannParse(benchmark::State& state) {
    const std::string& bytes = replyBytes();
    std::map<std::string, double> prices;
    for (int c = 0; c < kColours; ++c)
        for (int s = 0; s < kSizes; ++s)
            prices[pathOf(c, s, false)] = 239.2;
    const std::vector<std::string> stored = pathsAsked(false);
    for (auto _ : state) {
        auto parsed = nlohmann::json::parse(bytes);
        double sum = 0;
        for (const std::string& path : stored)
            if (auto found = prices.find(path); found != prices.end())
                sum += found->second;
        benchmark::DoNotOptimize(parsed.size());
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

BENCHMARK(ItemDetail)->Unit(benchmark::kMicrosecond);
BENCHMARK(NlohmannParse)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench::TemporarySandbox sandbox;
    // Every look-up must find its SKU: 1,000 limited-discount line prices.
    const double sum = detailAndLookups(replyBytes());
    if (sum <= 0) {
        std::fprintf(stderr, "item_detail: the reply did not build its SKU table\n");
        return 1;
    }
    bench::RatioReporter reporter("ItemDetail", "NlohmannParse", "item detail / nlohmann parse", 2);
    return bench::runBenchmarks(argc, argv, &reporter);
}
