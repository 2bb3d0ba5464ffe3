#include "store/PersistentStoreCoordinator.h"

#include <sqlite3.h>

#include <map>
#include <set>

#include "base/AppLog.h"
#include "base/Exception.h"

namespace store {

namespace {

// The fetch's window written into the statement (" LIMIT n OFFSET m"), empty when it has none.
// The numbers are written, not bound: SQLite plans a bound window far worse for a join.
std::string windowClause(const FetchRequest& request) {
    if (request.fetchLimit == 0 && request.fetchOffset == 0)
        return {};
    return " LIMIT " + std::to_string(request.fetchLimit > 0 ? static_cast<int64_t>(request.fetchLimit) : -1) +
           " OFFSET " + std::to_string(request.fetchOffset);
}

// A name as an SQL identifier, its quotes doubled, added to `out`.
void appendSqlName(std::string& out, const std::string& name) {
    out += '"';
    size_t from = 0;
    for (size_t quote; (quote = name.find('"', from)) != std::string::npos; from = quote + 1) {
        out.append(name, from, quote + 1 - from);
        out += '"';
    }
    out.append(name, from);
    out += '"';
}

std::string sqlName(const std::string& name) {
    std::string out;
    out.reserve(name.size() + 2);
    appendSqlName(out, name);
    return out;
}

const char* columnType(AttributeType type) {
    switch (type) {
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
    case AttributeType::Boolean: return "INTEGER";
    case AttributeType::Double:
    case AttributeType::Date: return "REAL";
    case AttributeType::String: return "TEXT";
    case AttributeType::Binary: return "BLOB";
    }
    return "";
}

// The store class a type's column keeps, for telling an additive change from another.
int storageClass(int type) {
    switch (static_cast<AttributeType>(type)) {
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
    case AttributeType::Boolean: return 0;
    case AttributeType::Double:
    case AttributeType::Date: return 1;
    case AttributeType::String: return 2;
    case AttributeType::Binary: return 3;
    }
    return -1;
}

// A text or bytes is copied by SQLite unless `lifetime` is SQLITE_STATIC, which the caller
// passes only for values that outlive the statement's step and reset.
void bindValue(sqlite3_stmt* statement, int index, const Value& value,
               sqlite3_destructor_type lifetime = SQLITE_TRANSIENT) {
    const auto& v = value.storage();
    if (auto* n = std::get_if<int64_t>(&v))
        sqlite3_bind_int64(statement, index, *n);
    else if (auto* d = std::get_if<double>(&v))
        sqlite3_bind_double(statement, index, *d);
    else if (auto* b = std::get_if<bool>(&v))
        sqlite3_bind_int(statement, index, *b ? 1 : 0);
    else if (auto* s = std::get_if<std::string>(&v))
        sqlite3_bind_text(statement, index, s->data(), static_cast<int>(s->size()), lifetime);
    else if (auto* data = std::get_if<base::Data>(&v))
        sqlite3_bind_blob(statement, index, data->data(), static_cast<int>(data->size()), lifetime);
    else if (auto* t = std::get_if<base::Date>(&v))
        sqlite3_bind_double(statement, index, t->seconds);
    else
        sqlite3_bind_null(statement, index);
}

Value readColumn(sqlite3_stmt* statement, int column, AttributeType type) {
    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
        return {};
    switch (type) {
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64: return Value(static_cast<int64_t>(sqlite3_column_int64(statement, column)));
    case AttributeType::Boolean: return Value(sqlite3_column_int64(statement, column) != 0);
    case AttributeType::Double: return Value(sqlite3_column_double(statement, column));
    case AttributeType::Date: return Value(base::Date(sqlite3_column_double(statement, column)));
    case AttributeType::String: {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return Value(std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))));
    }
    case AttributeType::Binary: {
        auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(statement, column));
        int size = sqlite3_column_bytes(statement, column);
        return Value(base::Data(bytes, bytes + size));
    }
    }
    return {};
}

[[noreturn]] void badKeyPath(const std::string& entity, const std::vector<std::string>& path,
                             const std::string& why) {
    std::string text;
    for (const auto& part : path)
        text += (text.empty() ? "" : ".") + part;
    throw base::Exception(kInvalidPredicateException, entity + ": key path \"" + text + "\" " + why);
}

// Turns a predicate and a sort into SQL over the entity's table (alias t0), every value a
// bound parameter. Each part is written straight onto the statement's text, which a fetch makes
// again each time.
class QueryBuilder {
public:
    QueryBuilder(const ManagedObjectModel& model, const EntityDescription& entity)
        : model_(model), entity_(entity) {}

