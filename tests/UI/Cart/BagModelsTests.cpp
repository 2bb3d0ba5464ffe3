// The cart screen's view models: what the converter makes of cart replies (groups, weights,
// amounts, limits, services, the invalid group), copies and weak links, and how a batch of
// lines to delete splits into one request per cart.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Engine/KVBagGroup.h"
#include "Logic/Engine/ZDCartResponses.h"
#include "UI/Cart/BagModels.h"
#include "UI/Cart/BagModelsConverter.h"
#include "UI/Cart/ZDBagDeleteRequest.h"
#include "UI/Kit/ZDShellServices.h"

namespace {

constexpr char kMarket[] = "725677994";
constexpr char kOtherMarket[] = "1129326215";

class MarketShell : public ZDShellServices {
public:
    bool isSupermarket(const std::string& sellerId) override { return sellerId == kMarket || sellerId == kOtherMarket; }
};

base::Json lineJson(const std::string& cartId, const std::string& seller, int quantity, int limit = 0,
                    const base::Json& services = nullptr) {
    base::Json line = {{"itemDisplayPart", {{"title", "t" + cartId}, {"quantity", quantity}, {"weight", 250}}},
                       {"price", {{"unitPrice", "12345"}, {"tprice", ""}, {"save", "50"}}},
                       {"shop", {{"sellerId", seller}}},
                       {"itemHiddenPart",
                        {{"cartId", cartId}, {"itemId", "i" + cartId}, {"skuId", "0"},
                         {"amount", {{"max", 10}, {"multiple", 2}, {"limit", limit}}}}}};
    if (!services.is_null()) line["additionalDisplayPart"] = {{"售后服务", services}};
    return line;
}

std::shared_ptr<KVBagGroup> group(const std::string& id, const std::string& type, base::Json lines) {
    return KVModel::modelWithJSON<KVBagGroup>(
        {{"groupInfo", {{"groupId", id}, {"groupType", type}, {"groupTitle", "g" + id}}}, {"itemList", lines}});
}

class BagModelsTest : public testing::Test {
protected:
    BagModelsTest() { ZDShellServices::install(std::make_shared<MarketShell>()); }
    ~BagModelsTest() override { ZDShellServices::install(nullptr); }
};

TEST_F(BagModelsTest, TheConverterWeighsGroupsAndReadsLines) {
    ZDCartQueryResponse reply;
    EXPECT_TRUE(BagModelsConverter::convertBagListResultToGroupModels(reply).empty());

    reply.validGroupList = {group(kMarket, "shop", {lineJson("1", kMarket, 5, 3)}),
                            group("77", "shop", {lineJson("2", "77", 5, 0), lineJson("3", "77", 2, 3)}),
                            group(kMarket, "combo", {lineJson("4", kMarket, 1)})};
    reply.invalidGroup = group("", "", {lineJson("5", kMarket, 9, 3)});
    const auto groups = BagModelsConverter::convertBagListResultToGroupModels(reply);
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0]->weight, 2);
    EXPECT_TRUE(groups[0]->isMarket());
    EXPECT_EQ(groups[1]->weight, 1);
    EXPECT_EQ(groups[2]->weight, 1);  // a combination, even of a supermarket
    EXPECT_EQ(groups[1]->relatedCartIds, "2,3");

    const auto& limited = *groups[0]->itemList[0];
    EXPECT_EQ(limited.quantity, 3);  // shown at its limit
    EXPECT_DOUBLE_EQ(limited.unitPrice, 123.45);
    EXPECT_DOUBLE_EQ(limited.totalPrice, 0);  // an empty amount
    EXPECT_DOUBLE_EQ(limited.savePrice, 0.5);
    EXPECT_DOUBLE_EQ(limited.originalPrice, 0);  // a missing one
    EXPECT_TRUE(limited.isMarket);
    EXPECT_EQ(limited.weight, 250);
    EXPECT_EQ(limited.maxQuantity, 10);
    EXPECT_EQ(limited.multiple, 2);
    EXPECT_EQ(limited.bagGroupModel.lock(), groups[0]);
    EXPECT_EQ(groups[1]->itemList[0]->quantity, 5);  // no limit
    EXPECT_EQ(groups[1]->itemList[1]->quantity, 2);  // under its limit
    EXPECT_FALSE(groups[1]->itemList[0]->isCombo);
    EXPECT_TRUE(groups[2]->itemList[0]->isCombo);

    const auto& invalid = *groups[3];
    EXPECT_FALSE(invalid.isValid);
    EXPECT_EQ(invalid.groupId, "0");
    EXPECT_EQ(invalid.weight, 0);
    const auto& gone = *invalid.itemList[0];
    EXPECT_FALSE(gone.isValid);
    EXPECT_EQ(gone.limit, 0);
    EXPECT_EQ(gone.quantity, 9);  // no clamp without a limit
    EXPECT_TRUE(gone.isMarket);
    EXPECT_EQ(gone.weight, 0);

    // An invalid group without lines still comes last.
    ZDCartQueryResponse onlyInvalid;
    onlyInvalid.invalidGroup = group("", "", base::Json::array());
    const auto last = BagModelsConverter::convertBagListResultToGroupModels(onlyInvalid);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_TRUE(last[0]->itemList.empty());
}

