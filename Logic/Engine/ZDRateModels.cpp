#include "Logic/Engine/ZDRateModels.h"

DAREV_REGISTER(DsrInfoResult, DAREV_PROPERTY(gradeAvg), DAREV_PROPERTY(rateTotal));
DAREV_REGISTER(TagCloud, DAREV_PROPERTY(count), DAREV_PROPERTY(id), DAREV_PROPERTY(posi), DAREV_PROPERTY(tag));
DAREV_REGISTER(GetTagsResult, DAREV_PROPERTY(rateSum), DAREV_PROPERTY(tagClouds));
DAREV_REGISTER(AppendComment, DAREV_PROPERTY(commentId), DAREV_PROPERTY(commentTime), DAREV_PROPERTY(content),
               DAREV_PROPERTY(days), DAREV_PROPERTY(reply));
DAREV_REGISTER(RateItem, DAREV_PROPERTY(appendComment), DAREV_PROPERTY(auctionSku), DAREV_PROPERTY(cmsSource),
               DAREV_PROPERTY(displayRatePic), DAREV_PROPERTY(displayRateSum), DAREV_PROPERTY(displayUserLink),
               DAREV_PROPERTY(displayUserNick), DAREV_PROPERTY(displayUserNumId), DAREV_PROPERTY(dsr),
               DAREV_PROPERTY(id), DAREV_PROPERTY(rateContent), DAREV_PROPERTY(rateDate), DAREV_PROPERTY(reply),
               DAREV_PROPERTY(darevSweetLevel), DAREV_PROPERTY(darevSweetPic));
DAREV_REGISTER(GetRatesResult, DAREV_PROPERTY(showChooseTopic), DAREV_PROPERTY(totalCount),
               DAREV_PROPERTY(lastPage), DAREV_PROPERTY(currPage), DAREV_PROPERTY(rateList));
DAREV_REGISTER(ZDSubOrderRateItem, DAREV_PROPERTY(bizOrderId), DAREV_PROPERTY(auctionId), DAREV_PROPERTY(sellerId),
               DAREV_PROPERTY(buyerId), DAREV_PROPERTY(buyAmount), DAREV_PROPERTY(endTime),
               DAREV_PROPERTY(auctionTitle), DAREV_PROPERTY(sellerNick), DAREV_PROPERTY(buyerNick),
               DAREV_PROPERTY(auctionPicUrl));
DAREV_REGISTER(ZDRateDsr, DAREV_PROPERTY(attrName), DAREV_PROPERTY(attrValue), DAREV_PROPERTY(key));
DAREV_REGISTER(ZDSubRateSubmitData, DAREV_PROPERTY(auctionId), DAREV_PROPERTY(bizOrderId), DAREV_PROPERTY(match),
               DAREV_PROPERTY(txt));
DAREV_REGISTER(ZDSubmitAttrData, DAREV_PROPERTY(attrValue), DAREV_PROPERTY(key));
DAREV_REGISTER(ZDRateSubmitData, DAREV_PROPERTY(ratedUid), DAREV_PROPERTY(mainOrderId), DAREV_PROPERTY(anony),
               DAREV_PROPERTY(list), DAREV_PROPERTY(dsr));

base::Json GetRatePara::toParams() const {
    base::Json params = {{"itemId", itemId}, {"sellerId", sellerId}, {"order", order}, {"source", source}};
    if (isAppend) params["isAppend"] = "true";
    if (!dimId.is_null()) params["dimId"] = dimId;
    if (posi != 0) params["posi"] = posi;
    params["pageNum"] = pageNum;
    params["pageSize"] = pageSize;
    return params;
}
