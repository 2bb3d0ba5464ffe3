#include "Core/ZDAppDelegate.h"

#include "Assist/NSURLEX.h"
#include "Logic/Gateway/ZOZEVureroSsoLoginRequestEx.h"
#include "SDK/Gateway/KVLoginEngine.h"
#include "SDK/Gateway/ZAPI.h"
#include "SDK/Gateway/ZapiRequestQueue.h"
#include "base/Base64.h"
#include "base/Clock.h"
#include "base/Random.h"
#include "net/UrlParts.h"

namespace {

std::string textParam(const base::Json& params, const char* key) {
    const auto found = params.find(key);
    if (found == params.end() || !found->is_string()) return {};
    return found->get<std::string>();
}

std::string textMember(const base::Json& object, const char* key) {
    if (!object.is_object()) return {};
    return textParam(object, key);
}

}  // namespace

ZDAppDelegate::~ZDAppDelegate() { ZapiRequestQueue::removeRequestWithDelegate(this); }

bool ZDAppDelegate::openURL(const std::string& url, const std::string& /*sourceApplication*/,
                            const base::Json& /*annotation*/) {
    if (net::splitUrl(url).host == kActionHost) return false;
    if (ZAPI::isLoggedIn()) return false;
    const auto params = NSURLEX::queryParams(url);
    if (!params) return false;
    const std::string appId = textParam(*params, "app_id");
    const std::string authCode = textParam(*params, "auth_code");
    if (appId.empty() || authCode.empty()) return false;
    // Only a sign-on this client started may log it in.
    if (!takeVureroSsoState(textParam(*params, "state"))) return false;
    autoLoginWithVureroId(appId, authCode);
    return true;
}

std::string ZDAppDelegate::beginVureroSso() {
    std::string state;
    do {
        state = base::base64UrlEncode(base::Random::bytes(24));
    } while (pendingSsoStates_.contains(state));
    pendingSsoStates_[state] = base::Clock::monotonic() + kVureroSsoStateLifetime;
    return state;
}

bool ZDAppDelegate::takeVureroSsoState(const std::string& state) {
    const double now = base::Clock::monotonic();
    std::erase_if(pendingSsoStates_, [now](const auto& entry) { return entry.second <= now; });
    if (state.empty()) return false;
    return pendingSsoStates_.erase(state) == 1;
}

void ZDAppDelegate::autoLoginWithVureroId(const std::string& appId, const std::string& authToken) {
    auto request = ZOZEVureroSsoLoginRequestEx::create();
    request->appId = appId;
    request->authorizationCode = authToken;
    request->setDelegate(shared_from_this());
    request->requestDidFinishSelector = [](VADODServerDelegate& delegate, VADODServer& sent) {
        if (auto* self = dynamic_cast<ZDAppDelegate*>(&delegate))
            self->vureroSsoLoginFinished(sent);
    };
    request->requestDidFailedSelector = [](VADODServerDelegate& delegate, VADODServer& sent) {
        if (auto* self = dynamic_cast<ZDAppDelegate*>(&delegate)) self->vureroSsoLoginFailed(sent);
    };
    request->sendRequest();
}

void ZDAppDelegate::vureroSsoLoginFinished(VADODServer& request) {
    auto* exchange = dynamic_cast<ZOZEVureroSsoLoginRequestEx*>(&request);
    if (!exchange) return;
    const auto result = exchange->getResult();
    if (!result) return;
    const std::string nick = textMember(*result, "nick");
    const std::string token = textMember(*result, "autoLoginToken");
    if (nick.empty() || token.empty()) return;
    KVLoginEngine::sharedInstance()->autoLogin(nick, token, false, nullptr);
}

void ZDAppDelegate::vureroSsoLoginFailed(VADODServer& /*request*/) {}