TEST_F(BagModelsTest, ServicesComeFromTheServiceText) {
    const struct {
        base::Json text;
        std::vector<std::string> services;  // "title price icon"
        bool none;
    } cases[] = {
        {"A:0,B:250:http://x/y.png", {"A 0.00 -", "B 2.50 http://x/y.png"}, false},
        {"B:250:x:y:z", {"B 2.50 x:y"}, false},
        {"A", {}, false},
        {"", {}, true},
        {nullptr, {}, true},
    };
    for (const auto& c : cases) {
        ZDCartQueryResponse reply;
        reply.validGroupList = {group("77", "shop", {lineJson("1", "77", 1, 0, c.text)})};
        const auto line = BagModelsConverter::convertBagListResultToGroupModels(reply)[0]->itemList[0];
        ASSERT_EQ(!line->supportServices, c.none) << c.text.dump();
        if (c.none) continue;
        std::vector<std::string> services;
        for (const auto& service : *line->supportServices) {
            char price[32];
            std::snprintf(price, sizeof price, "%.2f", service->price);
            services.push_back(service->title + " " + price + " " + service->picURL.value_or("-"));
        }
        EXPECT_EQ(services, c.services) << c.text.dump();
    }
}

TEST_F(BagModelsTest, CopiesAreDeepAndLinksToAGoneGroupReadAsNone) {
    auto source = std::make_shared<BagGroupModel>();
    source->groupId = "77";
    source->weight = 1;
    source->cartIdsAdded = true;
    source->staticHint.emplace();
    for (int k = 0; k < 2; ++k) {
        auto line = std::make_shared<BagItemModel>();
        line->cartId = std::to_string(k);
        line->quantity = 3;
        line->cellHeight = 88;
        line->supportServices = std::vector<std::shared_ptr<ItemSupportServiceModel>>{
            std::make_shared<ItemSupportServiceModel>(ItemSupportServiceModel{"a", 2.0, {}, {}}),
            std::make_shared<ItemSupportServiceModel>(ItemSupportServiceModel{"b", 0.5, {}, {}})};
        line->bagGroupModel = source;
        source->itemList.push_back(line);
    }
    EXPECT_DOUBLE_EQ(source->itemList[0]->totalServicePrice(), 7.5);
    EXPECT_DOUBLE_EQ(BagItemModel().totalServicePrice(), 0);

    auto copy = source->duplicate();
    EXPECT_FALSE(copy->cartIdsAdded);
    EXPECT_FALSE(copy->staticHint);
    EXPECT_FALSE(copy->headerView);
    ASSERT_EQ(copy->itemList.size(), 2u);
    EXPECT_NE(copy->itemList[0], source->itemList[0]);
    EXPECT_EQ(copy->itemList[0]->bagGroupModel.lock(), copy);
    EXPECT_EQ(copy->itemList[0]->cellHeight, 0);
    copy->itemList[0]->quantity = 9;
    (*copy->itemList[0]->supportServices)[0]->price = 100;
    EXPECT_EQ(source->itemList[0]->quantity, 3);
    EXPECT_DOUBLE_EQ((*source->itemList[0]->supportServices)[0]->price, 2.0);

    EXPECT_EQ(source->itemList[1]->buildDeleteOperate(-1),
              (base::Json{{"cartId", "1"}, {"itemId", ""}, {"skuId", ""}, {"quantity", 3}}));
    EXPECT_EQ(source->itemList[1]->buildDeleteOperate(0)["quantity"], 0);

    auto kept = copy->itemList[1];
    copy.reset();
    EXPECT_FALSE(kept->bagGroupModel.lock());
}

// Groups of lines for a batch: "shop:line,line" per group; a shop named m... is a supermarket.
std::vector<std::shared_ptr<BagGroupModel>> groupsOf(const std::vector<std::pair<std::string, int>>& shops) {
    std::vector<std::shared_ptr<BagGroupModel>> groups;
    for (const auto& [shop, count] : shops) {
        auto g = std::make_shared<BagGroupModel>();
        g->groupId = shop;
        for (int k = 0; k < count; ++k) {
            auto line = std::make_shared<BagItemModel>();
            line->cartId = shop + "-" + std::to_string(k);
            line->sellerId = shop;
            line->isMarket = shop[0] == 'm';
            line->bagGroupModel = g;
            g->itemList.push_back(line);
        }
        groups.push_back(g);
    }
    return groups;
}

TEST_F(BagModelsTest, ABatchSplitsIntoOneRequestPerCartInOrderOfFirstAppearance) {
    EXPECT_TRUE(ZDBagDeleteRequest::buildBatch({}).empty());

    auto groups = groupsOf({{"a", 3}, {"mS", 2}, {"b", 1}});
    auto& a = groups[0]->itemList;
    auto& s = groups[1]->itemList;
    auto& b = groups[2]->itemList;
    groups[0]->cartIdsAdded = true;  // left over from an earlier batch
    const auto requests = ZDBagDeleteRequest::buildBatch({s[0], a[0], s[1], b[0], a[1]});
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]->typeId, "mS");
    EXPECT_EQ(requests[0]->deletedItems, (std::vector<std::shared_ptr<BagItemModel>>{s[0], s[1]}));
    EXPECT_EQ(requests[0]->relationIdList, (std::vector<std::string>{"mS-0", "mS-1"}));
    EXPECT_FALSE(requests[1]->typeId);
    EXPECT_EQ(requests[1]->operateList.size(), 3u);
    EXPECT_EQ(requests[1]->operateList[0]["cartId"], "a-0");
    // Each group's ids once, all of them, also those of lines that stay.
    EXPECT_EQ(requests[1]->relationIdList, (std::vector<std::string>{"a-0", "a-1", "a-2", "b-0"}));
}

}  // namespace
