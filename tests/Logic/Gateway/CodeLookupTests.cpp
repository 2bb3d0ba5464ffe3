// The barcode, barcode-app and tiny-code requests: what each sends, how its reply is read,
// and a round trip of each against the sandbox's look-ups over the shared catalogue.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Logic/Gateway/ZOZEBarcodeRequest.h"
#include "Logic/Gateway/ZOZEBeepoBarcodeRequest.h"
#include "Logic/Gateway/ZOZETinyCodeRequest.h"
#include "SearchSandbox.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayCodeApis.h"

namespace {

class CodeLookupTest : public test::SearchSandboxTest {
protected:
    const base::Json& lastData(const std::string& api) {
        calls = sandbox.gateway().calls(api);
        if (calls.empty()) throw std::logic_error("no call of " + api);
        return calls.back().params["data"];
    }
    const sandbox::CatalogueItem& productOf(const std::string& barcode) {
        return catalogue.items[sandbox::barcodeItemIndex(barcode)];
    }

    std::vector<sandbox::GatewayRoad::Call> calls;
};

TEST_F(CodeLookupTest, BarcodeFindsTheCatalogueProductAndAnInvalidCodeFindsNone) {
    for (const std::string barcode : {"4006381333931", "73513537", "036000291452"}) {
        auto request = ZOZEBarcodeRequest::create();
        request->barCode = barcode;
        ASSERT_TRUE(test::sendAndWait(env, *request, caller)) << barcode;
        EXPECT_EQ(lastData(ZOZEBarcodeRequest::kApiName), (base::Json{{"barcode", barcode}}));
        EXPECT_EQ(calls.back().params["v"], "1.0");
        auto result = request->buildBarcodeResult();
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->found()) << barcode;
        EXPECT_EQ(result->keyword, productOf(barcode).title);
        EXPECT_EQ(result->epid, std::to_string(productOf(barcode).id));
    }

    auto wrongCheckDigit = ZOZEBarcodeRequest::create();
    wrongCheckDigit->barCode = "4006381333932";
    ASSERT_TRUE(test::sendAndWait(env, *wrongCheckDigit, caller));
    auto none = wrongCheckDigit->buildBarcodeResult();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->resultCode, "1");
    EXPECT_FALSE(none->found());

    // Never set: the key goes as "", which the service refuses.
    auto unset = ZOZEBarcodeRequest::create();
    EXPECT_FALSE(test::sendAndWait(env, *unset, caller));
    EXPECT_EQ(lastData(ZOZEBarcodeRequest::kApiName), (base::Json{{"barcode", ""}}));
    ASSERT_TRUE(unset->responseError());
    EXPECT_EQ(unset->responseError()->code(), "FAIL_BIZ_PARAM_ERROR");
}

TEST_F(CodeLookupTest, BarcodeResultReadsOnlyWhatTheReplyHas) {
    // A reply without "result" still gives a result, with nothing set.
    sandbox.gateway().script(ZOZEBarcodeRequest::kApiName,
                             {.body = R"({"ret":["SUCCESS::ok"],"data":{"other":1}})"});
    auto request = ZOZEBarcodeRequest::create();
    request->barCode = "73513537";
    ASSERT_TRUE(test::sendAndWait(env, *request, caller));
    auto result = request->buildBarcodeResult();
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->resultCode || result->resultMessage || result->epid || result->keyword ||
                 result->dataSource);
    EXPECT_FALSE(result->found());
    // Without any reply there is nothing to build.
    EXPECT_FALSE(ZOZEBarcodeRequest::create()->buildBarcodeResult());

    struct Case {
        const char* json;
        bool found;
    };
    for (const Case& c : {Case{R"({"resultCode":"0","keyword":"tea"})", true},
                          Case{R"({"resultCode":0,"keyword":"tea"})", true},
                          Case{R"({"keyword":"tea"})", true},  // no code reads as 0
                          Case{R"({"resultCode":"0","keyword":""})", false},
                          Case{R"({"resultCode":"2","keyword":"tea"})", false}}) {
        auto made = KVModel::modelWithJSON<ZOZEBarcodeResult>(base::Json::parse(c.json));
        ASSERT_TRUE(made);
        EXPECT_EQ(made->found(), c.found) << c.json;
    }
}

