#include "Core/ZDAppDelegate.h"

#include <cstdlib>
#include <optional>

#include "Assist/NSURLEX.h"
#include "Logic/Gateway/ZOZEVureroSsoLoginRequestEx.h"
#include "SDK/Gateway/KVLoginEngine.h"
#include "SDK/Gateway/ZAPI.h"
#include "SDK/Gateway/ZapiRequestQueue.h"
#include "base/Base64.h"
#include "base/Clock.h"
#include "base/Digest.h"
#include "base/Keychain.h"
#include "base/SealedBox.h"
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

// A pending state is kept under its digest, never as itself.
std::string stateAccount(const std::string& state) { return base::sha256Hex(state); }

// Whether a kept issue time (wall seconds as text) is still good at `now`.
bool isYoung(const std::optional<base::Data>& issuedText, double now) {
    if (!issuedText) return false;
    const std::string text(issuedText->begin(), issuedText->end());
    char* end = nullptr;
    const double issued = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size()) return false;
    return issued <= now && now < issued + ZDAppDelegate::kVureroSsoStateLifetime;
}

// Drops every pending state that is no longer good.
void dropStaleStates(base::Keychain& keychain, double now) {
    for (const auto& account : keychain.allItems(ZDAppDelegate::kVureroSsoStateService))
        if (!isYoung(keychain.get(ZDAppDelegate::kVureroSsoStateService, account), now))
            keychain.remove(ZDAppDelegate::kVureroSsoStateService, account);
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
    auto keychain = base::Keychain::shared();
    const double now = base::Clock::now();
    dropStaleStates(*keychain, now);
    // From the system's secure source: the state is what stops a forged hand-over.
    const std::optional<base::Data> random = base::SealedBox::randomKey();
    if (!random) return {};
    const std::string state = base::base64UrlEncode(*random);
    const std::string issued = std::to_string(now);
    if (!keychain->set(kVureroSsoStateService, stateAccount(state),
                       base::Data(issued.begin(), issued.end())))
        return {};
    return state;
}

bool ZDAppDelegate::takeVureroSsoState(const std::string& state) {
    auto keychain = base::Keychain::shared();
    const double now = base::Clock::now();
    dropStaleStates(*keychain, now);
    if (state.empty()) return false;
    const std::string account = stateAccount(state);
    if (!isYoung(keychain->get(kVureroSsoStateService, account), now)) return false;
    // Removing is the taking: of two hand-overs with one state, only one removes it.
    return keychain->remove(kVureroSsoStateService, account);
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