    void where(const PredicateNode& node, std::string& out) {
        switch (node.kind) {
        case PredicateNode::Kind::Constant: out += node.constant ? "1" : "0"; return;
        case PredicateNode::Kind::Not:
            out += "NOT (";
            where(node.children[0], out);
            out += ')';
            return;
        case PredicateNode::Kind::And:
        case PredicateNode::Kind::Or: {
            bool first = true;
            for (const auto& child : node.children) {
                if (!first)
                    out += node.kind == PredicateNode::Kind::And ? " AND " : " OR ";
                first = false;
                out += '(';
                where(child, out);
                out += ')';
            }
            return;
        }
        case PredicateNode::Kind::Comparison: comparison(node, out); return;
        }
        out += '0';
    }

    void orderBy(const std::vector<SortDescriptor>& sorts, std::string& out) {
        for (const auto& sort : sorts) {
            std::vector<std::string> path;
            size_t start = 0;
            while (true) {
                size_t dot = sort.key.find('.', start);
                path.push_back(sort.key.substr(start, dot - start));
                if (dot == std::string::npos)
                    break;
                start = dot + 1;
            }
            expression(path, false, out);
            out += sort.ascending ? " ASC, " : " DESC, ";
        }
        out += "t0.Z_PK ASC";
    }

    void from(std::string& out) const {
        appendSqlName(out, entity_.name());
        out += " t0";
        for (const auto& join : joins_) {
            out += ' ';
            out += join;
        }
    }

    std::vector<Value> binds;

private:
    void comparison(const PredicateNode& node, std::string& out) {
        // The left side is written in place, and taken back for the two forms that do not
        // start with it.
        const size_t start = out.size();
        expression(node.left.keyPath, node.left.count, out);
        const Value& right = node.right.constant;
        if (right.isNull()) {
            if (node.op == PredicateOperator::Equal)
                out += " IS NULL";
            else if (node.op == PredicateOperator::NotEqual)
                out += " IS NOT NULL";
            else
                out.replace(start, std::string::npos, "0");
            return;
        }
        binds.push_back(right);
        switch (node.op) {
        case PredicateOperator::Equal: out += " = ?"; return;
        case PredicateOperator::NotEqual: out += " IS NOT ?"; return;
        case PredicateOperator::Less: out += " < ?"; return;
        case PredicateOperator::LessEqual: out += " <= ?"; return;
        case PredicateOperator::Greater: out += " > ?"; return;
        case PredicateOperator::GreaterEqual: out += " >= ?"; return;
        case PredicateOperator::Contains: {
            // instr, not LIKE: the argument's % and _ stay plain characters.
            std::string left = out.substr(start);
            out.resize(start);
            if (node.caseInsensitive)
                out += "instr(lower(" + left + "), lower(?)) > 0";
            else
                out += "instr(" + left + ", ?) > 0";
            return;
        }
        }
        out.replace(start, std::string::npos, "0");
    }

    // The SQL of a key path: to-one steps become joins, the last part a column or a count.
    void expression(const std::vector<std::string>& path, bool count, std::string& out) {
        const EntityDescription* entity = &entity_;
        std::string alias = "t0";
        std::string prefix;
        size_t steps = path.size() - 1;
        for (size_t i = 0; i < steps; ++i) {
            int r = entity->relationshipIndex(path[i]);
            if (r < 0 || entity->relationships()[r].toMany)
                badKeyPath(entity_.name(), path, "does not go through to-one relationships");
            const auto& relationship = entity->relationships()[r];
            prefix += "." + path[i];
            auto found = aliases_.find(prefix);
            const EntityDescription* destination = model_.entityForName(relationship.destination);
            if (found == aliases_.end()) {
                std::string joined = "t" + std::to_string(aliases_.size() + 1);
                joins_.push_back("LEFT JOIN " + sqlName(destination->name()) + " " + joined +
                                 " ON " + joined + ".Z_PK = " + alias + "." +
                                 sqlName(relationship.name));
                found = aliases_.emplace(prefix, joined).first;
            }
            alias = found->second;
            entity = destination;
        }
        const std::string& last = path.back();
        if (count) {
            int r = entity->relationshipIndex(last);
            if (r < 0 || !entity->relationships()[r].toMany)
                badKeyPath(entity_.name(), path, "does not end in a to-many relationship");
            const auto& relationship = entity->relationships()[r];
            if (model_.keptAsPairs(*entity, relationship)) {
                bool first = true;
                std::string table = model_.pairTable(*entity, relationship, first);
                out += "(SELECT COUNT(*) FROM " + sqlName(table) + " WHERE " +
                       (first ? "Z_SRC" : "Z_DST") + " = " + alias + ".Z_PK)";
                return;
            }
            out += "(SELECT COUNT(*) FROM " + sqlName(relationship.destination) + " WHERE " +
                   sqlName(relationship.inverse) + " = " + alias + ".Z_PK)";
            return;
        }
        int r = -1;
        if (entity->attributeIndex(last) >= 0 ||
            ((r = entity->relationshipIndex(last)) >= 0 && !entity->relationships()[r].toMany)) {
            out += alias;
            out += '.';
            appendSqlName(out, last);
            return;
        }
        badKeyPath(entity_.name(), path, "names no attribute or to-one relationship");
    }

