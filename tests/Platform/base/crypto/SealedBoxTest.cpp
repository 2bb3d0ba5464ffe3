#include <string>

#include <gtest/gtest.h>

#include "base/SealedBox.h"

namespace {

using base::Data;
using base::SealedBox;

Data bytes(const std::string& text) { return Data(text.begin(), text.end()); }

TEST(SealedBoxTest, RoundTripsWithFreshNonces) {
    const auto madeKey = SealedBox::randomKey();
    ASSERT_TRUE(madeKey);
    const Data key = *madeKey;
    for (const std::string& text : {std::string(), std::string("s"), std::string(1000, 'x')}) {
        auto box = SealedBox::seal(key, bytes(text), bytes("purpose"));
        ASSERT_TRUE(box);
        EXPECT_EQ(box->size(), SealedBox::kNonceSize + text.size() + SealedBox::kTagSize);
        EXPECT_EQ(SealedBox::open(key, *box, bytes("purpose")), bytes(text));
    }
    // The same plain text never seals to the same bytes.
    EXPECT_NE(SealedBox::seal(key, bytes("same")), SealedBox::seal(key, bytes("same")));
}

TEST(SealedBoxTest, BoxesThatDoNotAuthenticateOrBadKeysGiveNothing) {
    const auto madeKey = SealedBox::randomKey();
    const auto otherKey = SealedBox::randomKey();
    ASSERT_TRUE(madeKey && otherKey);
    const Data key = *madeKey;
    const auto sealed = SealedBox::seal(key, bytes("secret"), bytes("a"));
    ASSERT_TRUE(sealed);
    const Data box = *sealed;
    EXPECT_EQ(SealedBox::open(*otherKey, box, bytes("a")), std::nullopt);
    EXPECT_EQ(SealedBox::open(key, box, bytes("b")), std::nullopt);
    EXPECT_EQ(SealedBox::open(key, box), std::nullopt);
    for (size_t at : {size_t{0}, SealedBox::kNonceSize, box.size() - 1}) {
        Data tampered = box;
        tampered[at] ^= 0x80;
        EXPECT_EQ(SealedBox::open(key, tampered, bytes("a")), std::nullopt) << at;
    }
    EXPECT_EQ(SealedBox::open(key, Data(box.begin(), box.begin() + 27), bytes("a")), std::nullopt);
    EXPECT_EQ(SealedBox::seal(Data(16, 1), bytes("x")), std::nullopt);
    EXPECT_EQ(SealedBox::open(Data(16, 1), box), std::nullopt);
}

}  // namespace
