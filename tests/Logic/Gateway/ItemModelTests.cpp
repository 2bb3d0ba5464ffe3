// The item model, its SKU property lists and its promotions.
#include <gtest/gtest.h>

#include "Logic/Gateway/KVAuctionDetailItem.h"
#include "Logic/Gateway/KVItem.h"
#include "Logic/Gateway/KVItemPromotion.h"
#include "Logic/Gateway/KVPostage.h"
#include "Logic/Gateway/KVPropList.h"
#include "base/KeyedArchive.h"

namespace {

using Range = std::vector<std::string>;

std::shared_ptr<KVItem> itemOf(const base::Json& json) {
    auto item = KVModel::modelWithJSON<KVItem>(json);
    EXPECT_TRUE(item);
    return item;
}

base::Json skusOf(std::initializer_list<std::pair<const char*, const char*>> pathsAndPrices) {
    base::Json skus = base::Json::array();
    for (const auto& [path, price] : pathsAndPrices)
        skus.push_back({{"properties", path}, {"price", price}});
    return skus;
}

TEST(ItemModelTest, TitleIdAndPictureConversions) {
    const std::pair<const char*, const char*> titles[] = {
        {"<span class=H>帆布</span>包", "帆布包"},
        {"A&mdash;B", "A—B"},
        {"a &amp; b", "a & b"},  // an ampersand, not a space
        {"&amp;mdash;", "&mdash;"},  // decoded once
    };
    for (const auto& [raw, clean] : titles)
        EXPECT_EQ(itemOf({{"title", raw}})->title, clean) << raw;

    EXPECT_EQ(itemOf({{"num_iid", "41000000001"}})->num_iid(), 41000000001LL);
    EXPECT_EQ(itemOf({{"num_iid", 12}})->num_iid(), 12);
    EXPECT_TRUE(itemOf({{"num_iid", {{"a", 1}}}})->num_iid().is_null());
    // A text that is not all digits is no id, rather than 0 or its leading digits.
    for (const char* text : {"abc", "12ab", "", " 12", "-5", "1.5", "99999999999999999999"})
        EXPECT_TRUE(itemOf({{"num_iid", text}})->num_iid().is_null()) << text;

    auto item = itemOf({{"title", "x"}});
    EXPECT_EQ(item->pic_url(), std::nullopt);
    EXPECT_EQ(item->volume, UINT32_MAX);  // until a reply gives it
    // Pictures arrive wrapped in an object on the open platform.
    item = itemOf({{"item_imgs", {{"item_img", {{{"url", "http://p/1.jpg"}, {"position", 0}}, {{"url", "http://p/2.jpg"}}}}}}});
    ASSERT_EQ(item->item_imgs.size(), 2u);
    EXPECT_EQ(item->pic_url(), "http://p/1.jpg");
}

TEST(ItemModelTest, PriceRanges) {
    struct Case {
        const char* name;
        base::Json json;
        std::optional<Range> range;
    } cases[] = {
        {"SKUs around the price", {{"price", "10"}, {"skus", skusOf({{"1:1", "8"}, {"1:2", "12.5"}})}}, Range{"8.00", "12.50"}},
        {"one shared price", {{"price", "10"}, {"skus", skusOf({{"1:1", "10"}})}}, Range{"10.00"}},
        {"no SKUs keeps the text", {{"price", "9.9"}}, Range{"9.9"}},
        {"no price, no SKUs", base::Json::object(), std::nullopt},
        {"item price below its SKUs", {{"price", "5"}, {"skus", skusOf({{"1:1", "8"}})}}, Range{"5.00", "8.00"}},
    };
    for (const auto& c : cases) {
        auto item = itemOf(c.json);
        EXPECT_EQ(item->priceRange(), c.range) << c.name;
    }
    auto item = itemOf(cases[0].json);
    EXPECT_EQ(item->priceRangeString(), "8.00~12.50");
    EXPECT_EQ(item->skusCount(), 2u);
    item->setSelectedSku(item->skus()[1]);
    EXPECT_EQ(item->priceRangeWithSku(), (Range{"12.5"}));
    item->setSkus(KVModel::modelArrayWithJSON<KVSku>(skusOf({{"1:1", "3"}})));
    EXPECT_EQ(item->selectedSku(), nullptr);  // a new list clears the choice
    EXPECT_EQ(item->priceRangeWithSku(), (Range{"3.00", "10.00"}));
}

TEST(ItemModelTest, DerivedTexts) {
    const std::pair<const char*, std::optional<std::string>> conditions[] = {
        {"", std::nullopt}, {"new", "全新"}, {"unused", "闲置"}, {"second", "二手"}};
    for (const auto& [status, title] : conditions)
        EXPECT_EQ(itemOf({{"stuff_status", status}})->stuffStatusTitle(), title) << status;

    auto item = itemOf({{"num_iid", 41000000001LL}, {"cid", 50019263}, {"extraProperties", {{"tks", "abc"}}}});
    EXPECT_EQ(item->vaziriParams(), "tks=abc;");
    EXPECT_EQ(itemOf(base::Json::object())->vaziriParams(), std::nullopt);
    EXPECT_EQ(item->itemLinkForWeb(), std::string(KVItem::kItemWebHost) + "/item.htm?id=41000000001");
    EXPECT_EQ(item->itemLinkForWap(), std::string(KVItem::kItemWapHost) + "/auction/item_detail-0db2-41000000001.jhtml");

    EXPECT_TRUE(item->isTicketCodeAuction());  // by its category
    item->auctionMoreDetail = KVModel::modelWithJSON<KVAuctionDetailItem>({{"itemTags", {{"voucher", {{"value", "false"}}}}}});
    EXPECT_FALSE(item->isTicketCodeAuction());  // the detail's tag decides
    item->auctionMoreDetail = KVModel::modelWithJSON<KVAuctionDetailItem>({{"itemTags", {{"voucher", {{"value", "true"}}}}}});
    item->cid = 1;
    EXPECT_TRUE(item->isTicketCodeAuction());
}

TEST(ItemModelTest, PostageModesFromTheTemplateOrTheItsOwnFees) {
    auto item = itemOf({{"post_fee", "6.00"}, {"express_fee", "10.00"}});
    auto modes = item->postageModesForDivision("330100");
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0]->type, "express");
    EXPECT_EQ(modes[0]->price, "10.00");
    EXPECT_EQ(modes[1]->type, "post");

    item->postage_id = 7;
    item->postage = KVModel::modelWithJSON<KVPostage>(
        {{"express_price", "12"}, {"express_increase", "2"}, {"ems_price", "20"},
         {"postage_modes", {{{"type", "express"}, {"dests", "110000,330000"}, {"price", "8"}}}}});
    modes = item->postageModesForDivision("330106");
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0]->price, "8");  // the destination's own mode
    EXPECT_EQ(modes[1]->type, "ems");
    EXPECT_EQ(item->postageModesForDivision("440300")[0]->price, "12");  // the template's fee
}

