// The secure-page check: fetches a page the in-app web view is about to show and tells
// whether it came from the app's own server. The page URL's query becomes a signed
// app-server form posted to the page's address ("api" from the query names the api, the
// other members travel as "data"); the reply's "secSign" header must equal the lower-case
// MD5 of the signing secret + the body from its first "<" + the secret.
//
// Only addresses of the app server get the form (they carry the session and the sign): an
// https address whose host is the configured app server's (ZC_URL_DAREV_SERVER) or one listed
// in ZC_APP_SERVER_HOSTS; plain http only for a loopback host on that list. Any other page
// is fetched as it is, by a GET without app-server fields, and is never allowed the bridge.
//
// Contract: a feature engine on the ZDLogicEngine core (main thread; the caller is not
// owned). It handles its replies itself: a page (not JSON) is a success; a JSON body is an
// error when its "ret"."retCod" is missing or negative, reported at once (no degradation
// check, no error budget, no automatic login); an empty body fails with kUnknownErrorCode.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Logic/Engine/ZDLogicEngine.h"

class ZDLogicEngine_SecurityUrl : public ZDLogicEngine {
public:
    static constexpr int32_t kSecurityUrl = 1400;

    static std::shared_ptr<ZDLogicEngine_SecurityUrl> sharedEngine();

    // Always true: every outcome reaches the caller.
    bool getSecurityUrl(const std::string& url,
                        const std::shared_ptr<ZDLogicEngineDelegate>& delegate);

    // Whether a page address may receive the signed app-server form.
    static bool isAppServerAddress(const std::string& address);
    // Whether a "secSign" header value signs the body under the secret (letter case aside,
    // compared in constant time).
    static bool signatureMatches(const std::string& header, const std::string& body,
                                 const std::string& secret);

    void requestFinished(net::HttpRequest& request) override;
};
