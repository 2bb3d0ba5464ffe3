// One surprise egg: a campaign picture the app server schedules for shops, themes or brands.
//
// Contract: a plain value object, built from the server's JSON (modelWithJSON) or revived
// from a keyed archive under the same keys; used on the main thread. The egg store keeps the
// used marks in invalidArray, which always exists (an empty list when nothing is used).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "base/KeyedArchive.h"
#include "base/Reflection.h"

class ZDLogicModel_Egg : public base::Object {
    DAREV_OBJECT(ZDLogicModel_Egg, base::Object);

    int64_t eggId = 0;             // "id"
    int targetType = 0;            // "targetType": 1 shop, 2 theme, 3 brand
    std::string targetIds;         // "targetIds": page ids joined by ","
    int64_t validStart = 0;        // "validStart": milliseconds since 1970, included
    int64_t validEnd = 0;          // "validEnd": milliseconds since 1970, included
    std::string eggIcon;           // "eggIcon"
    std::string popTitle;          // "popTitle"
    std::string popContent;        // "popContent"
    int popStyle = 0;              // "popStyle"
    std::string actionBtnTitle;    // "actionBtnTitle"
    std::string cancelBtnTitle;    // "cancelBtnTitle"
    std::string action;            // "action"
    // "invalidArray": target ids (decimal text) the egg has been used for; "0" = everywhere.
    std::vector<std::string> invalidArray;

    ZDLogicModel_Egg() = default;

    // An egg from one object of the reply's egg list. Integers read tolerantly (a missing
    // member gives 0), texts as they are; a non-object gives an empty egg.
    static std::shared_ptr<ZDLogicModel_Egg> modelWithJSON(const base::Json& json);

    // The target ids as texts: nullopt when targetIds is empty; a single id as it is; of
    // several, only those whose integer value is above 0, in order.
    std::optional<std::vector<std::string>> targetIdArray() const;
    // Whether the server-corrected clock, in whole milliseconds, lies within
    // [validStart, validEnd].
    bool timeIsValid() const;

    void encodeWithCoder(base::Coder& coder) const override;
    bool initWithCoder(const base::Coder& coder) override;
};
