#include "Logic/Database/ZDLocalEggManager.h"

#include <algorithm>
#include <mutex>

#include "Assist/ZDProjectConfiguration.h"
#include "Logic/TestingReset.h"
#include "SDK/Gateway/ZAPI.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/SharedInstance.h"

DAREV_REGISTER(ZDLocalEggManager);

namespace {

constexpr char kFileName[] = "eggLocalFile";

// Ids as the server's texts read them: the leading integer, 0 when there is none.
int64_t idValue(const std::string& text) { return base::int64Value(base::Json(text)); }

bool containsId(const std::vector<std::string>& ids, int64_t id) {
    return std::any_of(ids.begin(), ids.end(), [id](const std::string& text) { return idValue(text) == id; });
}

}  // namespace

namespace {
base::SharedInstance<ZDLocalEggManager>& sharedZDLocalEggManager() {
    static auto* slot = new base::SharedInstance<ZDLocalEggManager>();
    return *slot;
}
}  // namespace

std::shared_ptr<ZDLocalEggManager> ZDLocalEggManager::sharedManager() {
    return sharedZDLocalEggManager().get([] {
        auto made = std::make_shared<ZDLocalEggManager>();
        made->readFromFile();
        return made;
    });
}

void resetZDLocalEggManagerForTesting() { sharedZDLocalEggManager().resetForTesting(); }

std::string ZDLocalEggManager::filePath() {
    return base::appendPath(ZDProjectConfiguration::libDir(), kFileName);
}

void ZDLocalEggManager::readFromFile() {
    const auto path = filePath();
    if (!base::fileExists(path))
        return;
    auto stored = base::KeyedArchive::unarchiveFromFile<ZDLocalEggManager>(
        path, base::ClassList{ZDLocalEggManager::darevClassName, ZDLogicModel_Egg::darevClassName});
    if (!stored)
        return;
    eggs_ = std::move(stored->eggs_);
    timeStamp_ = stored->timeStamp_;
}

void ZDLocalEggManager::writeToFile() {
    const auto path = filePath();
    base::createDirectories(base::deletingLastPathComponent(path));
    base::KeyedArchive::archiveToFile(path, *this);
}

void ZDLocalEggManager::reloadData(const EggList& newEggs) {
    EggList list;
    for (const auto& egg : newEggs) {
        if (!egg)
            continue;
        auto old = std::find_if(eggs_.begin(), eggs_.end(),
                                [&](const auto& candidate) { return candidate->eggId == egg->eggId; });
        // Carry the marks over, once each: the same egg may come back many times.
        if (old != eggs_.end() && *old != egg) {
            for (const auto& mark : (*old)->invalidArray) {
                if (std::find(egg->invalidArray.begin(), egg->invalidArray.end(), mark) == egg->invalidArray.end())
                    egg->invalidArray.push_back(mark);
            }
        }
        list.push_back(egg);
    }
    eggs_ = std::move(list);
    timeStamp_ = ZAPI::timestamp().timeIntervalSince1970();
    writeToFile();
}

bool ZDLocalEggManager::needToUpdate() const {
    if (!base::fileExists(filePath()))
        return true;
    return ZAPI::timestamp().timeIntervalSince1970() - timeStamp_ >= kUpdateInterval;
}

std::shared_ptr<ZDLogicModel_Egg> ZDLocalEggManager::validEgg(int kind, int64_t targetId) const {
    for (const auto& egg : eggs_) {
        if (egg->targetType != kind || !egg->timeIsValid())
            continue;
        if (containsId(egg->invalidArray, 0) || containsId(egg->invalidArray, targetId))
            continue;
        auto targets = egg->targetIdArray();
        if (targets && (containsId(*targets, 0) || containsId(*targets, targetId)))
            return egg;
    }
    return nullptr;
}

void ZDLocalEggManager::invalidData(int64_t eggId, int64_t targetId) {
    auto egg = std::find_if(eggs_.begin(), eggs_.end(),
                            [eggId](const auto& candidate) { return candidate->eggId == eggId; });
    if (egg != eggs_.end()) {
        auto targets = (*egg)->targetIdArray();
        if (targets && !targets->empty()) {
            auto& marks = (*egg)->invalidArray;
            if (idValue(targets->front()) != 0) {
                marks.push_back(std::to_string(targetId));
            } else {
                marks.clear();
                marks.push_back("0");
            }
        }
    }
    writeToFile();
}

void ZDLocalEggManager::clearUp() {
    base::removeItem(filePath());
    eggs_.clear();
}

void ZDLocalEggManager::encodeWithCoder(base::Coder& coder) const {
    coder.encodeObjects("eggs", eggs_);
    coder.encodeInt64("timeStamp", static_cast<int64_t>(timeStamp_));
}

bool ZDLocalEggManager::initWithCoder(const base::Coder& coder) {
    eggs_ = coder.decodeObjects<ZDLogicModel_Egg>("eggs");
    timeStamp_ = static_cast<double>(coder.decodeInt64("timeStamp"));
    return true;
}
