#include "base/Device.h"

#include <atomic>
#include <cctype>
#include <thread>

#include <gtest/gtest.h>

#include "base/FileManager.h"
#include "base/Sandbox.h"

namespace base {
namespace {

class DeviceTest : public testing::Test {
protected:
    void TearDown() override { Device::resetForTesting(); }
};

TEST_F(DeviceTest, DefaultsAreAPhoneOnSystemSeven) {
    DeviceFacts facts = Device::current();
    EXPECT_EQ(facts.model, "Phone");
    EXPECT_EQ(facts.localizedModel, "Phone");
    EXPECT_EQ(facts.machine, "Phone6,1");
    EXPECT_EQ(facts.systemName, "MobileOS");
    EXPECT_EQ(Device::systemVersion(), "7.0.3");
    EXPECT_EQ(Device::systemMajorVersion(), 7);
    EXPECT_EQ(Device::systemMinorVersion(), 0);
    EXPECT_EQ(Device::systemVersionComponents(), (std::vector<int>{7, 0, 3}));
    EXPECT_EQ(Device::userInterfaceIdiom(), UserInterfaceIdiom::Phone);
    EXPECT_EQ(static_cast<int>(Device::userInterfaceIdiom()), 0);
    EXPECT_FALSE(Device::isTablet());
    EXPECT_EQ(facts.screenWidth, 320);
    EXPECT_EQ(facts.screenHeight, 568);
    EXPECT_EQ(facts.screenScale, 2);
}

TEST_F(DeviceTest, SystemVersionParsing) {
    struct Case {
        const char* version;
        std::vector<int> components;
        int major;
        int minor;
    };
    const Case cases[] = {
        {"7.0.3", {7, 0, 3}, 7, 0},
        {"7.1", {7, 1}, 7, 1},
        {"6.1.3", {6, 1, 3}, 6, 1},
        {"8", {8}, 8, 0},
        {"10.2beta.1", {10, 2, 1}, 10, 2},
        {"", {0}, 0, 0},
        {"x.5", {0, 5}, 0, 5},
        {"5..1", {5, 0, 1}, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Device::update([&](DeviceFacts& f) { f.systemVersion = c.version; });
        EXPECT_EQ(Device::systemVersionComponents(), c.components);
        EXPECT_EQ(Device::systemMajorVersion(), c.major);
        EXPECT_EQ(Device::systemMinorVersion(), c.minor);
    }
}

TEST_F(DeviceTest, OverridesHoldUntilReset) {
    Device::update([](DeviceFacts& f) {
        f.idiom = UserInterfaceIdiom::Tablet;
        f.model = "Tablet";
        f.screenWidth = 768;
        f.screenHeight = 1024;
        f.screenScale = 1;
        f.freeMemory = 3 * 1048576ULL;
        f.totalMemory = 512 * 1048576ULL;
        f.vendorIdentifier = "fixed-id";
    });
    EXPECT_TRUE(Device::isTablet());
    EXPECT_EQ(Device::current().model, "Tablet");
    EXPECT_EQ(Device::current().screenWidth, 768);
    EXPECT_EQ(Device::freeMemory(), 3 * 1048576ULL);
    EXPECT_EQ(Device::totalMemory(), 512 * 1048576ULL);
    EXPECT_EQ(Device::vendorIdentifier(), "fixed-id");

    Device::resetForTesting();
    EXPECT_FALSE(Device::isTablet());
    EXPECT_EQ(Device::current().model, "Phone");
    EXPECT_EQ(Device::current().screenWidth, 320);
    EXPECT_NE(Device::vendorIdentifier(), "fixed-id");
}

TEST_F(DeviceTest, MemoryFiguresComeFromTheSystem) {
    uint64_t total = Device::totalMemory();
    uint64_t free = Device::freeMemory();
    EXPECT_GE(total, 64ULL * 1048576);  // read in kB and turned into bytes
    EXPECT_GT(free, 0U);
    EXPECT_LE(free, total);
}

bool looksLikeUuid(const std::string& text) {
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
        if (std::islower(static_cast<unsigned char>(text[i])))
            return false;
    }
    return text[14] == '4';
}

TEST_F(DeviceTest, VendorIdentifierIsMadeOnceAndKeptInTheDeviceFolder) {
    std::string first = Device::vendorIdentifier();
    EXPECT_TRUE(looksLikeUuid(first)) << first;
    EXPECT_EQ(Device::vendorIdentifier(), first);

    // A new launch (nothing in memory) reads the same identifier back from disk.
    Device::resetForTesting();
    EXPECT_EQ(Device::vendorIdentifier(), first);
    std::string file = appendPath(Sandbox::device(), "vendor-identifier");
    EXPECT_EQ(readTextFile(file).value_or(""), first);

    // A damaged file is replaced by a fresh identifier.
    ASSERT_TRUE(writeFileAtomically(file, std::string_view("not a uuid")));
    Device::resetForTesting();
    std::string replaced = Device::vendorIdentifier();
    EXPECT_TRUE(looksLikeUuid(replaced)) << replaced;
    EXPECT_NE(replaced, first);
    EXPECT_EQ(readTextFile(file).value_or(""), replaced);
}

TEST_F(DeviceTest, AnotherDeviceFolderHasAnotherIdentifier) {
    std::string first = Device::vendorIdentifier();
    std::string root = Sandbox::root();
    Sandbox::setRoot(root + "/other");
    std::string second = Device::vendorIdentifier();
    Sandbox::setRoot(root);
    EXPECT_TRUE(looksLikeUuid(second));
    EXPECT_NE(first, second);
    EXPECT_EQ(Device::vendorIdentifier(), first);
}

TEST_F(DeviceTest, ReadersNeverSeeHalfAnUpdate) {
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&] {
            while (!stop) {
                DeviceFacts facts = Device::current();
                bool a = facts.model == "Model A" && facts.systemVersion == "1.0";
                bool b = facts.model == "Model B long enough to leave small-string storage" &&
                         facts.systemVersion == "2.0";
                bool initial = facts.model == "Phone";
                if (!a && !b && !initial)
                    ++torn;
            }
        });
    }
    for (int i = 0; i < 20000; ++i) {
        Device::update([i](DeviceFacts& f) {
            f.model = i % 2 ? "Model A" : "Model B long enough to leave small-string storage";
            f.systemVersion = i % 2 ? "1.0" : "2.0";
        });
    }
    stop = true;
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(torn, 0);
}

}  // namespace
}  // namespace base
