#include "Logic/Engine/ZDLogicEngine_Brand.h"

#include "Logic/Engine/ZDBrandResponses.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "Logic/Gateway/DailyBlock.h"
#include "base/JsonRead.h"

namespace brand_engine {

constexpr char kDailyBrandApi[] = "oss.brand";

std::shared_ptr<ZDResponse> dailyBrandList(const base::Json& data) {
    auto response = std::make_shared<ZDDailyBrandListResponse>();
    response->hasMore = base::jsonBool(data, "hasMore");
    const base::Json& list = base::jsonArray(data, "list");
    if (!list.empty())
        response->rows = ZDLogicEngine_Brand::toDailyBlocks(list);
    return response;
}

std::shared_ptr<ZDResponse> brandByKeyword(const base::Json& data) {
    auto response = std::make_shared<ZDBrandByKeywordResponse>();
    response->hasBrand = base::jsonBool(data, "hasBrand");
    if (!response->hasBrand)
        return response;
    const base::Json& brand = base::jsonObject(data, "brand");
    response->brandId = base::jsonInt64(brand, "brandId");
    response->brandName = base::jsonString(brand, "brandName");
    response->brandDesc = base::jsonString(brand, "brandDesc");
    response->logoUrl = base::jsonString(brand, "logoUrl");
    response->shopId = base::jsonString(brand, "shopId");
    response->shopName = base::jsonString(brand, "shopName");
    response->isFollow = base::jsonInt(brand, "isFollow");
    return response;
}

std::shared_ptr<ZDResponse> brandDetail(const base::Json& data) {
    auto response = std::make_shared<ZDBrandDetailResponse>();
    const base::Json& brand = base::jsonObject(data, "obj");
    response->brandName = base::jsonString(brand, "brandName");
    response->shopId = base::jsonString(brand, "shopId");
    response->headImage = base::jsonString(brand, "headImage");
    response->brandId = base::jsonInt64(brand, "brandId");
    for (const base::Json& category : base::jsonArray(brand, "categories"))
        response->categories.push_back(std::make_shared<ZDBrandDetailCategory>(category));
    for (const base::Json& coupon : base::jsonArray(brand, "coupons"))
        response->coupons.push_back(std::make_shared<ZDBrandDetailCoupon>(coupon));
    return response;
}

std::shared_ptr<ZDResponse> brandBatch(const base::Json& data) {
    auto response = std::make_shared<ZDBrandBatchQueryResponse>();
    if (!data.is_object() || !data.contains("list") || !data.at("list").is_array())
        return response;
    response->brandList.emplace();
    for (const base::Json& element : data.at("list")) {
        if (auto model = ZDBrandSimpleModel::modelWithJSON(element))
            response->brandList->push_back(std::move(model));
    }
    return response;
}

}  // namespace brand_engine

std::shared_ptr<ZDLogicEngine_Brand> ZDLogicEngine_Brand::sharedEngine() {
    return singleton<ZDLogicEngine_Brand>();
}

bool ZDLogicEngine_Brand::getDailyBrandData(const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi(brand_engine::kDailyBrandApi, base::Json::object(), kDailyBrandData, delegate);
}

bool ZDLogicEngine_Brand::getDailyBrandDataByMonth(
    const std::string& month, const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi(brand_engine::kDailyBrandApi, {{"key", "month"}, {"value", month}}, kDailyBrandByMonth,
                   delegate);
}

bool ZDLogicEngine_Brand::getDailyBrandDataByDay(
    const std::string& day, const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi(brand_engine::kDailyBrandApi, {{"key", "date"}, {"value", day}}, kDailyBrandByDay, delegate);
}

bool ZDLogicEngine_Brand::focusBrand(int64_t brandId, int32_t action,
                                     const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("brands.update", {{"brandId", brandId}, {"action", action}}, kFocusBrand,
                   delegate);
}

bool ZDLogicEngine_Brand::getFocusBrand(int32_t position, int32_t size,
                                        const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("brands.list", {{"position", position}, {"size", size}}, kFocusBrandList,
                   delegate);
}

bool ZDLogicEngine_Brand::getBrandByKeyword(const std::optional<std::string>& keyword,
                                            const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("brands.getBrandByKey", {{"key", keyword.value_or("")}}, kBrandByKeyword,
                   delegate);
}

bool ZDLogicEngine_Brand::getBrandById(const std::optional<std::string>& brandId,
                                       const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("brands.getBrandById", {{"id", brandId.value_or("")}}, kBrandById, delegate);
}

bool ZDLogicEngine_Brand::uploadBrandFollowAction(
    int64_t brandId, const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("stats.trace",
                   {{"target", brandId}, {"action", "brands.add"}, {"actionCode", "100001"}},
                   kUploadFollowAction, delegate);
}

bool ZDLogicEngine_Brand::getBrandDetailById(
    const std::optional<std::string>& brandId,
    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("brands.getBrandDetailById", {{"id", brandId.value_or("")}}, kBrandDetail,
                   delegate);
}

bool ZDLogicEngine_Brand::getFollewedBrandCount(
    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("user.info", {{"value", 2}}, kFollowedBrandCount, delegate);
}

bool ZDLogicEngine_Brand::getBrandListByIds(
    const std::optional<std::vector<std::string>>& brandIds,
    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    base::Json ids = brandIds ? base::Json(*brandIds) : base::Json::array({""});
    return sendApi("brands.getBrands", {{"ids", std::move(ids)}}, kBrandBatchQuery, delegate);
}

std::vector<std::shared_ptr<DailyBlock>> ZDLogicEngine_Brand::toDailyBlocks(const base::Json& list) {
    std::vector<std::shared_ptr<DailyBlock>> blocks;
    if (!list.is_array())
        return blocks;
    for (const base::Json& element : list)
        blocks.push_back(std::make_shared<DailyBlock>(element));
    return blocks;
}

std::shared_ptr<ZDResponse> ZDLogicEngine_Brand::requestSuccess(ZDURLRequest& request,
                                                                const base::Json& document) {
    const base::Json& data = base::jsonObject(document, "data");
    std::shared_ptr<ZDResponse> response;
    switch (request.publicCMDID) {
    case kDailyBrandData:
    case kDailyBrandByMonth:
    case kDailyBrandByDay:
        response = brand_engine::dailyBrandList(data);
        break;
    case kFocusBrand:
        response = std::make_shared<ZDResponse>();
        response->retCode = base::jsonInt(data, "retCode");
        break;
    case kFocusBrandList:
        response = std::make_shared<ZDFocusBrandListResponse>();
        response->initWithDictionary(data);
        break;
    case kBrandByKeyword:
    case kBrandById:
        response = brand_engine::brandByKeyword(data);
        break;
    case kBrandDetail:
        response = brand_engine::brandDetail(data);
        break;
    case kFollowedBrandCount: {
        auto count = std::make_shared<ZDFollowedBrandCountResponse>();
        count->count = base::jsonInt(data, "brandNum");
        response = count;
        break;
    }
    case kBrandBatchQuery:
        response = brand_engine::brandBatch(data);
        break;
    default:  // the follow report among them: no reply object
        return nullptr;
    }
    response->publicCMDID = request.publicCMDID;
    return response;
}
