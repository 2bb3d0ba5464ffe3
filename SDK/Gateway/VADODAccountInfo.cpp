#include "SDK/Gateway/VADODAccountInfo.h"

#include <mutex>

#include "SDK/TestingReset.h"
#include "base/Keychain.h"
#include "base/SealedBox.h"
#include "base/SharedInstance.h"
#include "base/UserDefaults.h"

namespace {

constexpr char kAppTokenKey[] = "kVADODNetworkSDKAppToken";
constexpr char kPubkeyKey[] = "kVADODNetworkSDKPubkey";
constexpr char kZapiSessionKey[] = "kVADODNetworkSDKZapiSession";
constexpr char kSidKey[] = "kVADODNetworkSDKSid";
constexpr char kNickKey[] = "kVADODNetworkSDKNick";
constexpr char kUserIdKey[] = "kVADODNetworkSDKUserId";
constexpr char kLoginTokenKey[] = "kVADODNetworkSDKLoginToken";
constexpr char kEcodeKey[] = "kVADODNetworkSDKEcode";
constexpr char kLogintimeKey[] = "kVADODNetworkSDKLogintime";
constexpr char kCookiesKey[] = "kVADODNetworkSDKCookies";
constexpr char kSSOTokenKey[] = "kVADODNetworkSDKSSOToken";
constexpr char kLoginKeyKey[] = "kVADODNetworkSDKLoginKey";

// The per-install key that seals every entry, kept in the keychain.
constexpr char kKeychainService[] = "VADODAccountInfo";
constexpr char kKeychainAccount[] = "storeKey";

// The store key, read from the keychain (or made there) once and then kept for the process:
// every request reads the session, and the keychain reads its whole file on each call.
std::mutex& storeKeyLock() {
    static std::mutex lock;
    return lock;
}

// When `create` is set and there is none yet (or the item is damaged), a new random one is
// made and kept; the lock also makes two first writers agree on one key.
std::optional<base::Data>& knownStoreKey() {
    static std::optional<base::Data> known;
    return known;
}

std::optional<base::Data> storeKey(bool create) {
    std::lock_guard guard(storeKeyLock());
    auto& known = knownStoreKey();
    if (known)
        return known;
    auto keychain = base::Keychain::shared();
    auto key = keychain->get(kKeychainService, kKeychainAccount);
    if (key && key->size() == base::SealedBox::kKeySize)
        return known = key;
    if (!create)
        return std::nullopt;
    key = base::SealedBox::randomKey();
    if (!key || !keychain->set(kKeychainService, kKeychainAccount, *key))
        return std::nullopt;
    return known = key;
}

// The entry's name is the box's associated data, so a value copied under another key does
// not open there.
base::Data associatedData(const std::string& key) { return base::Data(key.begin(), key.end()); }

}  // namespace

namespace {
base::SharedInstance<VADODAccountInfo>& sharedVADODAccountInfo() {
    static auto* slot = new base::SharedInstance<VADODAccountInfo>();
    return *slot;
}
}  // namespace

std::shared_ptr<VADODAccountInfo> VADODAccountInfo::shareInstance() {
    return sharedVADODAccountInfo().get([] { return std::shared_ptr<VADODAccountInfo>(new VADODAccountInfo()); });
}

void resetVADODAccountInfoForTesting() {
    sharedVADODAccountInfo().resetForTesting();
    std::lock_guard guard(storeKeyLock());
    knownStoreKey().reset();  // the next test's keychain holds another
}

void VADODAccountInfo::setString(const std::optional<std::string>& value, const std::string& key) {
    if (key.empty())
        return;
    auto defaults = base::UserDefaults::standard();
    std::optional<base::Data> sealed;
    if (value && !value->empty()) {
        if (auto storeKeyBytes = storeKey(true))
            sealed = base::SealedBox::seal(*storeKeyBytes, base::Data(value->begin(), value->end()),
                                           associatedData(key));
    }
    // An empty value, or one that could not be sealed, leaves nothing under the key.
    if (sealed)
        defaults->setObject(base::jsonFromData(*sealed), key);
    else
        defaults->removeObjectForKey(key);
    defaults->synchronize();
}

std::optional<std::string> VADODAccountInfo::stringForKey(const std::string& key) const {
    if (key.empty())
        return std::nullopt;
    auto blob = base::UserDefaults::standard()->dataForKey(key);
    if (!blob)
        return std::nullopt;
    auto storeKeyBytes = storeKey(false);
    if (!storeKeyBytes)
        return std::nullopt;
    auto plain = base::SealedBox::open(*storeKeyBytes, *blob, associatedData(key));
    if (!plain)
        return std::nullopt;
    return std::string(plain->begin(), plain->end());
}

