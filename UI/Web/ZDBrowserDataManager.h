// The dynamic page engine's store in the main database: package index, layouts, libraries
// and page data. Here only its upkeep: purgeBrowserData trims each of its tables to the
// newest kMaxRows rows.
//
// Contract: main thread (start-up); the database is not owned and must outlive the call.
#pragma once

#include <memory>

class ZDSQLiteDatabase;

class ZDBrowserDataManager final {
public:
    static constexpr int kMaxRows = 100;

    explicit ZDBrowserDataManager(std::shared_ptr<ZDSQLiteDatabase> database);
    // Oldest first by modification date (insertion order for the data table); a table that
    // is missing or fails is left as it is. Answers whether every table was trimmed.
    bool purgeBrowserData();

private:
    std::shared_ptr<ZDSQLiteDatabase> database_;
};
