// RSA signatures and the secure random source.
#include <gtest/gtest.h>

#include "base/PublicKey.h"

namespace {

TEST(PublicKey, SignedMessageVerifiesOnlyUnchangedUnderItsOwnKey) {
    auto pair = base::generateRsaKeyPair(1024);
    auto other = base::generateRsaKeyPair(1024);
    ASSERT_TRUE(pair && other);
    auto signature = base::signMessage(pair->first, "out_trade_no=\"7\"&success=\"true\"");
    ASSERT_TRUE(signature);
    EXPECT_TRUE(base::verifySignature(pair->second, "out_trade_no=\"7\"&success=\"true\"", *signature));
    EXPECT_FALSE(base::verifySignature(pair->second, "out_trade_no=\"8\"&success=\"true\"", *signature));
    EXPECT_FALSE(base::verifySignature(other->second, "out_trade_no=\"7\"&success=\"true\"", *signature));
    EXPECT_FALSE(base::verifySignature("not a key", "x", *signature));
    EXPECT_EQ(base::publicKeyOf(pair->first), pair->second);
    EXPECT_FALSE(base::publicKeyOf(pair->second));
    EXPECT_FALSE(base::verifySignature(pair->second, "x", {}));
    // SHA-256 signatures do not pass as SHA-1 ones.
    auto sha256 = base::signMessage(pair->first, "m", base::SignatureDigest::SHA256);
    ASSERT_TRUE(sha256);
    EXPECT_TRUE(base::verifySignature(pair->second, "m", *sha256, base::SignatureDigest::SHA256));
    EXPECT_FALSE(base::verifySignature(pair->second, "m", *sha256, base::SignatureDigest::SHA1));
}

TEST(PublicKey, SecureRandomBytesDiffer) {
    auto a = base::secureRandomBytes(16);
    auto b = base::secureRandomBytes(16);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size(), 16u);
    EXPECT_NE(*a, *b);
    EXPECT_TRUE(base::secureRandomBytes(0)->empty());
}

}  // namespace
