#include "UI/Web/Browser/ZDBrowserCore.h"

#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/ZDBrowserResponses.h"
#include "Logic/Engine/ZDLogicEngine_Browser.h"
#include "base/Bundle.h"

std::shared_ptr<ZDBrowserCore> ZDBrowserCore::create(const std::shared_ptr<ui::View>& container) {
    std::shared_ptr<ZDBrowserCore> core(new ZDBrowserCore());
    core->container_ = container;
    return core;
}

ZDBrowserCore::~ZDBrowserCore() { ZDLogicEngine::sharedEngine()->cancelRequest(this); }

void ZDBrowserCore::loadWithResourceId(const std::string& resourceId, const base::Json& parameters) {
    ZDTipsManager::sharedManager()->postLoading(base::Bundle::localizedString("common_loading"));
    const base::Json params = parameters.is_object() ? parameters : base::Json::object();
    if (!ZDLogicEngine_Browser::sharedEngine()->getPage(resourceId, 0, 0, params, {}, shared_from_this()))
        showNativePage();
}

void ZDBrowserCore::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>& data) {
    auto page = std::dynamic_pointer_cast<ZDGetPageResponse>(data);
    if (!page) return;
    // A "SYS" or empty type asks for the native page; a served page needs the layout
    // renderer, which this form does not have, so it is a page that cannot be had here.
    showNativePage();
}

void ZDBrowserCore::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponseError>&) {
    showNativePage();
}

void ZDBrowserCore::showNativePage() {
    if (auto listener = delegate_.lock()) listener->nativePageWillAppear();
}
