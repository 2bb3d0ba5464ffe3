// Big integers and the login's RSA password encryption, checked against OpenSSL's BIGNUM
// arithmetic and against raw RSA decryption with keys that OpenSSL generates.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include "base/AppLog.h"
#include "SDK/Gateway/BigInt.h"
#include "SDK/Gateway/RSA.h"
#include "SDK/Gateway/VADODDebugLog.h"
#include "SDK/Gateway/VADODLoginUtil.h"
#include "SDK/Gateway/VADODUtility.h"

namespace {

using rsa::BigInt;

struct BnFree {
    void operator()(BIGNUM* bn) const { BN_free(bn); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

Bn bnFromDecimal(const std::string& text) {
    BIGNUM* bn = nullptr;
    EXPECT_GT(BN_dec2bn(&bn, text.c_str()), 0) << text;
    return Bn(bn);
}

std::string bnToDecimal(const BIGNUM* bn) {
    char* text = BN_bn2dec(bn);
    std::string result(text);
    OPENSSL_free(text);
    return result;
}

// Lower-case hexadecimal of the magnitude's bytes, "00" for zero.
std::string bnToHex(const BIGNUM* bn) {
    std::vector<unsigned char> bytes(BN_num_bytes(bn));
    BN_bn2bin(bn, bytes.data());
    if (bytes.empty()) return "00";
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : bytes) {
        text.push_back(kHex[byte >> 4]);
        text.push_back(kHex[byte & 0x0F]);
    }
    return text;
}

Bn randomBn(int bits, bool negative) {
    Bn bn(BN_new());
    EXPECT_EQ(BN_rand(bn.get(), bits, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY), 1);
    BN_set_negative(bn.get(), negative ? 1 : 0);
    return bn;
}

std::string thrownText(const std::function<void()>& action) {
    try {
        action();
    } catch (const rsa::BigIntException& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

TEST(BigIntTest, ReadsTextWithSignsAndLeadingZeros) {
    const struct {
        const char* text;
        const char* printed;
        bool positive;
    } cases[] = {
        {"-0", "0", true},     {"000", "0", true},  {"+0", "0", true},       {"0", "0", true},
        {"007", "7", true},    {"-0045", "-45", false}, {"+123", "123", true},
        {"98765432109876543210", "98765432109876543210", true},
    };
    for (const auto& c : cases) {
        BigInt value{std::string_view(c.text)};
        EXPECT_EQ(value.ToString(), c.printed) << c.text;
        EXPECT_EQ(value.isPositive(), c.positive) << c.text;
        EXPECT_EQ(value.length(), std::string(c.printed).size() - (c.positive ? 0 : 1)) << c.text;
    }
    EXPECT_EQ(BigInt(4294967295u).ToString(), "4294967295");
    EXPECT_EQ(BigInt(0u).ToString(), "0");
    EXPECT_EQ(BigInt().ToString(), "0");
}

TEST(BigIntTest, RejectsTextsThatAreNotNumbers) {
    const char* const digitsError = "Error BIGINT04: Input string contains characters other than digits.";
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "Error BIGINT03: Input string empty."},
        {"12a", digitsError},
        {"123\r", digitsError},
        {" 1", digitsError},
        {"1 2", digitsError},
        {"--1", digitsError},
        {"1.5", digitsError},
    };
    for (const auto& c : cases)
        EXPECT_EQ(thrownText([&] { BigInt value{std::string_view(c.text)}; }), c.error) << c.text;
}

TEST(BigIntTest, HexStringOfMagnitudeInWholeBytes) {
    const struct {
        const char* decimal;
        const char* hex;
    } cases[] = {
        {"0", "00"}, {"255", "ff"}, {"256", "0100"}, {"15", "0f"}, {"-255", "ff"}, {"65535", "ffff"},
        {"18446744073709551616", "010000000000000000"},  // 2^64
    };
    for (const auto& c : cases) EXPECT_EQ(BigInt(std::string_view(c.decimal)).ToHexString(), c.hex) << c.decimal;

    for (int bits : {100, 1024, 4000}) {
        Bn n = randomBn(bits, false);
        EXPECT_EQ(BigInt(bnToDecimal(n.get())).ToHexString(), bnToHex(n.get())) << bits;
    }
}

TEST(BigIntTest, ArithmeticAgreesWithOpenSSL) {
    BN_CTX* ctx = BN_CTX_new();
    const int sizes[] = {1, 7, 31, 64, 200, 700};
    for (int bitsA : sizes) {
        for (int bitsB : sizes) {
            for (int signs = 0; signs < 4; ++signs) {
                Bn a = randomBn(bitsA, signs & 1);
                Bn b = randomBn(bitsB, signs & 2);
                if (BN_is_zero(b.get())) BN_one(b.get());
                const BigInt x(bnToDecimal(a.get()));
                const BigInt y(bnToDecimal(b.get()));
                SCOPED_TRACE(bnToDecimal(a.get()) + " , " + bnToDecimal(b.get()));

                Bn expected(BN_new());
                BN_add(expected.get(), a.get(), b.get());
                EXPECT_EQ((x + y).ToString(), bnToDecimal(expected.get()));
                BN_sub(expected.get(), a.get(), b.get());
                EXPECT_EQ((x - y).ToString(), bnToDecimal(expected.get()));
                BN_mul(expected.get(), a.get(), b.get(), ctx);
                EXPECT_EQ((x * y).ToString(), bnToDecimal(expected.get()));

                BigInt sum = x;
                sum += y;
                BigInt product = x;
                product *= y;
                EXPECT_EQ(sum, x + y);
                EXPECT_EQ(product, x * y);

                // divide works on magnitudes.
                Bn absA(BN_dup(a.get())), absB(BN_dup(b.get())), q(BN_new()), r(BN_new());
                BN_set_negative(absA.get(), 0);
                BN_set_negative(absB.get(), 0);
                BN_div(q.get(), r.get(), absA.get(), absB.get(), ctx);
                BigInt quotient, remainder;
                BigInt::divide(x, y, quotient, remainder);
                EXPECT_EQ(quotient.ToString(), bnToDecimal(q.get()));
                EXPECT_EQ(remainder.ToString(), bnToDecimal(r.get()));
            }
        }
    }
    BN_CTX_free(ctx);
}

TEST(BigIntTest, SignsShiftsAndDecrement) {
    EXPECT_TRUE((-BigInt(0u)).isPositive());
    EXPECT_EQ((-BigInt(5u)).ToString(), "-5");
    EXPECT_EQ((-BigInt(5u)).Abs().ToString(), "5");
    BigInt cancelled = BigInt(std::string_view("-5")) + BigInt(5u);
    EXPECT_EQ(cancelled.ToString(), "0");
    EXPECT_TRUE(cancelled.isPositive());
    EXPECT_EQ((BigInt(std::string_view("-7")) * BigInt(0u)).ToString(), "0");
    EXPECT_TRUE((BigInt(std::string_view("-7")) * BigInt(0u)).isPositive());

    BigInt value(1000u);
    --value;
    EXPECT_EQ(value.ToString(), "999");
    BigInt zero;
    --zero;
    EXPECT_EQ(zero.ToString(), "-1");

    BigInt shifted(12u);
    shifted.shiftLeft(3);
    EXPECT_EQ(shifted.ToString(), "12000");
    BigInt nothing;
    nothing.shiftLeft(4);
    EXPECT_EQ(nothing.ToString(), "0");
    EXPECT_EQ(nothing.length(), 1u);

    BigInt cut(12345u);
    cut.shiftRight(2);
    EXPECT_EQ(cut.ToString(), "123");
    EXPECT_EQ(thrownText([&] { cut.shiftRight(3); }), "Error BIGINT00: Overflow on shift right.");
    EXPECT_EQ(cut.ToString(), "123");

    BigInt grown(42u);
    grown.expandTo(500);
    EXPECT_EQ(grown.capacity(), 500u);
    EXPECT_EQ(grown.ToString(), "42");
}

TEST(BigIntTest, CapacityFollowsTheLength) {
    EXPECT_EQ(BigInt().capacity(), 10u);
    EXPECT_EQ(BigInt(std::string_view("12345")).capacity(), 9u);  // 5 × 1.6 + 1
    EXPECT_EQ(BigInt(std::string_view("1234567890")).capacity(), 17u);

    BigInt roomy(7u);
    roomy.expandTo(20);
    BigInt copy(roomy);  // 1 × 4 < 20: sized to the length again
    EXPECT_EQ(copy.capacity(), 2u);
    BigInt wide(std::string_view("12345"));
    wide.expandTo(12);
    EXPECT_EQ(BigInt(wide).capacity(), 12u);  // kept: 5 + 2 < 12 and 5 × 4 ≥ 12
}

TEST(BigIntTest, CompareNumbersLooksAtLengthBeforeSign) {
    const uint8_t twelve[] = {2, 1};  // least significant first
    const uint8_t thirteen[] = {3, 1};
    const uint8_t nine[] = {9};
    EXPECT_EQ(BigInt::compareNumbers(twelve, 2, twelve, 2, true, true), 0);
    EXPECT_EQ(BigInt::compareNumbers(thirteen, 2, twelve, 2, true, true), 1);
    EXPECT_EQ(BigInt::compareNumbers(twelve, 2, thirteen, 2, true, true), 2);
    EXPECT_EQ(BigInt::compareNumbers(twelve, 2, nine, 1, false, true), 1);
    EXPECT_EQ(BigInt::compareNumbers(twelve, 2, thirteen, 2, true, false), 1);
}

TEST(BigIntTest, PowerModAgreesWithOpenSSL) {
    BN_CTX* ctx = BN_CTX_new();
    for (int bits : {40, 256, 512}) {
        Bn base = randomBn(bits + 20, false), exponent = randomBn(bits / 4, false), modulus = randomBn(bits, false);
        BN_set_bit(modulus.get(), bits - 1);
        Bn expected(BN_new());
        BN_mod_exp(expected.get(), base.get(), exponent.get(), modulus.get(), ctx);
        BigInt value(bnToDecimal(base.get()));
        value.SetPowerMod(BigInt(bnToDecimal(exponent.get())), BigInt(bnToDecimal(modulus.get())));
        EXPECT_EQ(value.ToString(), bnToDecimal(expected.get())) << bits;
    }
    BN_CTX_free(ctx);

    BigInt anything(123456u);
    anything.SetPowerMod(BigInt(0u), BigInt(1000u));
    EXPECT_EQ(anything.ToString(), "1");
    EXPECT_EQ(thrownText([] { BigInt(3u).SetPowerMod(BigInt(std::string_view("-1")), BigInt(7u)); }),
              "Error BIGINT14: Negative exponent not supported.");
}

TEST(RSATest, EncodesBytesAsUnsignedBigEndian) {
    EXPECT_EQ(rsa::RSA::encode2(std::string("\x01\x00\x02", 3)).ToString(), "65538");
    EXPECT_EQ(rsa::RSA::encode2("\xff\x80").ToString(), "65408");  // bytes above 127 stay 128..255
    EXPECT_EQ(rsa::RSA::encode2("\xc3\xa9").ToString(), "50089");  // "é" in UTF-8
}

TEST(RSATest, KeysNeedEightDigits) {
    const rsa::Key shortKey{BigInt(9999991u), BigInt(3u)};
    EXPECT_EQ(thrownText([&] { rsa::RSA::Encrypt("a", shortKey); }),
              "Error RSA01: Keys must be at least 8 digits long.");
    const rsa::Key key{BigInt(99999989u), BigInt(3u)};
    // One byte m encrypts to m^e mod n.
    EXPECT_EQ(rsa::RSA::Encrypt("a", key), std::to_string(97 * 97 * 97 % 99999989) + " ");
}

TEST(RSATest, ChunksOfModulusDigitsMinusTwoOverThree) {
    // 20 digits: chunks of 6 bytes.
    const rsa::Key key{BigInt(std::string_view("18446744073709551557")), BigInt(65537u)};
    BN_CTX* ctx = BN_CTX_new();
    Bn n = bnFromDecimal("18446744073709551557"), e = bnFromDecimal("65537");
    auto expectedChunk = [&](const std::string& bytes) {
        Bn m(BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), nullptr));
        Bn c(BN_new());
        BN_mod_exp(c.get(), m.get(), e.get(), n.get(), ctx);
        return bnToDecimal(c.get());
    };
    EXPECT_EQ(rsa::RSA::encryptString("", key), "");
    EXPECT_EQ(rsa::RSA::encryptString("abcdef", key), expectedChunk("abcdef") + " ");
    EXPECT_EQ(rsa::RSA::encryptString("abcdefg", key), expectedChunk("abcdef") + " " + expectedChunk("g") + " ");
    // No padding: equal chunks give equal ciphertexts.
    EXPECT_EQ(rsa::RSA::encryptString("\xff\xfe\xfd\xfc\xfb\xfa\xff\xfe\xfd\xfc\xfb\xfa", key),
              expectedChunk("\xff\xfe\xfd\xfc\xfb\xfa") + " " + expectedChunk("\xff\xfe\xfd\xfc\xfb\xfa") + " ");
    BN_CTX_free(ctx);
}

