#include <set>

#include <gtest/gtest.h>

#include "base/Lock.h"
#include "base/Random.h"

namespace {

TEST(RandomTest, SeedFixesTheSequence) {
    base::Random::seed(42);
    auto a = base::Random::next64();
    auto b = base::Random::uniform(10);
    base::Random::seed(42);
    EXPECT_EQ(base::Random::next64(), a);
    EXPECT_EQ(base::Random::uniform(10), b);
    EXPECT_LT(b, 10u);
    EXPECT_EQ(base::Random::uniform(0), 0u);
}

TEST(RandomTest, UuidsAreVersionFourAndDistinct) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        auto uuid = base::Random::uuidString();
        ASSERT_EQ(uuid.size(), 36u);
        EXPECT_EQ(uuid[14], '4');
        EXPECT_NE(std::string("89AB").find(uuid[19]), std::string::npos);
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(LockTest, NamedLocksAreSharedAndRecursive) {
    auto& lock = base::namedLock("S_OPT_LOCK");
    EXPECT_EQ(&lock, &base::namedLock("S_OPT_LOCK"));
    EXPECT_NE(&lock, &base::namedLock("opt_lock"));
    std::lock_guard outer(lock);
    std::lock_guard inner(lock);  // the same thread may take it again
}

}  // namespace
