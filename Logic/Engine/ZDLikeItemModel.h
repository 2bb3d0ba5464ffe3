// An item the shopper liked: the few facts the liked-items list shows. Made from a dictionary
// with KVModel::modelWithJSON<ZDLikeItemModel>(json); its properties carry the names of
// its members, so a dictionary with those keys fills them.
//
// Contract: a plain value, no thread affinity.
#pragma once

#include <cstdint>
#include <string>

#include "SDK/Gateway/KVModel.h"

class ZDLikeItemModel : public KVModel {
    DAREV_OBJECT(ZDLikeItemModel, KVModel);

    int64_t iId = 0;
    std::string previewURL;
    std::string price;
    std::string itemName;
    std::string vaziriPid;  // the affiliate pid the item was reached with
    int stock = 0;
    int likeCnt = 0;
};