    const ManagedObjectModel& model_;
    const EntityDescription& entity_;
    std::map<std::string, std::string> aliases_;
    std::vector<std::string> joins_;
};

std::string selectColumns(const EntityDescription& entity) {
    std::string out = "t0.Z_PK";
    for (const auto& attribute : entity.attributes())
        out += ", t0." + sqlName(attribute.name);
    for (const auto& relationship : entity.relationships())
        if (!relationship.toMany)
            out += ", t0." + sqlName(relationship.name);
    return out;
}

}  // namespace

struct StatementReset {
    sqlite3_stmt* statement;
    ~StatementReset() {
        if (statement) {
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
        }
    }
};

std::shared_ptr<PersistentStoreCoordinator> PersistentStoreCoordinator::create(
    std::shared_ptr<const ManagedObjectModel> model) {
    if (!model) {
        base::appLog("store: no model for the coordinator");
        return nullptr;
    }
    if (auto why = model->validate()) {
        base::appLogf("store: the model does not validate: %s", why->c_str());
        return nullptr;
    }
    return std::shared_ptr<PersistentStoreCoordinator>(
        new PersistentStoreCoordinator(std::move(model)));
}

PersistentStoreCoordinator::PersistentStoreCoordinator(std::shared_ptr<const ManagedObjectModel> model)
    : model_(std::move(model)) {}

PersistentStoreCoordinator::~PersistentStoreCoordinator() { close(); }

void PersistentStoreCoordinator::close() {
    leaveReads();
    for (auto& [sql, statement] : statements_)
        sqlite3_finalize(statement);
    statements_.clear();
    rowStatements_.clear();
    if (db_)
        sqlite3_close(db_);
    db_ = nullptr;
}

bool PersistentStoreCoordinator::hasStore() const {
    std::lock_guard guard(lock_);
    return db_ != nullptr;
}

std::string PersistentStoreCoordinator::storePath() const {
    std::lock_guard guard(lock_);
    return path_;
}

bool PersistentStoreCoordinator::checkOpen(StoreError* error) const {
    if (db_)
        return true;
    if (error)
        *error = {kStoreErrorNoStore, "the coordinator has no store"};
    return false;
}

sqlite3_stmt* PersistentStoreCoordinator::prepareQuery(const std::string& sql, const std::vector<Value>& arguments,
                                                       StoreError* error) {
    if (!checkOpen(error))
        return nullptr;
    sqlite3_stmt* statement = prepare(sql, error);
    if (!statement)
        return nullptr;
    for (size_t i = 0; i < arguments.size(); ++i)
        bindValue(statement, static_cast<int>(i + 1), arguments[i]);
    return statement;
}

const EntityDescription* PersistentStoreCoordinator::requestedEntity(const FetchRequest& request,
                                                                    StoreError* error) const {
    const EntityDescription* entity = model_->entityForName(request.entityName);
    if (!entity && error)
        *error = {kStoreErrorUnknownEntity, "no entity " + request.entityName};
    return entity;
}

sqlite3_stmt* PersistentStoreCoordinator::prepare(const std::string& sql, StoreError* error) {
    if (auto found = statements_.find(sql); found != statements_.end())
        return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) !=
        SQLITE_OK) {
        int code = sqlite3_errcode(db_);
        if (error)
            *error = {code == SQLITE_NOTADB || code == SQLITE_CORRUPT ? kStoreErrorCorrupt
                                                                      : kStoreErrorSQLite,
                      sqlite3_errmsg(db_)};
        return nullptr;
    }
    statements_[sql] = statement;
    return statement;
}

bool PersistentStoreCoordinator::exec(const std::string& sql, StoreError* error) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    int code = sqlite3_errcode(db_);
    if (error)
        *error = {code == SQLITE_NOTADB || code == SQLITE_CORRUPT ? kStoreErrorCorrupt
                                                                  : kStoreErrorSQLite,
                  message ? message : sqlite3_errmsg(db_)};
    sqlite3_free(message);
    return false;
}