TEST(ItemModelTest, ArchiveKeepsSixKeysThroughTheAccessors) {
    auto item = itemOf({{"title", "a &amp; b"}, {"num_iid", "77"}, {"nick", "n"}, {"price", "5.00"}, {"type", "fixed"},
                        {"desc", "not archived"}, {"item_imgs", {{{"url", "http://p/1.jpg"}}}}});
    auto data = base::KeyedArchive::archivedData(*item);
    ASSERT_TRUE(data);
    auto revived = std::dynamic_pointer_cast<KVItem>(base::KeyedArchive::unarchive(*data));
    ASSERT_NE(revived, nullptr);
    EXPECT_EQ(revived->toDictionary(), (base::Json{{"pic_url", "http://p/1.jpg"}, {"num_iid", 77}, {"title", "a & b"},
                                                   {"nick", "n"}, {"price", "5.00"}, {"type", "fixed"}}));
    EXPECT_EQ(revived->desc, "");
}

// --- SKU property lists ------------------------------------------------------------------------

const char kPropsName[] = "1627207:28341:颜色:黑色;20509:28314:尺码:M;20509:28315:尺码:L";

TEST(SkuPropsTest, PropertiesInFirstSkuOrderValuesInFirstUse) {
    auto item = itemOf({{"props_name", kPropsName},
                        {"skus", skusOf({{"1627207:28341;20509:28314", "1"}, {"20509:28315;1627207:28341", "1"}})}});
    const auto& map = item->propValuesMap();
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(map.at("20509:28315")->name, "尺码");
    EXPECT_EQ(map.at("20509:28315")->prop_name, "L");
    auto list = item->skuPropsList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0]->name, "颜色");
    ASSERT_EQ((*list)[0]->props.size(), 1u);
    EXPECT_EQ((*list)[1]->name, "尺码");
    ASSERT_EQ((*list)[1]->props.size(), 2u);
    EXPECT_EQ((*list)[1]->props[0]->prop_name, "M");
    EXPECT_EQ((*list)[1]->props[1]->prop_name, "L");

    EXPECT_TRUE(itemOf({{"props_name", kPropsName}})->skuPropsList()->empty());  // no SKUs: empty, not none
}

