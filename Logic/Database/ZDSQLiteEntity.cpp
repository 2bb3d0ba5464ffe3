#include "Logic/Database/ZDSQLiteEntity.h"

DAREV_REGISTER(ZDSQLiteEntity);

const char* ZDSQLiteEntity::columnType(base::PropertyType type) {
    using base::PropertyType;
    switch (type) {
        case PropertyType::Int32:
        case PropertyType::UInt32:
        case PropertyType::Int64:
        case PropertyType::Bool:
        case PropertyType::Number:
            return "INTEGER";
        case PropertyType::Double:
            return "DOUBLE";
        case PropertyType::Float:
            return "FLOAT";
        case PropertyType::String:
            return "TEXT";
        case PropertyType::Data:
            return "BLOB";
        case PropertyType::Date:
            return "DATETIME";
        case PropertyType::Json:
        case PropertyType::Object:
        case PropertyType::ObjectArray:
        case PropertyType::StringArray:
            return nullptr;
    }
    return nullptr;
}

std::vector<const base::PropertyInfo*> ZDSQLiteEntity::columns(const base::ClassInfo& entityClass) {
    std::vector<const base::PropertyInfo*> result;
    for (const base::PropertyInfo& property : entityClass.properties())
        if (columnType(property.type()) && property.name() != "rowID")
            result.push_back(&property);
    return result;
}

bool ZDSQLiteEntity::isEntityClass(const base::ClassInfo& entityClass) {
    return entityClass.isSubclassOf(staticClassInfo()) && entityClass.canCreate();
}
