// The check code of a login the server wants a person for: the id the server issued, the URL
// of the picture showing it, and the text the shopper typed. Filled from a JSON dictionary
// with the same key names ("checkCodeId", "checkCodeUrl", "checkCode").
//
// Contract: a plain value owned by whoever holds it; no thread affinity.
#pragma once

#include <string>

#include "SDK/Gateway/KVModel.h"

class KVCheckCode : public KVModel {
    DAREV_OBJECT(KVCheckCode, KVModel);

    std::string checkCodeId;   // id of the code the server issued
    std::string checkCodeUrl;  // URL of the code picture
    std::string checkCode;     // what the shopper typed (set by the screens before a login)

    std::vector<std::string> keys() const override {
        return {"checkCodeId", "checkCodeUrl", "checkCode"};
    }
};
