#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODEncryptionUntil.h"
#include "base/FileManager.h"
#include "base/SealedBox.h"
#include "base/UserDefaults.h"
#include "support/TestEnvironment.h"

namespace {

using Getter = std::optional<std::string> (VADODAccountInfo::*)() const;
using Setter = void (VADODAccountInfo::*)(const std::optional<std::string>&);

struct Field {
    const char* key;
    Getter get;
    Setter set;
};

const std::vector<Field>& stringFields() {
    static const std::vector<Field> fields = {
        {"kVADODNetworkSDKAppToken", &VADODAccountInfo::appToken, &VADODAccountInfo::setAppToken},
        {"kVADODNetworkSDKPubkey", &VADODAccountInfo::pubkey, &VADODAccountInfo::setPubkey},
        {"kVADODNetworkSDKZapiSession", &VADODAccountInfo::zapiSession, &VADODAccountInfo::setZapiSession},
        {"kVADODNetworkSDKSid", &VADODAccountInfo::sid, &VADODAccountInfo::setSid},
        {"kVADODNetworkSDKNick", &VADODAccountInfo::nick, &VADODAccountInfo::setNick},
        {"kVADODNetworkSDKUserId", &VADODAccountInfo::userId, &VADODAccountInfo::setUserId},
        {"kVADODNetworkSDKLoginToken", &VADODAccountInfo::loginToken, &VADODAccountInfo::setLoginToken},
        {"kVADODNetworkSDKEcode", &VADODAccountInfo::ecode, &VADODAccountInfo::setEcode},
        {"kVADODNetworkSDKLogintime", &VADODAccountInfo::logintime, &VADODAccountInfo::setLogintime},
        {"kVADODNetworkSDKSSOToken", &VADODAccountInfo::ssoToken, &VADODAccountInfo::setSsoToken},
        {"kVADODNetworkSDKLoginKey", &VADODAccountInfo::loginKey, &VADODAccountInfo::setLoginKey},
    };
    return fields;
}

std::string valueFor(const Field& field) { return std::string("value of ") + field.key + " 会话=="; }

bool contains(const base::Data& haystack, const std::string& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

class AccountInfoTest : public testing::Test {
protected:
    std::shared_ptr<VADODAccountInfo> store = VADODAccountInfo::shareInstance();
    test::TestEnvironment env;
};

TEST_F(AccountInfoTest, EveryFieldSurvivesARestartUnderItsOwnKeyAndIsStoredSealed) {
    for (const Field& field : stringFields())
        (store.get()->*field.set)(valueFor(field));
    store->setCookies(base::Json::array({"sid=abc==; Domain=a.test", "t=1"}));

    base::UserDefaults::resetStandardForTesting();  // a new process reads the file
    auto defaults = base::UserDefaults::standard();
    auto file = base::readFile(defaults->path());
    ASSERT_TRUE(file);
    for (const Field& field : stringFields()) {
        SCOPED_TRACE(field.key);
        EXPECT_EQ((store.get()->*field.get)(), valueFor(field));
        EXPECT_EQ(store->stringForKey(field.key), valueFor(field));
        base::Json raw = defaults->objectForKey(field.key);
        ASSERT_TRUE(base::isJsonData(raw));
        EXPECT_FALSE(contains(*base::dataFromJson(raw), valueFor(field)));
        EXPECT_FALSE(contains(*file, "value of"));
    }
    EXPECT_EQ(store->cookies(), base::Json::array({"sid=abc==; Domain=a.test", "t=1"}));
    EXPECT_TRUE(base::isJsonData(defaults->objectForKey("kVADODNetworkSDKCookies")));
    EXPECT_FALSE(contains(*file, "sid=abc"));
}

TEST_F(AccountInfoTest, EmptyOrAbsentValueRemovesTheEntryAndEmptyKeyIsIgnored) {
    auto defaults = base::UserDefaults::standard();
    for (std::optional<std::string> empty : {std::optional<std::string>(""), std::optional<std::string>()}) {
        store->setSid("SID-1");
        ASSERT_EQ(store->sid(), "SID-1");
        store->setSid(empty);
        EXPECT_EQ(store->sid(), std::nullopt);
        EXPECT_TRUE(defaults->objectForKey("kVADODNetworkSDKSid").is_null());
    }
    store->setCookies(base::Json::array({"a=b"}));
    store->setCookies(nullptr);
    EXPECT_TRUE(store->cookies().is_null());
    EXPECT_TRUE(defaults->objectForKey("kVADODNetworkSDKCookies").is_null());

    store->setString("x", "");
    EXPECT_EQ(store->stringForKey(""), std::nullopt);
    EXPECT_TRUE(defaults->objectForKey("").is_null());
    EXPECT_EQ(store->stringForKey("kVADODNetworkSDKNeverWritten"), std::nullopt);
}

TEST_F(AccountInfoTest, ClearAccountInfoClearsEveryFieldIncludingTheLoginKey) {
    for (const Field& field : stringFields())
        (store.get()->*field.set)(valueFor(field));
    store->setCookies(base::Json::array({"a=b"}));

    store->clearAccountInfo();
    base::UserDefaults::resetStandardForTesting();
    for (const Field& field : stringFields()) {
        SCOPED_TRACE(field.key);
        EXPECT_EQ((store.get()->*field.get)(), std::nullopt);
        EXPECT_TRUE(base::UserDefaults::standard()->objectForKey(field.key).is_null());
    }
    EXPECT_TRUE(store->cookies().is_null());
}

TEST_F(AccountInfoTest, ValuesThatDoNotOpenReadAsAbsent) {
    store->setSid("SID-1");
    store->setEcode("ECODE-1");
    auto defaults = base::UserDefaults::standard();

    // A blob copied under another key does not open there.
    defaults->setObject(defaults->objectForKey("kVADODNetworkSDKSid"), "kVADODNetworkSDKNick");
    EXPECT_EQ(store->nick(), std::nullopt);

    // A tampered blob does not open.
    base::Data blob = *defaults->dataForKey("kVADODNetworkSDKEcode");
    blob[blob.size() / 2] ^= 0x01;
    defaults->setObject(base::jsonFromData(blob), "kVADODNetworkSDKEcode");
    EXPECT_EQ(store->ecode(), std::nullopt);

    // A value stored as plain text (never written by the store) is not taken.
    defaults->setString("PLAIN", "kVADODNetworkSDKUserId");
    EXPECT_EQ(store->userId(), std::nullopt);

    // A blob sealed under another install's key does not open.
    auto otherKey = base::SealedBox::randomKey();
    ASSERT_TRUE(otherKey);
    const std::string sidName = "kVADODNetworkSDKSid";
    auto foreign = base::SealedBox::seal(*otherKey, base::Data{'S', 'I', 'D'},
                                         base::Data(sidName.begin(), sidName.end()));
    ASSERT_TRUE(foreign);
    defaults->setObject(base::jsonFromData(*foreign), sidName);
    EXPECT_EQ(store->sid(), std::nullopt);
}

TEST_F(AccountInfoTest, DescriptionNamesTheFieldsButShowsNoValue) {
    for (const Field& field : stringFields())
        (store.get()->*field.set)(valueFor(field));
    store->setAppToken(std::nullopt);
    store->setCookies(base::Json::array({"sid=secret"}));

    EXPECT_EQ(store->description(),
              "\nappToken = (null)\npubkey = set\nzapiSession = set\nsid = set\nnick = set"
              "\nuserId = set\nloginToken = set\necode = set\nlogintime = set\ncookies = set"
              "\nssoToken = set");
}

TEST_F(AccountInfoTest, FirstWritesFromSeveralThreadsShareOneStoreKey) {
    std::vector<std::thread> threads;
    for (const Field& field : stringFields())
        threads.emplace_back([this, field] { (store.get()->*field.set)(valueFor(field)); });
    for (auto& thread : threads)
        thread.join();
    for (const Field& field : stringFields())
        EXPECT_EQ((store.get()->*field.get)(), valueFor(field)) << field.key;
}

// AES-256-CBC, zero IV, PKCS#7, straight from libcrypto: what the cipher class must match.
base::Data opensslEncrypt(const base::Data& key32, const std::string& text) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    unsigned char iv[16] = {};
    base::Data out(text.size() + 16);
    int length = 0;
    int finalLength = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key32.data(), iv);
    EVP_EncryptUpdate(ctx, out.data(), &length, reinterpret_cast<const unsigned char*>(text.data()),
                      static_cast<int>(text.size()));
    EVP_EncryptFinal_ex(ctx, out.data() + length, &finalLength);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<size_t>(length + finalLength));
    return out;
}

