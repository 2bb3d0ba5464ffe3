#include "Logic/Database/ZDSQLiteDatabase.h"

#include <sqlite3.h>

#include <limits>

#include "Logic/Database/ZDSQLiteStatement.h"

// Sets the busy flag for one insert or query and clears it on every way out.
class ZDSQLiteDatabase::UseScope final {
public:
    explicit UseScope(ZDSQLiteDatabase& database) : database_(database) { database_.inUse = true; }
    ~UseScope() { database_.inUse = false; }
    UseScope(const UseScope&) = delete;
    UseScope& operator=(const UseScope&) = delete;

private:
    ZDSQLiteDatabase& database_;
};

struct ZDSQLiteDatabase::Prepared {
    ZDSQLiteStatement holder;
    Prepared(sqlite3_stmt* statement, const std::string& sql) : holder(statement, sql) { holder.useCount = 1; }
    sqlite3_stmt* get() const { return holder.statement(); }
};

namespace {

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            text += separator;
        text += parts[i];
    }
    return text;
}

std::vector<std::string> columnNames(const base::ClassInfo& entityClass) {
    std::vector<std::string> names;
    for (const base::PropertyInfo* property : ZDSQLiteEntity::columns(entityClass))
        names.push_back(property->name());
    return names;
}

ZDSQLiteDatabase::Params columnValues(const ZDSQLiteEntity& entity) {
    ZDSQLiteDatabase::Params values;
    for (const base::PropertyInfo* property : ZDSQLiteEntity::columns(entity.classInfo()))
        values.push_back(property->get(entity));
    return values;
}

bool stepSucceeded(int code) { return code == SQLITE_DONE || code == SQLITE_ROW; }

// The value of column `index` as Json, by its storage class.
base::Json columnJson(sqlite3_stmt* statement, int index) {
    switch (sqlite3_column_type(statement, index)) {
        case SQLITE_INTEGER:
            return static_cast<int64_t>(sqlite3_column_int64(statement, index));
        case SQLITE_FLOAT:
            return sqlite3_column_double(statement, index);
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
            return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement, index)));
        }
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(statement, index));
            int size = sqlite3_column_bytes(statement, index);
            return base::jsonFromData(bytes ? base::Data(bytes, bytes + size) : base::Data());
        }
        default:
            return nullptr;
    }
}

// Where each result column of a query goes on an entity of one class: rowID, a stored
// property of the column's name (declared by the class or a base), or nowhere. Worked out
// once per query, not per row.
struct ColumnTarget {
    bool rowID = false;
    const base::PropertyInfo* property = nullptr;
};

std::vector<ColumnTarget> columnTargets(sqlite3_stmt* statement, const base::ClassInfo& entityClass) {
    std::vector<ColumnTarget> targets(static_cast<size_t>(sqlite3_column_count(statement)));
    for (size_t i = 0; i < targets.size(); ++i) {
        const char* name = sqlite3_column_name(statement, static_cast<int>(i));
        if (!name)
            continue;
        if (std::string_view(name) == "rowID") {
            targets[i].rowID = true;
            continue;
        }
        const base::PropertyInfo* property = entityClass.propertyNamed(name);
        if (property && ZDSQLiteEntity::columnType(property->type()))
            targets[i].property = property;
    }
    return targets;
}

// Sets one column of the current row on an entity; `scratch` is the column's value kept from
// row to row, so rows of short texts cost no allocation for it. The storage class is asked
// once: every column call takes the connection's lock.
void fillColumn(ZDSQLiteEntity& entity, sqlite3_stmt* statement, int index, const ColumnTarget& target,
                base::Json& scratch) {
    const int type = sqlite3_column_type(statement, index);
    if (target.rowID) {
        if (type == SQLITE_NULL)
            entity.rowID.reset();
        else
            entity.rowID = sqlite3_column_int64(statement, index);
        return;
    }
    const base::PropertyInfo* property = target.property;
    if (!property)
        return;
    using base::PropertyType;
    switch (type) {
        case SQLITE_NULL:
            // A string property reads a NULL as one blank; data and optional numbers are
            // cleared; other scalars read 0.
            switch (property->type()) {
                case PropertyType::String:
                    property->set(entity, " ");
                    break;
                case PropertyType::Data:
                case PropertyType::Number:
                    property->set(entity, nullptr);
                    break;
                default:
                    property->set(entity, 0);
                    break;
            }
            return;
        case SQLITE_INTEGER:
            scratch = static_cast<int64_t>(sqlite3_column_int64(statement, index));
            break;
        case SQLITE_FLOAT: {
            const double number = sqlite3_column_double(statement, index);
            if (property->type() == PropertyType::Date) {
                property->set(entity, base::jsonFromDate(base::Date(number)));
                return;
            }
            scratch = number;
            break;
        }
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
            const auto size = static_cast<size_t>(sqlite3_column_bytes(statement, index));
            if (!scratch.is_string())
                scratch = std::string();
            scratch.get_ref<std::string&>().assign(text ? text : "", text ? size : 0);
            break;
        }
        default:
            scratch = columnJson(statement, index);
            break;
    }
    if (property->type() == PropertyType::Date && scratch.is_number()) {
        property->set(entity, base::jsonFromDate(base::Date(scratch.get<double>())));
        return;
    }
    property->set(entity, scratch);
}

