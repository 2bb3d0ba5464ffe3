// The payment library's installation identity: first and second launch, the terminal id, the
// cipher's stored form and the device name table.
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "SDK/Payment/QuixDevice.h"
#include "base/Base64.h"
#include "base/Keychain.h"
#include "base/UserDefaults.h"

namespace {

std::optional<std::string> keychainText(const char* account) {
    auto value = base::Keychain::shared()->get(QuixDevice::kKeychainService, account);
    if (!value)
        return std::nullopt;
    return std::string(value->begin(), value->end());
}

TEST(QuixDevice, FirstLaunchMakesIdentityAndSecondLaunchKeepsIt) {
    auto first = QuixDevice::create();
    const auto udid = base::UserDefaults::standard()->stringForKey(k_UDID);
    ASSERT_TRUE(udid);
    EXPECT_TRUE(std::regex_match(*udid, std::regex("[0-9a-f]{32}")));
    EXPECT_EQ(first->clientId.size(), 33u);
    EXPECT_EQ(first->clientId[20], '|');
    EXPECT_EQ(first->clientId.substr(0, 20) + first->clientId.substr(21), *udid);
    EXPECT_TRUE(std::regex_match(first->clientKey, std::regex("[0-9]{10}")));
    EXPECT_EQ(first->tid, "");
    EXPECT_EQ(first->timeout, 30);
    EXPECT_FALSE(keychainText(k_TID));
    // The key is kept enciphered in the keychain, never in the defaults.
    const auto storedKey = keychainText(k_KEY);
    ASSERT_TRUE(storedKey);
    EXPECT_TRUE(base::base64Decode(*storedKey));
    EXPECT_EQ(first->decryptWithText(*storedKey), first->clientKey);
    EXPECT_TRUE(base::UserDefaults::standard()->objectForKey(k_KEY).is_null());

    base::UserDefaults::resetStandardForTesting();
    auto second = QuixDevice::create();
    EXPECT_EQ(second->clientId, first->clientId);
    EXPECT_EQ(second->clientKey, first->clientKey);

    // A new installation identifier makes the stored key undecipherable: a new one is made.
    base::UserDefaults::standard()->setString("0123456789abcdef0123456789abcdef", k_UDID);
    auto reinstalled = QuixDevice::create();
    EXPECT_EQ(reinstalled->clientId, "0123456789abcdef0123|456789abcdef");
    EXPECT_TRUE(std::regex_match(reinstalled->clientKey, std::regex("[0-9]{10}")));
    EXPECT_EQ(reinstalled->decryptWithText(*keychainText(k_KEY)), reinstalled->clientKey);
}

TEST(QuixDevice, TerminalIdSurvivesRelaunchAndIsLostWithTheIdentifier) {
    // A known identifier, so the cipher's output under the other one below is always the same.
    base::UserDefaults::standard()->setString("00112233445566778899aabbccddeeff", k_UDID);
    auto device = QuixDevice::create();
    device->saveTid("T-778");
    EXPECT_EQ(device->tid, "T-778");
    EXPECT_EQ(QuixDevice::create()->tid, "T-778");
    base::UserDefaults::standard()->setString("fedcba9876543210fedcba9876543210", k_UDID);
    EXPECT_EQ(QuixDevice::create()->tid, "");
}

TEST(QuixDevice, CipherKeepsItsByteForm) {
    const std::string key = "01234567890123456789|0123456789ab";
    // The empty text enciphers to one block of padding.
    const auto empty = QuixDevice::encrypt("", 0, key);
    ASSERT_TRUE(empty);
    EXPECT_EQ(base::base64Decode(*empty)->size(), 8u);
    EXPECT_EQ(QuixDevice::encrypt(*empty, 1, key), "");
    const auto ten = QuixDevice::encrypt("0123456789", 0, key);
    ASSERT_TRUE(ten);
    EXPECT_EQ(base::base64Decode(*ten)->size(), 16u);
    EXPECT_EQ(QuixDevice::encrypt(*ten, 1, key), "0123456789");
    EXPECT_FALSE(QuixDevice::encrypt(*ten, 1, "x1234567890123456789|0123456789ab"));
    EXPECT_FALSE(QuixDevice::encrypt("not base64!", 1, key));
}

TEST(QuixDevice, DeviceNameTable) {
    const std::pair<const char*, const char*> cases[] = {
        {"vEdoru1,1", "vEdoru 1G"}, {"vEdoru1,2", "vEdoru 3G"}, {"vEdoru2,1", "vEdoru 3GS"},
        {"vEdoru4,1", "vEdoru 4S"}, {"vEdoru5,2", "vEdoru 5"},  {"iPod4,1", "iPod Touch 4G"},
        {"iPad1,1", "iPad"},        {"x86_64", "Simulator"},    {"iPad2,1", "iPad2,1"},
        {"iPod5,1", "iPod5,1"},
    };
    for (auto [model, name] : cases)
        EXPECT_EQ(QuixDevice::platformString(model), name) << model;
    EXPECT_EQ(QuixDevice::generateRandomStringWithCount(40).size(), 40u);
    EXPECT_FALSE(QuixDevice::stringFromMD5(""));
    EXPECT_EQ(QuixDevice::stringFromMD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
