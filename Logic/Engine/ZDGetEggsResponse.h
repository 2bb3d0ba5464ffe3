// The reply of the egg fetch: one egg per object of the reply's "data"."eggs", in order.
#pragma once

#include <memory>
#include <vector>

#include "Logic/Engine/ZDLogicModel_Egg.h"
#include "Logic/Engine/ZDResponse.h"

class ZDGetEggsResponse : public ZDResponse {
public:
    // Empty when "eggs" is missing or not a list; non-objects give empty eggs.
    void initWithDictionary(const base::Json& data) override {
        eggs.clear();
        if (!data.is_object() || !data.contains("eggs") || !data["eggs"].is_array()) return;
        for (const base::Json& egg : data["eggs"]) eggs.push_back(ZDLogicModel_Egg::modelWithJSON(egg));
    }

    std::vector<std::shared_ptr<ZDLogicModel_Egg>> eggs;
};
