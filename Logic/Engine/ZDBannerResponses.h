// The replies of the activity banner engine: the banner carousel, one activity's page (rows
// on a phone, categories on a tablet) and the activity index. Each names its call by
// publicCMDID and is filled by initWithDictionary() from the reply's "data" object: missing
// or null members give empty texts, false and empty lists.
//
// Contract: plain values made on the main thread by ZDLogicEngine_Banner and handed to the
// caller, who owns them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Logic/Engine/BannerModels.h"
#include "Logic/Engine/ZDResponse.h"
#include "base/Json.h"

class ZDBannerListResponse : public ZDResponse {
public:
    void initWithDictionary(const base::Json& data) override;

    std::string title;
    bool hasMore = false;
    std::vector<std::shared_ptr<BannerList>> rows;
};

// The phone form of an activity page: every row shares one style built from "style".
class ZDBannerItemResponse : public ZDResponse {
public:
    void initWithDictionary(const base::Json& data) override;

    std::string title;
    std::vector<std::shared_ptr<BannerRow>> rows;
};

class ZDBannerIpadItemResponseV1 : public ZDResponse {
public:
    void initWithDictionary(const base::Json& data) override;

    std::string title;
    std::vector<std::shared_ptr<BannerIpadDetailCategoryV1>> categorys;
};

class ZDBannerIndexListResponse : public ZDResponse {
public:
    void initWithDictionary(const base::Json& data) override;
    // One index entry per element of the list, in order; empty for anything but a list.
    static std::vector<std::shared_ptr<BannerIndex>> toBannerIndexList(const base::Json& list);

    bool hasMore = false;
    std::vector<std::shared_ptr<BannerIndex>> rows;
};

// The older tablet form of an activity page; no command of the engine answers with it.
class ZDBannerIpadItemResponse : public ZDResponse {
public:
    void initWithDictionary(const base::Json& data) override;

    std::string title;
    std::vector<std::shared_ptr<BannerIpadDetailItem>> items;
};
