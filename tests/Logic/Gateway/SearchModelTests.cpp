// Conversions of the search rows, image sizes, seller, shop and tag models, as tables.
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Logic/Gateway/KVAuctionDetailItem.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "Logic/Gateway/KVItemListEX.h"
#include "Logic/Gateway/KVShop.h"
#include "Logic/Gateway/KVShopListEX.h"
#include "Logic/Gateway/KVUser.h"

namespace {

TEST(ItemListTest, ReadsTotalsIdsAndDecodesTexts) {
    auto list = KVModel::modelWithJSON<KVItemListEX>(base::Json::parse(R"({
        "total_results": "57", "total_page": 5.9, "page_size": -2.7, "param_value": "%E5%B8%86 bag",
        "item_list": {"darev_search_item": [
            {"title": "A&#38;B &#128092; &amp;", "item_id": 41000000001, "nick": "&#21335;", "shipping": "2",
             "is_cod": 1, "price": "10.00", "price_with_rate": "", "location": "x"},
            "not a row"]},
        "cat_list": {"darev_cat": [{"cat_id": 50010, "cat_name": "家居"}, {"cat_id": "7", "cat_name": "b"}]},
        "brand_list": {"darev_brand": [{"brand_id": 3100, "brand_name": "青瓷坊"}]}})"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->total_results, 57);
    EXPECT_EQ(list->total_page, 5);
    EXPECT_EQ(list->page_size, -2);
    EXPECT_EQ(list->page, 0);
    EXPECT_EQ(list->keyword, "帆 bag");
    ASSERT_EQ(list->itemList.size(), 1u);
    const auto& row = *list->itemList[0];
    // One pass, whole code points; named entities are not this decoder's.
    EXPECT_EQ(row.title, "A&B 👜 &amp;");
    EXPECT_EQ(row.item_id, "41000000001");
    EXPECT_EQ(row.nick, "南");
    EXPECT_EQ(row.shipping, 2);
    auto display = row.convertToItemListData();
    EXPECT_EQ(display->price, "10.00");
    EXPECT_EQ(display->priceOri, std::nullopt);
    EXPECT_EQ(display->commentCount, std::nullopt);
    EXPECT_FALSE(display->isNew);
    ASSERT_EQ(list->catList.size(), 2u);
    EXPECT_EQ(list->catList[0]->sId, "50010");
    EXPECT_EQ(list->catList[1]->sId, "7");
    EXPECT_FALSE(list->catList[0]->isSelect);
    ASSERT_EQ(list->brandList.size(), 1u);
    EXPECT_EQ(list->brandList[0]->sName, "青瓷坊");
    EXPECT_FALSE(list->propertyList);

    EXPECT_EQ(KVModel::modelWithJSON<KVItemListEX>(nullptr), nullptr);
    auto bare = KVModel::modelWithJSON<KVItemListEX>(base::Json::object());
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->itemList.empty());
    EXPECT_EQ(KVItemListEX::buildItem(nullptr), nullptr);
}

TEST(ShopListTest, ReadsRowsLogoSizesAndSellerIds) {
    auto list = KVModel::modelWithJSON<KVShopListEX>(base::Json::parse(R"({"total_results": 3,
        "shop_list": {"darev_shop": [
            {"title": "&#38;店", "pic": "http://p/a_80x80.jpg", "type": 1, "uid": 3061002001, "count": "6"},
            {"uid": "42", "type": "2"}]}})"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->shopList.size(), 2u);
    EXPECT_EQ(list->shopList[0]->title, "&店");
    EXPECT_EQ(list->shopList[0]->pic, "http://p/a_160x160.jpg");
    EXPECT_EQ(list->shopList[0]->uid, "3061002001");
    EXPECT_EQ(list->shopList[0]->type, "1");
    EXPECT_EQ(list->shopList[1]->uid, "42");
    EXPECT_EQ(list->shopList[1]->type, "2");
    EXPECT_EQ(list->total_results, 3);
}

