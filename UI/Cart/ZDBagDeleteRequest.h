// One delete call of a batch: the server keeps the main cart and one cart per supermarket,
// so a batch is split into one request per cart, in the order the carts first appear among
// the lines. Each request also names every cart id of each group it touches, once per batch.
//
// Contract: plain values on the main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Cart/BagModels.h"
#include "base/Json.h"

class ZDBagDeleteRequest {
public:
    std::optional<std::string> typeId;  // the supermarket's seller id; none for the main cart
    std::vector<std::string> relationIdList;
    base::Json operateList = base::Json::array();
    std::vector<std::shared_ptr<BagItemModel>> deletedItems;

    // The requests of one batch (none for no lines); resets and then sets the groups'
    // cartIdsAdded.
    static std::vector<std::shared_ptr<ZDBagDeleteRequest>> buildBatch(
        const std::vector<std::shared_ptr<BagItemModel>>& lines);
};