std::optional<std::string> VADODAccountInfo::appToken() const { return stringForKey(kAppTokenKey); }
void VADODAccountInfo::setAppToken(const std::optional<std::string>& value) { setString(value, kAppTokenKey); }
std::optional<std::string> VADODAccountInfo::pubkey() const { return stringForKey(kPubkeyKey); }
void VADODAccountInfo::setPubkey(const std::optional<std::string>& value) { setString(value, kPubkeyKey); }
std::optional<std::string> VADODAccountInfo::zapiSession() const { return stringForKey(kZapiSessionKey); }
void VADODAccountInfo::setZapiSession(const std::optional<std::string>& value) { setString(value, kZapiSessionKey); }
std::optional<std::string> VADODAccountInfo::sid() const { return stringForKey(kSidKey); }
void VADODAccountInfo::setSid(const std::optional<std::string>& value) { setString(value, kSidKey); }
std::optional<std::string> VADODAccountInfo::nick() const { return stringForKey(kNickKey); }
void VADODAccountInfo::setNick(const std::optional<std::string>& value) { setString(value, kNickKey); }
std::optional<std::string> VADODAccountInfo::userId() const { return stringForKey(kUserIdKey); }
void VADODAccountInfo::setUserId(const std::optional<std::string>& value) { setString(value, kUserIdKey); }
std::optional<std::string> VADODAccountInfo::loginToken() const { return stringForKey(kLoginTokenKey); }
void VADODAccountInfo::setLoginToken(const std::optional<std::string>& value) { setString(value, kLoginTokenKey); }
std::optional<std::string> VADODAccountInfo::ecode() const { return stringForKey(kEcodeKey); }
void VADODAccountInfo::setEcode(const std::optional<std::string>& value) { setString(value, kEcodeKey); }
std::optional<std::string> VADODAccountInfo::logintime() const { return stringForKey(kLogintimeKey); }
void VADODAccountInfo::setLogintime(const std::optional<std::string>& value) { setString(value, kLogintimeKey); }
std::optional<std::string> VADODAccountInfo::ssoToken() const { return stringForKey(kSSOTokenKey); }
void VADODAccountInfo::setSsoToken(const std::optional<std::string>& value) { setString(value, kSSOTokenKey); }
std::optional<std::string> VADODAccountInfo::loginKey() const { return stringForKey(kLoginKeyKey); }
void VADODAccountInfo::setLoginKey(const std::optional<std::string>& value) { setString(value, kLoginKeyKey); }

base::Json VADODAccountInfo::cookies() const {
    auto text = stringForKey(kCookiesKey);
    if (!text)
        return nullptr;
    auto parsed = base::parseJson(*text);
    return parsed ? *parsed : base::Json();
}

void VADODAccountInfo::setCookies(const base::Json& value) {
    if (value.is_null())
        setString(std::nullopt, kCookiesKey);
    else
        setString(base::dumpJson(value), kCookiesKey);
}

void VADODAccountInfo::clearAccountInfo() {
    setAppToken(std::nullopt);
    setPubkey(std::nullopt);
    setZapiSession(std::nullopt);
    setSid(std::nullopt);
    setNick(std::nullopt);
    setUserId(std::nullopt);
    setLoginToken(std::nullopt);
    setEcode(std::nullopt);
    setLogintime(std::nullopt);
    setCookies(nullptr);
    setSsoToken(std::nullopt);
    // The login key is a credential too: a logout does not leave it behind.
    setLoginKey(std::nullopt);
}

std::string VADODAccountInfo::description() const {
    // Which fields are set, never what they hold: the values are credentials.
    const std::pair<const char*, const char*> fields[] = {
        {"appToken", kAppTokenKey},   {"pubkey", kPubkeyKey},         {"zapiSession", kZapiSessionKey},
        {"sid", kSidKey},             {"nick", kNickKey},             {"userId", kUserIdKey},
        {"loginToken", kLoginTokenKey}, {"ecode", kEcodeKey},         {"logintime", kLogintimeKey},
        {"cookies", kCookiesKey},     {"ssoToken", kSSOTokenKey},
    };
    std::string text;
    for (const auto& [name, key] : fields) {
        text += "\n";
        text += name;
        text += stringForKey(key) ? " = set" : " = (null)";
    }
    return text;
}
