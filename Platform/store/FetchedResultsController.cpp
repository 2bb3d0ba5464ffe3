#include "store/FetchedResultsController.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>

namespace store {

namespace {

using IdIndex = std::map<ManagedObjectID, ui::IndexPath>;

IdIndex indexOf(const std::vector<FetchedResultsSectionInfo>& sections) {
    IdIndex index;
    for (size_t s = 0; s < sections.size(); ++s)
        for (size_t r = 0; r < sections[s].objects.size(); ++r)
            index[sections[s].objects[r]->objectID()] = {static_cast<int>(s), static_cast<int>(r)};
    return index;
}

// Positions (into `sequence`) of one longest strictly increasing subsequence.
std::set<size_t> longestIncreasing(const std::vector<size_t>& sequence) {
    std::vector<size_t> tails, tailAt, previous(sequence.size(), SIZE_MAX);
    for (size_t i = 0; i < sequence.size(); ++i) {
        auto it = std::lower_bound(tails.begin(), tails.end(), sequence[i]);
        size_t length = static_cast<size_t>(it - tails.begin());
        if (it == tails.end()) {
            tails.push_back(sequence[i]);
            tailAt.push_back(i);
        } else {
            *it = sequence[i];
            tailAt[length] = i;
        }
        if (length > 0)
            previous[i] = tailAt[length - 1];
    }
    std::set<size_t> kept;
    for (size_t i = tailAt.empty() ? SIZE_MAX : tailAt.back(); i != SIZE_MAX; i = previous[i])
        kept.insert(i);
    return kept;
}

}  // namespace

std::shared_ptr<FetchedResultsController> FetchedResultsController::create(
    FetchRequest request, std::shared_ptr<ManagedObjectContext> context,
    std::string sectionNameKeyPath, std::string cacheName) {
    std::shared_ptr<FetchedResultsController> controller(new FetchedResultsController());
    controller->request_ = std::move(request);
    controller->context_ = std::move(context);
    controller->sectionNameKeyPath_ = std::move(sectionNameKeyPath);
    controller->cacheName_ = std::move(cacheName);
    return controller;
}

void FetchedResultsController::deleteCacheWithName(const std::string&) {}

FetchedResultsController::~FetchedResultsController() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

std::vector<FetchedResultsSectionInfo> FetchedResultsController::sectionsOf(
    const std::vector<std::shared_ptr<ManagedObject>>& objects) const {
    std::vector<FetchedResultsSectionInfo> sections;
    for (const auto& object : objects) {
        std::string name =
            sectionNameKeyPath_.empty() ? "" : object->valueForKeyPath(sectionNameKeyPath_).toString();
        if (sections.empty() || (!sectionNameKeyPath_.empty() && sections.back().name != name))
            sections.push_back({name, {}});
        sections.back().objects.push_back(object);
    }
    if (sections.empty() && sectionNameKeyPath_.empty())
        sections.push_back({"", {}});
    return sections;
}

bool FetchedResultsController::performFetch(StoreError* error) {
    if (!context_) {
        if (error)
            *error = {kStoreErrorNoStore, "the controller has no context"};
        return false;
    }
    auto results = context_->executeFetchRequest(request_, error);
    if (!results)
        return false;
    objects_ = std::move(*results);
    sections_ = sectionsOf(objects_);
    if (!following_) {
        following_ = true;
        std::weak_ptr<FetchedResultsController> weak = weak_from_this();
        base::NotificationCenter::defaultCenter().addObserver(
            shared_from_this(), kObjectsDidChangeNotification, context_.get(),
            [weak](const base::Notification& notification) {
                if (auto self = weak.lock())
                    self->contextDidChange(notification);
            });
    }
    return true;
}

std::shared_ptr<ManagedObject> FetchedResultsController::objectAtIndexPath(
    const ui::IndexPath& indexPath) const {
    if (indexPath.section < 0 || static_cast<size_t>(indexPath.section) >= sections_.size())
        return nullptr;
    const auto& objects = sections_[indexPath.section].objects;
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= objects.size())
        return nullptr;
    return objects[indexPath.row];
}

