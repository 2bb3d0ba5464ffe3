// The event strategies the collector steers through the online configuration: sampling
// ("B01N2", which events are recorded and at what percentage) and delay ("B01N5", which
// events go to the delayed writer).
//
// Rule keys: an event id's decimal text, a thousand block's first id ("2000" covers 2000 to
// 2999), or a wildcard: "-1" every event, "-2" events above 10000, "-3" events above 20000.
// A lookup takes the first that applies: negative id (never passes), white list, own rule,
// thousand block, "-3", "-2", "-1", no rule. A rule passes when a uniform 32-bit draw
// (base::Random) modulo 100 is below its percentage (1 to 100).
//
// Contract: any thread. A strategy is built once and then only read; building and every
// lookup take the process-wide recursive lock "S_OPT_LOCK".
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"

struct UTEventIDStrategyItem {
    int32_t mEventID = 0;
    int32_t mCP = 0;
};

struct UTStrategyResult {
    bool mIsOK = false;
    int32_t mCP = 0;          // percentage of the rule that let the event pass
    bool mISNotExist = false; // no rule applied
};

class UTSimpleEventIDStrategier {
public:
    static constexpr const char* kLockName = "S_OPT_LOCK";

    virtual ~UTSimpleEventIDStrategier() = default;

    // A "B01N2" list: [{"eid": id, "cp": percentage}, ...]; elements that are not objects or
    // lack "eid" are skipped, a missing "cp" counts as 0.
    static std::shared_ptr<UTSimpleEventIDStrategier> fromSamplingList(const base::Json& list);

    // A negative percentage is ignored; otherwise replaces the rule of the id.
    void addEventIDStrategy(int32_t eventId, int32_t cp);
    void updateWhiteList(const std::optional<std::vector<std::string>>& whiteList);
    static UTStrategyResult esRandomResult(const std::optional<UTEventIDStrategyItem>& rule);
    virtual UTStrategyResult isOK(int32_t eventId) const;

    size_t ruleCount() const;

protected:
    UTStrategyResult lookup(int32_t eventId) const;
    bool inWhiteList(int32_t eventId) const;

    std::optional<std::vector<std::string>> mEIDWhiteList;
    std::map<std::string, UTEventIDStrategyItem> mEventStrategyDict;
};

class UTDelayEventIDStrategier final : public UTSimpleEventIDStrategier {
public:
    // A "B01N5" list of ids, thousand blocks and wildcards; ids listed beside a wildcard that
    // covers them are exempt from it.
    void addEventIDStrategy(const base::Json& list);
    using UTSimpleEventIDStrategier::addEventIDStrategy;
    // Whether the event is delayed (no rule: not delayed).
    UTStrategyResult isOK(int32_t eventId) const override;
};
