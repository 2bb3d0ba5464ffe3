// The local store of surprise eggs: the current egg list from the app server, when it was
// last fetched (server-corrected clock), and for which pages each egg has been used.
//
// Contract:
// - One shared store per process (sharedManager), created under a lock and loaded from the
//   keyed archive Library/"eggLocalFile"; every other call runs on the main thread.
// - Every change is saved at once. The archive is written to a temporary file and renamed
//   over the old one, so a crash leaves either the old or the new list. Only the store and
//   egg classes are revived from it; a missing or unreadable file leaves the store empty.
// - Write failures are not reported; the in-memory state stays.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Logic/Engine/ZDLogicModel_Egg.h"
#include "base/KeyedArchive.h"
#include "base/Reflection.h"

class ZDLocalEggManager : public base::Object {
    DAREV_OBJECT(ZDLocalEggManager, base::Object);

    using EggList = std::vector<std::shared_ptr<ZDLogicModel_Egg>>;

    // Page kinds as the pages ask.
    static constexpr int kTargetShop = 1;
    static constexpr int kTargetTheme = 2;
    static constexpr int kTargetBrand = 3;
    // A list older than this (seconds) is fetched again.
    static constexpr double kUpdateInterval = 6 * 3600;

    static std::shared_ptr<ZDLocalEggManager> sharedManager();
    // Library/"eggLocalFile".
    static std::string filePath();

    // Replaces the list with the server's (keeping the used marks of eggs it sends again),
    // stamps the server time, saves.
    void reloadData(const EggList& newEggs);
    // True when there is no file or the list is 6 hours old or more by server time.
    bool needToUpdate() const;
    // The first egg of the list for this page kind and id that is within its time, not used
    // for the page, and targets the page (or every page of its kind); null when none.
    std::shared_ptr<ZDLogicModel_Egg> validEgg(int kind, int64_t targetId) const;
    // Marks the egg used for the target (or everywhere, for an every-page egg); saves even
    // when no egg has that id.
    void invalidData(int64_t eggId, int64_t targetId);
    // Deletes the file and empties the list (the time stamp stays).
    void clearUp();

    // Replaces list and time stamp with the file's when it can be read.
    void readFromFile();
    void writeToFile();

    const EggList& eggs() const { return eggs_; }
    void setEggs(EggList eggs) { eggs_ = std::move(eggs); }
    double timeStamp() const { return timeStamp_; }
    void setTimeStamp(double timeStamp) { timeStamp_ = timeStamp; }

    // "eggs": the list; "timeStamp": whole seconds as a 64-bit integer.
    void encodeWithCoder(base::Coder& coder) const override;
    bool initWithCoder(const base::Coder& coder) override;

    // Public for the class registry, which revives stores from the archive; the app uses
    // sharedManager().
    ZDLocalEggManager() = default;

private:
    EggList eggs_;
    double timeStamp_ = 0;
};
