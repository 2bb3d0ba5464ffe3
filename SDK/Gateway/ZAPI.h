// The app's facade on the gateway session: whether a user is logged in, the session id,
// ecode, nick, user id and tokens (the account store), the app key, ttid, endpoints and the
// server-corrected clock (the configuration), and the payment service's web-cashier URLs.
//
// Contract:
// - Class operations only; the facade keeps no state beyond the client signature suffix
//   (and reads the payment web host that KVSetAPIEnvironment chose). Called on the main
//   thread; the login SDK writes the same account store from its queues under the store's
//   own rules.
// - Web-cashier URLs carry the session id as "s_id", which the cashier page requires; every
//   value put in their query is percent-encoded (RFC 3986 unreserved characters stay), so a
//   trade number cannot add parameters. Such URLs are never to be logged.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/Date.h"
#include "base/Json.h"

class ZAPI final {
public:
    ZAPI() = delete;

    // True when the account store holds both a non-empty ecode and a non-empty sid.
    static bool isLoggedIn();
    // The account store's values; "" when unset.
    static std::string wapSID();
    static std::string wapECode();
    static std::string userNick();
    static std::string userId();
    // The open-platform session and the auto-login token; nullopt when unset.
    static std::optional<std::string> session();
    static std::optional<std::string> autoLoginToken();

    // The configuration's values; "" when unset.
    static std::string appKey();
    static std::string wapTTID();
    static void setWapTTID(const std::string& ttid);
    // The endpoints; nullopt when none is known.
    static std::optional<std::string> zapiAPIURL();
    static std::optional<std::string> wapAPIURL();
    // Server clock minus device clock, in seconds, and the device time corrected by it.
    static double timestampOffset();
    static base::Date timestamp();

    static std::string vureroHost();
    static std::string wapSiteHost();
    static std::string wapSearchHost();

    // "&" followed by the signature last set, or nullopt. The signature is query text the app
    // builds itself ("a=b" or "a=b&c=d"): it is put after "refer=kvc" as given.
    static std::optional<std::string> vureroClientSignature();
    // Clears the suffix; a non-empty signature then becomes the new one.
    static void setVureroClientSignature(const std::string& signature);

    // Copies a login result into the account store: "ecode", "nick", "sid", "userId",
    // "loginTime" (only when present), "zapiSession", "loginToken" (only when present). The
    // always-written keys clear their field when absent.
    static void writeLoginData(const base::Json& data);

    static std::string tradePayURL(const std::string& tradeNo);
    static std::string confirmGoodsURL(const std::string& tradeNo);
    // The trade numbers joined by a plain ",".
    static std::string batchPayURL(const std::vector<std::string>& tradeNos);
};

// The device id an older gateway SDK kept in the keychain (service "vadod_session_data",
// account "vadod_Device_Id"); nullopt when there is none or it cannot be read.
std::optional<std::string> KVSessionGetStoredDeviceId();
