#include "Assist/NSStringEXSecret.h"

#include <string>

#include <gtest/gtest.h>

#include "base/Exception.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Random.h"
#include "base/Regex.h"
#include "base/Sandbox.h"

namespace {

using namespace NSStringEX;

base::Data hexData(std::string_view hex) {
    base::Data data;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        data.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return data;
}

base::Data textData(std::string_view text) { return base::Data(text.begin(), text.end()); }

// The stored form of mixed values: 16-bit little-endian units, as the phone keeps them.
base::Data packed(const std::vector<int16_t>& values) {
    base::Data bytes;
    for (int16_t v : values) {
        bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) & 0xFF));
        bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
    }
    return bytes;
}

std::vector<int16_t> unpacked(const base::Data& bytes) {
    std::vector<int16_t> values;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        values.push_back(static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return values;
}

const char kRear[] = "0f1e2d3c4b5a6978";

TEST(SecretRoutinesTest, DesCbcKnownAnswers) {
    // FIPS 81's key and text in CBC with a zero IV (the first block equals its ECB answer).
    const std::string fipsKey("\x01\x23\x45\x67\x89\xab\xcd\xef", 8);
    const base::Data plain = textData("Now is the time for all ");
    const base::Data cipher = hexData("3fa40e8a984d48150b2e73f88dc5856a70a30640cc76dd8b");
    EXPECT_EQ(desEncrypt(plain, fipsKey), cipher);
    EXPECT_EQ(desDecrypt(cipher, fipsKey), plain);
    // Only the first 8 bytes of the key text count.
    EXPECT_EQ(desEncrypt(plain, fipsKey + "ignored"), cipher);

    // The package's key text keys DES with its first 8 characters.
    const base::Data block = textData("darev secret routine test vec 32");
    const base::Data enciphered =
        hexData("7d7963699433b9fe635a7bc180ec2ea04803f2bc267639041787ae7a8c96755c");
    EXPECT_EQ(desEncrypt(block, getRandUUIDKey()), enciphered);
    EXPECT_EQ(desDecrypt(enciphered, getRandUUIDKey()), block);
}

TEST(SecretRoutinesTest, DesRefusesWhatTheCipherCannotTake) {
    const std::string key = getRandUUIDKey();
    EXPECT_EQ(desEncrypt(base::Data(12, 1), key), std::nullopt) << "not whole blocks";
    EXPECT_EQ(desDecrypt(base::Data(7, 1), key), std::nullopt);
    EXPECT_EQ(desEncrypt(base::Data(1032, 1), key), std::nullopt) << "more than the 1024 bytes of room";
    EXPECT_TRUE(desEncrypt(base::Data(1024, 1), key));
    EXPECT_EQ(desEncrypt(base::Data(8, 1), "short"), std::nullopt) << "a key needs 8 bytes";
    EXPECT_EQ(desEncrypt({}, key), base::Data{});
}

TEST(SecretRoutinesTest, KeyMaterialComesFromThePackageSettings) {
    EXPECT_TRUE(base::Regex("[0-9A-F]{32}").matches(getRandUUIDKey()));

    // A package without settings has no key and cannot mix.
    std::string package = base::appendPath(base::Sandbox::root(), "bare");
    base::createDirectories(package);
    const std::string original = base::Sandbox::bundle();
    base::Sandbox::setBundle(package);
    EXPECT_EQ(getRandUUIDKey(), "");
    EXPECT_EQ(genZDSecretKey(base::Data(32, 1), kRear), std::nullopt);
    EXPECT_EQ(decZDSecretKey(std::vector<int16_t>(64), kRear), std::nullopt);
    base::Sandbox::setBundle(original);
}

TEST(SecretRoutinesTest, MixingLayoutAndSignedBytes) {
    base::Data secret(32);
    for (size_t i = 0; i < 32; ++i)
        secret[i] = static_cast<uint8_t>(i * 9 + 0xF0);  // wraps: many bytes read as negative
    std::optional<std::vector<int16_t>> mixed = genZDSecretKey(secret, kRear);
    ASSERT_TRUE(mixed);
    ASSERT_EQ(mixed->size(), 64u);
    for (size_t i = 0; i < 16; ++i) {
        const int16_t table = (*mixed)[2 * i + 1];
        EXPECT_GE(table, -128);
        EXPECT_LE(table, 127);
        EXPECT_EQ((*mixed)[2 * i], static_cast<int8_t>(secret[i]) + table) << i;
        EXPECT_EQ((*mixed)[32 + 2 * i], kRear[i]) << i;
        EXPECT_EQ((*mixed)[33 + 2 * i], static_cast<int8_t>(secret[16 + i]) + kRear[i]) << i;
    }
    EXPECT_EQ(decZDSecretKey(*mixed, kRear), secret);
    // The rear text must be 16 bytes.
    EXPECT_EQ(genZDSecretKey(secret, "short"), std::nullopt);
    EXPECT_EQ(decZDSecretKey(*mixed, std::string(kRear) + "x"), std::nullopt);
}

TEST(SecretRoutinesTest, WrongLengthsThrowNamedErrors) {
    for (size_t length : {0u, 31u, 33u, 64u}) {
        try {
            genZDSecretKey(base::Data(length, 7), kRear);
            ADD_FAILURE() << "length " << length << " must throw";
        } catch (const base::Exception& e) {
            EXPECT_EQ(e.name(), "Len Error");
            EXPECT_EQ(e.reason(), "Length must 32 bytes");
        }
    }
    for (size_t count : {0u, 32u, 63u, 65u, 128u}) {
        try {
            decZDSecretKey(std::vector<int16_t>(count), kRear);
            ADD_FAILURE() << "count " << count << " must throw";
        } catch (const base::Exception& e) {
            EXPECT_EQ(e.name(), "secretKey Error");
            EXPECT_EQ(e.reason(), "secretKey must 64 bytes");
        }
    }
}

// The whole road of a stored app secret: mixed, packed and enciphered into a 128-byte block
// once; opened by deciphering with the package's key text, unmixing and reading 32 characters.
TEST(SecretRoutinesTest, StoredSecretOpensToItsText) {
    const std::string secret = base::md5Hex(base::Random::bytes(16));  // 32 hexadecimal characters
    std::optional<std::vector<int16_t>> mixed = genZDSecretKey(textData(secret), kRear);
    ASSERT_TRUE(mixed);
    std::optional<base::Data> block = desEncrypt(packed(*mixed), getRandUUIDKey());
    ASSERT_TRUE(block);
    ASSERT_EQ(block->size(), 128u);

    std::optional<base::Data> deciphered = desDecrypt(*block, getRandUUIDKey());
    ASSERT_TRUE(deciphered);
    std::vector<int16_t> values = unpacked(*deciphered);
    ASSERT_EQ(values.size(), deciphered->size() / 2);
    std::optional<base::Data> opened = decZDSecretKey(values, kRear);
    ASSERT_TRUE(opened);
    EXPECT_EQ(std::string(opened->begin(), opened->end()), secret);
}

}  // namespace
