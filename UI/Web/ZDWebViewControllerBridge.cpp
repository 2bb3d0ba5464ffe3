#include "UI/Web/ZDWebViewController.h"

bool ZDWebViewController::darevJS2APPCall(const std::string&) {
    // Only a page the secure-page check approved may call the app.
    if (!canCallJS_)
        return false;
    return false;
}

void ZDWebViewController::bridgeEngineSuccess(ZDURLRequest&, const std::shared_ptr<ZDResponse>&) {}

void ZDWebViewController::bridgeEngineFail(ZDURLRequest&, const std::shared_ptr<ZDResponseError>&) {}

void ZDWebViewController::bridgeLoginSucceeded(int32_t) {}

void ZDWebViewController::bridgeLoginCancelled(int32_t) {}
