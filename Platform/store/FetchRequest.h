// What a fetch asks for: an entity, a predicate, a sort, and the window of results.
//
// Contract: a plain value; 0 leaves the offset, the limit and the batch size unset. The batch
// size is a hint of how many records a caller reads at a time; every matching record is read
// at once, so it changes no result.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "store/Predicate.h"

namespace store {

struct SortDescriptor {
    std::string key;  // an attribute, or a key path through to-one relationships
    bool ascending = true;
};

struct FetchRequest {
    static FetchRequest fetchRequestWithEntityName(std::string name) {
        FetchRequest request;
        request.entityName = std::move(name);
        return request;
    }

    std::string entityName;
    std::shared_ptr<const Predicate> predicate;  // none: every record
    std::vector<SortDescriptor> sortDescriptors;
    size_t fetchOffset = 0;
    size_t fetchLimit = 0;
    size_t fetchBatchSize = 0;
};

}  // namespace store
