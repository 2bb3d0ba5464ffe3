// The surprise-egg engine: fetches the current eggs ("oss.egg"), hands them to the local egg
// store, and reports when an egg was shown or tapped ("stats.trace" events "egg_appear" and
// "egg_click", action code the text "200001").
//
// Contract: a feature engine on the ZDLogicEngine core (main thread; the caller is not
// owned); one instance per process, made on first use under a once-only guard by
// sharedEngine(), the only way to obtain it. A fetched list replaces
// the store's before the caller hears of it; a shown or tapped report that succeeds is not
// answered, one that fails reaches zdLogicEngineFail as usual.
#pragma once

#include <any>
#include <cstdint>
#include <memory>

#include "Logic/Engine/ZDLogicEngine.h"

class ZDLogicEngine_Egg : public ZDLogicEngine {
public:
    static constexpr int32_t kGetEggs = 1909;
    static constexpr int32_t kTraceAppear = 1910;
    static constexpr int32_t kTraceClick = 1911;

    static std::shared_ptr<ZDLogicEngine_Egg> sharedEngine();

    // The first argument is not used.
    bool getEggs(const std::any& unused, const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool traceAppear(int64_t eggId, const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    bool traceClick(int64_t eggId, const std::shared_ptr<ZDLogicEngineDelegate>& delegate);

    // ZDGetEggsResponse for 1909 (its eggs now in the local egg store); nothing otherwise.
    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request,
                                               const base::Json& document) override;

private:
    ZDLogicEngine_Egg() = default;
};
