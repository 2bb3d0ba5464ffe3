// Stored item-attribution record of the page and action tracking (main database); one row
// per item and SKU (unique key "itemID,skuID").
#pragma once

#include <optional>
#include <string>

#include "Logic/Database/ZDSQLiteEntity.h"

class UserTrackRecordEntity : public ZDSQLiteEntity {
    DAREV_OBJECT(UserTrackRecordEntity, ZDSQLiteEntity);
    std::optional<std::string> uniqueKey() const override { return "itemID,skuID"; }
    std::string itemID;
    std::string skuID;
    std::string listType;
    std::string listParam;
    std::string midParam;
    std::string otherParam;
};
