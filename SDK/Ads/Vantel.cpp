#include "SDK/Ads/Vantel.h"

#include "base/AppLog.h"
#include "SDK/Analytics/UTUTDID.h"
#include "SDK/Gateway/KVSDKGWAPServer.h"
#include "SDK/Gateway/VADODAccountInfo.h"

namespace {

// The affiliate tracker's login update: fire and forget.
void updateLogin(const std::string& sid) {
    auto request = KVSDKGWAPServer::requestWithMethod(Vantel::kLoginUpdateApi);
    request->removeParam("v");
    request->addParam(std::string("1.0"), "v");
    request->needEcodeSign = true;
    request->eCode = VADODAccountInfo::shareInstance()->ecode().value_or("");
    request->sid = sid;
    request->addDataParam(UTUTDID().value().value_or(""), "utdid");
    request->startAsynchronous();
}

}  // namespace

void Vantel::login(const std::optional<std::string>& sid) {
    if (!sid || sid->empty()) return;
    base::appLog("vantelp4p:login");
    updateLogin(*sid);
}
