// Stored records of the dynamic page engine's package index and data (main database).
// Plain entities (see ZDSQLiteEntity.h); their tables are created with the unique key
// "dataId".
#pragma once

#include <cstdint>
#include <string>

#include "Logic/Database/ZDSQLiteEntity.h"

class ZDBrowserContentEntity : public ZDSQLiteEntity {
    DAREV_OBJECT(ZDBrowserContentEntity, ZDSQLiteEntity);
    std::string dataId;
    double modifyDate = 0;
    int64_t version = 0;
};

class ZDBrowserLayoutEntity : public ZDSQLiteEntity {
    DAREV_OBJECT(ZDBrowserLayoutEntity, ZDSQLiteEntity);
    std::string dataId;
    double modifyDate = 0;
    int64_t version = 0;
};

class ZDBrowserLibEntity : public ZDSQLiteEntity {
    DAREV_OBJECT(ZDBrowserLibEntity, ZDSQLiteEntity);
    std::string dataId;
    double modifyDate = 0;
};

class ZDBrowserDataEntity : public ZDSQLiteEntity {
    DAREV_OBJECT(ZDBrowserDataEntity, ZDSQLiteEntity);
    std::string dataId;
    std::string data;
};
