// The replies of the brand engine and the brand models they hold. Each reply names its call
// by publicCMDID. Brand, shop and item ids the server sends as numbers are held as 64-bit
// numbers, or as their decimal text where the screens take text; text ids are kept as text.
//
// Contract: plain values, made on the main thread by ZDLogicEngine_Brand (or revived from a
// keyed archive, ZDFocusBrandModel) and handed to the caller, who owns them. Models built
// from a dictionary read missing or null keys as empty texts and zeros.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Engine/ZDResponse.h"
#include "Logic/Gateway/DailyBlock.h"
#include "base/Json.h"
#include "base/KeyedArchive.h"
#include "base/Reflection.h"

namespace ui {
class Image;
}

class ZDBrandDetailCategoryItem {
public:
    ZDBrandDetailCategoryItem() = default;
    explicit ZDBrandDetailCategoryItem(const base::Json& dictionary);

    std::string itemId;  // a number as its decimal text
    std::string itemName;
    std::string itemImg;  // picture URL
    float itemPrice = 0;
    std::shared_ptr<ui::Image> itemImgData;  // the downloaded picture, kept by the screen
};

class ZDBrandDetailCategory {
public:
    ZDBrandDetailCategory() = default;
    explicit ZDBrandDetailCategory(const base::Json& dictionary);

    std::string categoryName;
    std::string categoryDesc;
    std::vector<std::shared_ptr<ZDBrandDetailCategoryItem>> categoryItems;  // "items"
};

class ZDBrandDetailCoupon {
public:
    ZDBrandDetailCoupon() = default;
    explicit ZDBrandDetailCoupon(const base::Json& dictionary);

    base::Json activityId;  // as the reply has it: a number or its decimal text
    std::string skinPictureUrl;
    int32_t totalCount = 0;
    int32_t appliedCount = 0;
    int32_t personLimitCount = 0;
    int32_t activityStatus = 0;
    std::string shopName;
    float discount = 0;
    std::string endTime;
    std::string source;
    std::string condition;
    int32_t status = 0;
    base::Json sellerId;  // as the reply has it
};

// A followed brand; archivable under "brandId", "brandName", "logoUrl" and "wordIndex".
class ZDFocusBrandModel : public base::Object {
    DAREV_OBJECT(ZDFocusBrandModel, base::Object);

    int64_t brandId = 0;
    std::string brandName;
    std::string logoUrl;
    int32_t wordIndex = 0;  // set by the screen, never by JSON; kept in the archive

    ZDFocusBrandModel() = default;
    explicit ZDFocusBrandModel(const base::Json& dictionary);

    void encodeWithCoder(base::Coder& coder) const override;
    bool initWithCoder(const base::Coder& coder) override;
};

class ZDBrandSimpleModel {
public:
    ZDBrandSimpleModel() = default;
    // nullptr for an element that is not an object.
    static std::shared_ptr<ZDBrandSimpleModel> modelWithJSON(const base::Json& json);

    std::string brandId;  // a number as its decimal text
    std::string brandName;
    std::string logoUrl;
    std::string brandDesc;
    std::string shopId;  // a number as its decimal text
    bool isFollow = false;
};

// Commands 1100, 1108 and 1109.
class ZDDailyBrandListResponse : public ZDResponse {
public:
    bool hasMore = false;
    // nullopt when the reply's list is absent or empty.
    std::optional<std::vector<std::shared_ptr<DailyBlock>>> rows;
};

// Command 1107.
class ZDFollowedBrandCountResponse : public ZDResponse {
public:
    int32_t count = 0;
};

// Commands 1103 and 1104: the brand fields are filled only when hasBrand.
class ZDBrandByKeywordResponse : public ZDResponse {
public:
    bool hasBrand = false;
    int64_t brandId = 0;
    std::string brandName;
    std::string brandDesc;
    std::string logoUrl;
    std::string shopId;  // a number as its decimal text; "" when the reply names none
    std::string shopName;
    int32_t isFollow = 0;  // 1 when followed
};

// Command 1106. The two lists always exist (empty when the reply has none).
class ZDBrandDetailResponse : public ZDResponse {
public:
    int64_t brandId = 0;
    std::string brandName;
    std::string shopId;  // a number as its decimal text
    std::string headImage;  // head picture URL
    std::vector<std::shared_ptr<ZDBrandDetailCategory>> categories;
    std::vector<std::shared_ptr<ZDBrandDetailCoupon>> coupons;
};

// Command 1102, built from the reply's data object.
class ZDFocusBrandListResponse : public ZDResponse {
public:
    void initWithDictionary(const base::Json& data) override;

    bool hasMore = false;
    std::vector<std::shared_ptr<ZDFocusBrandModel>> list;  // empty when absent
};

// Command 1110.
class ZDBrandBatchQueryResponse : public ZDResponse {
public:
    // nullopt when the reply's "list" is not a list; elements that are not objects are left out.
    std::optional<std::vector<std::shared_ptr<ZDBrandSimpleModel>>> brandList;
};