TEST(ImageUtilTest, SizedLookupWalksTheTable) {
    struct Case {
        int width, height;
        const char* suffix;
    };
    const Case cases[] = {{120, 120, "_m.jpg"},      {80, 80, "_sum.jpg"},         {60, 45, "_60x60.jpg"},
                          {75, 75, "_80x40.jpg"},    {111, 50, "_m.jpg"},          {110, 100, "_110x110.jpg"},
                          {220, 220, "_b.jpg"},      {1, 1, "_24x24.jpg"},         {670, 1, "_670x670.jpg"},
                          {700, 700, ""},            {210, 5, "_210x1000.jpg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(KVImageUtilEX::getImageUrl("http://i/a.jpg", c.width, c.height),
                  std::string("http://i/a.jpg") + c.suffix);
    }
    const std::string sized = "http://i/a.jpg_250x250.jpg";
    EXPECT_EQ(KVImageUtilEX::getImageUrl(sized, 310, 310, true), "http://i/a.jpg_310x310.jpg");
    EXPECT_EQ(KVImageUtilEX::getImageUrl(sized, 310, 310, false), sized + "_310x310.jpg");
    EXPECT_EQ(KVImageUtilEX::getImageUrl("http://i/a.jpg_sum.jpg", 120, 120, true), "http://i/a.jpg_m.jpg");
    EXPECT_EQ(KVImageUtilEX::getImageUrl(sized, 700, 700, true), sized);  // no row: unchanged

    EXPECT_EQ(KVImageUtilEX::getThumbnail(std::nullopt), std::nullopt);
    EXPECT_EQ(KVImageUtilEX::getThumbnail(std::string("u")), "u_120x120.jpg");
    EXPECT_EQ(KVImageUtilEX::getImageUrl60(std::string("u")), "u_60x60.jpg");
    KVImageUtilEX::setHighResolutionMode(true);
    EXPECT_EQ(KVImageUtilEX::getCabinetImageUrl(std::string("u")), "u_250x250.jpg");
    KVImageUtilEX::setHighResolutionMode(false);
    EXPECT_EQ(KVImageUtilEX::getCabinetImageUrl(std::string("u")), "u_170x170.jpg");

    const std::string byHeight = KVImageUtilEX::hDownPixRelation();
    EXPECT_EQ(byHeight.substr(0, byHeight.find('\n')), "{24, 24, \"_24x24.jpg\"},");
    EXPECT_NE(byHeight.find("{670, 670, \"_670x670.jpg\"},\n{210, 1000, "), std::string::npos);
}

TEST(SellerModelTest, CreditGradesBadgesAndRatio) {
    const std::pair<int, int> grades[] = {{3, 0}, {4, 1}, {10, 1}, {11, 2}, {91, 3}, {10000000, 18},
                                          {10000001, 19}, {2000000000, 19}, {-5, 0}};
    for (auto [score, grade] : grades) EXPECT_EQ(KVUserCredit::gradeOfScore(score), grade) << score;
    const std::tuple<int, bool, const char*> badges[] = {
        {4, false, "seller-1-4"}, {5, false, "seller-1-5"}, {6, false, "seller-2-1"},
        {10, true, "buyer-2-5"},  {0, false, "seller-1-0"}, {20, true, "buyer-4-5"}};
    for (auto [level, buyer, name] : badges) EXPECT_EQ(KVUserCredit::gradeImage(level, buyer), name);

    auto credit = KVModel::modelWithJSON<KVUserCredit>(base::Json{{"level", "6"}, {"good_num", 3}, {"total_num", 4}});
    ASSERT_NE(credit, nullptr);
    EXPECT_EQ(credit->gradeImage(false), "seller-2-1");
    EXPECT_FLOAT_EQ(credit->goodScoreRadio(), 0.75f);
    KVUserCredit none;
    EXPECT_EQ(none.goodScoreRadio(), 0.0f);  // no ratings: 0, not a division by zero
}

