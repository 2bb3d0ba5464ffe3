// The app's content requests against the sandbox's content road: the sample documents are
// what the requests and their models read.
#include <gtest/gtest.h>

#include "Assist/ZDConfig.h"
#include "Logic/Engine/ZDSEspecialShopCoversRequest.h"
#include "Logic/Engine/ZDSJsonCell.h"
#include "Logic/Gateway/EscpecialShopCovers.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "net/FormDataRequest.h"
#include "sandbox/MarketplaceSandbox.h"
#include "support/ContentDocumentFixture.h"
#include "support/TestEnvironment.h"

namespace {

using ContentRoadAppTest = test::ContentDocumentTest;

TEST_F(ContentRoadAppTest, ShopCoversDocumentBuildsTheModel) {
    ZDConfig::setValue("ZC_URL_ZDS_ESPECIAL_SHOP_COVERS", documentURL("shopcovers.json"));
    auto request = ZDSEspecialShopCoversRequest::create();
    ASSERT_EQ(fetch(*request), "success");
    // Documents close their connection, so the sandbox stops without waiting on idle clients.
    ASSERT_TRUE(request->httpRequest());
    EXPECT_EQ(request->httpRequest()->responseHeaders().get("Connection"), "close");
    auto covers = request->buildEspecialShopCovers();
    ASSERT_TRUE(covers);
    ASSERT_EQ(covers->especialShops.size(), 2u);
    ASSERT_TRUE(covers->especialShops[0]);
    EXPECT_EQ(covers->especialShops[0]->shopId, "63011822");
    EXPECT_EQ(covers->especialShops[0]->picPath, "/img/mug.jpg");
    ASSERT_TRUE(covers->randomCovers.is_array());
    EXPECT_EQ(covers->randomCovers.size(), 3u);
}

TEST_F(ContentRoadAppTest, DocumentsInGB18030WithoutACharsetAreRead) {
    auto request = ZDSRequest::createWithMethod(documentURL("channel.json"));
    request->addParam("1", "v");  // a query is ignored by the server
    ASSERT_EQ(fetch(*request), "success");
    const std::optional<base::Json>& json = request->responseJSON();
    ASSERT_TRUE(json);
    ASSERT_TRUE(json->is_array());
    EXPECT_EQ((*json)[1]["caption"], "运动鞋服");
}

TEST_F(ContentRoadAppTest, AFrontPageModuleBecomesRowsOfCells) {
    auto request = ZDSRequest::createWithMethod(documentURL("frontpage_module.json"));
    ASSERT_EQ(fetch(*request), "success");
    ASSERT_TRUE(request->responseJSON());
    auto cell = KVModel::modelWithJSON<ZDSJsonCell>(*request->responseJSON());
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->title, "今日精选");
    ASSERT_EQ(cell->array.size(), 2u);
    const auto& first = cell->array[0];
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width, 320);
    EXPECT_EQ(first->height, 150);
    ASSERT_EQ(first->cells.size(), 4u);  // three cells, then the label
    ASSERT_TRUE(first->cells[3]);
    EXPECT_EQ(first->cells[3]->text, "手绘陶瓷马克杯 ¥39");
    EXPECT_EQ(first->cells[3]->top, 120);
}

TEST_F(ContentRoadAppTest, AMissingDocumentFails) {
    auto request = ZDSRequest::createWithMethod(documentURL("nothing_here.json"));
    EXPECT_EQ(fetch(*request), "failed");
    ASSERT_TRUE(request->httpRequest());
    EXPECT_EQ(request->httpRequest()->responseStatusCode(), 404);
}

}  // namespace
