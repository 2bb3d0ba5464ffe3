#include "Logic/Engine/ZDLogicEngine_Feed.h"

#include "Logic/Engine/ZDFeedResponses.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "base/JsonRead.h"

namespace {

base::Json pageParams(int64_t position, int32_t size, int32_t direction) {
    base::Json page = base::Json::object();
    page["position"] = position;
    page["size"] = size;
    page["direct"] = direction;
    return page;
}

template <class Response>
std::shared_ptr<Response> makeResponse(const ZDURLRequest& request, const base::Json& document) {
    auto response = std::make_shared<Response>();
    response->publicCMDID = request.publicCMDID;
    response->responseData = document;
    return response;
}

std::vector<std::shared_ptr<KVModel>> asModels(auto&& typed) {
    return {typed.begin(), typed.end()};
}

}  // namespace

std::shared_ptr<ZDLogicEngine_Feed> ZDLogicEngine_Feed::sharedEngine() {
    return singleton<ZDLogicEngine_Feed>();
}

base::Json ZDLogicEngine_Feed::followeeParams(int64_t followeeId, const std::string& rawId, int32_t type) {
    base::Json params = base::Json::object();
    if (followeeId >= 1)
        params["followeeId"] = followeeId;
    params["followeeType"] = type;
    params["followeeRawId"] = rawId;
    return params;
}

bool ZDLogicEngine_Feed::getFeedListFrom(int64_t position, int32_t size, int32_t direction,
                                         const Delegate& delegate) {
    return sendApi("feed.list", pageParams(position, size, direction), kFeedList, delegate, direction);
}

bool ZDLogicEngine_Feed::getFeedListWithoutLoginFrom(int64_t position, int32_t size, int32_t direction,
                                                     const Delegate& delegate) {
    needSid = false;
    const bool sent = getFeedListFrom(position, size, direction, delegate);
    needSid = true;
    return sent;
}

bool ZDLogicEngine_Feed::follow(int64_t followeeId, const std::string& rawId, int32_t type,
                                const Delegate& delegate) {
    return sendApi("feed.follow", followeeParams(followeeId, rawId, type), kFollow, delegate, followeeId);
}

bool ZDLogicEngine_Feed::unfollow(int64_t followeeId, const std::string& rawId, int32_t type,
                                  const Delegate& delegate) {
    return sendApi("feed.unfollow", followeeParams(followeeId, rawId, type), kUnfollow, delegate, followeeId);
}

bool ZDLogicEngine_Feed::getFolloweeListWithDelegate(const Delegate& delegate) {
    return sendApi("feed.followeeList", base::Json::object(), kFolloweeList, delegate);
}

bool ZDLogicEngine_Feed::getFolloweeCategoriesWithDelegate(const Delegate& delegate) {
    return sendApi("feed.categoryList", base::Json::object(), kCategoryList, delegate);
}

bool ZDLogicEngine_Feed::getFavoriteShopWithDelegate(const Delegate& delegate) {
    return sendApi("followee.shopCollected", base::Json::object(), kFavoriteShop, delegate);
}

bool ZDLogicEngine_Feed::getFolloweeByCategory(int32_t category, int64_t hash, const Delegate& delegate) {
    base::Json params = base::Json::object();
    params["category"] = category;
    params["timestamp"] = hash;
    return sendApi("feed.followeeListInCategory", params, kFolloweeInCategory, delegate);
}

bool ZDLogicEngine_Feed::checkFollow(int64_t followeeId, const std::string& rawId, int32_t type,
                                     const Delegate& delegate) {
    return sendApi("feed.checkFollow", followeeParams(followeeId, rawId, type), kCheckFollow, delegate);
}

bool ZDLogicEngine_Feed::getFolloweeInfo(int64_t followeeId, const std::string& rawId, int32_t type,
                                         const Delegate& delegate) {
    return sendApi("feed.followee", followeeParams(followeeId, rawId, type), kFolloweeInfo, delegate);
}