TEST(SellerModelTest, UserReadsNestedModelsAndArchivesTenKeys) {
    auto user = KVModel::modelWithJSON<KVUser>(base::Json::parse(R"({"user_id": 3061002001, "nick": "南岸",
        "has_more_pic": "true", "buyer_credit": {"level": 3}, "location": {"state": "浙江", "city": "杭州"},
        "item_img_num": "4", "avatar": "http://a", "unknown": 1})"));
    ASSERT_NE(user, nullptr);
    ASSERT_NE(user->buyer_credit, nullptr);
    EXPECT_EQ(user->buyer_credit->level, 3);
    EXPECT_EQ(user->seller_credit, nullptr);
    ASSERT_NE(user->location, nullptr);
    EXPECT_EQ(user->location->city, "杭州");
    EXPECT_EQ(user->item_img_num, 4u);
    const base::Json exported = user->toDictionary();
    EXPECT_EQ(exported["user_id"], 3061002001LL);
    EXPECT_EQ(exported["has_more_pic"], true);
    EXPECT_FALSE(exported.contains("avatar"));
    EXPECT_FALSE(exported.contains("location"));
    EXPECT_EQ(user->keys().size(), 10u);
}

TEST(ShopModelTest, LogoRuleAndScoreObject) {
    const std::pair<const char*, std::string> logos[] = {
        {"", KVShop::kDefaultLogo},
        {"http://", std::string(KVShop::kShopLogoPrefix) + "http://"},
        {"http://x/a.png", "http://x/a.png"},
        {"/9e/a.png", std::string(KVShop::kShopLogoPrefix) + "/9e/a.png"}};
    for (const auto& [stored, shown] : logos) {
        auto shop = KVModel::modelWithJSON<KVShop>(base::Json{{"pic_path", stored}});
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->pic_path(), shown) << stored;
    }
    auto bare = KVModel::model<KVShop>();
    ASSERT_NE(bare, nullptr);
    ASSERT_NE(bare->shop_score, nullptr);  // a shop always has a score object
    EXPECT_EQ(bare->pic_path(), KVShop::kDefaultLogo);
    auto scored = KVModel::modelWithJSON<KVShop>(base::Json::parse(R"({"sid": 7, "shop_score": {"item_score": "4.8"}})"));
    ASSERT_NE(scored, nullptr);
    ASSERT_NE(scored->shop_score, nullptr);
    EXPECT_EQ(scored->shop_score->item_score, "4.8");
}

TEST(AuctionDetailTest, TagsDeliveryAndSellerId) {
    auto detail = KVModel::modelWithJSON<KVAuctionDetailItem>(base::Json::parse(R"({
        "itemTags": {"virtual": {"value": "true", "tagName": "虚拟"}, "voucher": {"value": "1"},
                     "soldout": {"value": "false"},
                     "seckillWap": {"value": "true", "params": {"start": "10:00"}}},
        "delivery": {"deliveryFees": [{"title": "快递 10.00"}, {"title": "EMS 20.00"}]},
        "user": {"user_id": "3061002001", "nick": "n"},
        "purchaseRule": {"isAllowShopCart": "true"}, "itemNumId": "41000000001"})"));
    ASSERT_NE(detail, nullptr);
    ASSERT_NE(detail->itemTags, nullptr);
    ASSERT_NE(detail->itemTags->itemVirtual, nullptr);
    EXPECT_TRUE(detail->itemTags->itemVirtual->isTrue());
    ASSERT_NE(detail->itemTags->voucher, nullptr);
    EXPECT_FALSE(detail->itemTags->voucher->isTrue());  // only the exact "true"
    ASSERT_NE(detail->itemTags->soldout, nullptr);
    EXPECT_FALSE(detail->itemTags->soldout->isTrue());
    EXPECT_EQ(detail->itemTags->auction, nullptr);
    ASSERT_NE(detail->itemTags->seckillWap, nullptr);
    EXPECT_TRUE(detail->itemTags->seckillWap->isTrue());
    EXPECT_EQ(detail->itemTags->seckillWap->params["start"], "10:00");
    ASSERT_NE(detail->delivery, nullptr);
    EXPECT_EQ(detail->delivery->deliveryFeesString(), "快递 10.00; EMS 20.00");
    ASSERT_NE(detail->user, nullptr);
    EXPECT_EQ(detail->user->user_id, base::Json(3061002001LL));  // text turned into the number
    ASSERT_NE(detail->purchaseRule, nullptr);
    EXPECT_EQ(detail->purchaseRule->isAllowShopCart, "true");
    EXPECT_EQ(detail->itemNumId, "41000000001");
    EXPECT_EQ(KVAuctionDeliveryItem().deliveryFeesString(), "");
}

}  // namespace
