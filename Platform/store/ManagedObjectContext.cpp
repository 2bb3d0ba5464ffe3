#include "store/ManagedObjectContext.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <set>

#include "base/AppLog.h"
#include "base/Exception.h"

namespace store {

namespace {

std::string asciiLower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The order SQLite sorts values in: null, numbers (dates and booleans as numbers), texts,
// bytes.
int rank(const Value& value) {
    if (value.isNull()) return 0;
    if (value.isNumber() || value.isDate()) return 1;
    if (value.isString()) return 2;
    return 3;
}

int compareForSort(const Value& a, const Value& b) {
    int ra = rank(a), rb = rank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    switch (ra) {
    case 1: {
        const auto* ia = std::get_if<int64_t>(&a.storage());
        const auto* ib = std::get_if<int64_t>(&b.storage());
        if (ia && ib)
            return *ia < *ib ? -1 : (*ia > *ib ? 1 : 0);
        double da = a.toDouble(), db = b.toDouble();
        return da < db ? -1 : (da > db ? 1 : 0);
    }
    case 2: {
        // Both texts: compared in place, not copied.
        const auto* sa = std::get_if<std::string>(&a.storage());
        const auto* sb = std::get_if<std::string>(&b.storage());
        int c = sa && sb ? sa->compare(*sb) : a.toString().compare(b.toString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case 3: {
        base::Data da = a.toData(), db = b.toData();
        return da < db ? -1 : (da > db ? 1 : 0);
    }
    }
    return 0;
}

// Whether an ordering operator holds for `c`, a comparison's sign.
bool holds(PredicateOperator op, int c) {
    switch (op) {
    case PredicateOperator::Equal: return c == 0;
    case PredicateOperator::NotEqual: return c != 0;
    case PredicateOperator::Less: return c < 0;
    case PredicateOperator::LessEqual: return c <= 0;
    case PredicateOperator::Greater: return c > 0;
    case PredicateOperator::GreaterEqual: return c >= 0;
    default: return false;
    }
}

// A comparison as the store's SQL makes it, for records changed in memory: a text column
// compares a number argument as its text, a number column a text argument as a number when
// it reads as one.
bool compareValues(const Value& left, PredicateOperator op, const Value& right,
                   bool caseInsensitive) {
    // Two whole numbers, or two texts outside a containment, the most common comparisons of
    // a record weighed in memory, are compared at once.
    if (op != PredicateOperator::Contains) {
        if (const auto* a = std::get_if<int64_t>(&left.storage()))
            if (const auto* b = std::get_if<int64_t>(&right.storage()))
                return holds(op, *a < *b ? -1 : (*a > *b ? 1 : 0));
        if (const auto* a = std::get_if<std::string>(&left.storage()))
            if (const auto* b = std::get_if<std::string>(&right.storage()))
                return holds(op, a->compare(*b));
    }
    if (right.isNull()) {
        if (op == PredicateOperator::Equal) return left.isNull();
        if (op == PredicateOperator::NotEqual) return !left.isNull();
        return false;
    }
    if (left.isNull())
        return op == PredicateOperator::NotEqual;
    if (op == PredicateOperator::Contains) {
        if (!left.isString())
            return false;
        std::string haystack = left.toString(), needle = right.toString();
        if (caseInsensitive) {
            haystack = asciiLower(haystack);
            needle = asciiLower(needle);
        }
        return haystack.find(needle) != std::string::npos;
    }
    // The argument is converted only when the kinds differ; the values are not copied.
    const Value* b = &right;
    Value converted;
    if (left.isString() && (right.isNumber() || right.isDate())) {
        converted = right.toString();
        b = &converted;
    } else if ((left.isNumber() || left.isDate()) && right.isString()) {
        std::string text = right.toString();
        char* end = nullptr;
        double number = std::strtod(text.c_str(), &end);
        if (!text.empty() && end && *end == '\0') {
            converted = number;
            b = &converted;
        }
    }
    return holds(op, compareForSort(left, *b));
}

std::string joinedPath(const PredicateExpression& expression) {
    std::string out;
    for (const auto& part : expression.keyPath)
        out += (out.empty() ? "" : ".") + part;
    return expression.count ? out + ".@count" : out;
}

// Whether a record matches the predicate's node; `read` gives the value a comparison's key
// path names in the record.
template <typename Read>
bool evaluate(const PredicateNode& node, Read& read) {
    switch (node.kind) {
    case PredicateNode::Kind::Constant: return node.constant;
    case PredicateNode::Kind::Not: return !evaluate(node.children[0], read);
    case PredicateNode::Kind::And:
        for (const auto& child : node.children)
            if (!evaluate(child, read))
                return false;
        return true;
    case PredicateNode::Kind::Or:
        for (const auto& child : node.children)
            if (evaluate(child, read))
                return true;
        return false;
    case PredicateNode::Kind::Comparison:
        return compareValues(read(node.left), node.op, node.right.constant, node.caseInsensitive);
    }
    return false;
}

void addId(base::Json& group, const ManagedObjectID& id) {
    base::Json& list = group[id.entityName];
    if (list.is_null())
        list = base::Json::array();
    list.push_back(id.pk);
}

}  // namespace

std::vector<ManagedObjectID> objectIDsInNotification(const base::Notification& notification,
                                                     const char* key) {
    std::vector<ManagedObjectID> ids;
    if (!notification.userInfo.is_object() || !notification.userInfo.contains(key))
        return ids;
    for (const auto& [entity, pks] : notification.userInfo[key].items())
        for (const auto& pk : pks)
            ids.push_back({entity, pk.get<int64_t>()});
    return ids;
}

std::shared_ptr<ManagedObjectContext> ManagedObjectContext::create(
    std::shared_ptr<PersistentStoreCoordinator> coordinator) {
    std::shared_ptr<ManagedObjectContext> context(new ManagedObjectContext());
    context->coordinator_ = std::move(coordinator);
    return context;
}

ManagedObjectContext::~ManagedObjectContext() = default;

void ManagedObjectContext::setPersistentStoreCoordinator(
    std::shared_ptr<PersistentStoreCoordinator> coordinator) {
    coordinator_ = std::move(coordinator);
    objects_.clear();
    clearChanges();
}

std::shared_ptr<ManagedObject> ManagedObjectContext::registered(const ManagedObjectID& id) const {
    // A changed object is held in changeList_, so its entry here always answers it.
    return objects_.find(id);
}

std::shared_ptr<ManagedObject> ManagedObjectContext::insertNewObjectForEntityForName(
    const std::string& name) {
    if (!coordinator_ || !coordinator_->hasStore())
        throw base::Exception(kObjectInaccessibleException, "insert of " + name + ": no store");
    const EntityDescription* entity = model().entityForName(name);
    if (!entity)
        throw base::Exception(kUnknownKeyException, "the model has no entity " + name);
    ManagedObjectID id{name, coordinator_->newRecordId(*entity)};
    auto object = std::make_shared<ManagedObject>(shared_from_this(), entity, id);
    object->fault_ = false;
    object->inserted_ = true;
    objects_.put(id, object);
    noteChanged(object);
    return object;
}

std::shared_ptr<ManagedObject> ManagedObjectContext::newObjectForEntityForName(
    const std::string& name) const {
    const EntityDescription* entity =
        coordinator_ && coordinator_->managedObjectModel()
            ? coordinator_->managedObjectModel()->entityForName(name)
            : nullptr;
    if (!entity)
        throw base::Exception(kUnknownKeyException, "the model has no entity " + name);
    auto object = std::make_shared<ManagedObject>(nullptr, entity, ManagedObjectID{name, 0});
    object->fault_ = false;
    return object;
}

void ManagedObjectContext::insertObject(const std::shared_ptr<ManagedObject>& object) {
    if (!object)
        return;
    if (object->id_.isValid() || object->deleted_) {
        if (object->context_.lock().get() == this)
            return;
        throw base::Exception(kInvalidValueException,
                              object->id_.entityName + ": an object of another context");
    }
    if (!coordinator_ || !coordinator_->hasStore())
        throw base::Exception(kObjectInaccessibleException,
                              "insert of " + object->id_.entityName + ": no store");
    if (model().entityForName(object->id_.entityName) != object->entity_)
        throw base::Exception(kInvalidValueException,
                              object->id_.entityName + ": an object of another model");
    object->id_.pk = coordinator_->newRecordId(*object->entity_);
    object->context_ = shared_from_this();
    object->inserted_ = true;
    object->changed_.clear();  // a new record is written whole
    objects_.put(object->id_, object);
    noteChanged(object);
}

void ManagedObjectContext::noteChanged(const std::shared_ptr<ManagedObject>& object) {
    if (object->changeSlot_ != ManagedObject::kNotListed)
        return;
    object->changeSlot_ = changeList_.size();
    changeList_.push_back(object);
    ++changedCount_;
}

void ManagedObjectContext::forgetChanges(ManagedObject& object) {
    if (object.changeSlot_ == ManagedObject::kNotListed)
        return;
    // Reset last: the slot may hold the last reference to the object.
    std::shared_ptr<ManagedObject> held = std::move(changeList_[object.changeSlot_]);
    object.changeSlot_ = ManagedObject::kNotListed;
    --changedCount_;
    if (changeList_.size() > 2 * changedCount_ + 64) {
        std::erase(changeList_, nullptr);
        for (size_t slot = 0; slot < changeList_.size(); ++slot)
            changeList_[slot]->changeSlot_ = slot;
    }
}

void ManagedObjectContext::clearChanges() {
    for (const auto& object : changeList_)
        if (object)
            object->changeSlot_ = ManagedObject::kNotListed;
    changeList_.clear();
    changedCount_ = 0;
}

void ManagedObjectContext::setInverse(ManagedObject& object, int relationship,
                                      std::optional<int64_t> oldTarget,
                                      std::optional<int64_t> newTarget) {
    const auto& r = object.entity_->relationships()[relationship];
    if (r.inverse.empty())
        return;
    const EntityDescription* destination = model().entityForName(r.destination);
    int back = destination->relationshipIndex(r.inverse);
    if (destination->relationships()[back].toMany)
        return;  // a to-many inverse is read from this side's column
    // One-to-one: the old partner lets go, the new one lets go of its former partner.
    if (oldTarget) {
        if (auto old = objectWithID({r.destination, *oldTarget})) {
            try {
                old->fire();
                if (old->toOne_[back] == object.id_.pk)
                    old->setToOneRaw(back, std::nullopt);
            } catch (const base::Exception&) {
            }
        }
    }
    if (newTarget) {
        auto target = objectWithID({r.destination, *newTarget});
        target->fire();
        if (auto former = target->toOne_[back]; former && *former != object.id_.pk) {
            if (auto partner = objectWithID({object.entity_->name(), *former})) {
                try {
                    partner->fire();
                    partner->setToOneRaw(relationship, std::nullopt);
                } catch (const base::Exception&) {
                }
            }
        }
        target->setToOneRaw(back, object.id_.pk);
    }
}

void ManagedObjectContext::deleteObject(const std::shared_ptr<ManagedObject>& object) {
    if (!object || object->context_.lock().get() != this || object->deleted_)
        return;
    try {
        object->fire();
    } catch (const base::Exception&) {
        object->deleted_ = true;  // its record is gone already
        objects_.erase(object->id_);
        return;
    }
    const EntityDescription& entity = *object->entity_;
    // Nullify: the one-to-one partners and the loaded objects pointing at it let go.
    for (size_t r = 0; r < entity.relationships().size(); ++r)
        if (!entity.relationships()[r].toMany && object->toOne_[r])
            setInverse(*object, static_cast<int>(r), object->toOne_[r], std::nullopt);
    for (const auto& entry : objects_.entries()) {
        auto other = entry.object.lock();
        if (!other || other == object || other->fault_)
            continue;
        const EntityDescription& otherEntity = *other->entity_;
        for (size_t r = 0; r < otherEntity.relationships().size(); ++r) {
            const auto& relationship = otherEntity.relationships()[r];
            if (relationship.destination != entity.name())
                continue;
            if (!relationship.toMany && other->toOne_[r] == object->id_.pk)
                other->setToOneRaw(static_cast<int>(r), std::nullopt);
            else if (relationship.toMany && other->loadedMembers(static_cast<int>(r)) &&
                     other->loadedMembers(static_cast<int>(r))->erase(object->id_.pk))
                other->markChanged(static_cast<int>(otherEntity.attributes().size() + r));
        }
    }
    object->deleted_ = true;
    if (object->inserted_) {
        objects_.erase(object->id_);
        forgetChanges(*object);
        return;
    }
    noteChanged(object);
}

bool ManagedObjectContext::loadObject(ManagedObject& object, StoreError* error) {
    if (!coordinator_)
        return false;
    StoredRow row;
    if (!coordinator_->fetchRow(*object.entity_, object.id_.pk, row, error))
        return false;
    object.attributes_ = std::move(row.attributes);
    object.toOne_ = std::move(row.toOne);
    object.fault_ = false;
    return true;
}

std::vector<int64_t> ManagedObjectContext::membersOf(ManagedObject& object, int relationship) {
    const EntityDescription& entity = *object.entity_;
    const auto& r = entity.relationships()[relationship];
    if (model().keptAsPairs(entity, r)) {
        if (const auto* loaded = object.loadedMembers(relationship))
            return {loaded->begin(), loaded->end()};
        std::vector<int64_t> stored;
        if (!object.inserted_ && coordinator_)
            coordinator_->fetchMembers(entity, relationship, object.id_.pk, stored, nullptr);
        return stored;
    }
    std::set<int64_t> members;
    if (!object.inserted_ && coordinator_) {
        std::vector<int64_t> stored;
        coordinator_->fetchMembers(entity, relationship, object.id_.pk, stored, nullptr);
        members.insert(stored.begin(), stored.end());
    }
    // This context's unsaved changes of the other side's column.
    const EntityDescription* destination = model().entityForName(r.destination);
    int back = destination->relationshipIndex(r.inverse);
    for (const auto& changed : changeList_) {
        if (!changed || changed->entity_ != destination)
            continue;
        if (changed->deleted_ || changed->toOne_[back] != object.id_.pk)
            members.erase(changed->id_.pk);
        else
            members.insert(changed->id_.pk);
    }
    // Loaded members that another save moved away are not asked again here: the store
    // answers for them.
    return {members.begin(), members.end()};
}

std::shared_ptr<ManagedObject> ManagedObjectContext::objectWithID(const ManagedObjectID& id) {
    if (auto object = registered(id))
        return object;
    if (!coordinator_)
        return nullptr;
    const EntityDescription* entity = model().entityForName(id.entityName);
    if (!entity || !id.isValid())
        return nullptr;
    auto object = std::make_shared<ManagedObject>(shared_from_this(), entity, id);
    objects_.put(id, object);
    return object;
}

std::shared_ptr<ManagedObject> ManagedObjectContext::materialize(const EntityDescription& entity,
                                                                 StoredRow&& row) {
    ManagedObjectID id{entity.name(), row.pk};
    if (auto existing = registered(id)) {
        if (!existing->hasChanges()) {
            existing->attributes_ = std::move(row.attributes);
            existing->toOne_ = std::move(row.toOne);
            existing->fault_ = false;
        } else if (existing->fault_) {
            existing->attributes_ = std::move(row.attributes);
            existing->toOne_ = std::move(row.toOne);
            existing->fault_ = false;
        }
        return existing;
    }
    if (++sinceSweep_ >= 4096 && sinceSweep_ >= objects_.size()) {
        objects_.eraseExpired();
        sinceSweep_ = 0;
    }
    auto object = std::make_shared<ManagedObject>(shared_from_this(), &entity, id);
    object->attributes_ = std::move(row.attributes);
    object->toOne_ = std::move(row.toOne);
    object->fault_ = false;
    objects_.put(id, object);
    return object;
}

bool ManagedObjectContext::matches(ManagedObject& object, const FetchRequest& request,
                                   AttributeColumns& columns) {
    if (object.deleted_)
        return false;
    if (!request.predicate)
        return true;
    // A plain attribute, what most comparisons name, is read in place, its index looked up once
    // a fetch: each fetch weighs every unsaved record of its entity, so a copy, a path parse or
    // a name look-up per record adds up. A path through relationships or a count goes through
    // valueForKeyPath.
    Value other;
    auto read = [&](const PredicateExpression& path) -> const Value& {
        int index = -1;
        if (auto known = std::find_if(columns.begin(), columns.end(),
                                      [&](const auto& column) { return column.first == &path; });
            known != columns.end()) {
            index = known->second;
        } else {
            if (path.keyPath.size() == 1 && !path.count)
                index = object.entity_->attributeIndex(path.keyPath[0]);
            columns.emplace_back(&path, index);
        }
        if (index >= 0) {
            object.fire();
            return object.attributes_[static_cast<size_t>(index)];
        }
        other = object.valueForKeyPath(joinedPath(path));
        return other;
    };
    return evaluate(request.predicate->root(), read);
}

std::optional<std::vector<std::shared_ptr<ManagedObject>>> ManagedObjectContext::executeFetchRequest(
    const FetchRequest& request, StoreError* error) {
    if (!coordinator_) {
        if (error)
            *error = {kStoreErrorNoStore, "the context has no coordinator"};
        return std::nullopt;
    }
    const EntityDescription* entity = model().entityForName(request.entityName);
    if (!entity) {
        if (error)
            *error = {kStoreErrorUnknownEntity, "no entity " + request.entityName};
        return std::nullopt;
    }
    // Unsaved changes are weighed in memory, so the store is asked for the whole match then.
    bool pending = changedCount_ > 0;
    std::vector<StoredRow> rows;
    if (!coordinator_->fetchRows(request, !pending, rows, error))
        return std::nullopt;
    std::vector<std::shared_ptr<ManagedObject>> results;
    results.reserve(rows.size());
    for (auto& row : rows)
        results.push_back(materialize(*entity, std::move(row)));
    if (!pending)
        return results;

    // Every record here is of the fetched entity, so its key alone tells one from another.
    AttributeColumns columns;
    std::vector<int64_t> present;
    std::erase_if(results, [&](const std::shared_ptr<ManagedObject>& object) {
        if (object->deleted_ || (object->hasChanges() && !matches(*object, request, columns)))
            return true;
        present.push_back(object->id_.pk);
        return false;
    });
    std::sort(present.begin(), present.end());
    for (const auto& changed : changeList_) {
        // Records of other entities are passed over by their entity, before any look-up.
        if (!changed || changed->entity_ != entity ||
            std::binary_search(present.begin(), present.end(), changed->id_.pk) ||
            !matches(*changed, request, columns))
            continue;
        results.push_back(changed);
    }
    std::stable_sort(results.begin(), results.end(),
                     [&](const std::shared_ptr<ManagedObject>& a,
                         const std::shared_ptr<ManagedObject>& b) {
                         for (const auto& sort : request.sortDescriptors) {
                             int c = compareForSort(a->valueForKeyPath(sort.key),
                                                    b->valueForKeyPath(sort.key));
                             if (c != 0)
                                 return sort.ascending ? c < 0 : c > 0;
                         }
                         return a->id_.pk < b->id_.pk;
                     });
    size_t offset = std::min(request.fetchOffset, results.size());
    results.erase(results.begin(), results.begin() + static_cast<std::ptrdiff_t>(offset));
    if (request.fetchLimit > 0 && results.size() > request.fetchLimit)
        results.resize(request.fetchLimit);
    return results;
}

size_t ManagedObjectContext::countForFetchRequest(const FetchRequest& request, StoreError* error) {
    if (changedCount_ == 0 && coordinator_) {
        int64_t count = 0;
        if (!coordinator_->countRows(request, count, error))
            return kNotFound;
        return static_cast<size_t>(count);
    }
    auto results = executeFetchRequest(request, error);
    return results ? results->size() : kNotFound;
}

bool ManagedObjectContext::save(StoreError* error) {
    if (changedCount_ == 0)
        return true;
    if (!coordinator_) {
        if (error)
            *error = {kStoreErrorNoStore, "the context has no coordinator"};
        return false;
    }
    std::vector<RowChange> changes;
    changes.reserve(changedCount_);
    base::Json inserted = base::Json::object(), updated = base::Json::object(),
               deleted = base::Json::object();
    for (const auto& changed : changeList_) {
        if (!changed)
            continue;
        ManagedObject& object = *changed;
        const ManagedObjectID& id = object.id_;
        const EntityDescription& entity = *object.entity_;
        RowChange change;
        change.entity = &entity;
        change.pk = id.pk;
        size_t attributeCount = entity.attributes().size();
        if (object.deleted_) {
            change.kind = RowChange::Kind::Delete;
            addId(deleted, id);
        } else {
            change.kind = object.inserted_ ? RowChange::Kind::Insert : RowChange::Kind::Update;
            change.attributes = &object.attributes_;
            change.toOne = &object.toOne_;
            if (object.inserted_) {
                for (size_t r = 0; r < entity.relationships().size(); ++r)
                    if (const auto* loaded = object.loadedMembers(static_cast<int>(r)); loaded && !loaded->empty())
                        change.pairSets.emplace_back(static_cast<int>(r),
                                                     std::vector<int64_t>(loaded->begin(), loaded->end()));
            }
            // An insert writes every value: the changed ones are listed for an update only.
            const bool update = !object.inserted_;
            for (int key : object.changed_) {
                if (key < static_cast<int>(attributeCount)) {
                    if (update)
                        change.changedAttributes.push_back(key);
                    continue;
                }
                int r = key - static_cast<int>(attributeCount);
                if (!entity.relationships()[r].toMany) {
                    if (update)
                        change.changedRelationships.push_back(r);
                } else if (const auto* loaded = object.loadedMembers(r)) {
                    change.pairSets.emplace_back(r, std::vector<int64_t>(loaded->begin(), loaded->end()));
                }
            }
            addId(object.inserted_ ? inserted : updated, id);
        }
        changes.push_back(std::move(change));
    }
    if (!coordinator_->commit(changes, error)) {
        base::appLogf("store: save failed: %s", error ? error->message.c_str() : "");
        return false;
    }
    for (const auto& object : changeList_) {
        if (!object)
            continue;
        object->inserted_ = false;
        object->changed_.clear();
        if (object->deleted_)
            objects_.erase(object->id_);
    }
    clearChanges();
    // Room for the three lists first: the object's entries are pairs with a constant key,
    // which its storage copies, values and all, whenever it grows.
    base::Json userInfo = base::Json::object();
    userInfo.get_ref<base::Json::object_t&>().reserve(3);
    userInfo[kInsertedObjectsKey] = std::move(inserted);
    userInfo[kUpdatedObjectsKey] = std::move(updated);
    userInfo[kDeletedObjectsKey] = std::move(deleted);
    post({kManagedObjectContextDidSaveNotification, kObjectsDidChangeNotification}, std::move(userInfo));
    return true;
}

void ManagedObjectContext::rollback() {
    for (const auto& object : changeList_) {
        if (!object)
            continue;
        if (object->inserted_) {
            object->deleted_ = true;
            objects_.erase(object->id_);
            continue;
        }
        object->changed_.clear();
        object->deleted_ = false;
        object->fault_ = true;  // read again when touched
        for (auto& members : object->pairMembers_)
            members.reset();
    }
    clearChanges();
}

void ManagedObjectContext::mergeChangesFromContextDidSaveNotification(
    const base::Notification& notification) {
    if (!coordinator_)
        return;
    std::set<ManagedObjectID> gone;
    for (const auto& id : objectIDsInNotification(notification, kDeletedObjectsKey)) {
        gone.insert(id);
        auto object = registered(id);
        if (!object)
            continue;
        object->deleted_ = true;
        forgetChanges(*object);
        objects_.erase(id);
    }
    for (const auto& id : objectIDsInNotification(notification, kUpdatedObjectsKey)) {
        auto object = registered(id);
        if (!object || object->fault_)
            continue;
        StoredRow row;
        if (!coordinator_->fetchRow(*object->entity_, id.pk, row, nullptr)) {
            gone.insert(id);
            continue;
        }
        bool keepOwn = mergePolicy == MergePolicy::MergeByPropertyObjectTrump;
        size_t attributeCount = object->entity_->attributes().size();
        for (size_t a = 0; a < attributeCount; ++a) {
            if (keepOwn && object->changed_.count(static_cast<int>(a)))
                continue;
            object->changed_.erase(static_cast<int>(a));
            object->attributes_[a] = std::move(row.attributes[a]);
        }
        for (size_t r = 0; r < object->toOne_.size(); ++r) {
            int key = static_cast<int>(attributeCount + r);
            if (keepOwn && object->changed_.count(key))
                continue;
            object->changed_.erase(key);
            if (!object->entity_->relationships()[r].toMany)
                object->toOne_[r] = row.toOne[r];
            else
                object->forgetMembers(static_cast<int>(r));
        }
        if (!object->hasChanges())
            forgetChanges(*object);
    }
    // Unchanged loaded objects drop what the other save may have moved: pairs are read again,
    // and pointers at deleted records are cleared as the store cleared them.
    for (const auto& entry : objects_.entries()) {
        auto object = entry.object.lock();
        if (!object || object->fault_ || object->hasChanges())
            continue;
        const EntityDescription& entity = *object->entity_;
        for (size_t r = 0; r < entity.relationships().size(); ++r) {
            if (entity.relationships()[r].toMany)
                object->forgetMembers(static_cast<int>(r));
            else if (object->toOne_[r] &&
                     gone.count({entity.relationships()[r].destination, *object->toOne_[r]}))
                object->toOne_[r].reset();
        }
    }
    post({kObjectsDidChangeNotification}, notification.userInfo);
}

void ManagedObjectContext::post(std::initializer_list<const char*> names, base::Json userInfo) {
    // One notification, renamed for each post: a save's lists of ids are not copied per name.
    base::Notification notification{"", std::static_pointer_cast<const void>(shared_from_this()),
                                    std::move(userInfo)};
    for (const char* name : names) {
        notification.name = name;
        base::NotificationCenter::defaultCenter().postNotification(notification);
    }
}

}  // namespace store
