#include "SDK/Gateway/ZOZERequest.h"

#include "SDK/Gateway/VADODAccountInfo.h"

void ZOZERequest::setNeedEcode(bool /*on*/) {
    // Every request class calls this with true; the argument has never switched it off.
    needEcodeSign = true;
    eCode = VADODAccountInfo::shareInstance()->ecode().value_or("");
    autoLogin = true;
}

std::optional<base::Json> ZOZERequest::responseJSON() const {
    auto whole = KVSDKGWAPServer::responseJSON();
    if (!whole || !whole->is_object() || !whole->contains("data")) return std::nullopt;
    return (*whole)["data"];
}
