// Base of every class stored by the SQLite mapper (ZDSQLiteDatabase).
//
// Declaring a stored class: typed members plus the reflection macros, nothing else:
//
//     class ZDBrowserDataEntity : public ZDSQLiteEntity {
//         DAREV_OBJECT(ZDBrowserDataEntity, ZDSQLiteEntity);
//         std::string dataId;
//         std::string data;
//     };
//     DAREV_REGISTER(ZDBrowserDataEntity, DAREV_PROPERTY(dataId), DAREV_PROPERTY(data));
//
// Contract:
// - The table bears the class name; its columns are the class's own declared properties of
//   storable types, in declaration order (see columnType), then "rowID INTEGER PRIMARY KEY
//   AUTOINCREMENT". Inherited properties are not columns. Any other type (lists, objects,
//   Json) is not stored.
// - `rowID` is the row's id; empty until the entity is inserted or read back.
// - `uniqueKey` and `primaryKey` are class-wide answers (they never depend on the entity's
//   values); the mapper asks a new instance of the class when it has none at hand.
// - JSON construction (modelWithJSON, setFromDictionary, keyMapDictionary, classForKey) is
//   KVModel's.
// - Entities are plain values owned by their holders; no thread affinity.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"
#include "base/Reflection.h"

class ZDSQLiteEntity : public KVModel {
    DAREV_OBJECT(ZDSQLiteEntity, KVModel);

    ZDSQLiteEntity() = default;

    std::optional<int64_t> rowID;

    // Hooks of a stored class; the base answers none for both.
    // The column (one of its own stored columns) its rows are found by for updates and
    // deletions; none: rowID.
    virtual std::optional<std::string> primaryKey() const { return std::nullopt; }
    // Its table's unique key when the table is created without one: a comma-separated list
    // of its own stored columns.
    virtual std::optional<std::string> uniqueKey() const { return std::nullopt; }

    // The column type of a property type: "INTEGER", "DOUBLE", "FLOAT", "TEXT", "BLOB",
    // "DATETIME"; null for a type that is not stored.
    static const char* columnType(base::PropertyType type);
    // The stored columns of an entity class: its own declared properties with a column type,
    // in declaration order.
    static std::vector<const base::PropertyInfo*> columns(const base::ClassInfo& entityClass);
    // True for a class at or below ZDSQLiteEntity that can be created by name.
    static bool isEntityClass(const base::ClassInfo& entityClass);
};
