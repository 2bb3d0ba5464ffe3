// Building models from a parsed reply: KVModel's generic fill by property name against
// hand-written field assignment from the same base::Json.
//
// What it compares (read ratios; absolute times depend on the machine):
// 1. Generic: KVModel::modelArrayWithJSON of 10,000 item-sized objects (14 fields: strings,
//    32- and 64-bit numbers some sent as strings, a boolean, a double, a nested shop model,
//    a string list) into a model whose class declares only its properties and a key map.
// 2. HandWritten: the same class, its setFromDictionary replaced by one base/JsonRead.h call
//    per field and the shop built by hand. The target is a Generic/HandWritten ratio of at
//    most 2.
// 3. ParseReply: parsing the reply's bytes into base::Json, measured apart, so the share of
//    model building in a whole reply shows.
// Before running, both sides are checked to give the same export.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include "SDK/Gateway/KVModel.h"
#include "base/JsonRead.h"

namespace {

class BenchShop : public KVModel {
    DAREV_OBJECT(BenchShop, KVModel);
    std::string nick;
    int64_t shopId = 0;
    std::vector<std::string> keys() const override { return {"nick", "shopId"}; }
};

class BenchItem : public KVModel {
    DAREV_OBJECT(BenchItem, KVModel);
    int64_t itemId = 0;
    std::string title;
    std::string picUrl;
    std::string price;
    std::string location;
    int quantity = 0;
    int sold = 0;
    int64_t sellerId = 0;
    bool itemVirtual = false;
    double score = 0;
    std::string nick;
    std::string status;
    std::shared_ptr<BenchShop> shop;
    std::vector<std::string> tags;

    const KeyMap* keyMapDictionary() const override {
        static const KeyMap map{{"num_iid", "itemId"}, {"pic_url", "picUrl"}, {"seller_id", "sellerId"},
                                {"virtual", "itemVirtual"}};
        return &map;
    }
    std::vector<std::string> keys() const override {
        return {"itemId", "title", "picUrl", "price", "location", "quantity", "sold",
                "sellerId", "itemVirtual", "score", "nick", "status", "shop", "tags"};
    }
};

class HandItem final : public BenchItem {
    DAREV_OBJECT(HandItem, BenchItem);
    void setFromDictionary(const base::Json& d) override {
        if (!d.is_object())
            return;
        itemId = base::jsonInt64(d, "num_iid");
        title = base::jsonString(d, "title");
        picUrl = base::jsonString(d, "pic_url");
        price = base::jsonString(d, "price");
        location = base::jsonString(d, "location");
        quantity = base::jsonInt(d, "quantity");
        sold = base::jsonInt(d, "sold");
        sellerId = base::jsonInt64(d, "seller_id");
        itemVirtual = base::jsonBool(d, "virtual");
        score = base::jsonDouble(d, "score");
        nick = base::jsonString(d, "nick");
        status = base::jsonString(d, "status");
        const base::Json& shopJson = base::jsonObject(d, "shop");
        if (!shopJson.empty()) {
            shop = std::make_shared<BenchShop>();
            shop->nick = base::jsonString(shopJson, "nick");
            shop->shopId = base::jsonInt64(shopJson, "shopId");
        }
        tags.clear();
        for (const auto& tag : base::jsonArray(d, "tags"))
            tags.push_back(base::stringValue(tag));
    }
};

}  // namespace

DAREV_REGISTER(BenchShop, DAREV_PROPERTY(nick), DAREV_PROPERTY(shopId));
DAREV_REGISTER(BenchItem, DAREV_PROPERTY(itemId), DAREV_PROPERTY(title), DAREV_PROPERTY(picUrl),
               DAREV_PROPERTY(price), DAREV_PROPERTY(location), DAREV_PROPERTY(quantity), DAREV_PROPERTY(sold),
               DAREV_PROPERTY(sellerId), DAREV_PROPERTY(itemVirtual), DAREV_PROPERTY(score), DAREV_PROPERTY(nick),
               DAREV_PROPERTY(status), DAREV_PROPERTY(shop), DAREV_PROPERTY(tags));
DAREV_REGISTER(HandItem);

namespace {

constexpr int kItems = 10000;

std::string replyText() {
    base::Json items = base::Json::array();
    for (int i = 0; i < kItems; ++i) {
        items.push_back({{"num_iid", 9000000000000000LL + i},
                         {"title", "Green tea gift box, spring harvest " + std::to_string(i)},
                         {"pic_url", "http://img.example.test/i/" + std::to_string(i) + ".jpg"},
                         {"price", "128.00"},
                         {"location", "Hangzhou"},
                         {"quantity", std::to_string(i % 50)},
                         {"sold", i % 300},
                         {"seller_id", std::to_string(7000000000LL + i)},
                         {"virtual", i % 7 == 0},
                         {"score", 4.5},
                         {"nick", "seller" + std::to_string(i % 97)},
                         {"status", "onsale"},
                         {"shop", {{"nick", "shop" + std::to_string(i % 97)}, {"shopId", 100000 + i % 97}}},
                         {"tags", {"tea", "gift"}}});
    }
    return base::Json{{"items", items}}.dump();
}

const std::string& reply() {
    static const std::string text = replyText();
    return text;
}

const base::Json& parsedItems() {
    static const base::Json items = base::Json::parse(reply())["items"];
    return items;
}

void ParseReply(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(base::Json::parse(reply()));
    state.SetItemsProcessed(state.iterations() * kItems);
}

template <class T>
void Build(benchmark::State& state) {
    const base::Json& items = parsedItems();
    for (auto _ : state)
        benchmark::DoNotOptimize(KVModel::modelArrayWithJSON<T>(items));
    state.SetItemsProcessed(state.iterations() * kItems);
}

void Generic(benchmark::State& state) { Build<BenchItem>(state); }
void HandWritten(benchmark::State& state) { Build<HandItem>(state); }

BENCHMARK(ParseReply)->Unit(benchmark::kMillisecond);
BENCHMARK(Generic)->Unit(benchmark::kMillisecond);
BENCHMARK(HandWritten)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::TemporarySandbox sandbox;
    auto generic = KVModel::modelArrayWithJSON<BenchItem>(parsedItems());
    auto hand = KVModel::modelArrayWithJSON<HandItem>(parsedItems());
    if (generic.size() != size_t(kItems) || hand.size() != generic.size()) {
        std::fprintf(stderr, "kvmodel_build: wrong model count\n");
        return 1;
    }
    for (size_t i = 0; i < generic.size(); ++i) {
        if (generic[i]->toDictionary() != hand[i]->toDictionary()) {
            std::fprintf(stderr, "kvmodel_build: the two fills differ at item %zu\n", i);
            return 1;
        }
    }
    return bench::runBenchmarks(argc, argv);
}
