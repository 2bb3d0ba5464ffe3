#include "SDK/Payment/QuixDevice.h"

#include <cstdio>
#include <mutex>

#include "SDK/TestingReset.h"
#include "base/Base64.h"
#include "base/Bundle.h"
#include "base/Cipher.h"
#include "base/Device.h"
#include "base/Digest.h"
#include "base/Keychain.h"
#include "base/PublicKey.h"
#include "base/SharedInstance.h"
#include "base/TextEncoding.h"
#include "base/UserDefaults.h"

namespace {

// The initialisation vector: the first 8 bytes of "seed Zazoda".
const base::Data kIV = {'s', 'e', 'e', 'd', ' ', 'Z', 'a', 'z'};

base::Data bytesOf(const std::string& text) { return base::Data(text.begin(), text.end()); }

}  // namespace

namespace {
base::SharedInstance<QuixDevice>& sharedQuixDevice() {
    static auto* slot = new base::SharedInstance<QuixDevice>();
    return *slot;
}
}  // namespace

std::shared_ptr<QuixDevice> QuixDevice::shared() { return sharedQuixDevice().get([] { return create(); }); }

void resetQuixDeviceForTesting() { sharedQuixDevice().resetForTesting(); }

std::shared_ptr<QuixDevice> QuixDevice::create() {
    std::shared_ptr<QuixDevice> device(new QuixDevice());
    device->initDate();
    return device;
}

void QuixDevice::initDate() {
    timeout = kDefaultTimeout;
    const std::string identifier = uniqueDeviceIdentifierWithIOS5();
    clientId = identifier.size() > 20 ? identifier.substr(0, 20) + "|" + identifier.substr(20)
                                      : identifier;
    deviceVersion = platformString();
    if (!storedValue(k_KEY))
        regenerateClientKey();
    clientKey = getClientKey();
    tid.clear();
    if (auto stored = storedValue(k_TID))
        tid = decryptWithText(*stored).value_or("");
}

std::optional<std::string> QuixDevice::storedValue(const char* account) const {
    std::optional<base::Data> value = base::Keychain::shared()->get(kKeychainService, account);
    if (!value)
        return std::nullopt;
    return std::string(value->begin(), value->end());
}

void QuixDevice::storeValue(const char* account, const std::string& value) const {
    base::Keychain::shared()->set(kKeychainService, account, bytesOf(value));
}

void QuixDevice::saveTid(const std::string& newTid) {
    tid = newTid;
    if (auto enciphered = encryptWithText(newTid))
        storeValue(k_TID, *enciphered);
}

std::optional<std::string> QuixDevice::encryptWithText(const std::string& text) const {
    return encrypt(text, 0, clientId);
}

std::optional<std::string> QuixDevice::decryptWithText(const std::string& text) const {
    return encrypt(text, 1, clientId);
}

std::optional<std::string> QuixDevice::encrypt(const std::string& text, int encryptOrDecrypt,
                                               const std::string& key) {
    if (key.size() < 24)
        return std::nullopt;
    const base::Data keyBytes(key.begin(), key.begin() + 24);
    if (encryptOrDecrypt == 0) {
        auto out = base::encrypt(base::CipherAlgorithm::TripleDES, base::CipherMode::CBC, keyBytes,
                                 bytesOf(text), kIV);
        if (!out)
            return std::nullopt;
        return base::base64Encode(*out);
    }
    std::optional<base::Data> input = base::base64Decode(text);
    if (!input)
        return std::nullopt;
    auto out = base::decrypt(base::CipherAlgorithm::TripleDES, base::CipherMode::CBC, keyBytes,
                             *input, kIV);
    if (!out)
        return std::nullopt;
    // Bytes that are not UTF-8 are no text: what a wrong key yields when its padding happens
    // to pass.
    return base::decodeText(std::string_view(reinterpret_cast<const char*>(out->data()), out->size()), "UTF-8");
}

void QuixDevice::regenerateClientKey() {
    if (auto enciphered = encryptWithText(generateRandomStringWithCount(10)))
        storeValue(k_KEY, *enciphered);
}

std::string QuixDevice::getClientKey() {
    std::optional<std::string> key;
    if (auto stored = storedValue(k_KEY))
        key = decryptWithText(*stored);
    if (!key || key->empty()) {
        regenerateClientKey();
        if (auto stored = storedValue(k_KEY))
            key = decryptWithText(*stored);
    }
    return key.value_or("");
}

std::string QuixDevice::uniqueDeviceIdentifierWithIOS5() {
    auto defaults = base::UserDefaults::standard();
    if (auto stored = defaults->stringForKey(k_UDID); stored && !stored->empty())
        return *stored;
    const std::string identifier =
        stringFromMD5(generateRandomStringWithCount(40) + base::Bundle::identifier()).value_or("");
    defaults->setString(identifier, k_UDID);
    defaults->synchronize();
    return identifier;
}

std::string QuixDevice::generateRandomStringWithCount(size_t count) {
    static constexpr char kDigits[] = "0123456789";
    std::string out;
    while (out.size() < count) {
        std::optional<base::Data> bytes = base::secureRandomBytes(count);
        if (!bytes)
            break;
        for (uint8_t byte : *bytes) {
            // 250 is the largest multiple of 10 below 256: each digit is equally likely.
            if (byte < 250 && out.size() < count)
                out += kDigits[byte % 10];
        }
    }
    return out;
}

std::optional<std::string> QuixDevice::stringFromMD5(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    return base::md5Hex(text);
}

std::string QuixDevice::getPlatform() {
    return base::Device::current().machine;
}

std::string QuixDevice::platformString(const std::string& model) {
    struct Rule {
        const char* text;
        bool prefix;
        const char* name;
    };
    static constexpr Rule kTable[] = {
        {"vEdoru1,1", false, "vEdoru 1G"},  {"vEdoru1,2", false, "vEdoru 3G"},
        {"vEdoru2", true, "vEdoru 3GS"},    {"vEdoru3", true, "vEdoru 4"},
        {"vEdoru4", true, "vEdoru 4S"},     {"vEdoru5", true, "vEdoru 5"},
        {"iPod1,1", false, "iPod Touch 1G"}, {"iPod2,1", false, "iPod Touch 2G"},
        {"iPod3,1", false, "iPod Touch 3G"}, {"iPod4,1", false, "iPod Touch 4G"},
        {"iPad1,1", false, "iPad"},         {"x86_64", false, "Simulator"},
    };
    for (const Rule& rule : kTable) {
        if (rule.prefix ? model.rfind(rule.text, 0) == 0 : model == rule.text)
            return rule.name;
    }
    return model;
}

std::string QuixDevice::macaddress() {
    const auto mac = base::Device::current().macAddress;
    if (!mac)
        return "";
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", (*mac)[0], (*mac)[1], (*mac)[2],
                  (*mac)[3], (*mac)[4], (*mac)[5]);
    return text;
}
