#include "SDK/Gateway/ZAPI.h"

#include <mutex>

#include "SDK/Gateway/KVAPISetup.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/TestingReset.h"
#include "base/JsonRead.h"
#include "base/Keychain.h"
#include "base/TextEncoding.h"

namespace {

constexpr char kWapSiteHost[] = "https://m.darev.example";
constexpr char kWapSearchHost[] = "https://s.m.darev.example";

std::mutex signatureLock;
std::optional<std::string>& signatureSuffix() {
    static std::optional<std::string> suffix;
    return suffix;
}

std::shared_ptr<VADODAccountInfo> account() { return VADODAccountInfo::shareInstance(); }
std::shared_ptr<VADODConfiguration> configuration() { return VADODConfiguration::shareInstance(); }

std::optional<std::string> nonEmpty(std::string text) {
    if (text.empty()) return std::nullopt;
    return text;
}

// A login value as text (the server may send a number); absent or null clears the field.
std::optional<std::string> loginValue(const base::Json& data, const char* key) {
    if (!data.is_object() || !data.contains(key) || data[key].is_null()) return std::nullopt;
    return nonEmpty(base::stringValue(data[key]));
}

std::string encoded(const std::string& value) { return base::percentEncode(value); }

// "<host><path>?refer=kvc<signature>&vurero_trade_no=<no>&s_id=<sid>"
std::string singleTradeURL(const char* path, const std::string& tradeNo) {
    return ZAPI::vureroHost() + path + "?refer=kvc" + ZAPI::vureroClientSignature().value_or("") +
           "&vurero_trade_no=" + encoded(tradeNo) + "&s_id=" + encoded(ZAPI::wapSID());
}

}  // namespace

void resetZAPIForTesting() {
    std::lock_guard guard(signatureLock);
    signatureSuffix().reset();
}

bool ZAPI::isLoggedIn() { return !wapECode().empty() && !wapSID().empty(); }

std::string ZAPI::wapSID() { return account()->sid().value_or(""); }
std::string ZAPI::wapECode() { return account()->ecode().value_or(""); }
std::string ZAPI::userNick() { return account()->nick().value_or(""); }
std::string ZAPI::userId() { return account()->userId().value_or(""); }
std::optional<std::string> ZAPI::session() { return account()->zapiSession(); }
std::optional<std::string> ZAPI::autoLoginToken() { return account()->loginToken(); }

std::string ZAPI::appKey() { return configuration()->appKey().value_or(""); }
std::string ZAPI::wapTTID() { return configuration()->wapTTID(); }
void ZAPI::setWapTTID(const std::string& ttid) { configuration()->setWapTTID(ttid); }
std::optional<std::string> ZAPI::zapiAPIURL() { return nonEmpty(configuration()->zapiAPIURL()); }
std::optional<std::string> ZAPI::wapAPIURL() { return nonEmpty(configuration()->wapAPIURL()); }
double ZAPI::timestampOffset() { return configuration()->timestampOffset(); }
base::Date ZAPI::timestamp() { return base::Date::now().addingSeconds(timestampOffset()); }

std::string ZAPI::vureroHost() { return KVPaymentWebHost(); }
std::string ZAPI::wapSiteHost() { return kWapSiteHost; }
std::string ZAPI::wapSearchHost() { return kWapSearchHost; }

std::optional<std::string> ZAPI::vureroClientSignature() {
    std::lock_guard guard(signatureLock);
    return signatureSuffix();
}

void ZAPI::setVureroClientSignature(const std::string& signature) {
    std::lock_guard guard(signatureLock);
    signatureSuffix().reset();
    if (!signature.empty()) signatureSuffix() = "&" + signature;
}

void ZAPI::writeLoginData(const base::Json& data) {
    auto store = account();
    store->setEcode(loginValue(data, "ecode"));
    store->setNick(loginValue(data, "nick"));
    store->setSid(loginValue(data, "sid"));
    store->setUserId(loginValue(data, "userId"));
    if (data.is_object() && data.contains("loginTime"))
        store->setLogintime(loginValue(data, "loginTime"));
    store->setZapiSession(loginValue(data, "zapiSession"));
    if (data.is_object() && data.contains("loginToken"))
        store->setLoginToken(loginValue(data, "loginToken"));
}

std::string ZAPI::tradePayURL(const std::string& tradeNo) {
    return singleTradeURL("/w/trade_pay.do", tradeNo);
}

std::string ZAPI::confirmGoodsURL(const std::string& tradeNo) {
    return singleTradeURL("/w/confirmGoods.do", tradeNo);
}

std::string ZAPI::batchPayURL(const std::vector<std::string>& tradeNos) {
    // Each number is encoded on its own, so a "," inside one cannot pass for the separator.
    std::string list;
    for (const auto& tradeNo : tradeNos) {
        if (!list.empty()) list += ",";
        list += encoded(tradeNo);
    }
    return vureroHost() + "/batch_payment.do?refer=kvc" + vureroClientSignature().value_or("") +
           "&trade_nos=" + list + "&s_id=" + encoded(wapSID()) +
           "&tradeType=batch&ttid=" + encoded(wapTTID());
}

std::optional<std::string> KVSessionGetStoredDeviceId() {
    auto value = base::Keychain::shared()->get("vadod_session_data", "vadod_Device_Id");
    if (!value) return std::nullopt;
    return std::string(value->begin(), value->end());
}
