// The order attribution records: for an item and SKU put in the cart from a page that came
// with a channel id, which channel and affiliate brought it. They live in the "trade" table of
// the main database (Documents/"darev.db"), one row per trade id.
//
// Every value reaches SQL as a bound parameter: the channel and affiliate ids come from
// outside links.
//
// Contract: main thread; one instance per process (sharedInstance). The table is made on
// first use; with no database every read answers none and every write false.
#pragma once

#include <memory>
#include <optional>
#include <string>

class ZDSQLiteDatabase;

// One attribution record (the texts are copies).
class DBTradeModel {
public:
    std::string trade_id;
    std::string item_id;
    std::string sku_id;
    std::string vaziri_id;
    std::string ttid;
};

class TradeManager {
public:
    static std::shared_ptr<TradeManager> sharedInstance();

    // The record with that trade id; none when there is none or it cannot be read.
    std::optional<DBTradeModel> queryModel(const std::string& tradeId);
    // Inserts a record; false for an empty trade id, a trade id already stored, or a failed write.
    bool insertModel(const DBTradeModel& model);
    // Rewrites item id, SKU id, affiliate id and channel id of the record with the model's
    // trade id; false when there is no such record or the write fails.
    bool updateModel(const DBTradeModel& model);

    // The database it keeps its table in; the main database unless a test gives another.
    void setDatabase(std::shared_ptr<ZDSQLiteDatabase> database);

private:
    std::shared_ptr<ZDSQLiteDatabase> database();
    std::shared_ptr<ZDSQLiteDatabase> database_;
    bool tableReady_ = false;
};
