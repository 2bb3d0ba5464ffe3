#include "UI/Order/TradeManager.h"

#include "Logic/Database/DatabaseHelper.h"
#include "Logic/Database/ZDSQLiteDatabase.h"
#include "UI/TestingReset.h"
#include "base/JsonRead.h"
#include "base/SharedInstance.h"

namespace {

base::SharedInstance<TradeManager>& sharedTradeManager() {
    static auto* slot = new base::SharedInstance<TradeManager>();
    return *slot;
}

constexpr char kCreateTable[] =
    "CREATE TABLE IF NOT EXISTS trade (trade_id TEXT PRIMARY KEY NOT NULL, item_id TEXT, sku_id TEXT, "
    "vaziri_id TEXT, ttid TEXT)";

}  // namespace

std::shared_ptr<TradeManager> TradeManager::sharedInstance() {
    return sharedTradeManager().get([] { return std::make_shared<TradeManager>(); });
}

void resetTradeManagerForTesting() { sharedTradeManager().resetForTesting(); }

void TradeManager::setDatabase(std::shared_ptr<ZDSQLiteDatabase> database) {
    database_ = std::move(database);
    tableReady_ = false;
}

std::shared_ptr<ZDSQLiteDatabase> TradeManager::database() {
    if (!database_)
        database_ = DatabaseHelper::sharedDB();
    if (database_ && !tableReady_)
        tableReady_ = database_->update(kCreateTable);
    return tableReady_ ? database_ : nullptr;
}

std::optional<DBTradeModel> TradeManager::queryModel(const std::string& tradeId) {
    auto db = database();
    if (!db)
        return std::nullopt;
    auto rows = db->queryDictionaries("SELECT trade_id, item_id, sku_id, vaziri_id, ttid FROM trade WHERE trade_id = ?",
                                      {base::Json(tradeId)});
    if (!rows || rows->empty())
        return std::nullopt;
    const base::Json& row = rows->front();
    DBTradeModel model;
    model.trade_id = base::jsonString(row, "trade_id");
    model.item_id = base::jsonString(row, "item_id");
    model.sku_id = base::jsonString(row, "sku_id");
    model.vaziri_id = base::jsonString(row, "vaziri_id");
    model.ttid = base::jsonString(row, "ttid");
    return model;
}

bool TradeManager::insertModel(const DBTradeModel& model) {
    if (model.trade_id.empty())
        return false;
    auto db = database();
    return db && db->update("INSERT INTO trade (trade_id, item_id, sku_id, vaziri_id, ttid) VALUES (?, ?, ?, ?, ?)",
                            {base::Json(model.trade_id), base::Json(model.item_id), base::Json(model.sku_id),
                             base::Json(model.vaziri_id), base::Json(model.ttid)});
}

bool TradeManager::updateModel(const DBTradeModel& model) {
    auto db = database();
    if (!db || !queryModel(model.trade_id))
        return false;
    return db->update("UPDATE trade SET item_id = ?, sku_id = ?, vaziri_id = ?, ttid = ? WHERE trade_id = ?",
                      {base::Json(model.item_id), base::Json(model.sku_id), base::Json(model.vaziri_id),
                       base::Json(model.ttid), base::Json(model.trade_id)});
}