std::optional<ui::IndexPath> FetchedResultsController::indexPathForObject(
    const std::shared_ptr<ManagedObject>& object) const {
    if (!object)
        return std::nullopt;
    for (size_t s = 0; s < sections_.size(); ++s)
        for (size_t r = 0; r < sections_[s].objects.size(); ++r)
            if (sections_[s].objects[r]->objectID() == object->objectID())
                return ui::IndexPath{static_cast<int>(s), static_cast<int>(r)};
    return std::nullopt;
}

void FetchedResultsController::contextDidChange(const base::Notification& notification) {
    auto results = context_->executeFetchRequest(request_, nullptr);
    if (!results)
        return;
    auto oldSections = std::move(sections_);
    auto oldObjects = std::move(objects_);
    objects_ = std::move(*results);
    sections_ = sectionsOf(objects_);

    std::set<ManagedObjectID> touched;
    for (const char* key : {kInsertedObjectsKey, kUpdatedObjectsKey})
        for (auto& id : objectIDsInNotification(notification, key))
            touched.insert(std::move(id));

    IdIndex before = indexOf(oldSections), after = indexOf(sections_);
    struct Change {
        std::shared_ptr<ManagedObject> object;
        std::optional<ui::IndexPath> from, to;
        FetchedResultsChangeType type;
    };
    std::vector<Change> deletes, inserts, moves, updates;
    std::vector<std::shared_ptr<ManagedObject>> common;
    for (const auto& object : oldObjects) {
        auto found = after.find(object->objectID());
        if (found == after.end())
            deletes.push_back({object, before[object->objectID()], std::nullopt,
                               FetchedResultsChangeType::Delete});
        else
            common.push_back(object);
    }
    for (const auto& object : objects_)
        if (!before.count(object->objectID()))
            inserts.push_back({object, std::nullopt, after[object->objectID()],
                               FetchedResultsChangeType::Insert});
    // Objects that kept their order among those in both lists stay; the others moved.
    std::map<ManagedObjectID, size_t> newRank;
    for (size_t i = 0; i < objects_.size(); ++i)
        newRank[objects_[i]->objectID()] = i;
    std::vector<size_t> ranks;
    for (const auto& object : common)
        ranks.push_back(newRank[object->objectID()]);
    std::set<size_t> kept = longestIncreasing(ranks);
    for (size_t i = 0; i < common.size(); ++i) {
        const auto& id = common[i]->objectID();
        ui::IndexPath from = before[id], to = after[id];
        bool sectionMoved = oldSections[from.section].name != sections_[to.section].name;
        if (!kept.count(i) || sectionMoved)
            moves.push_back({common[i], from, to, FetchedResultsChangeType::Move});
        else if (touched.count(id))
            updates.push_back({common[i], from, to, FetchedResultsChangeType::Update});
    }

    std::vector<std::pair<size_t, FetchedResultsChangeType>> sectionChanges;
    if (!sectionNameKeyPath_.empty()) {
        std::set<std::string> oldNames, newNames;
        for (const auto& section : oldSections)
            oldNames.insert(section.name);
        for (const auto& section : sections_)
            newNames.insert(section.name);
        for (size_t s = 0; s < oldSections.size(); ++s)
            if (!newNames.count(oldSections[s].name))
                sectionChanges.emplace_back(s, FetchedResultsChangeType::Delete);
        for (size_t s = 0; s < sections_.size(); ++s)
            if (!oldNames.count(sections_[s].name))
                sectionChanges.emplace_back(s, FetchedResultsChangeType::Insert);
    }
    if (deletes.empty() && inserts.empty() && moves.empty() && updates.empty() &&
        sectionChanges.empty())
        return;

    // The delegate is looked up before each call: a callback may replace it.
    auto self = shared_from_this();
    if (auto target = delegate.lock())
        target->controllerWillChangeContent(*this);
    for (const auto& [index, type] : sectionChanges)
        if (auto target = delegate.lock())
            target->controllerDidChangeSection(
                *this, type == FetchedResultsChangeType::Delete ? oldSections[index] : sections_[index],
                index, type);
    for (auto* list : {&deletes, &inserts, &moves, &updates})
        for (const auto& change : *list)
            if (auto target = delegate.lock())
                target->controllerDidChangeObject(*this, change.object, change.from, change.type,
                                                  change.to);
    if (auto target = delegate.lock())
        target->controllerDidChangeContent(*this);
}

}  // namespace store
