// A live fetch: the results of one fetch request in a context, in sections, kept current as
// the context saves or merges changes, with the changes told to a delegate.
//
// Contract:
// - Main thread use, or the thread of its context. Shared-owned; it holds its context
//   strongly, so it stays usable (and quiet) after the stack that made the context is reset.
// - performFetch() runs the request and starts following the context: after each save or
//   merge of the context (its kObjectsDidChangeNotification) the request runs again and the
//   delegate hears controllerWillChangeContent, then each section change, then each object
//   change (deletes and inserts, moves, updates), then controllerDidChangeContent, when
//   anything it shows changed. Index paths of deletes, moves' old places and updates are in
//   the results before the change; those of inserts and moves' new places after it.
// - An object that changed its place against the others is a move; a changed object that kept
//   its place an update; objects that only shifted because others came or went are neither.
// - The delegate is held weakly and may be replaced at any time; the next change goes to the
//   delegate set by then.
// - Sections: by the text of the section key path of each object (objects are expected sorted
//   by it first), or one section holding everything when there is none.
// - Cache names are accepted and kept; nothing is cached on disk, so deleteCacheWithName has
//   nothing to remove.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/FetchRequest.h"
#include "store/ManagedObjectContext.h"
#include "ui/IndexPath.h"

namespace store {

enum class FetchedResultsChangeType { Insert = 1, Delete = 2, Move = 3, Update = 4 };

struct FetchedResultsSectionInfo {
    std::string name;
    std::vector<std::shared_ptr<ManagedObject>> objects;
    size_t numberOfObjects() const { return objects.size(); }
};

class FetchedResultsController;

// Every method is optional.
class FetchedResultsControllerDelegate {
public:
    virtual ~FetchedResultsControllerDelegate() = default;
    virtual void controllerWillChangeContent(FetchedResultsController&) {}
    virtual void controllerDidChangeSection(FetchedResultsController&,
                                            const FetchedResultsSectionInfo&, size_t /*index*/,
                                            FetchedResultsChangeType) {}
    virtual void controllerDidChangeObject(FetchedResultsController&,
                                           const std::shared_ptr<ManagedObject>&,
                                           std::optional<ui::IndexPath> /*indexPath*/,
                                           FetchedResultsChangeType,
                                           std::optional<ui::IndexPath> /*newIndexPath*/) {}
    virtual void controllerDidChangeContent(FetchedResultsController&) {}
};

class FetchedResultsController : public std::enable_shared_from_this<FetchedResultsController> {
public:
    static std::shared_ptr<FetchedResultsController> create(
        FetchRequest request, std::shared_ptr<ManagedObjectContext> context,
        std::string sectionNameKeyPath = "", std::string cacheName = "");
    static void deleteCacheWithName(const std::string& name);
    ~FetchedResultsController();

    bool performFetch(StoreError* error = nullptr);

    const std::vector<std::shared_ptr<ManagedObject>>& fetchedObjects() const { return objects_; }
    const std::vector<FetchedResultsSectionInfo>& sections() const { return sections_; }
    std::shared_ptr<ManagedObject> objectAtIndexPath(const ui::IndexPath& indexPath) const;
    std::optional<ui::IndexPath> indexPathForObject(const std::shared_ptr<ManagedObject>& object) const;

    const FetchRequest& fetchRequest() const { return request_; }
    const std::shared_ptr<ManagedObjectContext>& managedObjectContext() const { return context_; }
    const std::string& cacheName() const { return cacheName_; }
    const std::string& sectionNameKeyPath() const { return sectionNameKeyPath_; }

    std::weak_ptr<FetchedResultsControllerDelegate> delegate;

private:
    FetchedResultsController() = default;
    void contextDidChange(const base::Notification& notification);
    std::vector<FetchedResultsSectionInfo> sectionsOf(
        const std::vector<std::shared_ptr<ManagedObject>>& objects) const;

    FetchRequest request_;
    std::shared_ptr<ManagedObjectContext> context_;
    std::string sectionNameKeyPath_;
    std::string cacheName_;
    std::vector<std::shared_ptr<ManagedObject>> objects_;
    std::vector<FetchedResultsSectionInfo> sections_;
    bool following_ = false;
};

}  // namespace store
