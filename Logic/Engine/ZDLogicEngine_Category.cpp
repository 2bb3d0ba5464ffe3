#include "Logic/Engine/ZDLogicEngine_Category.h"

#include "Logic/Engine/ZDURLRequest.h"

std::shared_ptr<ZDLogicEngine_Category> ZDLogicEngine_Category::sharedEngine() {
    static const std::shared_ptr<ZDLogicEngine_Category> engine = [] {
        std::shared_ptr<ZDLogicEngine_Category> made(new ZDLogicEngine_Category());
        made->init();
        return made;
    }();
    return engine;
}

void ZDLogicEngine_Category::getCategoryWithDelegate(const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    sendApi("oss.itemCategory", base::Json::object(), kGetCategory, delegate);
}

std::shared_ptr<ZDResponse> ZDLogicEngine_Category::requestSuccess(ZDURLRequest& request,
                                                                   const base::Json& document) {
    if (request.publicCMDID != kGetCategory) return nullptr;
    return filledReply(std::make_shared<ZDCategoryResponse>(), request, document);
}
