// The models of the rating engine: the review query (GetRatePara), the replies' models (seller
// scores, the tag cloud, a page of reviews, the sub-orders to rate and the seller attributes
// to score) and the submission of a rating. All but the query are KVModel subclasses: each
// JSON member fills the field of its name, nested objects and lists the class the field holds.
// Ids the server sends as numbers are kept as the JSON value (null when absent), so large
// ids pass through whole.
//
// Contract: plain values on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"
#include "base/Json.h"

// The query of a page of an item's reviews, filled by the caller.
class GetRatePara {
public:
    base::Json itemId;    // required
    base::Json sellerId;  // required
    int32_t order = 0;
    int32_t source = 1;
    bool isAppend = false;  // sent as the text "true" when set, else left out
    base::Json dimId;       // sent only when set
    int32_t posi = 0;       // sent only when not 0
    int32_t pageNum = 10;   // the page number
    int32_t pageSize = 0;

    // The "data" of "rate.getRates".
    base::Json toParams() const;
};

class DsrInfoResult : public KVModel {
    DAREV_OBJECT(DsrInfoResult, KVModel);

    float gradeAvg = 0;     // average score
    uint32_t rateTotal = 0;  // number of ratings
};

class TagCloud : public KVModel {
    DAREV_OBJECT(TagCloud, KVModel);

    uint32_t count = 0;
    base::Json id;
    int posi = 0;
    std::string tag;
};

class GetTagsResult : public KVModel {
    DAREV_OBJECT(GetTagsResult, KVModel);

    uint32_t rateSum = 0;
    std::vector<std::shared_ptr<TagCloud>> tagClouds;
};

// The reviewer's follow-up review.
class AppendComment : public KVModel {
    DAREV_OBJECT(AppendComment, KVModel);

    int64_t commentId = 0;  // ids are held in 64 bits
    std::string commentTime;
    std::string content;
    uint32_t days = 0;  // days after the first review
    std::string reply;  // the seller's reply
};

// One review.
class RateItem : public KVModel {
    DAREV_OBJECT(RateItem, KVModel);

    std::shared_ptr<AppendComment> appendComment;
    std::string auctionSku;
    std::string cmsSource;
    std::string displayRatePic;
    uint32_t displayRateSum = 0;
    std::string displayUserLink;
    std::string displayUserNick;
    int64_t displayUserNumId = 0;  // ids are held in 64 bits
    uint32_t dsr = 0;
    int64_t id = 0;  // the review id
    std::string rateContent;
    std::string rateDate;
    std::string reply;
    uint32_t darevSweetLevel = 0;
    std::string darevSweetPic;
};

class GetRatesResult : public KVModel {
    DAREV_OBJECT(GetRatesResult, KVModel);

    bool showChooseTopic = false;
    uint32_t totalCount = 0;
    uint32_t lastPage = 0;
    uint32_t currPage = 0;
    std::vector<std::shared_ptr<RateItem>> rateList;
};

// One sub-order to rate.
class ZDSubOrderRateItem : public KVModel {
    DAREV_OBJECT(ZDSubOrderRateItem, KVModel);

    base::Json bizOrderId, auctionId, sellerId, buyerId, buyAmount, endTime;
    std::string auctionTitle, sellerNick, buyerNick, auctionPicUrl;
};

// One seller attribute to score.
class ZDRateDsr : public KVModel {
    DAREV_OBJECT(ZDRateDsr, KVModel);

    std::string attrName;
    base::Json attrValue;
    base::Json key;
};

// The rating of one sub-order: the star score (1 to 5) and the review text.
class ZDSubRateSubmitData : public KVModel {
    DAREV_OBJECT(ZDSubRateSubmitData, KVModel);

    base::Json auctionId, bizOrderId, match;
    std::string txt;

    std::vector<std::string> keys() const override { return {"auctionId", "bizOrderId", "match", "txt"}; }
};

// The score (1 to 5) of one seller attribute, by the attribute's key.
class ZDSubmitAttrData : public KVModel {
    DAREV_OBJECT(ZDSubmitAttrData, KVModel);

    base::Json attrValue, key;

    std::vector<std::string> keys() const override { return {"attrValue", "key"}; }
};

// A whole rating; toDictionary() is the "data" of "rate.submit", leaving out what is unset.
class ZDRateSubmitData : public KVModel {
    DAREV_OBJECT(ZDRateSubmitData, KVModel);

    base::Json ratedUid;     // the seller's user id
    base::Json mainOrderId;
    base::Json anony;        // 1 for an anonymous rating, else 0
    std::vector<std::shared_ptr<ZDSubRateSubmitData>> list;
    std::vector<std::shared_ptr<ZDSubmitAttrData>> dsr;

    std::vector<std::string> keys() const override { return {"ratedUid", "mainOrderId", "anony", "list", "dsr"}; }
};