TEST(SkuPropsTest, AliasesAndUnknownValues) {
    auto item = itemOf({{"props_name", kPropsName}, {"property_alias", "1627207:28341:曜石黑;1627207:9:自选色"}});
    const auto& map = item->propValuesMap();
    EXPECT_EQ(map.at("1627207:28341")->prop_name, "曜石黑");
    EXPECT_EQ(map.at("1627207:28341")->name, "颜色");
    EXPECT_EQ(map.at("1627207:9")->name, "自定义属性");
    EXPECT_EQ(map.at("1627207:9")->prop_name, "自选色");

    EXPECT_TRUE(itemOf({{"props_name", ""}, {"property_alias", "1:2:x"}})->propValuesMap().empty());
    EXPECT_EQ(itemOf({{"property_alias", "1:2:x"}})->propValuesMap().size(), 1u);  // absent is not empty

    auto unknown = itemOf({{"props_name", kPropsName}, {"skus", skusOf({{"1627207:28341", "1"}, {"5:5", "1"}})}});
    EXPECT_EQ(unknown->skuPropsList(), std::nullopt);
}

TEST(SkuPropsTest, CachesFollowTheirSources) {
    auto item = itemOf({{"props_name", "1:1:颜色:黑"}, {"skus", skusOf({{"1:1", "1"}})}});
    ASSERT_TRUE(item->skuPropsList());
    EXPECT_EQ(item->propValuesMap().at("1:1")->prop_name, "黑");
    item->setProperty_alias("1:1:夜黑");
    EXPECT_EQ(item->propValuesMap().at("1:1")->prop_name, "夜黑");
    item->setFromDictionary({{"props_name", "1:1:颜色:黑;1:2:颜色:白"}, {"skus", skusOf({{"1:2", "1"}, {"1:1", "1"}})}});
    auto list = item->skuPropsList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    ASSERT_EQ((*list)[0]->props.size(), 2u);
    EXPECT_EQ((*list)[0]->props[0]->prop_name, "白");
    EXPECT_EQ((*list)[0]->props[1]->prop_name, "夜黑");
}

// --- promotions --------------------------------------------------------------------------------

std::shared_ptr<KVItem> promotedItem(const base::Json& promotion, const base::Json& itemJson = {{"price", "10"}, {"skus", skusOf({{"1:1", "20"}})}}) {
    auto item = itemOf(itemJson);
    item->setItemPromotion(KVModel::modelWithJSON<KVItemPromotion>(promotion));
    return item;
}

const base::Json kLimit = {{"id", "501"}, {"isInlimitPromotion", "true"}, {"lpp", "800"}, {"lpc", "5"}};
const base::Json kFix = {{"promId", "9"}, {"policyId", "77"}, {"promPrice", "8800"}};
const base::Json kFkb = {{"fkbKey", "k"}, {"fkbItem", {{"activity_price", 9900}, {"pay_postage", "true"}}}};