bool PersistentStoreCoordinator::addPersistentStore(const std::string& type,
                                                    const std::string& path,
                                                    const base::Json& options,
                                                    StoreError* error) {
    std::lock_guard guard(lock_);
    StoreError local;
    StoreError& failure = error ? *error : local;
    failure = {};
    if (type != kSQLiteStoreType) {
        failure = {kStoreErrorCannotOpen, "unknown store type " + type};
        return false;
    }
    if (db_) {
        failure = {kStoreErrorCannotOpen, "the coordinator has a store already"};
        return false;
    }
    // The connection is only ever used under lock_, so SQLite's own lock around each of its
    // calls (several a column read) is left out.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        failure = {kStoreErrorCannotOpen, db_ ? sqlite3_errmsg(db_) : "out of memory"};
        close();
        return false;
    }
    sqlite3_busy_timeout(db_, 5000);
    auto option = [&](const char* key) {
        return options.is_object() && options.contains(key) && options[key].is_boolean() &&
               options[key].get<bool>();
    };
    bool mayMigrate = option(kMigratePersistentStoresAutomaticallyOption) &&
                      option(kInferMappingModelAutomaticallyOption);
    if (!exec("PRAGMA journal_mode=WAL", &failure) || !setUpSchema(mayMigrate, &failure) ||
        !loadNextIds(&failure)) {
        base::appLogf("store: %s not opened: %s", path.c_str(), failure.message.c_str());
        close();
        return false;
    }
    path_ = path;
    return true;
}

