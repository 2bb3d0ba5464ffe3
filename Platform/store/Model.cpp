#include "store/Model.h"

#include <set>

namespace store {

EntityDescription& EntityDescription::attribute(std::string name, AttributeType type) {
    attributeIndex_[name] = static_cast<int>(attributes_.size());
    attributes_.push_back({std::move(name), type});
    return *this;
}

EntityDescription& EntityDescription::toOne(std::string name, std::string destination,
                                            std::string inverse) {
    relationshipIndex_[name] = static_cast<int>(relationships_.size());
    relationships_.push_back({std::move(name), std::move(destination), false, std::move(inverse)});
    return *this;
}

EntityDescription& EntityDescription::toMany(std::string name, std::string destination,
                                             std::string inverse) {
    relationshipIndex_[name] = static_cast<int>(relationships_.size());
    relationships_.push_back({std::move(name), std::move(destination), true, std::move(inverse)});
    return *this;
}

EntityDescription& EntityDescription::index(std::vector<std::string> columns) {
    indexes_.push_back(std::move(columns));
    return *this;
}

int EntityDescription::attributeIndex(const std::string& name) const {
    auto found = attributeIndex_.find(name);
    return found == attributeIndex_.end() ? -1 : found->second;
}

int EntityDescription::relationshipIndex(const std::string& name) const {
    auto found = relationshipIndex_.find(name);
    return found == relationshipIndex_.end() ? -1 : found->second;
}

EntityDescription& ManagedObjectModel::entity(const std::string& name) {
    if (auto found = byName_.find(name); found != byName_.end())
        return *found->second;
    entities_.push_back(std::make_unique<EntityDescription>(name));
    byName_[name] = entities_.back().get();
    return *entities_.back();
}

const EntityDescription* ManagedObjectModel::entityForName(const std::string& name) const {
    auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : found->second;
}

std::optional<std::string> ManagedObjectModel::validate() const {
    for (const auto& entity : entities_) {
        std::set<std::string> names;
        for (const auto& attribute : entity->attributes()) {
            if (attribute.name.empty() || attribute.name.rfind("Z_", 0) == 0 ||
                !names.insert(attribute.name).second)
                return entity->name() + "." + attribute.name + ": a name used twice or reserved";
        }
        for (const auto& relationship : entity->relationships()) {
            if (relationship.name.empty() || relationship.name.rfind("Z_", 0) == 0 ||
                !names.insert(relationship.name).second)
                return entity->name() + "." + relationship.name +
                       ": a name used twice or reserved";
            const EntityDescription* destination = entityForName(relationship.destination);
            if (!destination)
                return entity->name() + "." + relationship.name + ": no entity " +
                       relationship.destination;
            if (relationship.inverse.empty())
                continue;
            int back = destination->relationshipIndex(relationship.inverse);
            if (back < 0 ||
                destination->relationships()[back].inverse != relationship.name ||
                destination->relationships()[back].destination != entity->name())
                return entity->name() + "." + relationship.name + ": its inverse " +
                       relationship.destination + "." + relationship.inverse +
                       " does not name it back";
        }
        for (const auto& columns : entity->indexes()) {
            if (columns.empty())
                return entity->name() + ": an index without columns";
            for (const auto& column : columns) {
                int r = entity->relationshipIndex(column);
                if (entity->attributeIndex(column) < 0 &&
                    (r < 0 || entity->relationships()[r].toMany))
                    return entity->name() + ": the index column " + column +
                           " is neither an attribute nor a to-one relationship";
            }
        }
    }
    return std::nullopt;
}

base::Json ManagedObjectModel::describe() const {
    base::Json entities = base::Json::object();
    for (const auto& entity : entities_) {
        base::Json attributes = base::Json::object();
        for (const auto& attribute : entity->attributes())
            attributes[attribute.name] = static_cast<int>(attribute.type);
        base::Json relationships = base::Json::object();
        for (const auto& relationship : entity->relationships())
            relationships[relationship.name] = {{"destination", relationship.destination},
                                                {"toMany", relationship.toMany},
                                                {"inverse", relationship.inverse}};
        entities[entity->name()] = {{"attributes", attributes}, {"relationships", relationships}};
    }
    return {{"version", version_}, {"entities", entities}};
}

bool ManagedObjectModel::keptAsPairs(const EntityDescription& entity,
                                     const RelationshipDescription& r) const {
    (void)entity;
    if (!r.toMany)
        return false;
    if (r.inverse.empty())
        return true;
    const EntityDescription* destination = entityForName(r.destination);
    int back = destination ? destination->relationshipIndex(r.inverse) : -1;
    return back < 0 || destination->relationships()[back].toMany;
}

std::string ManagedObjectModel::pairTable(const EntityDescription& entity,
                                          const RelationshipDescription& r,
                                          bool& entityIsFirst) const {
    std::string own = entity.name() + "_" + r.name;
    entityIsFirst = true;
    if (!r.inverse.empty()) {
        std::string other = r.destination + "_" + r.inverse;
        if (other < own) {
            entityIsFirst = false;
            return "Z_" + other;
        }
    }
    return "Z_" + own;
}

}  // namespace store
