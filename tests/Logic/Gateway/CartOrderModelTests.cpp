// The cart order models: version-2 cart lines and sections, their turn into the order
// confirmation form and back, the first confirmation's seller parts, and the creation result.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Gateway/KVCartItem.h"
#include "Logic/Gateway/KVCartItemEXV2.h"
#include "Logic/Gateway/OrderFormModel.h"
#include "Logic/Gateway/ZOZEBuildConfirmOrderInfoRequest.h"
#include "Logic/Gateway/ZOZEQueryCartListSectionEX.h"
#include "SDK/Gateway/VADODUtility.h"
#include "base/Bundle.h"

namespace {

base::Json cartJson(const char* text) { return base::Json::parse(text); }

const char* kSection = R"({
    "cartConfig": {"type": "0", "id": "2001", "name": "帆布小铺"},
    "cartItemManifestPartList": [
        {"cartItemDisplayPart": {"pic": "http://img/a.jpg", "promPrice": "2000", "quantity": "2", "skuInfo": "颜色:红",
                                 "title": "帆布包", "userNumId": "2001"},
         "cartItemHiddenPart": {"cartId": "c1", "itemId": "123456789012", "skuId": "77", "oldPrice": "1200", "userNumId": "2001"},
         "cartItemHiddenData": {"attributes": {"cart_c1": "2"}}},
        {"cartItemDisplayPart": {"promPrice": "990", "quantity": "1", "title": "帆布鞋"},
         "cartItemHiddenPart": {"cartId": "c2", "itemId": "5"}}],
    "cartOrderLevelPart": {"cartOrderDisplayPart": {"orderTotalPrice": "2990"},
                           "cartOrderHiddenData": {"attributes": {"order_2001": "2001", "2001|post": "2"}}},
    "cartOrderPostPart": {"orderPostInfoPart": {"mode": "2", "name": "快递", "postFee": "1000"},
                          "orderPostInfoPartList": [{"mode": "2", "name": "快递", "postFee": "1000"},
                                                    {"mode": "7", "name": "EMS", "postFee": "2000"}]}})";

TEST(CartSectionTest, ConfirmationSectionBecomesAFormSectionAndReadsThePostageBack) {
    ZOZEQueryCartListSectionEX section(cartJson(kSection), 1);
    ASSERT_TRUE(section.shopOwner);
    EXPECT_EQ(section.shopOwner->nick, "帆布小铺");
    EXPECT_EQ(section.shopOwner->uid, "2001");
    EXPECT_EQ(section.cartConfigType, 0);
    ASSERT_EQ(section.cartItems.size(), 2u);
    ASSERT_TRUE(section.defaultPost && section.postList);

    auto form = section.toFormModel();
    ASSERT_EQ(form->numberOfSection(), 1u);
    const auto& formSection = form->elementList[0];
    EXPECT_EQ(formSection->sectionType, 1);
    EXPECT_EQ(formSection->itemCount, 2);
    EXPECT_DOUBLE_EQ(formSection->realTotal, 29.90);
    ASSERT_EQ(formSection->rowElementList.size(), 3u);
    auto first = std::dynamic_pointer_cast<RowElementItem>(formSection->rowElementList[0]->elementData);
    ASSERT_TRUE(first);
    EXPECT_EQ(formSection->rowElementList[0]->cellType, 2);
    EXPECT_EQ(first->itemId, 123456789012LL);  // a long id reaches the row unchanged
    EXPECT_EQ(first->skuId, 77);
    EXPECT_DOUBLE_EQ(first->price, 10.0);
    EXPECT_EQ(first->sellerId, "2001");
    auto postage = std::dynamic_pointer_cast<RowElementPostage>(formSection->rowElementList[2]->elementData);
    ASSERT_TRUE(postage);
    EXPECT_EQ(formSection->rowElementList[2]->cellType, 3);
    EXPECT_EQ(postage->postageId, "2");
    ASSERT_EQ(postage->postageList.size(), 2u);
    EXPECT_EQ(postage->postageList[1]->title, "EMS(" + base::Bundle::localizedString("common_coin_type") + "20.00)");
    EXPECT_FLOAT_EQ(postage->postageList[1]->price, 20.0f);

    postage->postageId = "7";
    section.updateFromFormModel(*form);
    EXPECT_EQ(section.defaultPost->mode, "7");
    const base::Json info = section.getCartInfo("7");
    EXPECT_EQ(info, cartJson(R"({"attributes": {"order_2001": "2001", "2001|post": "7"}})"));
    const auto hidden = section.getItemHiddenDataArray();
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(hidden[0]["attributes"]["cart_c1"], "2");

    ZOZEBuildConfirmOrderInfoResultEXV2 result(cartJson(
        (std::string(R"({"confirmOrderInfo": {"cartOrderManifestPartList": [)") + kSection + "]}}").c_str()));
    EXPECT_EQ(result.getPostFeeDes(*(*result.cartSectionList)[0]), "快递(" + base::Bundle::localizedString("common_coin_type") + "10.00)");
}