bool PersistentStoreCoordinator::setUpSchema(bool mayMigrate, StoreError* error) {
    if (!exec("CREATE TABLE IF NOT EXISTS Z_METADATA (Z_VERSION INTEGER, Z_MODEL TEXT)", error))
        return false;
    base::Json stored;
    bool found = false;
    {
        sqlite3_stmt* statement = prepare("SELECT Z_MODEL FROM Z_METADATA LIMIT 1", error);
        if (!statement)
            return false;
        StatementReset reset{statement};
        if (sqlite3_step(statement) == SQLITE_ROW) {
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            stored = base::Json::parse(text ? text : "", nullptr, false);
            found = true;
        }
    }
    // The declared indexes, made when missing: they are not part of the recorded model, so a
    // store written before an index was declared gains it at its next open.
    std::vector<std::string> indexStatements;
    for (const auto& entity : model_->entities()) {
        for (const auto& columns : entity->indexes()) {
            std::string indexName = "Z_" + entity->name() + "_I";
            std::string list;
            for (const auto& column : columns) {
                indexName += "_" + column;
                list += (list.empty() ? "" : ", ") + sqlName(column);
            }
            indexStatements.push_back("CREATE INDEX IF NOT EXISTS " + sqlName(indexName) + " ON " +
                                      sqlName(entity->name()) + " (" + list + ")");
        }
    }
    base::Json current = model_->describe();
    if (found && stored == current) {
        for (const auto& sql : indexStatements)
            if (!exec(sql, error))
                return false;
        return true;
    }
    if (found && (!stored.is_object() || !stored.contains("entities"))) {
        *error = {kStoreErrorCorrupt, "the store's model record is unreadable"};
        return false;
    }
    if (found && !mayMigrate) {
        *error = {kStoreErrorVersionMismatch,
                  "the store was written by model version " +
                      stored.value("version", base::Json(0)).dump() +
                      "; this model is version " + std::to_string(model_->version())};
        return false;
    }
    const base::Json& old = found ? stored["entities"] : base::Json::object();
    std::vector<std::string> statements;
    std::set<std::string> pairTables;
    for (const auto& entity : model_->entities()) {
        const std::string& name = entity->name();
        bool hadEntity = old.contains(name);
        if (!hadEntity) {
            std::string create = "CREATE TABLE " + sqlName(name) + " (Z_PK INTEGER PRIMARY KEY";
            for (const auto& attribute : entity->attributes())
                create += ", " + sqlName(attribute.name) + " " + columnType(attribute.type);
            for (const auto& relationship : entity->relationships())
                if (!relationship.toMany)
                    create += ", " + sqlName(relationship.name) + " INTEGER";
            statements.push_back(create + ")");
        } else {
            const base::Json& oldAttributes = old[name]["attributes"];
            const base::Json& oldRelationships = old[name]["relationships"];
            for (const auto& attribute : entity->attributes()) {
                if (oldAttributes.contains(attribute.name)) {
                    if (storageClass(oldAttributes[attribute.name].get<int>()) !=
                        storageClass(static_cast<int>(attribute.type))) {
                        *error = {kStoreErrorCannotMigrate,
                                  name + "." + attribute.name + " changed its kind"};
                        return false;
                    }
                    continue;
                }
                if (oldRelationships.contains(attribute.name)) {
                    *error = {kStoreErrorCannotMigrate,
                              name + "." + attribute.name + " was a relationship"};
                    return false;
                }
                statements.push_back("ALTER TABLE " + sqlName(name) + " ADD COLUMN " +
                                     sqlName(attribute.name) + " " + columnType(attribute.type));
            }
            for (const auto& relationship : entity->relationships()) {
                if (oldAttributes.contains(relationship.name)) {
                    *error = {kStoreErrorCannotMigrate,
                              name + "." + relationship.name + " was an attribute"};
                    return false;
                }
                if (oldRelationships.contains(relationship.name)) {
                    const base::Json& was = oldRelationships[relationship.name];
                    if (was.value("toMany", false) != relationship.toMany ||
                        was.value("destination", "") != relationship.destination) {
                        *error = {kStoreErrorCannotMigrate,
                                  name + "." + relationship.name + " changed its kind"};
                        return false;
                    }
                    continue;
                }
                if (!relationship.toMany)
                    statements.push_back("ALTER TABLE " + sqlName(name) + " ADD COLUMN " +
                                         sqlName(relationship.name) + " INTEGER");
            }
        }
        for (const auto& relationship : entity->relationships()) {
            if (!relationship.toMany) {
                statements.push_back("CREATE INDEX IF NOT EXISTS " +
                                     sqlName("Z_" + name + "_" + relationship.name) + " ON " +
                                     sqlName(name) + " (" + sqlName(relationship.name) + ")");
            } else if (model_->keptAsPairs(*entity, relationship)) {
                bool first = true;
                std::string table = model_->pairTable(*entity, relationship, first);
                if (pairTables.insert(table).second) {
                    statements.push_back("CREATE TABLE IF NOT EXISTS " + sqlName(table) +
                                         " (Z_SRC INTEGER, Z_DST INTEGER, PRIMARY KEY (Z_SRC, Z_DST))");
                    statements.push_back("CREATE INDEX IF NOT EXISTS " + sqlName(table + "_DST") +
                                         " ON " + sqlName(table) + " (Z_DST)");
                }
            }
        }
    }
    statements.insert(statements.end(), indexStatements.begin(), indexStatements.end());
    statements.push_back("DELETE FROM Z_METADATA");
    if (!exec("BEGIN IMMEDIATE", error))
        return false;
    for (const auto& sql : statements) {
        if (!exec(sql, error)) {
            exec("ROLLBACK", nullptr);
            return false;
        }
    }
    sqlite3_stmt* insert =
        prepare("INSERT INTO Z_METADATA (Z_VERSION, Z_MODEL) VALUES (?, ?)", error);
    if (!insert) {
        exec("ROLLBACK", nullptr);
        return false;
    }
    {
        StatementReset reset{insert};
        sqlite3_bind_int(insert, 1, model_->version());
        std::string text = current.dump();
        sqlite3_bind_text(insert, 2, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            *error = {kStoreErrorSQLite, sqlite3_errmsg(db_)};
            exec("ROLLBACK", nullptr);
            return false;
        }
    }
    if (found)
        base::appLogf("store: migrated from model version %s to %d",
                      stored.value("version", base::Json(0)).dump().c_str(), model_->version());
    return exec("COMMIT", error);
}

bool PersistentStoreCoordinator::loadNextIds(StoreError* error) {
    for (const auto& entity : model_->entities()) {
        sqlite3_stmt* statement =
            prepare("SELECT MAX(Z_PK) FROM " + sqlName(entity->name()), error);
        if (!statement)
            return false;
        StatementReset reset{statement};
        int64_t highest = 0;
        if (sqlite3_step(statement) == SQLITE_ROW)
            highest = sqlite3_column_int64(statement, 0);
        nextIds_[entity->name()] = std::max(nextIds_[entity->name()], highest + 1);
    }
    return true;
}

int64_t PersistentStoreCoordinator::newRecordId(const EntityDescription& entity) {
    std::lock_guard guard(lock_);
    int64_t& next = nextIds_[entity.name()];
    if (next < 1)
        next = 1;
    return next++;
}

