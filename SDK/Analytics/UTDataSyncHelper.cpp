#include "SDK/Analytics/UTDataSyncHelper.h"

#include <mutex>
#include <string_view>

#include "SDK/TestingReset.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "base/TextEncoding.h"

namespace {

std::mutex& cacheLock() {
    static std::mutex lock;
    return lock;
}

std::optional<UT_SYNC_1_2_3_RESULT>& cachedResult() {
    static std::optional<UT_SYNC_1_2_3_RESULT> result;
    return result;
}

// Reads a whole file's bytes in order; a read past the end gives nothing.
class ByteReader {
public:
    explicit ByteReader(const base::Data& data) : data_(data) {}
    std::optional<base::Data> read(uint64_t count) {
        if (count > data_.size() - offset_) return std::nullopt;
        base::Data out(data_.begin() + offset_, data_.begin() + offset_ + count);
        offset_ += count;
        return out;
    }

private:
    const base::Data& data_;
    size_t offset_ = 0;
};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

void resetUTDataSyncHelperForTesting() {
    std::lock_guard guard(cacheLock());
    cachedResult().reset();
}

std::optional<UT_SYNC_1_2_3_RESULT> UTDataSyncHelper::syncDeviceInfo() {
    std::lock_guard guard(cacheLock());
    if (cachedResult()) return cachedResult();
    auto result = sync_from_1_2_3_1();
    if (!result) result = sync_from_1_2_3_2();
    if (result) cachedResult() = result;
    return result;
}

std::optional<UT_SYNC_1_2_3_RESULT> UTDataSyncHelper::sync_from_1_2_3_1() {
    return sync_from_1_2_3(".UTSystemConfig", "UTConfig1.dat", "UTConfig2.dat", "Index.dat",
                           "Data");
}

std::optional<UT_SYNC_1_2_3_RESULT> UTDataSyncHelper::sync_from_1_2_3_2() {
    return sync_from_1_2_3("UserTrack", "UTConfig.dat", "", "TraceConfig.dat", "Trace");
}

std::optional<UT_SYNC_1_2_3_RESULT> UTDataSyncHelper::sync_from_1_2_3(
    const std::string& folder, const std::string& configFile1, const std::string& configFile2,
    const std::string& indexFile, const std::string& dataDir) {
    const std::string base = base::Sandbox::documents() + "/" + folder;
    auto pathOf = [&](const std::string& name) { return name.empty() ? base : base + "/" + name; };
    const std::string configPath = pathOf(configFile1);
    if (!base::fileExists(configPath)) return std::nullopt;
    auto result = syncDeviceInfoResult(configPath);
    for (const auto& name : {configFile1, configFile2, indexFile, dataDir}) {
        const std::string path = pathOf(name);
        if (base::fileExists(path)) base::removeItem(path);
    }
    return result;
}

std::optional<UT_SYNC_1_2_3_RESULT> UTDataSyncHelper::syncDeviceInfoResult(const std::string& path) {
    auto contents = base::readFile(path);
    if (!contents) return std::nullopt;
    ByteReader reader(*contents);
    auto magic = reader.read(8);
    if (!magic) return std::nullopt;
    auto magicText = NSData2NSString(*magic);
    if (!magicText || !equalsIgnoringCase(*magicText, "UTCONFIG")) return std::nullopt;

    UT_SYNC_1_2_3_RESULT result;
    if (!reader.read(4)) return result;
    auto readText = [&reader](std::optional<std::string>& into) {
        auto length = reader.read(4);
        if (!length) return false;
        const uint32_t count = NSData2UInt32(*length);
        if (count == 0) return true;
        auto bytes = reader.read(count);  // bounded by what remains of the file
        if (!bytes) return false;
        into = NSData2NSString(*bytes);
        return true;
    };
    if (readText(result.deviceId)) readText(result.utdid);
    return result;
}

std::optional<std::string> UTDataSyncHelper::NSData2NSString(const base::Data& bytes) {
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return base::decodeText(view, "UTF-8");
}

uint32_t UTDataSyncHelper::NSData2UInt32(const base::Data& bytes) {
    if (bytes.size() < 4) return 0;
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}
