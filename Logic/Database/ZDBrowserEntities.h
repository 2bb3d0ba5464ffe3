// Stored records of the dynamic page engine's package index and data (main database).
// Plain entities (see ZDSQLiteEntity.h); their tables' unique key is "dataId".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Logic/Database/ZDSQLiteEntity.h"

class ZDBrowserContentEntity : public ZDSQLiteEntity {
    DAREV_OBJECT(ZDBrowserContentEntity, ZDSQLiteEntity);
    std::optional<std::string> uniqueKey() const override { return "dataId"; }
    std::string dataId;
    double modifyDate = 0;
    int64_t version = 0;
};

class ZDBrowserLayoutEntity : public ZDSQLiteEntity {
    DAREV_OBJECT(ZDBrowserLayoutEntity, ZDSQLiteEntity);
    std::optional<std::string> uniqueKey() const override { return "dataId"; }
    std::string dataId;
    double modifyDate = 0;
    int64_t version = 0;
};

class ZDBrowserLibEntity : public ZDSQLiteEntity {
    DAREV_OBJECT(ZDBrowserLibEntity, ZDSQLiteEntity);
    std::optional<std::string> uniqueKey() const override { return "dataId"; }
    std::string dataId;
    double modifyDate = 0;
};

class ZDBrowserDataEntity : public ZDSQLiteEntity {
    DAREV_OBJECT(ZDBrowserDataEntity, ZDSQLiteEntity);
    std::optional<std::string> uniqueKey() const override { return "dataId"; }
    std::string dataId;
    std::string data;
};