const std::string& PersistentStoreCoordinator::columnsOf(const EntityDescription& entity) {
    std::string& columns = columns_[&entity];
    if (columns.empty())
        columns = selectColumns(entity);
    return columns;
}

void PersistentStoreCoordinator::beginReads() {
    std::lock_guard guard(lock_);
    ++readBatches_;
}

void PersistentStoreCoordinator::endReads() {
    std::lock_guard guard(lock_);
    if (readBatches_ > 0 && --readBatches_ == 0)
        leaveReads();
}

void PersistentStoreCoordinator::joinReads() {
    // A deferred transaction: the read that follows takes the read lock, and keeps it for the
    // batch's other reads.
    if (readBatches_ > 0 && !readOpen_ && db_ && sqlite3_get_autocommit(db_))
        readOpen_ = exec("BEGIN", nullptr);
}

void PersistentStoreCoordinator::leaveReads() {
    if (!readOpen_)
        return;
    readOpen_ = false;
    // It wrote nothing: ending it only lets the read lock go.
    if (!exec("COMMIT", nullptr))
        exec("ROLLBACK", nullptr);
}

StoredRow PersistentStoreCoordinator::readRow(const EntityDescription& entity,
                                              sqlite3_stmt* statement) const {
    StoredRow row;
    row.pk = sqlite3_column_int64(statement, 0);
    int column = 1;
    row.attributes.reserve(entity.attributes().size());
    for (const auto& attribute : entity.attributes())
        row.attributes.push_back(readColumn(statement, column++, attribute.type));
    row.toOne.resize(entity.relationships().size());
    for (size_t r = 0; r < entity.relationships().size(); ++r) {
        if (entity.relationships()[r].toMany)
            continue;
        if (sqlite3_column_type(statement, column) != SQLITE_NULL)
            row.toOne[r] = sqlite3_column_int64(statement, column);
        ++column;
    }
    return row;
}

bool PersistentStoreCoordinator::fetchRows(const FetchRequest& request, bool applyWindow,
                                           std::vector<StoredRow>& rows, StoreError* error) {
    const EntityDescription* entity = requestedEntity(request, error);
    if (!entity)
        return false;
    QueryBuilder builder(*model_, *entity);
    // The joins a path needs are known once the condition and the order are made.
    std::string where, order;
    if (request.predicate)
        builder.where(request.predicate->root(), where);
    builder.orderBy(request.sortDescriptors, order);
    std::lock_guard guard(lock_);
    const std::string& columns = columnsOf(*entity);
    std::string sql;
    sql.reserve(columns.size() + where.size() + order.size() + 64);
    sql += "SELECT ";
    sql += columns;
    sql += " FROM ";
    builder.from(sql);
    if (!where.empty()) {
        sql += " WHERE ";
        sql += where;
    }
    sql += " ORDER BY ";
    sql += order;
    if (applyWindow)
        sql += windowClause(request);
    sqlite3_stmt* statement = prepareQuery(sql, builder.binds, error);
    if (!statement)
        return false;
    joinReads();
    StatementReset reset{statement};
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW)
        rows.push_back(readRow(*entity, statement));
    if (step != SQLITE_DONE) {
        if (error)
            *error = {kStoreErrorSQLite, sqlite3_errmsg(db_)};
        return false;
    }
    return true;
}

bool PersistentStoreCoordinator::countRows(const FetchRequest& request, int64_t& count,
                                           StoreError* error) {
    const EntityDescription* entity = requestedEntity(request, error);
    if (!entity)
        return false;
    QueryBuilder builder(*model_, *entity);
    std::string where;
    if (request.predicate)
        builder.where(request.predicate->root(), where);
    std::string sql = "SELECT COUNT(*) FROM (SELECT t0.Z_PK FROM ";
    builder.from(sql);
    if (!where.empty()) {
        sql += " WHERE ";
        sql += where;
    }
    sql += windowClause(request);
    sql += ")";
    std::lock_guard guard(lock_);
    sqlite3_stmt* statement = prepareQuery(sql, builder.binds, error);
    if (!statement)
        return false;
    joinReads();
    StatementReset reset{statement};
    if (sqlite3_step(statement) != SQLITE_ROW) {
        if (error)
            *error = {kStoreErrorSQLite, sqlite3_errmsg(db_)};
        return false;
    }
    count = sqlite3_column_int64(statement, 0);
    return true;
}

