// The category tree engine: fetches the marketplace's category tree ("oss.itemCategory"),
// up to three levels with search keywords, extra search parameters and brand shortcuts. The
// reply is a ZDCategoryResponse; ZDLogicModel_Category turns it into CategoryData nodes.
//
// Contract: as ZDLogicEngine (main thread; callers not owned). The one instance is made once,
// safely from any thread, by sharedEngine(), the only way to obtain it.
#pragma once

#include <cstdint>
#include <memory>

#include "Logic/Engine/ZDCategoryResponse.h"
#include "Logic/Engine/ZDLogicEngine.h"

class ZDLogicEngine_Category : public ZDLogicEngine {
public:
    static constexpr int32_t kGetCategory = 1906;

    static std::shared_ptr<ZDLogicEngine_Category> sharedEngine();

    void getCategoryWithDelegate(const std::shared_ptr<ZDLogicEngineDelegate>& delegate);

    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request, const base::Json& document) override;

private:
    ZDLogicEngine_Category() = default;
};
