#include "SDK/Ads/Vantel.h"

#include <exception>

#include "SDK/Ads/KVCpmBusiness.h"
#include "SDK/Ads/KVP4pBusiness.h"
#include "SDK/Ads/KVTkBusiness.h"
#include "SDK/Ads/MD5AdditionVantelP4P.h"
#include "SDK/Ads/VPSDKLog.h"
#include "SDK/Ads/VPSDKUtil.h"
#include "SDK/Analytics/UT.h"
#include "SDK/TestingReset.h"
#include "base/SharedInstance.h"

namespace {
base::SharedInstance<Vantel>& sharedVantel() {
    static auto* slot = new base::SharedInstance<Vantel>();
    return *slot;
}
}  // namespace

std::shared_ptr<Vantel> Vantel::shared() {
    return sharedVantel().get([] { return std::shared_ptr<Vantel>(new Vantel()); });
}

void resetVantelForTesting() { sharedVantel().resetForTesting(); }

Vantel::Vantel() { reset(); }

std::string Vantel::commitEvent(const Text& url, const Text& sellerId, const Text& sid,
                                const Text& itemId, bool ismall) {
    return shared()->commitEvent(url, sellerId, sid, itemId, ismall, false);
}

std::string Vantel::invokeEvent(const Text& url, const Text& sellerId, const Text& sid,
                                const Text& itemId, bool ismall) {
    return shared()->commitEvent(url, sellerId, sid, itemId, ismall, true);
}

void Vantel::login(const Text& sid) {
    if (!sid || sid->empty()) return;
    vantelDiagnostic("vantelp4p:login");
    KVTkBusiness::shared()->updateLogin(sid);
}

void Vantel::clean() {
    auto vantel = shared();
    vantelDiagnostic("vantelp4p-cleanCpsUrl.begin:" + vantelRedactedURL(vantel->cacheUrl));
    vantel->cacheUrl.clear();
    vantel->cacheTime = 0;
    vantelDiagnostic("vantelp4p-cleanCpsUrl.eng:" + vantel->cacheUrl);
    vantel->reset();
}

void Vantel::reset() {
    invaild = false;
    eurl.clear();
    e.clear();
    cnk = std::string();
    unid = std::string();
    type = 0;
    isClearData = true;
}

std::string Vantel::commitEvent(const Text& url, const Text& sellerIdIn, const Text& sidIn,
                                const Text& itemIdIn, bool mall, bool isInvoke) {
    const std::string sellerId = sellerIdIn.value_or(""), sid = sidIn.value_or(""),
                      itemId = itemIdIn.value_or("");
    ismall = mall;
    // The session id is never written.
    vantelDiagnostic("vantelp4p-eurl:" + vantelRedactedURL(url.value_or("")) + " sellerId:" + sellerId +
                     " itemId:" + itemId + " ismall:" + (mall ? "1" : "0"));
    if (isClearData || isInvoke) reset();

    if (url && !url->empty()) {
        parseEurl(*url);
    } else {
        if (!eurl.empty()) parseEurl(eurl);
        if (!cacheUrl.empty() && VPSDKUtil::currentTimeInseconds() - cacheTime <= kCacheLifetime && ismall) {
            vantelDiagnostic("vantelp4p-getCpsUrl:" + vantelRedactedURL(cacheUrl));
            parseEurl(cacheUrl);
        }
    }

    if (isInvoke) {
        isClearData = false;
        InvokeToUserTrack();
        return "";
    }
    if (!invaild) return "";
    isClearData = true;
    switch (type) {
    case 3:
        vantelDiagnostic("vantelp4p:type=3");
        return KVCpmBusiness::shared()->click(eurl, cnk, e).value_or("");
    case 2:
        vantelDiagnostic("vantelp4p:type=2");
        KVTkBusiness::shared()->sendTkTrackLog(eurl, e, sellerId, itemId, std::string("0"), sid,
                                               std::string(), unid, cnk);
        return "";
    case 1:
        vantelDiagnostic("vantelp4p:type=1");
        return KVP4pBusiness::shared()->click(eurl, cnk, e);
    default:
        return "";
    }
}

void Vantel::parseEurl(const std::string& url) {
    if (url.empty()) return;
    std::optional<std::string> parsedE;
    try {
        auto query = MD5AdditionVantelP4P::VPQueryDictionaryUsingEncoding(url)
                         .value_or(MD5AdditionVantelP4P::Query{});
        auto value = [&query](const char* key) -> Text {
            auto found = query.find(key);
            return found == query.end() ? std::nullopt : Text(found->second);
        };
        vantelDiagnostic("vantelp4p-parseeurl:" + vantelRedactedURL(url));
        cnk = value("cnk");
        Text typeText = value("type");
        type = typeText ? std::atoi(typeText->c_str()) : 0;
        parsedE = value("e");
        e = parsedE.value_or("");
        unid = value("unid");
    } catch (const std::exception& error) {
        vantelDiagnostic(std::string("vantelp4p:") + error.what());
    }
    if (!parsedE || parsedE->empty()) {
        invaild = false;
    } else {
        invaild = true;
        eurl = url;
    }
}

void Vantel::InvokeToUserTrack() {
    if (invaild && type == 2) {
        cacheUrl = eurl;
        cacheTime = VPSDKUtil::currentTimeInseconds();
    }
    if (cnk && !cnk->empty()) {
        UT::commitEvent(9000, std::nullopt, std::nullopt, std::nullopt,
                        base::Json{{"sdkversion", "1.1"},
                                   {"cnk", *cnk},
                                   {"utdid", VPSDKUtil::deviceIdentifierForAdvertising()},
                                   {"localinfo", VPSDKUtil::getLocation()},
                                   {"appnums", std::to_string(VPSDKUtil::getAppNums())}});
    }
}
