#include "SDK/Messenger/Kit/ManagedObjectJSON.h"

#include <utility>

#include "base/AppLog.h"
#include "store/Model.h"
#include "store/PersistentStoreCoordinator.h"
#include "store/Value.h"

namespace messenger {

namespace {

// The stored form of a JSON value for an attribute, or nullopt when its kind does not fit.
std::optional<store::Value> fitting(const base::Json& value, store::AttributeType type) {
    using store::AttributeType;
    switch (type) {
        case AttributeType::String:
            if (value.is_string()) return store::Value(value.get<std::string>());
            return std::nullopt;
        case AttributeType::Boolean:
            if (value.is_boolean()) return store::Value(value.get<bool>());
            if (value.is_number_integer()) return store::Value(value.get<int64_t>() != 0);
            return std::nullopt;
        case AttributeType::Integer16:
        case AttributeType::Integer32:
        case AttributeType::Integer64:
            if (value.is_number_integer()) return store::Value(value.get<int64_t>());
            if (value.is_boolean()) return store::Value(value.get<bool>() ? 1 : 0);
            return std::nullopt;
        case AttributeType::Double:
        case AttributeType::Date:
            if (value.is_number()) return store::Value(value.get<double>());
            return std::nullopt;
        case AttributeType::Binary:
            return std::nullopt;
    }
    return std::nullopt;
}

const store::EntityDescription* entityNamed(store::ManagedObjectContext& context, const std::string& name) {
    const auto& coordinator = context.persistentStoreCoordinator();
    if (!coordinator || !coordinator->managedObjectModel() || name.empty()) return nullptr;
    return coordinator->managedObjectModel()->entityForName(name);
}

}  // namespace

void setValuesForKeysWithJSONDictionary(store::ManagedObject& object, const base::Json& dictionary,
                                        const std::set<std::string>* only) {
    if (!dictionary.is_object()) return;
    for (const auto& attribute : object.entity().attributes()) {
        if (only && !only->contains(attribute.name)) continue;
        const auto found = dictionary.find(attribute.name);
        if (found == dictionary.end() || found->is_null()) continue;
        auto value = fitting(*found, attribute.type);
        if (!value) {
            base::appLogf("setValuesForKeysWithJSONDictionary: %s.%s skipped, a value of another kind",
                          object.entity().name().c_str(), attribute.name.c_str());
            continue;
        }
        object.setValueForKey(attribute.name, std::move(*value));
    }
}

std::shared_ptr<store::ManagedObject> createObjectInEntityWithName(store::ManagedObjectContext& context,
                                                                   const std::string& entityName,
                                                                   bool shouldInsert) {
    if (!entityNamed(context, entityName)) return nullptr;
    return shouldInsert ? context.insertNewObjectForEntityForName(entityName)
                        : context.newObjectForEntityForName(entityName);
}

std::optional<std::vector<std::shared_ptr<store::ManagedObject>>> objectsInEntityWithName(
    store::ManagedObjectContext& context, const std::string& entityName,
    std::shared_ptr<const store::Predicate> predicate, const std::vector<store::SortDescriptor>& sortDescriptors) {
    if (!entityNamed(context, entityName)) {
        const auto& coordinator = context.persistentStoreCoordinator();
        if (coordinator && coordinator->managedObjectModel() && !entityName.empty()) {
            std::string names;
            for (const auto& entity : coordinator->managedObjectModel()->entities())
                names += (names.empty() ? "" : ", ") + entity->name();
            base::appLogf("entity doesn't exist in entities:%s", names.c_str());
        }
        return std::nullopt;
    }
    auto request = store::FetchRequest::fetchRequestWithEntityName(entityName);
    request.predicate = std::move(predicate);
    request.sortDescriptors = sortDescriptors;
    store::StoreError error;
    auto objects = context.executeFetchRequest(request, &error);
    if (!objects) {
        base::appLogf("error:%s", error.message.c_str());
        return std::nullopt;
    }
    return objects;
}

void deleteObjecsInEntityWithName(store::ManagedObjectContext& context, const std::string& entityName,
                                  std::shared_ptr<const store::Predicate> predicate) {
    if (!entityNamed(context, entityName)) return;
    auto request = store::FetchRequest::fetchRequestWithEntityName(entityName);
    request.predicate = std::move(predicate);
    const auto objects = context.executeFetchRequest(request);
    if (!objects) return;
    for (const auto& object : *objects) context.deleteObject(object);
}

size_t numberOfObjectsInEntityWithName(store::ManagedObjectContext& context, const std::string& entityName,
                                       std::shared_ptr<const store::Predicate> predicate) {
    if (!entityNamed(context, entityName)) return store::kNotFound;
    auto request = store::FetchRequest::fetchRequestWithEntityName(entityName);
    request.predicate = std::move(predicate);
    store::StoreError error;
    const size_t count = context.countForFetchRequest(request, &error);
    return error.code != 0 ? store::kNotFound : count;
}

}  // namespace messenger