int rowCallbackTrampoline(void* context, int argc, char** argv, char** names) {
    const auto& callback = *static_cast<const ZDSQLiteDatabase::RowCallback*>(context);
    std::vector<std::optional<std::string>> values;
    std::vector<std::string> columnTitles;
    for (int i = 0; i < argc; ++i) {
        values.push_back(argv[i] ? std::optional<std::string>(argv[i]) : std::nullopt);
        columnTitles.emplace_back(names[i] ? names[i] : "");
    }
    callback(values, columnTitles);
    return 0;
}

}  // namespace

ZDSQLiteDatabase::ZDSQLiteDatabase(std::string path) : databasePath_(std::move(path)) {}

ZDSQLiteDatabase::~ZDSQLiteDatabase() { close(); }

std::shared_ptr<ZDSQLiteDatabase> ZDSQLiteDatabase::openOrCreateDatabase(const std::string& path) {
    auto database = std::make_shared<ZDSQLiteDatabase>(path);
    return database->open() ? database : nullptr;
}

bool ZDSQLiteDatabase::open() {
    if (db_)
        return true;
    const std::string file = databasePath_.empty() ? ":memory:" : databasePath_;
    sqlite3* handle = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_close(handle);
        return false;
    }
    db_ = handle;
    sqlite3_busy_timeout(db_, busyRetryTimeout_);
    return true;
}

bool ZDSQLiteDatabase::close() {
    if (!db_)
        return true;
    // The kept insert statements go first; every other statement was finalized by its
    // operation, and close_v2 also copes with any left behind.
    for (auto& [entityClass, statement] : insertStatements_)
        sqlite3_finalize(statement);
    insertStatements_.clear();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return true;
}

void ZDSQLiteDatabase::setBusyRetryTimeout(int milliseconds) {
    busyRetryTimeout_ = milliseconds < 0 ? 0 : milliseconds;
    if (db_)
        sqlite3_busy_timeout(db_, busyRetryTimeout_);
}