// A key pair generated by OpenSSL, and its public half in the gateway's text form.
class GeneratedKey {
public:
    explicit GeneratedKey(unsigned bits) : key_(EVP_RSA_gen(bits)) {
        BIGNUM* n = nullptr;
        BIGNUM* e = nullptr;
        EVP_PKEY_get_bn_param(key_, OSSL_PKEY_PARAM_RSA_N, &n);
        EVP_PKEY_get_bn_param(key_, OSSL_PKEY_PARAM_RSA_E, &e);
        n_.reset(n);
        e_.reset(e);
    }
    ~GeneratedKey() { EVP_PKEY_free(key_); }

    std::string text() const { return bnToDecimal(n_.get()) + "\n" + bnToDecimal(e_.get()); }
    size_t chunkBytes() const { return (bnToDecimal(n_.get()).size() - 2) / 3; }

    std::string expectedHex(const std::string& message) const {
        BN_CTX* ctx = BN_CTX_new();
        Bn m(BN_bin2bn(reinterpret_cast<const unsigned char*>(message.data()), static_cast<int>(message.size()), nullptr));
        Bn c(BN_new());
        BN_mod_exp(c.get(), m.get(), e_.get(), n_.get(), ctx);
        BN_CTX_free(ctx);
        return bnToHex(c.get());
    }

