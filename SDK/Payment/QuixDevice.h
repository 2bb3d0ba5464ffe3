// The values by which the payment service's cashier gateway knows this installation: the
// client id (from the installation identifier), the client key, the terminal id the gateway
// assigns, the device name, and the page-load time-out the gateway may change.
//
// Storage: the installation identifier is kept in plain text in the user defaults
// ("QuixUdid"). The client key and the terminal id are kept in the keychain, enciphered
// (3DES-CBC, PKCS#7, keyed with the client id, Base64 text) in the form the library has
// always stored them. Fresh random values come from the system's secure random source.
//
// Contract: shared() is made once, on first use, under a lock; its values are computed at
// creation. Main thread for the setters (the payment flow's); any thread may read.
#pragma once

#include <memory>
#include <optional>
#include <string>

inline constexpr char k_UDID[] = "QuixUdid";
inline constexpr char k_KEY[] = "QuixKey";
inline constexpr char k_TID[] = "QuixTid";

class QuixDevice final {
public:
    // The keychain service the enciphered key and terminal id are kept under.
    static constexpr char kKeychainService[] = "QuixPay";
    static constexpr int kDefaultTimeout = 30;

    static std::shared_ptr<QuixDevice> shared();
    // A new instance, as at launch (initDate). shared() makes the process's one.
    static std::shared_ptr<QuixDevice> create();

    std::string clientId;
    std::string clientKey;
    std::string deviceVersion;
    std::string tid;
    int timeout = kDefaultTimeout;  // seconds
    void setTimeout(int seconds) { timeout = seconds; }

    // Sets the terminal id and stores it enciphered.
    void saveTid(const std::string& tid);

    std::optional<std::string> encryptWithText(const std::string& text) const;
    std::optional<std::string> decryptWithText(const std::string& text) const;
    // 0 enciphers (answers Base64 text), 1 deciphers (takes Base64 text).
    static std::optional<std::string> encrypt(const std::string& text, int encryptOrDecrypt,
                                              const std::string& key);

    void regenerateClientKey();
    std::string getClientKey();
    static std::string uniqueDeviceIdentifierWithIOS5();
    // `count` random decimal digits.
    static std::string generateRandomStringWithCount(size_t count);
    // Lower-case hex MD5 of the text; nullopt for an empty text.
    static std::optional<std::string> stringFromMD5(const std::string& text);
    static std::string getPlatform();
    // The device name for a hardware model text ("vEdoru4,1" → "vEdoru 4S").
    static std::string platformString(const std::string& model);
    std::string platformString() const { return platformString(getPlatform()); }
    // The primary interface's hardware address as "%02X:...", "" when it cannot be read.
    static std::string macaddress();

private:
    QuixDevice() = default;
    void initDate();
    std::optional<std::string> storedValue(const char* account) const;
    void storeValue(const char* account, const std::string& value) const;
};
