#include "Core/KVStartupStatisticRequest.h"

#include "SDK/Gateway/ZAPI.h"
#include "base/AppSettings.h"
#include "base/JsonRead.h"

namespace {
constexpr char kPageName[] = "syscheck.htm";
}

std::string KVStartupStatisticRequest::pageURL() {
    const base::Json host = base::AppSettings::value("sandboxEndpoints");
    if (host.is_object() && host.contains("roads")) {
        const std::string mobile = base::jsonString(host["roads"], "mobile");
        if (!mobile.empty())
            return mobile + kPageName;
    }
    return ZAPI::wapSiteHost() + "/" + kPageName;
}

void KVStartupStatisticRequest::init() { initWithMethod(pageURL()); }

void KVStartupStatisticRequest::sendRequest() {
    addParam(ttid.value_or(""), "ttid");
    addParam(imei.value_or(""), "imei");
    addParam(imsi.value_or(""), "imsi");
    addParam(clt_pmodel.value_or(""), "clt_pmodel");
    addParam(clt_act.value_or(""), "clt_act");
    ZDSRequest::sendRequest();
}
