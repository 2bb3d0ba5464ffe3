// The base model: construction, generic filling by name, export and keyed archiving.
#include "SDK/Gateway/KVModel.h"

#include <optional>

#include <gtest/gtest.h>

#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "base/Sandbox.h"

namespace {

class KmSku : public KVModel {
    DAREV_OBJECT(KmSku, KVModel);
    std::string skuId;
    int64_t price = 0;

    std::vector<std::string> keys() const override { return {"skuId", "price"}; }
};

class KmItem : public KVModel {
    DAREV_OBJECT(KmItem, KVModel);
    std::string title;
    int quantity = 0;
    uint32_t stock = 0;
    int64_t itemId = 0;
    bool itemVirtual = false;
    double score = 0;
    std::optional<double> rate;
    int pageSize = 0;
    base::Json extra;
    base::Json notes;
    std::shared_ptr<KmSku> sku;
    std::vector<std::shared_ptr<KmSku>> skus;
    std::vector<std::shared_ptr<KmSku>> orders;

    // Not properties: what the hooks saw.
    int setupRuns = 0;
    mutable std::vector<std::string> askedClassFor;

    void setup() override {
        ++setupRuns;
        pageSize = 20;
        notes = base::Json::array();
    }
    const KeyMap* keyMapDictionary() const override {
        static const KeyMap map{{"virtual", "itemVirtual"}, {"main_sku", "sku"}};
        return &map;
    }
    const base::ClassInfo* classForKey(std::string_view key) const override {
        askedClassFor.emplace_back(key);
        return KVModel::classForKey(key);
    }
    std::vector<std::string> keys() const override {
        return {"title", "quantity", "stock", "itemId", "itemVirtual", "rate", "extra", "sku", "skus", "missing"};
    }
};

}  // namespace

DAREV_REGISTER(KmSku, DAREV_PROPERTY(skuId), DAREV_PROPERTY(price));
DAREV_REGISTER(KmItem, DAREV_PROPERTY(title), DAREV_PROPERTY(quantity), DAREV_PROPERTY(stock),
               DAREV_PROPERTY(itemId), DAREV_PROPERTY(itemVirtual), DAREV_PROPERTY(score), DAREV_PROPERTY(rate),
               DAREV_PROPERTY(pageSize), DAREV_PROPERTY(extra), DAREV_PROPERTY(notes), DAREV_PROPERTY(sku),
               DAREV_PROPERTY(skus), DAREV_PROPERTY(orders));

namespace {

std::shared_ptr<KmItem> itemFrom(const char* json) {
    return KVModel::modelWithJSON<KmItem>(base::Json::parse(json));
}

TEST(KVModelTest, EveryConstructionRunsSetupOnceAndFillsNothing) {
    auto viaInit = std::make_shared<KmItem>();
    ASSERT_TRUE(viaInit->init());
    const std::vector<std::shared_ptr<KmItem>> made = {
        KVModel::model<KmItem>(), viaInit, KVModel::modelWithJSON<KmItem>(nullptr),
        KVModel::modelWithJSON<KmItem>(base::Json::object())};
    for (const auto& item : made) {
        ASSERT_TRUE(item);
        EXPECT_EQ(item->setupRuns, 1);
        EXPECT_EQ(item->pageSize, 20);
        EXPECT_EQ(item->title, "");
        EXPECT_FALSE(item->sku);
        EXPECT_TRUE(item->askedClassFor.empty());
    }
}

TEST(KVModelTest, FillsByNameThroughTheKeyMapAndTheClassPerProperty) {
    auto item = itemFrom(R"({
        "title": "Tea", "virtual": true, "nothing": {"x": 1}, "main_sku": {"skuId": "s0", "price": 5},
        "skus": [{"skuId": "s1"}, "not an object", {"skuId": "s2", "price": "7"}],
        "extra": {"a": [1]}, "tags": ["x", 1]
    })");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title, "Tea");
    EXPECT_TRUE(item->itemVirtual);
    ASSERT_TRUE(item->sku);
    EXPECT_EQ(item->sku->skuId, "s0");
    EXPECT_EQ(item->sku->price, 5);
    // Only objects become models.
    ASSERT_EQ(item->skus.size(), 2u);
    EXPECT_EQ(item->skus[1]->skuId, "s2");
    EXPECT_EQ(item->skus[1]->price, 7);
    // No class: the JSON is kept as it is.
    EXPECT_EQ(item->extra, base::Json::parse(R"({"a": [1]})"));
    // The class is asked under the property name, not the JSON key.
    EXPECT_EQ(item->askedClassFor, (std::vector<std::string>{"sku", "skus", "extra"}));
    EXPECT_EQ(item->valueForKey("nothing"), nullptr);
}

