// What the app server says about a newer version of the app: its version, description,
// download address, and whether to remind the shopper or force the update.
//
// Contract: a plain KVModel value, any thread. Made with KVModel::modelWithJSON; a null or
// non-object dictionary makes none. An offer whose version is not newer than the running
// app's short version asks for nothing (both flags cleared).
#pragma once

#include <cstdint>
#include <string>

#include "SDK/Gateway/KVModel.h"

class AutoUpdateInfo : public KVModel {
    DAREV_OBJECT(AutoUpdateInfo, KVModel);

    std::string version;
    std::string desc;
    bool shouldRemind = false;
    bool mustUpdate = false;
    std::string updateUrl;

    bool initWithDictionary(const base::Json& dictionary) override;
    // 1 when this version is newer than `other`, -1 when older, 0 when `other` is empty or
    // the components both have are equal (3.1 and 3.1.2 compare equal). Components are split
    // at ".", "," and ";" and compared as integers.
    int8_t compareVersionWith(const std::string& other) const;
};