    // What the gateway does with the "password": raw RSA decryption, leading zeros dropped.
    std::string decrypt(const std::string& hex) const {
        Bn c;
        BIGNUM* raw = nullptr;
        BN_hex2bn(&raw, hex.c_str());
        c.reset(raw);
        std::vector<unsigned char> in(EVP_PKEY_get_size(key_));
        BN_bn2binpad(c.get(), in.data(), static_cast<int>(in.size()));
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key_, nullptr);
        EVP_PKEY_decrypt_init(ctx);
        EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_NO_PADDING);
        std::vector<unsigned char> out(in.size());
        size_t outLength = out.size();
        EXPECT_EQ(EVP_PKEY_decrypt(ctx, out.data(), &outLength, in.data(), in.size()), 1);
        EVP_PKEY_CTX_free(ctx);
        size_t first = 0;
        while (first < outLength && out[first] == 0) ++first;
        return std::string(out.begin() + static_cast<long>(first), out.begin() + static_cast<long>(outLength));
    }

private:
    EVP_PKEY* key_;
    Bn n_;
    Bn e_;
};

TEST(VADODLoginUtilTest, EncryptsAsRawRsaForGeneratedKeys) {
    for (unsigned bits : {512u, 1024u}) {
        // A modulus of `bits` bits has one decimal digit less about half the time; the chunk
        // sizes of 51 and 102 bytes are those of the longer one (155 and 309 digits).
        std::unique_ptr<GeneratedKey> generated;
        do generated = std::make_unique<GeneratedKey>(bits);
        while (generated->text().find('\n') != (bits == 512 ? 155u : 309u));
        const GeneratedKey& key = *generated;
        SCOPED_TRACE(bits);
        EXPECT_EQ(key.chunkBytes(), bits == 512 ? 51u : 102u);
        std::string random(key.chunkBytes(), '\0');
        RAND_bytes(reinterpret_cast<unsigned char*>(random.data()), static_cast<int>(random.size()));
        random[0] = '\x7f';  // no leading zero byte, so the decryption reads it back whole
        for (const std::string& password :
             {std::string("x"), std::string("secret123"), std::string("pässwörd 密码"), random}) {
            const std::optional<std::string> hex = VADODLoginUtil::rsaEncrypt(password, key.text());
            ASSERT_TRUE(hex.has_value());
            EXPECT_EQ(*hex, key.expectedHex(password));
            EXPECT_EQ(hex->size() % 2, 0u);
            EXPECT_NE(hex->substr(0, 2), "00");
            EXPECT_EQ(key.decrypt(*hex), password);
            EXPECT_EQ(VADODUtility::rsaEncrypt(password, key.text()), hex);
        }
    }
}

