#include "base/Device.h"

#include <cctype>
#include <fstream>
#include <mutex>
#include <sstream>

#include "base/FileManager.h"
#include "base/Random.h"
#include "base/Sandbox.h"
#include "base/StringUtil.h"

namespace base {
namespace {

const char kVendorIdentifierFile[] = "vendor-identifier";

struct DeviceState {
    std::mutex lock;
    DeviceFacts facts;
    // The vendor identifier read from (or written to) the device folder, by that folder.
    std::string storedVendorFolder;
    std::string storedVendorIdentifier;
};

DeviceState& deviceState() {
    static DeviceState s;
    return s;
}

// The leading integer of a text, as the platform's intValue reads it.
int leadingInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT32_MAX)
            return negative ? INT32_MIN : INT32_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

// One figure of /proc/meminfo in bytes ("MemTotal:  16318480 kB").
std::optional<uint64_t> meminfoField(const std::string& field) {
    std::ifstream in("/proc/meminfo");
    std::string line;
    const std::string prefix = field + ":";
    while (std::getline(in, line)) {
        if (line.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::istringstream values(line.substr(prefix.size()));
        uint64_t amount = 0;
        std::string unit;
        if (!(values >> amount))
            return std::nullopt;
        values >> unit;
        return unit == "kB" ? amount * 1024 : amount;
    }
    return std::nullopt;
}

bool isUuidText(const std::string& text) {
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

}  // namespace

DeviceFacts Device::current() {
    std::lock_guard guard(deviceState().lock);
    return deviceState().facts;
}

void Device::update(const std::function<void(DeviceFacts&)>& change) {
    std::lock_guard guard(deviceState().lock);
    change(deviceState().facts);
}

void Device::resetForTesting() {
    std::lock_guard guard(deviceState().lock);
    deviceState().facts = DeviceFacts();
    deviceState().storedVendorFolder.clear();
    deviceState().storedVendorIdentifier.clear();
}

std::string Device::systemVersion() {
    std::lock_guard guard(deviceState().lock);
    return deviceState().facts.systemVersion;
}

std::vector<int> Device::systemVersionComponents() {
    std::vector<int> parts;
    std::string version = systemVersion();
    size_t start = 0;
    while (true) {
        size_t dot = version.find('.', start);
        parts.push_back(leadingInt(version.substr(start, dot - start)));
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return parts;
}

int Device::systemMajorVersion() { return systemVersionComponents().front(); }

int Device::systemMinorVersion() {
    std::vector<int> parts = systemVersionComponents();
    return parts.size() > 1 ? parts[1] : 0;
}

UserInterfaceIdiom Device::userInterfaceIdiom() {
    std::lock_guard guard(deviceState().lock);
    return deviceState().facts.idiom;
}

bool Device::isTablet() { return userInterfaceIdiom() == UserInterfaceIdiom::Tablet; }

uint64_t Device::freeMemory() {
    if (auto pinned = current().freeMemory)
        return *pinned;
    if (auto available = meminfoField("MemAvailable"))
        return *available;
    return meminfoField("MemFree").value_or(0);
}

uint64_t Device::totalMemory() {
    if (auto pinned = current().totalMemory)
        return *pinned;
    return meminfoField("MemTotal").value_or(0);
}

std::string Device::vendorIdentifier() {
    std::string folder = Sandbox::device();
    std::lock_guard guard(deviceState().lock);
    DeviceState& s = deviceState();
    if (s.facts.vendorIdentifier)
        return *s.facts.vendorIdentifier;
    if (s.storedVendorFolder == folder && !s.storedVendorIdentifier.empty())
        return s.storedVendorIdentifier;

    // Reading and writing under the lock keeps two first callers from making two identifiers.
    std::string path = appendPath(folder, kVendorIdentifierFile);
    std::string identifier;
    if (auto text = readTextFile(path); text && isUuidText(std::string(trimWhitespace(*text))))
        identifier = std::string(trimWhitespace(*text));
    if (identifier.empty()) {
        identifier = Random::uuidString();
        // A failed write still leaves one identifier for this run.
        writeFileAtomically(path, std::string_view(identifier));
    }
    s.storedVendorFolder = folder;
    s.storedVendorIdentifier = identifier;
    return identifier;
}

}  // namespace base