TEST(KVModelTest, ArrayWithoutAClassIsStoredAsItsJsonValues) {
    auto item = itemFrom(R"({"extra": [1, "two", {"three": 3}, null]})");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->extra, base::Json::parse(R"([1, "two", {"three": 3}, null])"));
}

TEST(KVModelTest, ScalarsConvertTolerantly) {
    struct Case {
        const char* json;
        const char* property;
        base::Json expected;
    };
    const Case cases[] = {
        {R"({"quantity": "12abc"})", "quantity", 12},
        {R"({"quantity": "  -3"})", "quantity", -3},
        {R"({"quantity": "abc"})", "quantity", 0},
        {R"({"quantity": -7.9})", "quantity", -7},
        {R"({"quantity": null})", "quantity", 0},
        {R"({"quantity": {"a": 1}})", "quantity", 0},
        {R"({"stock": "12"})", "stock", 12},
        {R"({"stock": -5})", "stock", 0},
        {R"({"itemId": 9007199254740993})", "itemId", int64_t(9007199254740993)},
        {R"({"itemId": "9007199254740993"})", "itemId", int64_t(9007199254740993)},
        {R"({"virtual": 0})", "itemVirtual", false},
        {R"({"virtual": 2})", "itemVirtual", true},
        {R"({"virtual": "YES"})", "itemVirtual", true},
        {R"({"title": 42})", "title", "42"},
        {R"({"score": "2.5x"})", "score", 2.5},
        {R"({"rate": 3})", "rate", 3.0},
        {R"({"rate": null})", "rate", nullptr},
    };
    for (const auto& c : cases) {
        auto item = itemFrom(c.json);
        ASSERT_TRUE(item) << c.json;
        EXPECT_EQ(item->valueForKey(c.property), c.expected) << c.json;
    }
}

TEST(KVModelTest, NullKeepsModelsAndLists) {
    auto item = itemFrom(R"({"main_sku": {"skuId": "s0"}, "skus": [{"skuId": "s1"}]})");
    ASSERT_TRUE(item);
    item->setFromDictionary(base::Json::parse(R"({"main_sku": null, "skus": null, "title": null})"));
    ASSERT_TRUE(item->sku);
    EXPECT_EQ(item->sku->skuId, "s0");
    EXPECT_EQ(item->skus.size(), 1u);
}

TEST(KVModelTest, WrappedListTakesTheArrayUnderTheFirstKey) {
    auto two = itemFrom(R"({"orders": {"order": [{"skuId": "a"}, {"skuId": "b"}], "total": 2}})");
    ASSERT_TRUE(two);
    ASSERT_EQ(two->orders.size(), 2u);
    EXPECT_EQ(two->orders[1]->skuId, "b");

    // A single object under the wrapper is not a list: the list stays as it was.
    auto single = itemFrom(R"({"orders": {"order": {"skuId": "a"}}})");
    ASSERT_TRUE(single);
    EXPECT_TRUE(single->orders.empty());
    two->setFromDictionary(base::Json::parse(R"({"orders": {"order": {"skuId": "c"}}})"));
    EXPECT_EQ(two->orders.size(), 2u);
    two->setFromDictionary(base::Json::parse(R"({"orders": {}})"));
    EXPECT_EQ(two->orders.size(), 2u);

    // A list that setup made empty but that has no class keeps its array; a property with
    // no class and no array takes the dictionary.
    auto noClass = itemFrom(R"({"notes": {"note": [1, 2]}, "extra": {"note": [1, 2]}})");
    ASSERT_TRUE(noClass);
    EXPECT_EQ(noClass->notes, base::Json::array());
    EXPECT_EQ(noClass->extra, base::Json::parse(R"({"note": [1, 2]})"));
}

