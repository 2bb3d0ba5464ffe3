// Moving JSON replies into the messenger's object-graph store, and working with its entities
// by name.
//
// Contract (calling thread, on the context that thread owns; nothing here saves):
// - setValuesForKeysWithJSONDictionary copies, for each attribute of the object's entity (in
//   the entity's order), the dictionary's value of the same name. A missing key or a null
//   leaves the attribute as it is; keys that are no attribute are ignored. With `only`, just
//   the attributes it names are filled (a server's reply must not reach attributes that are
//   the phone's own). A value whose JSON kind does not fit the attribute (a text for a
//   number, an object or a list for anything) is skipped and logged; numbers are stored
//   as they are for numeric and date attributes.
// - The entity-name operations look the entity up in the context's model: a context without
//   one, an empty name or an unknown entity give nullptr (create, fetch; fetch logs), nothing
//   (delete) or store::kNotFound (count).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/Json.h"
#include "store/FetchRequest.h"
#include "store/ManagedObject.h"
#include "store/ManagedObjectContext.h"

namespace messenger {

void setValuesForKeysWithJSONDictionary(store::ManagedObject& object, const base::Json& dictionary,
                                        const std::set<std::string>* only = nullptr);

// A new object of the entity: inserted into the context when `shouldInsert`, else in no
// context (not saved with it) until the caller inserts it (insertObjectEx).
std::shared_ptr<store::ManagedObject> createObjectInEntityWithName(store::ManagedObjectContext& context,
                                                                   const std::string& entityName,
                                                                   bool shouldInsert);
std::optional<std::vector<std::shared_ptr<store::ManagedObject>>> objectsInEntityWithName(
    store::ManagedObjectContext& context, const std::string& entityName,
    std::shared_ptr<const store::Predicate> predicate = nullptr,
    const std::vector<store::SortDescriptor>& sortDescriptors = {});
// Marks every matching object deleted (every object of the entity without a predicate).
void deleteObjecsInEntityWithName(store::ManagedObjectContext& context, const std::string& entityName,
                                  std::shared_ptr<const store::Predicate> predicate = nullptr);
size_t numberOfObjectsInEntityWithName(store::ManagedObjectContext& context, const std::string& entityName,
                                       std::shared_ptr<const store::Predicate> predicate = nullptr);

}  // namespace messenger
