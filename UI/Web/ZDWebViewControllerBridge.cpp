#include "UI/Web/ZDWebViewController.h"

bool ZDWebViewController::darevJS2APPCall(const std::string&) {
    // Only a page the secure-page check approved may call the app.
    if (!canCallJS_)
        return false;
    return false;
}