bool PersistentStoreCoordinator::fetchRow(const EntityDescription& entity, int64_t pk,
                                          StoredRow& row, StoreError* error) {
    std::lock_guard guard(lock_);
    if (!checkOpen(error))
        return false;
    // A fault fired asks this of each record: its statement is found by the entity, not by
    // its text.
    sqlite3_stmt*& statement = rowStatements_[&entity];
    if (!statement)
        statement = prepare("SELECT " + columnsOf(entity) + " FROM " + sqlName(entity.name()) +
                                " t0 WHERE t0.Z_PK = ?",
                            error);
    if (!statement)
        return false;
    joinReads();
    StatementReset reset{statement};
    sqlite3_bind_int64(statement, 1, pk);
    int step = sqlite3_step(statement);
    if (step == SQLITE_ROW) {
        row = readRow(entity, statement);
        return true;
    }
    if (step != SQLITE_DONE && error)
        *error = {kStoreErrorSQLite, sqlite3_errmsg(db_)};
    return false;
}

bool PersistentStoreCoordinator::fetchMembers(const EntityDescription& entity, int relationship,
                                              int64_t pk, std::vector<int64_t>& members,
                                              StoreError* error) {
    const auto& r = entity.relationships()[relationship];
    std::string sql;
    if (model_->keptAsPairs(entity, r)) {
        bool first = true;
        std::string table = model_->pairTable(entity, r, first);
        sql = first ? "SELECT Z_DST FROM " + sqlName(table) + " WHERE Z_SRC = ? ORDER BY Z_DST"
                    : "SELECT Z_SRC FROM " + sqlName(table) + " WHERE Z_DST = ? ORDER BY Z_SRC";
    } else {
        sql = "SELECT Z_PK FROM " + sqlName(r.destination) + " WHERE " + sqlName(r.inverse) +
              " = ? ORDER BY Z_PK";
    }
    std::lock_guard guard(lock_);
    if (!checkOpen(error))
        return false;
    sqlite3_stmt* statement = prepare(sql, error);
    if (!statement)
        return false;
    joinReads();
    StatementReset reset{statement};
    sqlite3_bind_int64(statement, 1, pk);
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW)
        members.push_back(sqlite3_column_int64(statement, 0));
    if (step != SQLITE_DONE) {
        if (error)
            *error = {kStoreErrorSQLite, sqlite3_errmsg(db_)};
        return false;
    }
    return true;
}

