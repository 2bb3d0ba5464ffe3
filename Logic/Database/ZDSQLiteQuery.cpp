#include "Logic/Database/ZDSQLiteQuery.h"

std::string ZDSQLiteQuery::getSQL() const {
    std::string sql = "SELECT * FROM " + entityName;
    if (!conditionFormat.empty())
        sql += " WHERE " + conditionFormat;
    if (!sortKey.empty())
        sql += " ORDER BY " + sortKey + (ascending ? "" : " DESC");
    if (queryLimit > 0)
        sql += " LIMIT " + std::to_string(queryLimit);
    return sql;
}
