// The base model's construction order and the shop-cover document model.
#include <gtest/gtest.h>

#include "Logic/Gateway/EscpecialShopCovers.h"
#include "SDK/Gateway/KVModel.h"

namespace {

class StepModel : public KVModel {
public:
    std::vector<std::string> steps;
    bool refuse = false;
    void setup() override { steps.push_back("setup"); }
    void setFromDictionary(const base::Json& dictionary) override {
        steps.push_back("fill " + dictionary.dump());
        refuse = dictionary.is_string();
    }
    bool initWithDictionary(const base::Json& dictionary) override {
        KVModel::initWithDictionary(dictionary);
        return !refuse;
    }
};

TEST(KVModelTest, ModelWithJsonRunsSetupThenFills) {
    auto model = KVModel::modelWithJSON<StepModel>(base::Json{{"a", 1}});
    ASSERT_TRUE(model);
    EXPECT_EQ(model->steps, (std::vector<std::string>{"setup", R"(fill {"a":1})"}));
    auto empty = KVModel::modelWithJSON<StepModel>(nullptr);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->steps, (std::vector<std::string>{"setup", "fill null"}));
    EXPECT_FALSE(KVModel::modelWithJSON<StepModel>("refused"));
    auto base = KVModel::modelWithJSON<KVModel>(nullptr);
    ASSERT_TRUE(base);
    EXPECT_EQ(base->className(), "KVModel");
}

TEST(EscpecialShopCoversTest, ReadsTheTwoListsOfTheDocument) {
    EXPECT_FALSE(KVModel::modelWithJSON<EscpecialShopCovers>(nullptr));

    auto covers = KVModel::modelWithJSON<EscpecialShopCovers>(base::Json::parse(
        R"({"especial": [{"shop_id": "7 ", "pic": "\t/img/a.jpg"}, [], {"pic": "/img/b.jpg"}],
            "random": "/img/c.jpg"})"));
    ASSERT_TRUE(covers);
    EXPECT_EQ(covers->className(), "EscpecialShopCovers");
    ASSERT_EQ(covers->especialShops.size(), 2u);
    EXPECT_EQ(covers->especialShops[0]->shopId, "7");
    EXPECT_EQ(covers->especialShops[0]->picPath, "/img/a.jpg");
    EXPECT_EQ(covers->especialShops[1]->shopId, "");
    EXPECT_EQ(covers->randomCovers, "/img/c.jpg");  // kept as the document has it

    auto empty = KVModel::modelWithJSON<EscpecialShopCovers>(base::Json::parse(R"({"especial": {}})"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->especialShops.empty());
    EXPECT_TRUE(empty->randomCovers.is_null());
}

}  // namespace
