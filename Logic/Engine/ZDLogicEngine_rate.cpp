#include "Logic/Engine/ZDLogicEngine_rate.h"

#include "Logic/Engine/ZDURLRequest.h"
#include "base/JsonRead.h"

namespace rate_engine {

base::Json idsOf(const base::Json& itemId, const base::Json& sellerId) {
    base::Json params = base::Json::object();
    if (!itemId.is_null()) params["itemId"] = itemId;
    if (!sellerId.is_null()) params["sellerId"] = sellerId;
    return params;
}

}  // namespace rate_engine

std::shared_ptr<ZDLogicEngine_rate> ZDLogicEngine_rate::sharedEngine() { return singleton<ZDLogicEngine_rate>(); }

void ZDLogicEngine_rate::dsrInfoItem(const base::Json& itemId, const base::Json& sellerId, const Delegate& delegate) {
    sendApi("rate.dsrInfo", rate_engine::idsOf(itemId, sellerId), kDsrInfo, delegate);
}

void ZDLogicEngine_rate::getTagsItem(const base::Json& itemId, const base::Json& sellerId, const Delegate& delegate) {
    sendApi("rate.getTags", rate_engine::idsOf(itemId, sellerId), kGetTags, delegate);
}

void ZDLogicEngine_rate::getRatesItem(const GetRatePara& query, const Delegate& delegate) {
    sendApi("rate.getRates", query.toParams(), kGetRates, delegate);
}

void ZDLogicEngine_rate::getRateEnable(const base::Json& orderId, const Delegate& delegate) {
    sendApi("rate.enable", {{"id", orderId}}, kEnable, delegate);
}

void ZDLogicEngine_rate::getSubOrderList(const base::Json& orderId, const Delegate& delegate) {
    sendApi("rate.subOrderList", {{"id", base::int64Value(orderId)}}, kSubOrderList, delegate);
}

void ZDLogicEngine_rate::submitRate(const ZDRateSubmitData& rating, const Delegate& delegate) {
    sendApi("rate.submit", rating.toDictionary(), kSubmit, delegate);
}

std::shared_ptr<ZDResponse> ZDLogicEngine_rate::requestSuccess(ZDURLRequest& request, const base::Json& document) {
    const base::Json& data = base::jsonObject(document, "data");
    std::shared_ptr<ZDResponse> response;
    switch (request.publicCMDID) {
    case kDsrInfo: {
        auto dsr = std::make_shared<ZDDsrInfoResponse>();
        dsr->result = KVModel::modelWithJSON<DsrInfoResult>(data);
        response = dsr;
        break;
    }
    case kGetTags: {
        auto tags = std::make_shared<ZDGetTagsResponse>();
        tags->result = KVModel::modelWithJSON<GetTagsResult>(data);
        response = tags;
        break;
    }
    case kGetRates: {
        auto rates = std::make_shared<ZDGetRatesResponse>();
        rates->result = KVModel::modelWithJSON<GetRatesResult>(data);
        response = rates;
        break;
    }
    case kEnable: {
        auto enable = std::make_shared<ZDRatesEnableResponse>();
        enable->can = base::jsonBool(data, "can");
        response = enable;
        break;
    }
    case kSubOrderList: {
        auto renders = std::make_shared<ZDGetRatesRendersResponse>();
        renders->list = KVModel::modelArrayWithJSON<ZDSubOrderRateItem>(base::jsonArray(data, "list"));
        renders->dsr = KVModel::modelArrayWithJSON<ZDRateDsr>(base::jsonArray(data, "dsr"));
        renders->anony = base::jsonInt(data, "anony");
        response = renders;
        break;
    }
    case kSubmit: {
        auto submit = std::make_shared<ZDSubmitRateResponse>();
        submit->message = "success";  // the reply's content is not read
        response = submit;
        break;
    }
    default:
        return nullptr;
    }
    response->publicCMDID = request.publicCMDID;
    return response;
}
