#include "SDK/Analytics/UTEventIDStrategier.h"

#include <mutex>
#include <set>

#include "SDK/Analytics/UTNumberUtils.h"
#include "base/Lock.h"
#include "base/Random.h"

namespace {

base::RecursiveLock& optLock() { return base::namedLock(UTSimpleEventIDStrategier::kLockName); }

// A JSON value read as a 32-bit integer (numbers and numeric texts); a value out of range is
// malformed.
std::optional<int32_t> int32Of(const base::Json& value) { return UTNumberUtils::int32Of(value); }

}  // namespace

std::shared_ptr<UTSimpleEventIDStrategier> UTSimpleEventIDStrategier::fromSamplingList(
    const base::Json& list) {
    auto strategy = std::make_shared<UTSimpleEventIDStrategier>();
    if (!list.is_array())
        return strategy;
    for (const auto& element : list) {
        if (!element.is_object() || !element.contains("eid"))
            continue;
        auto eventId = int32Of(element["eid"]);
        if (!eventId)
            continue;
        auto cp = element.contains("cp") ? int32Of(element["cp"]) : std::nullopt;
        strategy->addEventIDStrategy(*eventId, cp.value_or(0));
    }
    return strategy;
}

void UTSimpleEventIDStrategier::addEventIDStrategy(int32_t eventId, int32_t cp) {
    if (cp < 0)
        return;
    std::lock_guard guard(optLock());
    mEventStrategyDict[std::to_string(eventId)] = UTEventIDStrategyItem{eventId, cp};
}

void UTSimpleEventIDStrategier::updateWhiteList(
    const std::optional<std::vector<std::string>>& whiteList) {
    if (!whiteList)
        return;
    std::lock_guard guard(optLock());
    mEIDWhiteList = whiteList;
}

size_t UTSimpleEventIDStrategier::ruleCount() const {
    std::lock_guard guard(optLock());
    return mEventStrategyDict.size();
}

UTStrategyResult UTSimpleEventIDStrategier::esRandomResult(
    const std::optional<UTEventIDStrategyItem>& rule) {
    UTStrategyResult result;
    if (rule && rule->mCP >= 1 && rule->mCP <= 100 &&
        base::Random::next32() % 100 < static_cast<uint32_t>(rule->mCP)) {
        result.mIsOK = true;
        result.mCP = rule->mCP;
    }
    return result;
}

bool UTSimpleEventIDStrategier::inWhiteList(int32_t eventId) const {
    if (!mEIDWhiteList)
        return false;
    const std::string key = std::to_string(eventId);
    for (const auto& id : *mEIDWhiteList)
        if (id == key)
            return true;
    return false;
}

UTStrategyResult UTSimpleEventIDStrategier::lookup(int32_t eventId) const {
    std::lock_guard guard(optLock());
    if (eventId < 0)
        return {};
    if (inWhiteList(eventId))
        return {true, 100, false};
    auto ruleOf = [this](const std::string& key) -> std::optional<UTEventIDStrategyItem> {
        auto found = mEventStrategyDict.find(key);
        if (found == mEventStrategyDict.end())
            return std::nullopt;
        return found->second;
    };
    if (auto rule = ruleOf(std::to_string(eventId)))
        return esRandomResult(rule);
    if (auto rule = ruleOf(std::to_string(eventId / 1000 * 1000)))
        return esRandomResult(rule);
    if (eventId > 20000)
        if (auto rule = ruleOf("-3"))
            return esRandomResult(rule);
    if (eventId > 10000)
        if (auto rule = ruleOf("-2"))
            return esRandomResult(rule);
    if (auto rule = ruleOf("-1"))
        return esRandomResult(rule);
    return {true, 100, true};
}

UTStrategyResult UTSimpleEventIDStrategier::isOK(int32_t eventId) const { return lookup(eventId); }

void UTDelayEventIDStrategier::addEventIDStrategy(const base::Json& list) {
    if (!list.is_array())
        return;
    std::lock_guard guard(optLock());
    std::set<int32_t> ids;
    for (const auto& value : list)
        if (auto id = int32Of(value))
            ids.insert(*id);
    const bool all = ids.count(-1) > 0, above10000 = ids.count(-2) > 0, above20000 = ids.count(-3) > 0;
    for (int32_t id : ids) {
        int32_t cp = 100;
        if (id == -1 || id == -2 || id == -3)
            cp = 100;
        else if (id > 20000 && above20000)
            cp = 0;
        else if (id > 10000 && above10000)
            cp = 0;
        else if (all)
            cp = 0;
        UTSimpleEventIDStrategier::addEventIDStrategy(id, cp);
    }
}

UTStrategyResult UTDelayEventIDStrategier::isOK(int32_t eventId) const {
    std::lock_guard guard(optLock());
    if (inWhiteList(eventId))
        return {};
    UTStrategyResult result = lookup(eventId);
    if (result.mISNotExist)
        return {};
    return result;
}
