// A SELECT over one entity's table: condition, sort key and limit.
//
// Contract: a plain value. `entityName` names both the table and the entity class built for
// each row; the connection refuses names that are not registered entity classes, and sort
// keys that are not plain identifiers. `conditionFormat` is code-written SQL with "?"
// placeholders; values always travel as bound parameters.
#pragma once

#include <string>

class ZDSQLiteQuery final {
public:
    std::string sortKey;
    bool ascending = false;
    std::string entityName;
    std::string conditionFormat;
    int queryLimit = 0;

    void sortWithKey(std::string key, bool ascendingOrder) {
        sortKey = std::move(key);
        ascending = ascendingOrder;
    }
    // "SELECT * FROM <entity>[ WHERE <condition>][ ORDER BY <key>[ DESC]][ LIMIT <n>]".
    std::string getSQL() const;
};