bool PersistentStoreCoordinator::commit(const std::vector<RowChange>& changes, StoreError* error) {
    std::lock_guard guard(lock_);
    if (!checkOpen(error))
        return false;
    StoreError local;
    StoreError& failure = error ? *error : local;
    // Steps, resets and lets go of the bindings, so that no statement keeps pointing at a
    // record's values after its step.
    auto run = [&](sqlite3_stmt* statement) {
        bool done = sqlite3_step(statement) == SQLITE_DONE;
        if (!done)
            failure = {kStoreErrorSQLite, sqlite3_errmsg(db_)};
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return done;
    };
    std::unordered_map<const EntityDescription*, sqlite3_stmt*> inserts;
    std::string update;
    auto step = [&](const RowChange& change) -> bool {
        const EntityDescription& entity = *change.entity;
        // Made when a statement is prepared, not for every row of a batch of inserts.
        auto table = [&] { return sqlName(entity.name()); };
        if (change.kind == RowChange::Kind::Insert) {
            // One statement per entity for the whole save: its text is made once.
            sqlite3_stmt*& statement = inserts[&entity];
            if (!statement) {
                std::string columns = "Z_PK", marks = "?";
                for (const auto& attribute : entity.attributes()) {
                    columns += ", " + sqlName(attribute.name);
                    marks += ", ?";
                }
                for (const auto& relationship : entity.relationships())
                    if (!relationship.toMany) {
                        columns += ", " + sqlName(relationship.name);
                        marks += ", ?";
                    }
                statement = prepare("INSERT INTO " + table() + " (" + columns + ") VALUES (" + marks + ")",
                                    &failure);
                if (!statement)
                    return false;
            }
            int index = 1;
            sqlite3_bind_int64(statement, index++, change.pk);
            // The record's values stay in place until the step and reset are done: SQLite
            // reads them there instead of copying each text into a buffer of its own.
            for (const auto& value : *change.attributes)
                bindValue(statement, index++, value, SQLITE_STATIC);
            for (size_t r = 0; r < entity.relationships().size(); ++r)
                if (!entity.relationships()[r].toMany) {
                    if ((*change.toOne)[r])
                        sqlite3_bind_int64(statement, index, *(*change.toOne)[r]);
                    ++index;
                }
            if (!run(statement))
                return false;
        } else if (change.kind == RowChange::Kind::Update) {
            if (!change.changedAttributes.empty() || !change.changedRelationships.empty()) {
                // Made in one buffer: a save of many records updates each with a text of its own.
                update.assign("UPDATE ");
                appendSqlName(update, entity.name());
                update += " SET ";
                auto set = [&](const std::string& name) {
                    appendSqlName(update, name);
                    update += " = ?, ";
                };
                for (int a : change.changedAttributes)
                    set(entity.attributes()[a].name);
                for (int r : change.changedRelationships)
                    set(entity.relationships()[r].name);
                update.resize(update.size() - 2);
                update += " WHERE Z_PK = ?";
                sqlite3_stmt* statement = prepare(update, &failure);
                if (!statement)
                    return false;
                int index = 1;
                for (int a : change.changedAttributes)
                    bindValue(statement, index++, (*change.attributes)[a], SQLITE_STATIC);
                for (int r : change.changedRelationships) {
                    if ((*change.toOne)[r])
                        sqlite3_bind_int64(statement, index, *(*change.toOne)[r]);
                    ++index;
                }
                sqlite3_bind_int64(statement, index, change.pk);
                if (!run(statement))
                    return false;
            }
        } else {
            sqlite3_stmt* statement = prepare("DELETE FROM " + table() + " WHERE Z_PK = ?", &failure);
            if (!statement)
                return false;
            sqlite3_bind_int64(statement, 1, change.pk);
            if (!run(statement))
                return false;
            // Nullify: no row keeps pointing at the deleted one, no pair keeps it.
            for (const auto& other : model_->entities()) {
                for (const auto& relationship : other->relationships()) {
                    if (relationship.destination != entity.name())
                        continue;
                    if (!relationship.toMany) {
                        sqlite3_stmt* nullify = prepare(
                            "UPDATE " + sqlName(other->name()) + " SET " +
                                sqlName(relationship.name) + " = NULL WHERE " +
                                sqlName(relationship.name) + " = ?",
                            &failure);
                        if (!nullify)
                            return false;
                        sqlite3_bind_int64(nullify, 1, change.pk);
                        if (!run(nullify))
                            return false;
                    } else if (model_->keptAsPairs(*other, relationship)) {
                        bool first = true;
                        std::string pairs = model_->pairTable(*other, relationship, first);
                        sqlite3_stmt* unpair = prepare("DELETE FROM " + sqlName(pairs) + " WHERE " +
                                                           (first ? "Z_DST" : "Z_SRC") + " = ?",
                                                       &failure);
                        if (!unpair)
                            return false;
                        sqlite3_bind_int64(unpair, 1, change.pk);
                        if (!run(unpair))
                            return false;
                    }
                }
            }
            for (const auto& relationship : entity.relationships()) {
                if (!model_->keptAsPairs(entity, relationship))
                    continue;
                bool first = true;
                std::string pairs = model_->pairTable(entity, relationship, first);
                sqlite3_stmt* unpair = prepare("DELETE FROM " + sqlName(pairs) + " WHERE " +
                                                   (first ? "Z_SRC" : "Z_DST") + " = ?",
                                               &failure);
                if (!unpair)
                    return false;
                sqlite3_bind_int64(unpair, 1, change.pk);
                if (!run(unpair))
                    return false;
            }
        }
        for (const auto& [r, members] : change.pairSets) {
            bool first = true;
            std::string pairs = model_->pairTable(entity, entity.relationships()[r], first);
            const char* own = first ? "Z_SRC" : "Z_DST";
            sqlite3_stmt* clear = prepare(
                "DELETE FROM " + sqlName(pairs) + " WHERE " + own + " = ?", &failure);
            if (!clear)
                return false;
            sqlite3_bind_int64(clear, 1, change.pk);
            if (!run(clear))
                return false;
            sqlite3_stmt* add = prepare("INSERT OR IGNORE INTO " + sqlName(pairs) +
                                            (first ? " (Z_SRC, Z_DST)" : " (Z_DST, Z_SRC)") +
                                            " VALUES (?, ?)",
                                        &failure);
            if (!add)
                return false;
            for (int64_t member : members) {
                sqlite3_bind_int64(add, 1, change.pk);
                sqlite3_bind_int64(add, 2, member);
                if (!run(add))
                    return false;
            }
        }
        return true;
    };
    leaveReads();
    if (!exec("BEGIN IMMEDIATE", &failure))
        return false;
    for (const auto& change : changes) {
        if (!step(change)) {
            exec("ROLLBACK", nullptr);
            return false;
        }
    }
    return exec("COMMIT", &failure);
}

}  // namespace store
