// The local store of in-app advertisements: the ads of the last reply of the ad list, the
// server-corrected time of the last reload (or of the last daily reset), and which ads the
// user has closed. It decides which ad of a slot may be shown now.
//
// Contract:
// - One shared store per process (sharedManager), created under a lock and loaded from the
//   keyed archive Library/"advertisementLocalFile"; every other call runs on the main thread.
// - Every change is saved at once, the whole store, written to a temporary file and renamed
//   over the old one. Only the store and ad classes are revived from the file; a missing or
//   unreadable file leaves the store empty.
// - Closing lasts for the calendar day (device time zone, server-corrected clock): the first
//   lookup on a later day clears every mark and stamps that day, so an ad closed afterwards
//   stays closed for the rest of it. A reload carries each ad's stored mark over to the new
//   ad of the same id and nothing else: an ad outside its window at reload time is not
//   marked closed by that.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Logic/Engine/ZDLogicModel_Advertisement.h"
#include "base/KeyedArchive.h"
#include "base/Reflection.h"

class ZDLocalAdvertisementManager : public base::Object {
    DAREV_OBJECT(ZDLocalAdvertisementManager, base::Object);

    using AdList = std::vector<std::shared_ptr<ZDLogicModel_Advertisement>>;

    static std::shared_ptr<ZDLocalAdvertisementManager> sharedManager();
    // Library/"advertisementLocalFile".
    static std::string filePath();

    // Replaces the list with the new one, carrying over the closed marks by ad id, stamps the
    // server time and saves.
    void reloadData(const AdList& newAds);
    // The first ad of the type, in list order, that may be shown; null when none.
    std::shared_ptr<ZDLogicModel_Advertisement> validAdvertisement(int32_t type);
    // The first ad of the type after `after` (found by identity, no wrap-around) that may be
    // shown; null when `after` is not in the store or none follows.
    std::shared_ptr<ZDLogicModel_Advertisement> validAdvertisementAfterAdv(
        const std::shared_ptr<ZDLogicModel_Advertisement>& after, int32_t type);
    // Marks every stored ad of that id closed and saves.
    void invalidData(int64_t advId);
    // Deletes the file and empties the list (the time stamp stays).
    void clearUp();

    // Replaces list and time stamp with the file's when it can be read.
    void readFromFile();
    void writeToFile();

    AdList advertisements;
    double timeStamp = 0;  // seconds since 1970, server-corrected

    // "advertisements": the list; "timeStamp": whole seconds as a 64-bit integer.
    void encodeWithCoder(base::Coder& coder) const override;
    bool initWithCoder(const base::Coder& coder) override;

    // Public for the class registry, which revives stores from the archive; the app uses
    // sharedManager().
    ZDLocalAdvertisementManager() = default;

private:
    // On a new calendar day since the stamp: clears every mark and stamps today.
    void resetOnNewDay();
};
