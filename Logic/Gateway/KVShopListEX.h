// The shop search's result: one ShopListData row per shop and the paging figures.
//
// Contract: plain values built on the main thread; the builder never fails (missing keys
// give empty texts, 0 and an empty list). The seller id is read as a 64-bit number, so ids
// above the 32-bit range keep their digits.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"

class ShopListData {
public:
    std::string title;        // numeric character references decoded
    std::string pic;          // logo URL, "80x80" sizes asked as "160x160"
    std::string url;
    std::string type;         // "1" brand, "2" sale, "3" franchise shop
    std::string grant_brand;  // decoded like the title
    std::string promotions;
    std::string count;
    std::string uid;          // seller id as decimal text
    std::string nick;         // not filled by the search
};

class KVShopListEX : public KVModel {
    DAREV_OBJECT(KVShopListEX, KVModel);

    std::vector<std::shared_ptr<ShopListData>> shopList;
    int total_results = 0;
    int total_page = 0;
    int page_size = 0;
    int page = 0;
    std::string keyword;  // "param_value", percent escapes decoded

    // Builds every field by hand; refuses a null dictionary.
    bool initWithDictionary(const base::Json& dictionary) override;
    // One shop row; null for a row that is not an object.
    static std::shared_ptr<ShopListData> buildItem(const base::Json& row);
};
