// One in-app advertisement of an ad slot, and the reply of the app server's ad list.
//
// Contract: plain values used on the main thread. An ad is built from one object of the
// reply's "ads" list (numbers may come as numbers or numeric text; a missing member or null
// gives 0 or nothing) or revived from the ad store's keyed archive under the keys "id",
// "type", "state", "action", "content", "imgUrl", "createDate", "expireDate", "modifyDate"
// and "invalid". The validity window is in milliseconds since 1970, both ends included.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Engine/ZDResponse.h"
#include "base/Json.h"
#include "base/KeyedArchive.h"
#include "base/Reflection.h"

class ZDLogicModel_Advertisement : public base::Object {
    DAREV_OBJECT(ZDLogicModel_Advertisement, base::Object);

    int64_t advId = 0;    // "id"
    int32_t type = 0;     // the slot the ad is for
    int32_t state = 0;    // the server's state, kept as sent
    std::optional<std::string> action;   // run when the ad is tapped
    std::optional<std::string> content;  // kept as sent
    std::optional<std::string> imgUrl;   // the banner picture
    int64_t createDate = 0;  // start of the window
    int64_t expireDate = 0;  // end of the window
    int64_t modifyDate = 0;  // last change on the server
    int32_t invalid = 0;     // the dismissal mark: non-zero when the user closed the ad

    ZDLogicModel_Advertisement() = default;
    static std::shared_ptr<ZDLogicModel_Advertisement> modelWithDictionary(const base::Json& dictionary);

    // True when the ad may not be shown: the server-corrected clock (whole milliseconds) is
    // before createDate or after expireDate, or the ad is marked dismissed.
    bool isInvalid() const;
    // Sets the dismissal mark and saves the whole ad store at once.
    void setInvalid(int32_t mark);

    void encodeWithCoder(base::Coder& coder) const override;
    bool initWithCoder(const base::Coder& coder) override;
};

class ZDGetAdvertisementResponse : public ZDResponse {
public:
    // One ad per element of "ads", in reply order; empty without "ads".
    void initWithDictionary(const base::Json& data) override;

    std::vector<std::shared_ptr<ZDLogicModel_Advertisement>> advertisements;
};
