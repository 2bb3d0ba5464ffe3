// The rows of every item list and the result of the catalogue's keyword search.
//
// - ItemListDataEx: one raw row of the search reply ("darev_search_item").
// - ItemListData: the display row that item cells, shop item lists and liked items show.
// - SiftCondition: one tickable filter option (a category or a brand) of a sift screen.
// - KVItemListEX: rows, category and brand options and paging figures of one reply; the
//   app server's item search reply has the same shape and is read the same way.
//
// Contract: plain values, built and read on the main thread; builders never fail (missing
// keys give empty texts, 0 and empty lists). Ids arrive as JSON numbers and are kept as their
// decimal text.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"
#include "base/Json.h"

class ItemListData {
public:
    std::string name;
    std::string imageURL;
    std::string soldCount;
    std::optional<std::string> commentCount;
    std::string price;                     // shown price (the discounted one when there is one)
    std::optional<std::string> priceOri;   // undiscounted price beside it; none without discount
    std::string item_id;
    bool isNew = false;
    std::string location;
    int shipping = 0;
    std::string expressFee;
    std::string sellerName;
    int is_cod = 0;
    uint64_t likeCount = 0;

    // The promotional price when there is one (then `listedPrice` is shown beside it as the
    // undiscounted one), else `listedPrice` alone.
    void setPrices(const std::string& listedPrice, const std::string& promotionalPrice);
};

class ItemListDataEx {
public:
    std::string title;  // numeric character references decoded
    std::string sold;
    std::string pic_path;
    std::string price;
    std::string item_id;  // the reply's number as decimal text
    std::string nick;      // decoded like the title
    std::string location;  // decoded like the title
    std::string seller_loc;
    int shipping = 0;
    std::string spu_id;
    int is_cod = 0;
    std::string fast_post_fee;
    std::string user_id;
    std::string is_promotion;
    std::string price_with_rate;  // the promotional price; empty without a promotion

    std::shared_ptr<ItemListData> convertToItemListData() const;
};

class SiftCondition {
public:
    SiftCondition() = default;
    SiftCondition(std::string sid, std::string name) : sId(std::move(sid)), sName(std::move(name)) {}

    std::string sId;
    std::string sName;
    std::optional<std::string> sImageUrl;
    bool isSelect = false;
};

class KVItemListEX : public KVModel {
    DAREV_OBJECT(KVItemListEX, KVModel);

    std::vector<std::shared_ptr<ItemListDataEx>> itemList;
    std::vector<std::shared_ptr<SiftCondition>> catList;
    std::vector<std::shared_ptr<SiftCondition>> brandList;
    std::optional<base::Json> propertyList;  // no reply fills it
    int total_results = 0;
    int total_page = 0;
    int page_size = 0;
    int page = 0;
    std::string keyword;  // "param_value", percent escapes decoded

    // Builds every field by hand from the reply object; refuses a null dictionary.
    bool initWithDictionary(const base::Json& dictionary) override;
    // One raw row; null for a row that is not an object.
    static std::shared_ptr<ItemListDataEx> buildItem(const base::Json& row);
};

namespace gateway {
// A count of a search reply: read as a floating-point number, truncated toward zero.
int truncatedCount(const base::Json& object, std::string_view key);
// "param_value" with its percent escapes decoded as UTF-8 (kept as it is when they are not).
std::string decodedParamValue(const base::Json& object);
// The paging figures and the keyword of a search reply, into the reply model's fields of the
// same names.
template <class Reply>
void readPaging(Reply& reply, const base::Json& object) {
    reply.total_results = truncatedCount(object, "total_results");
    reply.total_page = truncatedCount(object, "total_page");
    reply.page_size = truncatedCount(object, "page_size");
    reply.page = truncatedCount(object, "page");
    reply.keyword = decodedParamValue(object);
}
// Text with its decimal character references decoded; copied as is when it holds none.
std::string decodedText(const base::Json& object, std::string_view key);
// The list under object[outer][inner]; a shared empty list when either is missing.
const base::Json& wrappedList(const base::Json& object, std::string_view outer,
                              std::string_view inner);
}  // namespace gateway