TEST(KVModelTest, ToDictionaryLeavesOutOnlyAbsentAndNullValues) {
    // Null Json, an unset number and a missing model are absent; an empty text, an empty
    // list and zeros are values.
    auto empty = KVModel::model<KmItem>();
    ASSERT_TRUE(empty);
    empty->extra = nullptr;
    EXPECT_EQ(empty->toDictionary(), base::Json::parse(R"({"title": "", "quantity": 0, "stock": 0,
        "itemId": 0, "itemVirtual": false, "skus": []})"));
    auto filled = itemFrom(R"({"title": "", "extra": [], "skus": [], "rate": null})");
    ASSERT_TRUE(filled);
    const base::Json exported = filled->toDictionary();
    EXPECT_EQ(exported["title"], "");
    EXPECT_EQ(exported["extra"], base::Json::array());
    EXPECT_EQ(exported["skus"], base::Json::array());
    EXPECT_FALSE(exported.contains("rate"));

    auto item = itemFrom(R"({"title": "Tea", "itemId": 9223372036854775807, "rate": 0,
        "main_sku": {"skuId": "s0", "price": 1}, "skus": [{"skuId": "s1"}], "score": 4})");
    ASSERT_TRUE(item);
    const base::Json dictionary = item->toDictionary();
    EXPECT_EQ(dictionary["title"], "Tea");
    EXPECT_EQ(dictionary["itemId"].get<int64_t>(), INT64_MAX);
    EXPECT_EQ(dictionary["rate"], 0.0);
    EXPECT_EQ(dictionary["sku"], base::Json::parse(R"({"skuId": "s0", "price": 1})"));
    EXPECT_EQ(dictionary["skus"], base::Json::parse(R"([{"skuId": "s1", "price": 0}])"));
    EXPECT_FALSE(dictionary.contains("score"));  // not in keys
    EXPECT_FALSE(dictionary.contains("missing"));
}

TEST(KVModelTest, KeyedArchiveRoundTripsTheKeysThroughAFileWithoutSetup) {
    auto item = itemFrom(R"({"title": "Tea", "quantity": 3, "stock": 4000000000, "itemId": 1234567890123456789,
        "virtual": true, "rate": 1.5, "extra": {"a": "b"}, "score": 9, "pageSize": 50,
        "main_sku": {"skuId": "s0", "price": 8}, "skus": [{"skuId": "s1"}, {"skuId": "s2"}]})");
    ASSERT_TRUE(item);
    const std::string path = base::appendPath(base::Sandbox::documents(), "item.archive");
    ASSERT_TRUE(base::KeyedArchive::archiveToFile(path, *item));

    auto back = base::KeyedArchive::unarchiveFromFile<KmItem>(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toDictionary(), item->toDictionary());
    EXPECT_EQ(back->itemId, 1234567890123456789);
    EXPECT_EQ(back->stock, 4000000000u);
    ASSERT_EQ(back->skus.size(), 2u);
    EXPECT_EQ(back->skus[1]->skuId, "s2");
    // Not in keys, and setup did not run: no defaults.
    EXPECT_EQ(back->setupRuns, 0);
    EXPECT_EQ(back->pageSize, 0);
    EXPECT_EQ(back->score, 0);
    EXPECT_EQ(back->notes, nullptr);
}

TEST(KVModelTest, UndefinedKeysAreIgnored) {
    auto item = KVModel::model<KmItem>();
    item->setValue("x", "nothing");
    EXPECT_EQ(item->valueForKey("nothing"), nullptr);
    item->setValue("8", "quantity");
    EXPECT_EQ(item->quantity, 8);
    EXPECT_EQ(item->valueForKey("quantity"), 8);
}

}  // namespace
