// A browsing-history record: what the shopper opened (type 1 an item, 2 a shop, 3 a theme,
// 4 a channel), its name, second line, picture address and id, the sequence number the
// history store gave it, when it was made, and for an item the facts its row shows ("price",
// "priceOri", "soldCount", "shipping", "location" in `extend`; for a shop "sellerId",
// "count", "likeCount").
//
// Contract: a plain value. fromDictionary/toDictionary read and write the history file's
// record dictionaries ("id", "type", "name", "summary", "image", "content", "extend",
// "timestamp", "dataId").
#pragma once

#include <cstdint>
#include <string>

#include "base/Json.h"

class HistoryModel {
public:
    // A new record is stamped with the current time, in whole seconds since 1970.
    HistoryModel();

    // Reads every key; a missing or null key leaves the field empty (numbers 0), and a
    // missing or 0 timestamp becomes the current time.
    static HistoryModel fromDictionary(const base::Json& dict);
    // Writes every key; strings and "content" as "" when empty, "extend" only when it holds
    // something.
    base::Json toDictionary() const;
    void setFromSeq(int seq) { hid = seq; }

    int hid = 0;
    int type = 0;
    std::string name;
    std::string summary;
    std::string image;
    base::Json content;
    base::Json extend = base::Json::object();
    int64_t timestamp = 0;
    int64_t dataId = 0;
};
