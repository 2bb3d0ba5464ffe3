#include "base/Keychain.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Plist.h"
#include "base/Sandbox.h"
#include "base/SealedBox.h"
#include "base/SharedInstance.h"
#include "base/TestingReset.h"

namespace base {
namespace {

// Sealed file: magic, then a sealed box (12-byte nonce, ciphertext, 16-byte GCM tag). The
// magic is also the box's associated data, so a file of another kind or version never opens.
constexpr char kMagic[4] = {'D', 'K', 'C', '1'};
constexpr size_t kKeySize = SealedBox::kKeySize;

std::mutex& processLock() {
    static std::mutex m;
    return m;
}

// Holds an exclusive lock on the folder's lock file for the life of the object, so other
// processes' read-modify-write cycles do not interleave with ours.
class FolderLock final {
public:
    explicit FolderLock(const std::string& folder) {
        if (!createDirectories(folder))
            return;
        fd_ = ::open(appendPath(folder, "keychain.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FolderLock() {
        if (fd_ >= 0)
            ::close(fd_);  // releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};

const Data& magicBytes() {
    static const Data magic(kMagic, kMagic + sizeof kMagic);
    return magic;
}

std::optional<Data> seal(const Data& key, const Data& plain) {
    auto box = SealedBox::seal(key, plain, magicBytes());
    if (!box)
        return std::nullopt;
    Data out = magicBytes();
    out.insert(out.end(), box->begin(), box->end());
    return out;
}

std::optional<Data> unseal(const Data& key, const Data& sealed) {
    if (sealed.size() < sizeof kMagic || std::memcmp(sealed.data(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    return SealedBox::open(key, Data(sealed.begin() + sizeof kMagic, sealed.end()), magicBytes());
}

// The device key stands in for a key the hardware would hold: 32 random bytes in a file of
// the device folder that only the owner may read. It is made on first need; two processes
// racing to make it agree on one, since link() never replaces an existing file.
std::optional<Data> deviceKey(const std::string& path, bool create) {
    if (auto key = readFile(path))
        return key->size() == kKeySize ? std::optional<Data>(*key) : std::nullopt;
    if (!create || !createDirectories(deletingLastPathComponent(path)))
        return std::nullopt;

    auto newKey = SealedBox::randomKey();
    if (!newKey)
        return std::nullopt;
    const Data& key = *newKey;
    std::string temp = path + ".new-" + std::to_string(getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::nullopt;
    bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    bool linked = written && ::link(temp.c_str(), path.c_str()) == 0;
    int linkError = errno;
    ::unlink(temp.c_str());
    if (linked)
        return key;
    if (written && linkError == EEXIST)
        return deviceKey(path, false);
    return std::nullopt;
}

// Items as {service: {account: data}}; anything else in a decrypted file is dropped.
Json loadItems(const std::string& databasePath, const Data& key) {
    Json items = Json::object();
    auto sealed = readFile(databasePath);
    if (!sealed)
        return items;
    auto plain = unseal(key, *sealed);
    if (!plain)
        return items;
    auto stored = Plist::read(*plain);
    if (!stored || !stored->is_object())
        return items;
    for (const auto& [service, accounts] : stored->items()) {
        if (!accounts.is_object())
            continue;
        for (const auto& [account, value] : accounts.items()) {
            if (isJsonData(value))
                items[service][account] = value;
        }
    }
    return items;
}

bool storeItems(const std::string& databasePath, const Data& key, const Json& items) {
    auto plain = Plist::writeBinary(items);
    if (!plain)
        return false;
    auto sealed = seal(key, *plain);
    return sealed && writeFileAtomically(databasePath, *sealed);
}

}  // namespace

namespace {
SharedInstance<Keychain>& sharedKeychain() {
    static auto* slot = new SharedInstance<Keychain>();
    return *slot;
}
}  // namespace

std::shared_ptr<Keychain> Keychain::shared() {
    return sharedKeychain().get([] { return std::make_shared<Keychain>(Sandbox::device()); });
}

void resetKeychainForTesting() { sharedKeychain().resetForTesting(); }

Keychain::Keychain(std::string folder) : folder_(std::move(folder)) {}

std::string Keychain::databasePath() const { return appendPath(folder_, "keychain.db"); }
std::string Keychain::keyPath() const { return appendPath(folder_, "keychain.key"); }

bool Keychain::set(const std::string& service, const std::string& account, const Data& value) {
    std::lock_guard guard(processLock());
    FolderLock lock(folder_);
    auto key = deviceKey(keyPath(), true);
    if (!key)
        return false;
    Json items = loadItems(databasePath(), *key);
    items[service][account] = jsonFromData(value);
    return storeItems(databasePath(), *key, items);
}

std::optional<Data> Keychain::get(const std::string& service, const std::string& account) const {
    std::lock_guard guard(processLock());
    FolderLock lock(folder_);
    auto key = deviceKey(keyPath(), false);
    if (!key)
        return std::nullopt;
    Json items = loadItems(databasePath(), *key);
    auto accounts = items.find(service);
    if (accounts == items.end())
        return std::nullopt;
    auto item = accounts->find(account);
    if (item == accounts->end())
        return std::nullopt;
    return dataFromJson(*item);
}

bool Keychain::remove(const std::string& service, const std::string& account) {
    std::lock_guard guard(processLock());
    FolderLock lock(folder_);
    auto key = deviceKey(keyPath(), false);
    if (!key)
        return false;
    Json items = loadItems(databasePath(), *key);
    auto accounts = items.find(service);
    if (accounts == items.end() || accounts->erase(account) == 0)
        return false;
    if (accounts->empty())
        items.erase(service);
    return storeItems(databasePath(), *key, items);
}

std::vector<std::string> Keychain::allItems(const std::string& service) const {
    std::lock_guard guard(processLock());
    FolderLock lock(folder_);
    std::vector<std::string> accounts;
    auto key = deviceKey(keyPath(), false);
    if (!key)
        return accounts;
    Json items = loadItems(databasePath(), *key);
    if (auto it = items.find(service); it != items.end()) {
        for (const auto& [account, value] : it->items())
            accounts.push_back(account);
    }
    return accounts;
}

}  // namespace base