TEST(CartSectionTest, SectionsWithoutPartsAndOtherConfigurations) {
    ZOZEQueryCartListSectionEX other(cartJson(R"({"cartConfig": {"type": "2", "id": "1"}})"), 1);
    EXPECT_FALSE(other.shopOwner);
    EXPECT_FALSE(other.activity);
    EXPECT_EQ(other.cartConfigType, 0);
    EXPECT_TRUE(other.getCartInfo("2").is_null());
    ZOZEQueryCartListSectionEX activity(cartJson(R"({"cartConfig": {"type": "1", "id": "9", "name": "满减"}, "cartList": [{"title": "t"}]})"));
    ASSERT_TRUE(activity.activity);
    EXPECT_EQ(activity.activity->activityId, "9");
    EXPECT_EQ(activity.cartItems.size(), 1u);

    ZOZEQueryCartListSectionEX noModes(cartJson(R"({"cartOrderPostPart": {"orderPostInfoPartList": []},
        "cartOrderLevelPart": {"cartOrderHiddenData": {}}})"), 1);
    EXPECT_FALSE(noModes.postList);
    auto postage = std::dynamic_pointer_cast<RowElementPostage>(noModes.toFormModel()->elementList[0]->rowElementList.back()->elementData);
    ASSERT_TRUE(postage);
    EXPECT_TRUE(postage->postageList.empty());
    EXPECT_EQ(noModes.getCartInfo("1"), cartJson(R"({"attributes": {}})"));

    ZOZEBuildConfirmOrderInfoResultEXV2 result(cartJson(R"({})"));
    EXPECT_FALSE(result.cartSectionList);
    ZOZEQueryCartListSectionEX freeSection(cartJson(R"({"cartOrderPostPart": {"orderPostInfoPart": {"mode": "0", "postFee": "0"}}})"), 1);
    EXPECT_EQ(result.getPostFeeDes(freeSection), base::Bundle::localizedString("OrderForm_free_fee"));
}

TEST(CartLineTest, PartsPicturesAndExport) {
    auto stored = KVModel::modelWithJSON<KVCartItemEXV2>(cartJson(R"({"title": "帆布包", "itemId": "5", "pic": "i1/abc.jpg"})"));
    ASSERT_TRUE(stored);
    stored->setCartItemDisplayPart(nullptr);
    stored->setCartItemHiddenPart(nullptr);
    EXPECT_EQ(stored->title, "帆布包");
    const std::string host = *VADODUtility::fullUrlForShortAuctionPicPath("i1");
    EXPECT_EQ(stored->pic, host.substr(0, host.size() - 2) + "abc.jpg");
    EXPECT_NE(stored->pic->find("img01"), std::string::npos);
    const base::Json exported = stored->toDictionary();
    EXPECT_EQ(exported["cartItemDisplayPart"]["quantity"], "0");
    EXPECT_EQ(exported["cartItemDisplayPart"]["promPrice"], "");
    EXPECT_EQ(exported["cartItemHiddenPart"]["itemId"], "5");

    stored->setPic("http://kept/a.jpg");
    EXPECT_EQ(stored->pic, "http://kept/a.jpg");
    stored->setPic(std::nullopt);
    EXPECT_EQ(stored->pic, "http://kept/a.jpg");

    stored->promPrice = "1001";
    stored->processUnitPromPrice();  // quantity 0: unchanged
    EXPECT_EQ(stored->promPrice, "1001");
    stored->quantity = 2;
    stored->processUnitPromPrice();
    EXPECT_EQ(stored->promPrice, "500");

    auto line = KVModel::modelWithJSON<KVCartItemEXV2>(cartJson(R"({"cartItemHiddenPart": {"cartId": "c9"}})"));
    line->cartId = "changed";
    EXPECT_EQ(line->toDictionary()["cartItemHiddenPart"]["cartId"], "c9");  // the stored part is written
}

