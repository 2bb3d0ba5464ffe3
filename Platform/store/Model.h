// The object model of a store: entities with typed attributes and relationships, and the
// model's version.
//
// Contract:
// - A model is described in code once, before a coordinator is made over it, and is not
//   changed afterwards; it is then shared read-only by every thread.
// - Every attribute is optional (may hold null). Relationships are to-one or to-many and
//   name their inverse when they have one; an inverse must name the relationship back.
// - Entity, attribute and relationship names are the names records are fetched and read by.
// - A store written by an older version of a model opens under a newer one when the change is
//   additive: new entities, new attributes, new relationships (see PersistentStoreCoordinator).
// - Indexes name columns (attributes or to-one relationships) that records are looked up by;
//   they change no behaviour, only speed, and every open makes the ones a file lacks.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Json.h"

namespace store {

enum class AttributeType { Integer16, Integer32, Integer64, Boolean, Double, String, Date, Binary };

struct AttributeDescription {
    std::string name;
    AttributeType type;
};

struct RelationshipDescription {
    std::string name;
    std::string destination;  // entity name
    bool toMany = false;
    std::string inverse;  // relationship of the destination, "" when none
};

class EntityDescription {
public:
    explicit EntityDescription(std::string name) : name_(std::move(name)) {}

    // Builders, chained while the model is described.
    EntityDescription& attribute(std::string name, AttributeType type);
    EntityDescription& toOne(std::string name, std::string destination, std::string inverse = "");
    EntityDescription& toMany(std::string name, std::string destination, std::string inverse = "");
    // An index over these columns, in this order (attributes or to-one relationships).
    EntityDescription& index(std::vector<std::string> columns);

    const std::string& name() const { return name_; }
    const std::vector<AttributeDescription>& attributes() const { return attributes_; }
    const std::vector<RelationshipDescription>& relationships() const { return relationships_; }
    const std::vector<std::vector<std::string>>& indexes() const { return indexes_; }
    // Index of an attribute or relationship by name, -1 when the entity has none.
    int attributeIndex(const std::string& name) const;
    int relationshipIndex(const std::string& name) const;

private:
    std::string name_;
    std::vector<AttributeDescription> attributes_;
    std::vector<RelationshipDescription> relationships_;
    std::vector<std::vector<std::string>> indexes_;
    std::unordered_map<std::string, int> attributeIndex_;
    std::unordered_map<std::string, int> relationshipIndex_;
};

class ManagedObjectModel {
public:
    explicit ManagedObjectModel(int version = 1) : version_(version) {}

    // Adds an entity (or answers the one of that name) to describe.
    EntityDescription& entity(const std::string& name);
    const EntityDescription* entityForName(const std::string& name) const;
    const std::vector<std::unique_ptr<EntityDescription>>& entities() const { return entities_; }
    int version() const { return version_; }

    // Why the model cannot be used (an unknown destination, an inverse that does not name
    // the relationship back, a name used twice in an entity), or nullopt.
    std::optional<std::string> validate() const;
    // The model's shape as JSON: what a store file records to migrate from later.
    base::Json describe() const;

    // Whether a to-many relationship is kept as a table of pairs (it has no to-one inverse),
    // and that table's name and whether `entity` is its first column.
    bool keptAsPairs(const EntityDescription& entity, const RelationshipDescription& r) const;
    std::string pairTable(const EntityDescription& entity, const RelationshipDescription& r,
                          bool& entityIsFirst) const;

private:
    int version_;
    std::vector<std::unique_ptr<EntityDescription>> entities_;
    std::unordered_map<std::string, EntityDescription*> byName_;
};

}  // namespace store