TEST_F(CodeLookupTest, BarcodeAppGivesOneCardWithTheCategoryOffers) {
    const std::string barcode = "4006381333931";
    auto request = ZOZEBeepoBarcodeRequest::create();
    request->content = barcode;
    request->type = "EAN_13";
    ASSERT_TRUE(test::sendAndWait(env, *request, caller));
    const base::Json sent = lastData(ZOZEBeepoBarcodeRequest::kApiName);
    EXPECT_EQ(sent, (base::Json{{"content", barcode}, {"type", "EAN_13"}, {"gps", ""}}));
    EXPECT_EQ(sent.begin().key(), "content");
    EXPECT_EQ(calls.back().params["v"], "1.0");

    auto result = request->buildResult();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->keyword, productOf(barcode).title);
    ASSERT_EQ(result->cardList.size(), 1u);
    const auto& card = *result->cardList[0];
    ASSERT_FALSE(card.auctionList.empty());
    EXPECT_EQ(card.count, std::to_string(card.auctionList.size()));
    for (const auto& offer : card.auctionList) {
        ASSERT_TRUE(offer->nid && offer->link);
        const auto* item = catalogue.item(std::stoll(*offer->nid));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->categoryId, productOf(barcode).categoryId);
        EXPECT_EQ(offer->link, offer->wap);  // the service's "line"
    }
    EXPECT_TRUE(card.propList.empty() && card.commentList.empty());

    // A QR code's text is no barcode: no card.
    auto text = ZOZEBeepoBarcodeRequest::create();
    text->content = "hello";
    text->type = "QR_CODE";
    ASSERT_TRUE(test::sendAndWait(env, *text, caller));
    ASSERT_TRUE(text->buildResult());
    EXPECT_TRUE(text->buildResult()->cardList.empty());
}

TEST_F(CodeLookupTest, BarcodeAppRepliesAreReadByTheirOwnKeys) {
    auto bare = KVModel::modelWithJSON<ZOZEBeepoBarcodeResult>(base::Json::parse(R"({"ret":"0"})"));
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->cardList.empty());
    EXPECT_EQ(bare->ret, "0");

    auto card = ZOZECardItem(base::Json::parse(
        R"({"cardNo":"9","auctionList":[{"nid":"1","link":"http://x/1"},{"nid":"2","line":"http://x/2","price":12.5}]})"));
    EXPECT_EQ(card.cardNo, "9");
    ASSERT_EQ(card.auctionList.size(), 2u);
    EXPECT_FALSE(card.auctionList[0]->link);  // "link" is not the service's key
    EXPECT_EQ(card.auctionList[1]->link, "http://x/2");
    EXPECT_EQ(card.auctionList[1]->price, "12.5");
    EXPECT_TRUE(ZOZECardItem(base::Json::parse(R"({"cardNo":"9"})")).auctionList.empty());
}

TEST_F(CodeLookupTest, TinyCodesOpenItemsShopsAndActivities) {
    ASSERT_FALSE(catalogue.items.empty() || catalogue.shops.empty() || catalogue.activities.empty());
    const auto& item = catalogue.items.front();
    const auto& shop = catalogue.shops.back();
    const auto& activity = catalogue.activities.front();

    auto send = [&](const std::string& code) {
        auto request = ZOZETinyCodeRequest::create();
        request->code = code;
        EXPECT_TRUE(test::sendAndWait(env, *request, caller)) << code;
        return request->buildTinycodeResult();
    };
    auto forItem = send(sandbox::tinyCode(sandbox::TinyCodeTarget::Item, item.id));
    ASSERT_TRUE(forItem);
    EXPECT_EQ(forItem->resultType, "item");
    EXPECT_EQ(forItem->content, std::to_string(item.id));
    // No version of its own: the protocol's "*".
    EXPECT_EQ(sandbox.gateway().calls(ZOZETinyCodeRequest::kApiName).back().params["v"], "*");

    auto forShop = send(sandbox::tinyCode(sandbox::TinyCodeTarget::Shop, shop.id));
    ASSERT_TRUE(forShop);
    EXPECT_EQ(forShop->resultType, "shop");
    EXPECT_EQ(forShop->sellerId, std::to_string(shop.id));
    EXPECT_EQ(forShop->sellerNick, shop.nick);

    auto forActivity = send(sandbox::tinyCode(sandbox::TinyCodeTarget::Activity, activity.id));
    ASSERT_TRUE(forActivity);
    EXPECT_EQ(forActivity->resultType, "activity");
    ASSERT_TRUE(forActivity->targetUrl);
    EXPECT_NE(forActivity->targetUrl->find(std::to_string(activity.id)), std::string::npos);
    EXPECT_FALSE(forActivity->content);

    auto unknown = ZOZETinyCodeRequest::create();
    unknown->code = "zz9";
    EXPECT_FALSE(test::sendAndWait(env, *unknown, caller));
    ASSERT_TRUE(unknown->responseError());
    EXPECT_EQ(unknown->responseError()->code(), "FAIL_BIZ_TINYCODE_NOT_EXIST");
}

}  // namespace