TEST(CartLineTest, FirstConfirmationSellerParts) {
    auto part = KVModel::modelWithJSON<KVCartOrderItem>(cartJson(R"({
        "sellerDOApi": {"userId": "9000000001", "nick": "卖家", "email": "s@example.com"},
        "cartInfoListApi": [{"cartDOApi": {"cartId": "1", "unitPrice": "1250", "quantity": "2",
            "itemDOApi": {"itemId": "42", "title": "包", "pictUrl": "i2/p.jpg", "sellerDOApi": {"userId": "9000000001", "nick": "卖家"}},
            "skuDO": {"propertyList": [{"propertyText": "颜色", "actualValueText": "红"}, {"propertyText": "", "actualValueText": "x"},
                                       {"propertyText": "尺码", "actualValueText": "M"}]}}}],
        "orderPostInfoListApi": [{"mode": "2", "name": "快递", "postFee": "500"}],
        "realAllTotalFee": "2500", "freePostFee": "false"})"));
    ASSERT_TRUE(part && part->seller);
    EXPECT_EQ(part->seller->user_id, 9000000001LL);
    ASSERT_EQ(part->items.size(), 1u);
    const auto& line = part->items[0];
    EXPECT_EQ(line->itemPriceString(), "12.50");
    EXPECT_EQ(line->skuPropsString(), "颜色:红, 尺码:M");
    ASSERT_TRUE(line->item);
    EXPECT_EQ(line->item->price(), "12.50");
    EXPECT_EQ(line->item->nick, "卖家");
    EXPECT_EQ(part->selectedOrderPostMode, "2");
    EXPECT_FLOAT_EQ(part->totalFeeWithPost(), 30.0f);
    EXPECT_EQ(part->selectedPostModeString(), "快递 5.00 元");

    auto back = KVCartItem::initWithDictionaryEX(line->toDictionaryEX());
    ASSERT_TRUE(back && back->item && back->seller);
    EXPECT_EQ(back->unitPrice, "1250");
    EXPECT_EQ(back->skuPropsString(), line->skuPropsString());
    EXPECT_EQ(back->seller->nick, "卖家");

    auto bare = KVModel::modelWithJSON<KVCartOrderItem>(cartJson(R"({"freePostFee": "false"})"));
    EXPECT_EQ(bare->selectedOrderPostMode, "0");
    EXPECT_FALSE(bare->selectedPostMode());
    EXPECT_EQ(bare->totalPostFee(), 0.0f);
    EXPECT_FALSE(bare->selectedPostModeString());
    auto freeShipping = KVModel::modelWithJSON<KVCartOrderItem>(cartJson(R"({"freePostFee": "true"})"));
    EXPECT_EQ(freeShipping->selectedPostModeString(), "免运费");

    auto inner = std::make_shared<ZOZEBuildConfirmOrderInfoResult>();
    inner->confirmOrderInfo = cartJson(R"({"actualTotalFee": "1", "discountFee": "20", "hasPromotion": "true", "invalidateNum": "3"})");
    ZOZEBuildConfirmOrderInfoResultEX totals(inner);
    EXPECT_FALSE(totals.actualTotalFee);
    EXPECT_EQ(totals.discountFee, "20");
    EXPECT_TRUE(totals.hasPromotion);
    EXPECT_EQ(totals.invalidateNum, 3u);
}

TEST(CartOrderResultTest, OrderIdLists) {
    struct Case { const char* ids; std::vector<std::string> parts; const char* joined; };
    for (const Case& c : std::vector<Case>{{"1,,2,", {"1", "2"}, "1;2"}, {"7", {"7"}, "7"}, {"", {}, ""}}) {
        ZOZECreateCartOrderResultEXV2 result(base::Json{{"orderIds", {{"bizOrderIds", c.ids}}}});
        EXPECT_EQ(result.getBizOrderIdArray(), c.parts) << c.ids;
        EXPECT_EQ(result.virivoTradeNoString(), c.joined) << c.ids;
    }
    ZOZECreateCartOrderResultEXV2 none(cartJson(R"({})"));
    EXPECT_FALSE(none.bizOrderIds);
    EXPECT_TRUE(none.getVureroOrderIdArray().empty());
}

}  // namespace