bool ZDLogicEngine_Feed::batchFollow(const std::vector<std::shared_ptr<ZDFollowOpParam>>& operations,
                                     const Delegate& delegate) {
    base::Json list = base::Json::array();
    for (const auto& operation : operations)
        if (operation)
            list.push_back(operation->toDictionary());
    base::Json params = base::Json::object();
    params["list"] = std::move(list);
    return sendApi("feed.batchFollow", params, kBatchFollow, delegate);
}

bool ZDLogicEngine_Feed::getFolloweeOutlineWithDelegate(const Delegate& delegate) {
    return sendApi("followee.outline", base::Json::object(), kFolloweeOutline, delegate);
}

bool ZDLogicEngine_Feed::getFeedListForFollowee(int64_t followeeId, int32_t followeeType,
                                                const std::string& followeeRawId, int64_t position,
                                                int32_t size, int32_t direction, const Delegate& delegate) {
    base::Json followee = base::Json::object();
    if (followeeId >= 1) {
        followee["followeeId"] = followeeId;
    } else if (!followeeRawId.empty() && followeeType > 0) {
        followee["followeeRawId"] = followeeRawId;
        followee["followeeType"] = followeeType;
    } else {
        followee["followeeId"] = 0;
    }
    base::Json params = base::Json::object();
    params["page"] = pageParams(position, size, direction);
    params["followee"] = std::move(followee);
    return sendApi("followee.feed", params, kFolloweeFeed, delegate, direction);
}

std::shared_ptr<ZDResponse> ZDLogicEngine_Feed::requestSuccess(ZDURLRequest& request, const base::Json& document) {
    const base::Json& data = base::jsonObject(document, "data");
    const base::Json& list = base::jsonArray(data, "list");
    switch (request.publicCMDID) {
        case kFeedList:
        case kFolloweeFeed: {
            auto response = makeResponse<ZDFeedListResponse>(request, document);
            response->hasMore = base::jsonInt(data, "hasMore");
            response->rows = PersonalFeed::modelArrayWithJSON(list);
            return response;
        }
        case kFolloweeList:
        case kFolloweeInCategory: {
            auto response = makeResponse<ZDFolloweeListResponse>(request, document);
            response->followees = asModels(KVModel::modelArrayWithJSON<Followee>(list));
            return response;
        }
        case kCategoryList: {
            auto response = makeResponse<ZDFolloweeListResponse>(request, document);
            response->followees = asModels(KVModel::modelArrayWithJSON<FolloweeGroup>(list));
            return response;
        }
        case kFavoriteShop: {
            // A "data" that is not an object still answers, with no list.
            auto response = makeResponse<ZDFolloweeListResponse>(request, document);
            if (document.is_object() && document.contains("data") && document["data"].is_object())
                response->followees = asModels(KVModel::modelArrayWithJSON<Followee>(list));
            return response;
        }
        case kCheckFollow: {
            auto response = makeResponse<ZDCheckFollowResponse>(request, document);
            response->result = base::jsonInt(data, "result");
            return response;
        }
        case kFolloweeInfo: {
            auto response = makeResponse<ZDFolloweeListResponse>(request, document);
            if (auto followee = KVModel::modelWithJSON<Followee>(data))
                response->followees.push_back(std::move(followee));
            return response;
        }
        case kBatchFollow: {
            auto response = makeResponse<ZDFolloweeListResponse>(request, document);
            response->followees = asModels(KVModel::modelArrayWithJSON<ZDFollowOpParam>(list));
            return response;
        }
        case kFolloweeOutline: {
            auto response = makeResponse<ZDFolloweeOutlineResponse>(request, document);
            response->buildResponseWithParams(list);
            return response;
        }
        default: {
            auto response = makeResponse<ZDResponse>(request, document);
            response->retCode = 0;
            return response;
        }
    }
}
