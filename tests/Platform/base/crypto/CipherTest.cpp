#include "base/Cipher.h"

#include <openssl/err.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "HexBytes.h"

namespace {

using base::CipherAlgorithm;
using base::CipherMode;
using base::Data;
using base::Padding;

// FIPS 81, appendix B: "Now is the time for all " under key 0123456789abcdef.
const Data kDesKey = hexBytes("0123456789abcdef");
const Data kDesIv = hexBytes("1234567890abcdef");
const Data kFips81Plain = base::dataFromString("Now is the time for all ");
const Data kFips81Ecb = hexBytes("3fa40e8a984d48156a271787ab8883f9893d51ec4b563b53");
const Data kFips81Cbc = hexBytes("e5c7cdde872bf27c43e934008c389c0f683788499a7c05f6");

// SP 800-38A, F.1.1 and F.2.1: AES-128 ECB and CBC over four blocks.
const Data kAesKey = hexBytes("2b7e151628aed2a6abf7158809cf4f3c");
const Data kAesIv = hexBytes("000102030405060708090a0b0c0d0e0f");
const Data kAesPlain = hexBytes(
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
const Data kAesEcb = hexBytes(
    "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
    "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4");
const Data kAesCbc = hexBytes(
    "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
    "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7");

Data concat(Data a, const Data& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Data head(const Data& data, size_t n) { return Data(data.begin(), data.begin() + n); }

struct VectorCase {
    const char* name;
    CipherAlgorithm algorithm;
    CipherMode mode;
    Data key;
    Data iv;
    Data plain;
    Data cipher;
};

std::vector<VectorCase> publishedVectors() {
    return {
        {"DES-ECB FIPS 81", CipherAlgorithm::DES, CipherMode::ECB, kDesKey, {}, kFips81Plain,
         kFips81Ecb},
        {"DES-CBC FIPS 81", CipherAlgorithm::DES, CipherMode::CBC, kDesKey, kDesIv, kFips81Plain,
         kFips81Cbc},
        // The DES test value for the all-zero key and block.
        {"DES-ECB zero", CipherAlgorithm::DES, CipherMode::ECB, Data(8, 0), {}, Data(8, 0),
         hexBytes("8ca64de9c1b123a7")},
        // SP 800-67 rev. 1, appendix B (three distinct keys; the plaintext's typo is the
        // document's own).
        {"3DES-ECB SP 800-67", CipherAlgorithm::TripleDES, CipherMode::ECB,
         hexBytes("0123456789ABCDEF23456789ABCDEF01456789ABCDEF0123"), {},
         base::dataFromString("The qufck brown fox jump"),
         hexBytes("A826FD8CE53B855FCCE21C8112256FE668D5C05DD9B6B900")},
        // With K1 = K2 = K3, encrypt-decrypt-encrypt collapses to single DES, so the FIPS 81
        // chained vector checks 3DES's CBC chaining too.
        {"3DES-CBC single-key", CipherAlgorithm::TripleDES, CipherMode::CBC,
         concat(concat(kDesKey, kDesKey), kDesKey), kDesIv, kFips81Plain, kFips81Cbc},
        // FIPS 197, appendix C.1.
        {"AES-128 FIPS 197", CipherAlgorithm::AES128, CipherMode::ECB,
         hexBytes("000102030405060708090a0b0c0d0e0f"), {},
         hexBytes("00112233445566778899aabbccddeeff"), hexBytes("69c4e0d86a7b0430d8cdb78070b4c55a")},
        {"AES-128-ECB SP 800-38A", CipherAlgorithm::AES128, CipherMode::ECB, kAesKey, {},
         kAesPlain, kAesEcb},
        {"AES-128-CBC SP 800-38A", CipherAlgorithm::AES128, CipherMode::CBC, kAesKey, kAesIv,
         kAesPlain, kAesCbc},
    };
}

// The vectors are whole blocks, so they are checked without padding; with PKCS#7 the same
// blocks come first, one block of padding follows, and decryption strips it again.
TEST(CipherTest, PublishedVectors) {
    for (const auto& v : publishedVectors()) {
        SCOPED_TRACE(v.name);
        EXPECT_EQ(base::encrypt(v.algorithm, v.mode, v.key, v.plain, v.iv, Padding::None),
                  v.cipher);
        EXPECT_EQ(base::decrypt(v.algorithm, v.mode, v.key, v.cipher, v.iv, Padding::None),
                  v.plain);

        auto padded = base::encrypt(v.algorithm, v.mode, v.key, v.plain, v.iv);
        ASSERT_TRUE(padded);
        size_t block = base::cipherBlockSize(v.algorithm);
        ASSERT_EQ(padded->size(), v.plain.size() + block);
        EXPECT_EQ(head(*padded, v.plain.size()), v.cipher);
        EXPECT_EQ(base::decrypt(v.algorithm, v.mode, v.key, *padded, v.iv), v.plain);
    }
}

TEST(CipherTest, PaddedRoundTripsAtEveryLengthAroundABlock) {
    struct Setup {
        CipherAlgorithm algorithm;
        Data key;
    };
    const Setup setups[] = {
        {CipherAlgorithm::DES, kDesKey},
        {CipherAlgorithm::TripleDES, hexBytes("0123456789ABCDEF23456789ABCDEF01456789ABCDEF0123")},
        {CipherAlgorithm::AES128, kAesKey},
    };
    for (const auto& s : setups) {
        size_t block = base::cipherBlockSize(s.algorithm);
        Data iv(block, 0x5a);
        for (CipherMode mode : {CipherMode::ECB, CipherMode::CBC}) {
            for (size_t length = 0; length <= 2 * block + 1; ++length) {
                SCOPED_TRACE("algorithm " + std::to_string(static_cast<int>(s.algorithm)) +
                             " mode " + std::to_string(static_cast<int>(mode)) + " length " +
                             std::to_string(length));
                Data plain(length);
                for (size_t i = 0; i < length; ++i)
                    plain[i] = static_cast<uint8_t>(i * 37 + 1);
                auto sealed = base::encrypt(s.algorithm, mode, s.key, plain, iv);
                ASSERT_TRUE(sealed);
                EXPECT_EQ(sealed->size(), (length / block + 1) * block);
                EXPECT_EQ(base::decrypt(s.algorithm, mode, s.key, *sealed, iv), plain);
            }
        }
    }
}

TEST(CipherTest, TwoKeyTripleDesIsK1K2K1) {
    Data k1k2 = hexBytes("0123456789ABCDEF23456789ABCDEF01");
    Data k1k2k1 = concat(k1k2, head(k1k2, 8));
    Data iv = hexBytes("0011223344556677");
    for (CipherMode mode : {CipherMode::ECB, CipherMode::CBC}) {
        auto shortKey = base::encrypt(CipherAlgorithm::TripleDES, mode, k1k2, kFips81Plain, iv);
        auto longKey = base::encrypt(CipherAlgorithm::TripleDES, mode, k1k2k1, kFips81Plain, iv);
        ASSERT_TRUE(shortKey);
        EXPECT_EQ(shortKey, longKey);
        EXPECT_EQ(base::decrypt(CipherAlgorithm::TripleDES, mode, k1k2, *shortKey, iv),
                  kFips81Plain);
    }
}

TEST(CipherTest, EcbIgnoresTheIv) {
    EXPECT_EQ(base::encrypt(CipherAlgorithm::DES, CipherMode::ECB, kDesKey, kFips81Plain, kDesIv,
                            Padding::None),
              kFips81Ecb);
}

TEST(CipherTest, RejectsBadKeyIvAndInputLengths) {
    struct Case {
        const char* name;
        bool decrypting;
        CipherAlgorithm algorithm;
        CipherMode mode;
        Data key;
        Data iv;
        Data input;
        Padding padding;
    };
    const Data block8(8, 1), block16(16, 1);
    const Case cases[] = {
        {"DES 7-byte key", false, CipherAlgorithm::DES, CipherMode::ECB, Data(7, 1), {}, block8,
         Padding::PKCS7},
        {"DES 16-byte key", false, CipherAlgorithm::DES, CipherMode::ECB, Data(16, 1), {},
         block8, Padding::PKCS7},
        {"3DES 8-byte key", false, CipherAlgorithm::TripleDES, CipherMode::ECB, Data(8, 1), {},
         block8, Padding::PKCS7},
        {"3DES 32-byte key", true, CipherAlgorithm::TripleDES, CipherMode::ECB, Data(32, 1), {},
         block8, Padding::PKCS7},
        {"AES 24-byte key", false, CipherAlgorithm::AES128, CipherMode::ECB, Data(24, 1), {},
         block16, Padding::PKCS7},
        {"AES empty key", true, CipherAlgorithm::AES128, CipherMode::ECB, {}, {}, block16,
         Padding::PKCS7},
        {"DES-CBC no IV", false, CipherAlgorithm::DES, CipherMode::CBC, kDesKey, {}, block8,
         Padding::PKCS7},
        {"DES-CBC 16-byte IV", true, CipherAlgorithm::DES, CipherMode::CBC, kDesKey, Data(16, 0),
         block8, Padding::PKCS7},
        {"AES-CBC 8-byte IV", false, CipherAlgorithm::AES128, CipherMode::CBC, kAesKey,
         Data(8, 0), block16, Padding::PKCS7},
        {"encrypt part block unpadded", false, CipherAlgorithm::AES128, CipherMode::ECB, kAesKey,
         {}, Data(15, 1), Padding::None},
        {"decrypt part block", true, CipherAlgorithm::DES, CipherMode::ECB, kDesKey, {},
         Data(12, 1), Padding::PKCS7},
        {"decrypt part block unpadded", true, CipherAlgorithm::AES128, CipherMode::CBC, kAesKey,
         kAesIv, Data(17, 1), Padding::None},
        {"decrypt empty", true, CipherAlgorithm::DES, CipherMode::CBC, kDesKey, kDesIv, {},
         Padding::PKCS7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = c.decrypting
                          ? base::decrypt(c.algorithm, c.mode, c.key, c.input, c.iv, c.padding)
                          : base::encrypt(c.algorithm, c.mode, c.key, c.input, c.iv, c.padding);
        EXPECT_FALSE(result);
    }
}

// Each plaintext is encrypted without padding, so its last block is a padding trailer the
// PKCS#7 check must refuse.
TEST(CipherTest, BadPaddingFailsDecryptionAndLeavesNoOpenSslError) {
    const char* badTrailers[] = {
        "0102030405060700",  // zero pad length
        "0102030405060709",  // longer than the block
        "0102030405020303",  // claims three bytes, the first of them differs
        "0106070707070707",  // claims seven bytes, the first of them differs
    };
    for (const char* trailer : badTrailers) {
        SCOPED_TRACE(trailer);
        for (CipherMode mode : {CipherMode::ECB, CipherMode::CBC}) {
            Data plain = concat(kFips81Plain, hexBytes(trailer));
            auto sealed = base::encrypt(CipherAlgorithm::DES, mode, kDesKey, plain, kDesIv,
                                        Padding::None);
            ASSERT_TRUE(sealed);
            EXPECT_FALSE(base::decrypt(CipherAlgorithm::DES, mode, kDesKey, *sealed, kDesIv));
            EXPECT_EQ(base::decrypt(CipherAlgorithm::DES, mode, kDesKey, *sealed, kDesIv,
                                    Padding::None),
                      plain);
            EXPECT_EQ(ERR_peek_error(), 0u);
        }
    }
    // AES: a pad length of 17 is longer than its 16-byte block.
    auto sealed = base::encrypt(CipherAlgorithm::AES128, CipherMode::ECB, kAesKey,
                                Data(16, 0x11), {}, Padding::None);
    ASSERT_TRUE(sealed);
    EXPECT_FALSE(base::decrypt(CipherAlgorithm::AES128, CipherMode::ECB, kAesKey, *sealed));
    // A full block of 16s is valid padding and decrypts to nothing.
    sealed = base::encrypt(CipherAlgorithm::AES128, CipherMode::ECB, kAesKey, Data(16, 0x10), {},
                           Padding::None);
    ASSERT_TRUE(sealed);
    EXPECT_EQ(base::decrypt(CipherAlgorithm::AES128, CipherMode::ECB, kAesKey, *sealed), Data{});
}

// Single DES loads OpenSSL's legacy provider on first use; concurrent first uses must all
// see it loaded once and produce the same correct result.
TEST(CipherTest, ConcurrentFirstUseOfDes) {
    constexpr int kThreads = 8;
    std::vector<std::optional<Data>> results(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&results, i] {
            results[i] = base::encrypt(CipherAlgorithm::DES, CipherMode::CBC, kDesKey,
                                       kFips81Plain, kDesIv, Padding::None);
        });
    for (auto& thread : threads)
        thread.join();
    for (const auto& result : results)
        EXPECT_EQ(result, kFips81Cbc);
}

// Runs in a freshly started copy of this program ("threadsafe" death-test style re-executes
// it), so the providers are loaded for the first time with the legacy module out of reach.
TEST(CipherDeathTest, DesFailsCleanlyWithoutTheLegacyProvider) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("OPENSSL_MODULES", "/nonexistent", 1);
            bool desRefused = !base::encrypt(CipherAlgorithm::DES, CipherMode::ECB, kDesKey,
                                             kFips81Plain, {}, Padding::None);
            bool tripleDesWorks =
                base::encrypt(CipherAlgorithm::TripleDES, CipherMode::CBC,
                              concat(concat(kDesKey, kDesKey), kDesKey), kFips81Plain, kDesIv,
                              Padding::None) == kFips81Cbc;
            bool aesWorks = base::encrypt(CipherAlgorithm::AES128, CipherMode::ECB, kAesKey,
                                          kAesPlain, {}, Padding::None) == kAesEcb;
            std::exit(desRefused && tripleDesWorks && aesWorks && ERR_peek_error() == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
