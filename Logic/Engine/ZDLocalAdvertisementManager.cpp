#include "Logic/Engine/ZDLocalAdvertisementManager.h"

#include <algorithm>
#include <mutex>

#include "Assist/ZDProjectConfiguration.h"
#include "Logic/TestingReset.h"
#include "SDK/Gateway/ZAPI.h"
#include "base/DateFormatter.h"
#include "base/FileManager.h"
#include "base/SharedInstance.h"

DAREV_REGISTER(ZDLocalAdvertisementManager);

namespace {

constexpr char kAdvertisementFileName[] = "advertisementLocalFile";

std::string adDayOf(double seconds) { return base::formatDate(base::Date(seconds), "yyyy-MM-dd"); }

}  // namespace

namespace {
base::SharedInstance<ZDLocalAdvertisementManager>& sharedZDLocalAdvertisementManager() {
    static auto* slot = new base::SharedInstance<ZDLocalAdvertisementManager>();
    return *slot;
}
}  // namespace

std::shared_ptr<ZDLocalAdvertisementManager> ZDLocalAdvertisementManager::sharedManager() {
    return sharedZDLocalAdvertisementManager().get([] {
        auto made = std::make_shared<ZDLocalAdvertisementManager>();
        made->readFromFile();
        return made;
    });
}

void resetZDLocalAdvertisementManagerForTesting() { sharedZDLocalAdvertisementManager().resetForTesting(); }

std::string ZDLocalAdvertisementManager::filePath() {
    return base::appendPath(ZDProjectConfiguration::libDir(), kAdvertisementFileName);
}

void ZDLocalAdvertisementManager::readFromFile() {
    const std::string path = filePath();
    if (!base::fileExists(path)) return;
    auto stored = base::KeyedArchive::unarchiveFromFile<ZDLocalAdvertisementManager>(
        path, base::ClassList{ZDLocalAdvertisementManager::darevClassName,
                              ZDLogicModel_Advertisement::darevClassName});
    if (!stored) return;
    advertisements = std::move(stored->advertisements);
    timeStamp = stored->timeStamp;
}

void ZDLocalAdvertisementManager::writeToFile() {
    const std::string path = filePath();
    base::createDirectories(base::deletingLastPathComponent(path));
    base::KeyedArchive::archiveToFile(path, *this);
}

void ZDLocalAdvertisementManager::reloadData(const AdList& newAds) {
    AdList list;
    for (const auto& ad : newAds) {
        if (!ad) continue;
        auto old = std::find_if(advertisements.begin(), advertisements.end(),
                                [&](const auto& stored) { return stored->advId == ad->advId; });
        // Only the user's closing carries over; the window is judged afresh at each lookup.
        // The mark is set directly: the store is saved once, below.
        if (old != advertisements.end()) ad->invalid = (*old)->invalid;
        list.push_back(ad);
    }
    advertisements = std::move(list);
    timeStamp = ZAPI::timestamp().timeIntervalSince1970();
    writeToFile();
}

void ZDLocalAdvertisementManager::resetOnNewDay() {
    const double now = ZAPI::timestamp().timeIntervalSince1970();
    if (adDayOf(now) == adDayOf(timeStamp)) return;
    for (const auto& ad : advertisements) ad->invalid = 0;
    // Stamping the reset keeps a closing made later today until tomorrow.
    timeStamp = now;
    writeToFile();
}

std::shared_ptr<ZDLogicModel_Advertisement> ZDLocalAdvertisementManager::validAdvertisement(int32_t type) {
    resetOnNewDay();
    for (const auto& ad : advertisements)
        if (ad->type == type && !ad->isInvalid()) return ad;
    return nullptr;
}

std::shared_ptr<ZDLogicModel_Advertisement> ZDLocalAdvertisementManager::validAdvertisementAfterAdv(
    const std::shared_ptr<ZDLogicModel_Advertisement>& after, int32_t type) {
    resetOnNewDay();
    auto at = std::find(advertisements.begin(), advertisements.end(), after);
    if (!after || at == advertisements.end()) return nullptr;
    for (++at; at != advertisements.end(); ++at)
        if ((*at)->type == type && !(*at)->isInvalid()) return *at;
    return nullptr;
}

void ZDLocalAdvertisementManager::invalidData(int64_t advId) {
    for (const auto& ad : advertisements)
        if (ad->advId == advId) ad->invalid = 1;
    writeToFile();
}

void ZDLocalAdvertisementManager::clearUp() {
    base::removeItem(filePath());
    advertisements.clear();
}

void ZDLocalAdvertisementManager::encodeWithCoder(base::Coder& coder) const {
    coder.encodeObjects("advertisements", advertisements);
    coder.encodeInt64("timeStamp", static_cast<int64_t>(timeStamp));
}

bool ZDLocalAdvertisementManager::initWithCoder(const base::Coder& coder) {
    advertisements = coder.decodeObjects<ZDLogicModel_Advertisement>("advertisements");
    timeStamp = static_cast<double>(coder.decodeInt64("timeStamp"));
    return true;
}