base::Data paddedKey(std::string key) {
    key.resize(32, '\0');
    return base::Data(key.begin(), key.end());
}

TEST(EncryptionUntilTest, MatchesLibcryptoWithTheNamePaddedKeyAndRoundTrips) {
    struct Case {
        std::string key;
        base::Data expectedKey;
        std::string text;
    };
    const std::string key40 = "kVADODNetworkSDKLoginToken-0123456789abc";  // cut to 32 bytes
    const std::vector<Case> cases = {
        {"kVADODNetworkSDKSid", paddedKey("kVADODNetworkSDKSid"), "SID-123"},
        {"k", paddedKey("k"), "exactly 16 bytes"},
        {key40, paddedKey(key40.substr(0, 32)), "令牌 token"},
        {"钥匙", paddedKey("钥匙"), std::string(100, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(VADODEncryptionUntil::keyBytes(c.key), c.expectedKey);
        base::Data expected = opensslEncrypt(c.expectedKey, c.text);
        auto sealed = VADODEncryptionUntil::encryptionString(c.text, c.key);
        ASSERT_TRUE(sealed);
        EXPECT_EQ(*sealed, expected);
        EXPECT_EQ(VADODEncryptionUntil::transpose(c.key, VADODEncryptionUntil::kEncrypt,
                                                  base::Data(c.text.begin(), c.text.end())),
                  expected);
        EXPECT_EQ(VADODEncryptionUntil::decryptWithKeyDecrypDta(c.key, *sealed), c.text);
        EXPECT_EQ(VADODEncryptionUntil::decryptWithKeyData(c.key, *sealed),
                  base::Data(c.text.begin(), c.text.end()));
    }
}

TEST(EncryptionUntilTest, EmptyInputsAndCipherFailuresGiveNothing) {
    const auto sealed = VADODEncryptionUntil::encryptionString("text", "key");
    ASSERT_TRUE(sealed);
    const base::Data some = *sealed;
    EXPECT_EQ(VADODEncryptionUntil::encryptionString("", "key"), std::nullopt);
    EXPECT_EQ(VADODEncryptionUntil::encryptionString("text", ""), std::nullopt);
    EXPECT_EQ(VADODEncryptionUntil::decryptWithKeyDecrypDta("", some), std::nullopt);
    EXPECT_EQ(VADODEncryptionUntil::decryptWithKeyDecrypDta("key", std::nullopt), std::nullopt);
    EXPECT_EQ(VADODEncryptionUntil::encryptWithKey("", base::Data{1, 2}), std::nullopt);
    // Wrong key: the padding check fails (or, rarely, the bytes are not UTF-8 text).
    EXPECT_EQ(VADODEncryptionUntil::decryptWithKeyDecrypDta("other key", some), std::nullopt);
    // Not whole blocks.
    EXPECT_EQ(VADODEncryptionUntil::decryptWithKeyData("key", base::Data(15, 7)), std::nullopt);
    // Bytes that decipher fine but are not UTF-8 make no text.
    auto binary = VADODEncryptionUntil::encryptWithKey("key", base::Data{0xff, 0xfe, 0x00});
    ASSERT_TRUE(binary);
    EXPECT_EQ(VADODEncryptionUntil::decryptWithKeyData("key", *binary), (base::Data{0xff, 0xfe, 0x00}));
    EXPECT_EQ(VADODEncryptionUntil::decryptWithKeyDecrypDta("key", *binary), std::nullopt);
}

}  // namespace