bool ZDSQLiteDatabase::isIdentifier(const std::string& text) {
    if (text.empty())
        return false;
    for (char c : text)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

std::unique_ptr<ZDSQLiteDatabase::Prepared> ZDSQLiteDatabase::prepare(const std::string& sql, ZDSQLiteError* error) {
    if (!db_)
        return nullptr;
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
    if (code != SQLITE_OK || !statement) {
        if (statement)
            sqlite3_finalize(statement);
        if (error)
            *error = {code, sqlite3_errmsg(db_)};
        return nullptr;
    }
    return std::make_unique<Prepared>(statement, sql);
}

bool ZDSQLiteDatabase::bindParams(sqlite3_stmt* statement, const Params* list) {
    if (!list)
        return true;  // a new statement's placeholders are NULL until bound
    const Params& params = *list;
    const int count = sqlite3_bind_parameter_count(statement);
    if (static_cast<size_t>(count) > params.size())
        return false;
    for (int position = 1; position <= count; ++position) {
        const base::Json& value = params[static_cast<size_t>(position - 1)];
        int code = SQLITE_MISUSE;
        if (value.is_null()) {
            code = sqlite3_bind_null(statement, position);
        } else if (value.is_boolean()) {
            code = sqlite3_bind_int(statement, position, value.get<bool>() ? 1 : 0);
        } else if (value.is_number_unsigned()) {
            uint64_t number = value.get<uint64_t>();
            if (number <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                code = sqlite3_bind_int64(statement, position, static_cast<sqlite3_int64>(number));
        } else if (value.is_number_integer()) {
            code = sqlite3_bind_int64(statement, position, value.get<int64_t>());
        } else if (value.is_number_float()) {
            code = sqlite3_bind_double(statement, position, value.get<double>());
        } else if (value.is_string()) {
            const auto& text = value.get_ref<const std::string&>();
            code = sqlite3_bind_text(statement, position, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        } else if (auto date = base::dateFromJson(value)) {
            code = sqlite3_bind_double(statement, position, date->seconds);
        } else if (auto data = base::dataFromJson(value)) {
            code = data->empty() ? sqlite3_bind_zeroblob(statement, position, 0)
                                 : sqlite3_bind_blob(statement, position, data->data(),
                                                     static_cast<int>(data->size()), SQLITE_TRANSIENT);
        }
        if (code != SQLITE_OK)
            return false;
    }
    return true;
}

template <class MakeRow>
bool ZDSQLiteDatabase::readRows(sqlite3_stmt* statement, MakeRow&& makeRow) {
    for (;;) {
        int code = sqlite3_step(statement);
        if (code == SQLITE_DONE)
            return true;
        if (code != SQLITE_ROW)
            return false;
        if (!makeRow())
            return false;
    }
}

bool ZDSQLiteDatabase::execSQL(const std::string& sql, const RowCallback& onRow) {
    if (!db_)
        return false;
    char* message = nullptr;
    int code = sqlite3_exec(db_, sql.c_str(), onRow ? &rowCallbackTrampoline : nullptr,
                            onRow ? const_cast<RowCallback*>(&onRow) : nullptr, &message);
    sqlite3_free(message);
    return code == SQLITE_OK;
}

int ZDSQLiteDatabase::version() { return userVersion().value_or(0); }

std::optional<int> ZDSQLiteDatabase::userVersion() {
    auto prepared = prepare("PRAGMA user_version;", nullptr);
    if (!prepared || sqlite3_step(prepared->get()) != SQLITE_ROW)
        return std::nullopt;
    return sqlite3_column_int(prepared->get(), 0);
}

bool ZDSQLiteDatabase::setVersion(int version) {
    return execSQL("PRAGMA user_version = " + std::to_string(version));
}

bool ZDSQLiteDatabase::beginTransaction() { return execSQL("BEGIN EXCLUSIVE TRANSACTION;"); }
bool ZDSQLiteDatabase::endTransaction() { return execSQL("COMMIT TRANSACTION;"); }
bool ZDSQLiteDatabase::rollbackTransaction() { return execSQL("ROLLBACK TRANSACTION;"); }

namespace {

// A new instance of an entity class, to ask its class-wide hooks.
std::shared_ptr<ZDSQLiteEntity> hookInstance(const base::ClassInfo& entityClass) {
    if (!ZDSQLiteEntity::isEntityClass(entityClass))
        return nullptr;
    return std::dynamic_pointer_cast<ZDSQLiteEntity>(entityClass.create());
}

// The property of a stored column of the class itself; null for any other name.
const base::PropertyInfo* ownColumn(const base::ClassInfo& entityClass, const std::string& name) {
    for (const base::PropertyInfo* property : ZDSQLiteEntity::columns(entityClass))
        if (property->name() == name)
            return property;
    return nullptr;
}

}  // namespace

std::optional<std::string> ZDSQLiteDatabase::createTableSQL(const base::ClassInfo& entityClass) {
    auto instance = hookInstance(entityClass);
    std::optional<std::string> key = instance ? instance->uniqueKey() : std::nullopt;
    return createTableSQL(entityClass, key.value_or(std::string()));
}

std::optional<std::string> ZDSQLiteDatabase::createTableSQL(const base::ClassInfo& entityClass,
                                                            const std::string& uniqueKey) {
    if (!entityClass.isSubclassOf(ZDSQLiteEntity::staticClassInfo()) || !isIdentifier(entityClass.name()))
        return std::nullopt;
    std::string sql = "CREATE TABLE IF NOT EXISTS " + entityClass.name() + " (";
    for (const base::PropertyInfo* property : ZDSQLiteEntity::columns(entityClass))
        sql += property->name() + " " + ZDSQLiteEntity::columnType(property->type()) + ",";
    sql += "rowID INTEGER PRIMARY KEY AUTOINCREMENT";
    if (!uniqueKey.empty()) {
        // Only the class's own column names, comma-separated, make a key.
        size_t start = 0;
        while (true) {
            size_t comma = uniqueKey.find(',', start);
            std::string name = uniqueKey.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (!isIdentifier(name) || !ownColumn(entityClass, name))
                return std::nullopt;
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        sql += ",UNIQUE (" + uniqueKey + ")";
    }
    sql += ");";
    return sql;
}

bool ZDSQLiteDatabase::createTable(const base::ClassInfo& entityClass) {
    auto sql = createTableSQL(entityClass);
    return sql && execSQL(*sql);
}

bool ZDSQLiteDatabase::createTable(const base::ClassInfo& entityClass, const std::string& uniqueKey) {
    auto sql = createTableSQL(entityClass, uniqueKey);
    return sql && execSQL(*sql);
}

bool ZDSQLiteDatabase::insert(ZDSQLiteEntity& entity, ZDSQLiteError* error) {
    if (!db_ || inUse)
        return false;
    UseScope scope(*this);
    sqlite3_stmt* statement = insertStatement(entity.classInfo(), error);
    if (!statement)
        return false;
    const Params values = columnValues(entity);
    const bool bound = bindParams(statement, &values);
    const int code = bound ? sqlite3_step(statement) : SQLITE_MISUSE;
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (!bound)
        return false;
    if (code != SQLITE_DONE) {
        if (error)
            *error = {sqlite3_errcode(db_), sqlite3_errmsg(db_)};
        return false;
    }
    entity.rowID = sqlite3_last_insert_rowid(db_);
    return true;
}

sqlite3_stmt* ZDSQLiteDatabase::insertStatement(const base::ClassInfo& entityClass, ZDSQLiteError* error) {
    auto found = insertStatements_.find(&entityClass);
    if (found != insertStatements_.end())
        return found->second;
    std::vector<std::string> names = columnNames(entityClass);
    std::vector<std::string> marks(names.size(), "?");
    const std::string sql = "INSERT INTO " + entityClass.name() + " (" + joined(names, ",") + ") values (" +
                            joined(marks, ",") + ")";
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
    if (code != SQLITE_OK || !statement) {
        sqlite3_finalize(statement);
        if (error)
            *error = {code, sqlite3_errmsg(db_)};
        return nullptr;  // not kept: a table made later gets its statement then
    }
    insertStatements_[&entityClass] = statement;
    return statement;
}

std::optional<std::pair<std::string, base::Json>> ZDSQLiteDatabase::rowKey(const ZDSQLiteEntity& entity) const {
    std::optional<std::string> key = entity.primaryKey();
    if (!key || *key == "rowID") {
        if (!entity.rowID)
            return std::nullopt;
        return std::pair<std::string, base::Json>("rowID", *entity.rowID);
    }
    const base::PropertyInfo* property = ownColumn(entity.classInfo(), *key);
    if (!property || !isIdentifier(*key))
        return std::nullopt;
    return std::pair<std::string, base::Json>(*key, property->get(entity));
}

bool ZDSQLiteDatabase::updateRow(const ZDSQLiteEntity& entity) {
    auto key = rowKey(entity);
    if (!key)
        return false;
    const base::ClassInfo& entityClass = entity.classInfo();
    std::vector<std::string> names = columnNames(entityClass);
    if (names.empty())
        return false;
    Params values = columnValues(entity);
    values.push_back(key->second);
    return update("update " + entityClass.name() + " set " + joined(names, " = ?, ") + " = ? where " + key->first +
                      " = ?",
                  values);
}

bool ZDSQLiteDatabase::deleteRow(const ZDSQLiteEntity& entity) {
    auto key = rowKey(entity);
    if (!key)
        return false;
    return update("DELETE FROM " + entity.classInfo().name() + " where " + key->first + " = ?", {key->second});
}

bool ZDSQLiteDatabase::clearTable(const std::string& tableName) {
    return isIdentifier(tableName) && execSQL("DELETE FROM " + tableName);
}

int ZDSQLiteDatabase::countRows(const std::string& tableName) {
    if (!isIdentifier(tableName))
        return 0;
    auto prepared = prepare("SELECT count(*) FROM " + tableName, nullptr);
    if (!prepared || sqlite3_step(prepared->get()) != SQLITE_ROW)
        return 0;
    return sqlite3_column_int(prepared->get(), 0);
}

bool ZDSQLiteDatabase::update(const std::string& sql, const Params& params) {
    auto prepared = prepare(sql, nullptr);
    if (!prepared || !bindParams(prepared->get(), &params))
        return false;
    int code = sqlite3_step(prepared->get());
    prepared->holder.reset();
    return stepSucceeded(code);
}

const base::ClassInfo* ZDSQLiteDatabase::queryClass(const ZDSQLiteQuery& query) const {
    const base::ClassInfo* entityClass = base::ClassRegistry::classNamed(query.entityName);
    if (!entityClass || !ZDSQLiteEntity::isEntityClass(*entityClass))
        return nullptr;
    if (!query.sortKey.empty() && !isIdentifier(query.sortKey))
        return nullptr;
    return entityClass;
}

std::optional<ZDSQLiteDatabase::Entities> ZDSQLiteDatabase::query(const ZDSQLiteQuery& query) {
    const base::ClassInfo* entityClass = queryClass(query);
    if (!entityClass)
        return std::nullopt;
    return queryRows(query.getSQL(), nullptr, *entityClass, nullptr);
}

std::optional<ZDSQLiteDatabase::Entities> ZDSQLiteDatabase::query(const ZDSQLiteQuery& query, const Params& params) {
    const base::ClassInfo* entityClass = queryClass(query);
    if (!entityClass)
        return std::nullopt;
    return queryRows(query.getSQL(), &params, *entityClass, nullptr);
}

std::optional<ZDSQLiteDatabase::Entities> ZDSQLiteDatabase::query(const std::string& sql, const Params& params,
                                                                   const base::ClassInfo& resultClass) {
    return queryRows(sql, &params, resultClass, nullptr);
}

std::optional<ZDSQLiteDatabase::Entities> ZDSQLiteDatabase::queryRows(const std::string& sql, const Params* params,
                                                                       const base::ClassInfo& resultClass,
                                                                       MakeEntity make) {
    if (!db_ || inUse || !ZDSQLiteEntity::isEntityClass(resultClass))
        return std::nullopt;
    UseScope scope(*this);
    auto prepared = prepare(sql, nullptr);
    if (!prepared || !bindParams(prepared->get(), params))
        return std::nullopt;
    sqlite3_stmt* statement = prepared->get();
    const std::vector<ColumnTarget> targets = columnTargets(statement, resultClass);
    std::vector<base::Json> scratch(targets.size());
    Entities rows;
    bool complete = readRows(statement, [&] {
        std::shared_ptr<ZDSQLiteEntity> entity =
            make ? make(resultClass) : std::dynamic_pointer_cast<ZDSQLiteEntity>(resultClass.create());
        if (!entity)
            return false;
        for (size_t i = 0; i < targets.size(); ++i)
            fillColumn(*entity, statement, static_cast<int>(i), targets[i], scratch[i]);
        rows.push_back(std::move(entity));
        return true;
    });
    if (!complete)
        return std::nullopt;
    return rows;
}

std::optional<std::vector<base::Json>> ZDSQLiteDatabase::queryDictionaries(const std::string& sql) {
    return dictionaries(sql, nullptr);
}

std::optional<std::vector<base::Json>> ZDSQLiteDatabase::queryDictionaries(const std::string& sql,
                                                                           const Params& params) {
    return dictionaries(sql, &params);
}

std::optional<std::vector<base::Json>> ZDSQLiteDatabase::dictionaries(const std::string& sql, const Params* params) {
    if (!db_ || inUse)
        return std::nullopt;
    UseScope scope(*this);
    auto prepared = prepare(sql, nullptr);
    if (!prepared || !bindParams(prepared->get(), params))
        return std::nullopt;
    sqlite3_stmt* statement = prepared->get();
    std::vector<base::Json> rows;
    bool complete = readRows(statement, [&] {
        base::Json row = base::Json::object();
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const char* name = sqlite3_column_name(statement, i);
            row[name ? name : ""] = columnJson(statement, i);
        }
        rows.push_back(std::move(row));
        return true;
    });
    if (!complete)
        return std::nullopt;
    return rows;
}

std::string ZDSQLiteDatabase::lastErrorMessage() const { return db_ ? sqlite3_errmsg(db_) : std::string(); }

int ZDSQLiteDatabase::lastErrorCode() const { return db_ ? sqlite3_errcode(db_) : 0; }

bool ZDSQLiteDatabase::hadError() const {
    int code = lastErrorCode();
    return code > 0 && code < 100;
}

int64_t ZDSQLiteDatabase::lastInsertRowId() const {
    return db_ && !inUse ? static_cast<int64_t>(sqlite3_last_insert_rowid(db_)) : 0;
}