TEST(PromotionTest, GroupBuyBeatsDirectionalWhichBeatsTheDiscount) {
    struct Case {
        const char* name;
        base::Json promotion;
        std::optional<std::string> id;
        Range range;
        int limit;
        bool sellerPays;
    } cases[] = {
        {"discount alone", {{"limit_prom", kLimit}}, "501", Range{"8.00", "16.00"}, 5, false},
        {"directional over discount", {{"limit_prom", kLimit}, {"fix_prom", kFix}}, "77", Range{"88.00"}, 0, false},
        {"group buy over both", {{"limit_prom", kLimit}, {"fix_prom", kFix}, {"fkb_prom", kFkb}}, std::nullopt, Range{"99.00"}, 0, true},
        {"gifts only", {{"mjs_prom", {{{"mjsInfo", "满199送"}}}}}, std::nullopt, Range{"10.00", "20.00"}, 0, false},
    };
    for (const auto& c : cases) {
        auto item = promotedItem(c.promotion);
        const auto& promotion = item->itemPromotion();
        ASSERT_TRUE(promotion);
        EXPECT_TRUE(promotion->hasPromotion()) << c.name;
        EXPECT_EQ(promotion->promotionId(), c.id) << c.name;
        EXPECT_EQ(promotion->priceRange(), c.range) << c.name;
        EXPECT_EQ(promotion->limitBuyCount(), c.limit) << c.name;
        EXPECT_EQ(promotion->isSellerPayPostage(), c.sellerPays) << c.name;
    }
    auto gifts = promotedItem(cases[3].promotion)->itemPromotion();
    EXPECT_FALSE(gifts->hasPricePromotion());
    EXPECT_EQ(gifts->effectedPricePromotion(), nullptr);
    EXPECT_FALSE(promotedItem({{"limit_prom", {{"id", "1"}, {"isInlimitPromotion", "false"}}}})->itemPromotion()->hasPromotion());
}

TEST(PromotionTest, PriceRulesOfEachKind) {
    auto fix = [](const base::Json& json) {
        auto item = promotedItem({{"fix_prom", json}}, {{"price", "12.5"}});
        return item->itemPromotion()->priceRange();
    };
    EXPECT_EQ(fix({{"promId", "1"}, {"attributes", "price_range:99.00-99.00"}}), (Range{"99.00"}));
    EXPECT_EQ(fix({{"promId", "1"}, {"attributes", ";x:1;price_range:89.00-99.00;bad"}}), (Range{"89.00", "99.00"}));
    EXPECT_EQ(fix({{"promId", "1"}, {"promPrice", "8800"}}), (Range{"88.00"}));
    EXPECT_EQ(fix({{"promId", "1"}}), (Range{"12.5"}));  // the item's own price

    // The discount works on the chosen SKU's price; a rate of exactly 1 changes nothing.
    auto item = promotedItem({{"limit_prom", kLimit}});
    item->setSelectedSku(item->skus()[0]);
    EXPECT_EQ(item->itemPromotion()->priceRange(), (Range{"16.00"}));
    auto whole = promotedItem({{"limit_prom", {{"id", "1"}, {"isInlimitPromotion", "true"}, {"lpp", "1000"}, {"lpc", ""}}}},
                              {{"price", "9.9"}});
    EXPECT_EQ(whole->itemPromotion()->priceRange(), (Range{"9.9"}));
    EXPECT_EQ(whole->itemPromotion()->limitBuyCount(), 0);
    EXPECT_FLOAT_EQ(whole->itemPromotion()->limit_prom->limitPromotionRatio(), 1.0f);
}

TEST(PromotionTest, GroupBuyItem) {
    const std::pair<const char*, std::pair<int, const char*>> statuses[] = {
        {"WAIT_FOR_START", {1, "即将开始"}}, {"AVAIL_BUY", {2, "正在出售"}}, {"EXIST_HOLDER", {3, "还有机会"}},
        {"NO_STOCK", {4, "卖完了"}},         {"OUT_OF_TIME", {5, "已结束"}},   {"SOMETHING", {0, ""}}};
    for (const auto& [code, expected] : statuses) {
        auto item = KVModel::modelWithJSON<KVFkbItem>({{"item_status", code}});
        EXPECT_EQ(item->itemStatus(), expected.first) << code;
        EXPECT_EQ(item->itemStatusTitle(), expected.second) << code;
    }
    auto item = KVModel::modelWithJSON<KVFkbItem>({{"pic_url", "i2/a.jpg"}, {"item_id", 41000000001LL}});
    EXPECT_EQ(item->fullPicUrl(), "http://img02.darev.example/tps/i2/a.jpg");
    EXPECT_EQ(item->fullWidePicUrl(), item->fullPicUrl());
    item->pic_url = "a";
    EXPECT_EQ(item->fullPicUrl(), "http://img03.darev.example/tps/a");
    EXPECT_EQ(item->item_id, 41000000001LL);
}

}  // namespace