TEST(VADODLoginUtilTest, FailsWithoutThrowingOnKeysAndPasswordsItCannotHandle) {
    const GeneratedKey key(512);
    const std::string modulusLine = key.text().substr(0, key.text().find('\n'));
    const struct {
        const char* name;
        std::string password;
        std::string keyText;
    } cases[] = {
        {"no exponent line", "secret", modulusLine},
        {"carriage return", "secret", modulusLine + "\r\n65537"},
        {"letters in the exponent", "secret", modulusLine + "\n65537x"},
        {"empty exponent", "secret", modulusLine + "\n"},
        {"empty key", "secret", ""},
        {"seven-digit modulus", "a", "9999991\n3"},
        {"longer than one chunk", std::string(key.chunkBytes() + 1, 'p'), key.text()},
        {"empty password", "", key.text()},
    };
    openSDKSwitchLog(true);
    base::AppLogCapture log;
    for (const auto& c : cases) EXPECT_EQ(VADODLoginUtil::rsaEncrypt(c.password, c.keyText), std::nullopt) << c.name;
    openSDKSwitchLog(false);
    // A trailing line feed after the exponent is only the end of the text.
    EXPECT_TRUE(VADODLoginUtil::rsaEncrypt("secret", key.text() + "\n").has_value());
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

}  // namespace
