#include "store/ManagedObject.h"

#include "base/Exception.h"
#include "store/ManagedObjectContext.h"

namespace store {

namespace {

// The value as the attribute keeps it; a text or bytes is moved, not copied.
Value converted(Value value, const AttributeDescription& attribute) {
    if (value.isNull())
        return value;
    auto invalid = [&]() -> Value {
        throw base::Exception(kInvalidValueException,
                              attribute.name + ": a value of another kind");
    };
    switch (attribute.type) {
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
        return value.isNumber() ? Value(value.toInt64()) : invalid();
    case AttributeType::Boolean: return value.isNumber() ? Value(value.toBool()) : invalid();
    case AttributeType::Double: return value.isNumber() ? Value(value.toDouble()) : invalid();
    case AttributeType::Date:
        return value.isDate() || value.isNumber() ? Value(value.toDate()) : invalid();
    case AttributeType::String: return value.isString() ? std::move(value) : invalid();
    case AttributeType::Binary: return value.isData() ? std::move(value) : invalid();
    }
    return value;
}

}  // namespace

ManagedObject::ManagedObject(std::shared_ptr<ManagedObjectContext> context,
                             const EntityDescription* entity, ManagedObjectID id)
    : context_(context), entity_(entity), id_(std::move(id)) {
    attributes_.resize(entity_->attributes().size());
    toOne_.resize(entity_->relationships().size());
}

std::shared_ptr<ManagedObjectContext> ManagedObject::requireContext() const {
    auto context = context_.lock();
    if (!context)
        throw base::Exception(kObjectInaccessibleException,
                              id_.entityName + " " + std::to_string(id_.pk) +
                                  (id_.isValid() ? ": its context has gone" : ": in no context"));
    return context;
}

void ManagedObject::fire() {
    if (!fault_)
        return;
    auto context = requireContext();
    if (!context->loadObject(*this))
        throw base::Exception(kObjectInaccessibleException,
                              id_.entityName + " " + std::to_string(id_.pk) +
                                  " is no longer in the store");
}

void ManagedObject::willAccessValueForKey(const std::string&) { fire(); }

int ManagedObject::attributeIndexOrThrow(const std::string& key) const {
    int index = entity_->attributeIndex(key);
    if (index < 0)
        throw base::Exception(kUnknownKeyException, entity_->name() + " has no attribute " + key);
    return index;
}

int ManagedObject::relationshipIndexOrThrow(const std::string& key, bool toMany) const {
    int index = entity_->relationshipIndex(key);
    if (index < 0 || entity_->relationships()[index].toMany != toMany)
        throw base::Exception(kUnknownKeyException, entity_->name() + " has no " +
                                                        (toMany ? "to-many" : "to-one") +
                                                        " relationship " + key);
    return index;
}

Value ManagedObject::valueForKey(const std::string& key) {
    int index = attributeIndexOrThrow(key);
    fire();
    return attributes_[index];
}

void ManagedObject::setValueForKey(const std::string& key, Value value) {
    int index = attributeIndexOrThrow(key);
    Value stored = converted(std::move(value), entity_->attributes()[index]);
    fire();
    if (!inserted_ && attributes_[index] == stored)
        return;
    attributes_[index] = std::move(stored);
    markChanged(index);
}

Value ManagedObject::valueForKeyPath(const std::string& keyPath) {
    std::shared_ptr<ManagedObject> object = shared_from_this();
    size_t start = 0;
    while (true) {
        size_t dot = keyPath.find('.', start);
        std::string part = keyPath.substr(start, dot == std::string::npos ? dot : dot - start);
        if (dot == std::string::npos) {
            if (object->entity_->attributeIndex(part) >= 0)
                return object->valueForKey(part);
            int r = object->relationshipIndexOrThrow(part, false);
            object->fire();
            return object->toOne_[r] ? Value(*object->toOne_[r]) : Value();
        }
        std::string next = keyPath.substr(dot + 1);
        if (next == "@count")
            return Value(static_cast<int64_t>(object->countForKey(part)));
        object = object->objectForKey(part);
        if (!object)
            return {};
        start = dot + 1;
    }
}

std::shared_ptr<ManagedObject> ManagedObject::objectForKey(const std::string& key) {
    int r = relationshipIndexOrThrow(key, false);
    fire();
    if (!toOne_[r])
        return nullptr;
    return requireContext()->objectWithID({entity_->relationships()[r].destination, *toOne_[r]});
}

void ManagedObject::setObjectForKey(const std::string& key,
                                    const std::shared_ptr<ManagedObject>& object) {
    int r = relationshipIndexOrThrow(key, false);
    auto context = requireContext();
    if (object && (object->context_.lock() != context ||
                   object->entity_->name() != entity_->relationships()[r].destination))
        throw base::Exception(kInvalidValueException,
                              entity_->name() + "." + key + ": an object of another context or entity");
    fire();
    std::optional<int64_t> target;
    if (object)
        target = object->id_.pk;
    std::optional<int64_t> old = toOne_[r];
    if (old == target)
        return;
    setToOneRaw(r, target);
    context->setInverse(*this, r, old, target);
}

void ManagedObject::setToOneRaw(int r, std::optional<int64_t> pk) {
    toOne_[r] = pk;
    markChanged(static_cast<int>(entity_->attributes().size()) + r);
}

void ManagedObject::markChanged(int key) {
    // A new record is written whole, and its context holds it from its insertion on.
    if (inserted_)
        return;
    const bool first = changed_.empty();
    changed_.insert(key);
    if (first)
        if (auto context = context_.lock())
            context->noteChanged(shared_from_this());
}

std::set<int64_t>& ManagedObject::members(int r) {
    if (auto* loaded = loadedMembers(r))
        return *loaded;
    auto context = requireContext();
    std::vector<int64_t> ids = context->membersOf(*this, r);
    pairMembers_.resize(entity_->relationships().size());
    return pairMembers_[r].emplace(ids.begin(), ids.end());
}

std::vector<std::shared_ptr<ManagedObject>> ManagedObject::objectsForKey(const std::string& key) {
    int r = relationshipIndexOrThrow(key, true);
    auto context = requireContext();
    fire();
    std::vector<std::shared_ptr<ManagedObject>> out;
    const std::string& destination = entity_->relationships()[r].destination;
    for (int64_t pk : context->membersOf(*this, r))
        if (auto object = context->objectWithID({destination, pk}))
            out.push_back(std::move(object));
    return out;
}

size_t ManagedObject::countForKey(const std::string& key) {
    int r = relationshipIndexOrThrow(key, true);
    auto context = requireContext();
    fire();
    return context->membersOf(*this, r).size();
}

void ManagedObject::addObjectForKey(const std::string& key,
                                    const std::shared_ptr<ManagedObject>& object) {
    int r = relationshipIndexOrThrow(key, true);
    const auto& relationship = entity_->relationships()[r];
    auto context = requireContext();
    if (!object || object->context_.lock() != context ||
        object->entity_->name() != relationship.destination)
        throw base::Exception(kInvalidValueException,
                              entity_->name() + "." + key + ": an object of another context or entity");
    fire();
    object->fire();
    if (!context->model().keptAsPairs(*entity_, relationship)) {
        object->setObjectForKey(relationship.inverse, shared_from_this());
        return;
    }
    if (members(r).insert(object->id_.pk).second)
        markChanged(static_cast<int>(entity_->attributes().size()) + r);
    if (!relationship.inverse.empty()) {
        int back = object->entity_->relationshipIndex(relationship.inverse);
        if (object->members(back).insert(id_.pk).second)
            object->markChanged(static_cast<int>(object->entity_->attributes().size()) + back);
    }
}

void ManagedObject::removeObjectForKey(const std::string& key,
                                       const std::shared_ptr<ManagedObject>& object) {
    int r = relationshipIndexOrThrow(key, true);
    const auto& relationship = entity_->relationships()[r];
    auto context = requireContext();
    if (!object || object->context_.lock() != context)
        return;
    fire();
    object->fire();
    if (!context->model().keptAsPairs(*entity_, relationship)) {
        int back = object->entity_->relationshipIndex(relationship.inverse);
        if (object->toOne_[back] == id_.pk)
            object->setObjectForKey(relationship.inverse, nullptr);
        return;
    }
    if (members(r).erase(object->id_.pk))
        markChanged(static_cast<int>(entity_->attributes().size()) + r);
    if (!relationship.inverse.empty()) {
        int back = object->entity_->relationshipIndex(relationship.inverse);
        if (object->members(back).erase(id_.pk))
            object->markChanged(static_cast<int>(object->entity_->attributes().size()) + back);
    }
}

}  // namespace store
