#include "base/Keychain.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Plist.h"
#include "base/Sandbox.h"

namespace base {
namespace {

// Sealed file: magic, 12-byte nonce, ciphertext, 16-byte GCM tag. The magic is also the
// authenticated data, so a file of another kind or version never opens.
constexpr char kMagic[4] = {'D', 'K', 'C', '1'};
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
constexpr size_t kKeySize = 32;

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

struct CipherContext {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

std::optional<Data> seal(const Data& key, const Data& plain) {
    Data nonce(kNonceSize);
    if (RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1)
        return std::nullopt;
    CipherContext c;
    if (!c.ctx || EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
        EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, key.data(), nonce.data()) != 1)
        return std::nullopt;
    int length = 0;
    if (EVP_EncryptUpdate(c.ctx, nullptr, &length, reinterpret_cast<const uint8_t*>(kMagic), sizeof kMagic) != 1)
        return std::nullopt;

    Data out(kMagic, kMagic + sizeof kMagic);
    out.insert(out.end(), nonce.begin(), nonce.end());
    size_t header = out.size();
    out.resize(header + plain.size() + kTagSize);
    if (EVP_EncryptUpdate(c.ctx, out.data() + header, &length, plain.data(), static_cast<int>(plain.size())) != 1)
        return std::nullopt;
    int finalLength = 0;
    if (EVP_EncryptFinal_ex(c.ctx, out.data() + header + length, &finalLength) != 1)
        return std::nullopt;
    size_t cipherEnd = header + static_cast<size_t>(length + finalLength);
    if (EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, kTagSize, out.data() + cipherEnd) != 1)
        return std::nullopt;
    out.resize(cipherEnd + kTagSize);
    return out;
}

std::optional<Data> unseal(const Data& key, const Data& sealed) {
    const size_t header = sizeof kMagic + kNonceSize;
    if (sealed.size() < header + kTagSize || std::memcmp(sealed.data(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    const uint8_t* nonce = sealed.data() + sizeof kMagic;
    const uint8_t* cipher = sealed.data() + header;
    size_t cipherSize = sealed.size() - header - kTagSize;
    Data tag(sealed.end() - kTagSize, sealed.end());

    CipherContext c;
    if (!c.ctx || EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
        EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, key.data(), nonce) != 1)
        return std::nullopt;
    int length = 0;
    if (EVP_DecryptUpdate(c.ctx, nullptr, &length, reinterpret_cast<const uint8_t*>(kMagic), sizeof kMagic) != 1)
        return std::nullopt;
    Data plain(cipherSize + 16);
    if (EVP_DecryptUpdate(c.ctx, plain.data(), &length, cipher, static_cast<int>(cipherSize)) != 1)
        return std::nullopt;
    if (EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1)
        return std::nullopt;
    int finalLength = 0;
    if (EVP_DecryptFinal_ex(c.ctx, plain.data() + length, &finalLength) != 1)
        return std::nullopt;
    plain.resize(static_cast<size_t>(length + finalLength));
    return plain;
}

// The device key stands in for a key the hardware would hold: 32 random bytes in a file of
// the device folder that only the owner may read. It is made on first need; two processes
// racing to make it agree on one, since link() never replaces an existing file.
std::optional<Data> deviceKey(const std::string& path, bool create) {
    if (auto key = readFile(path))
        return key->size() == kKeySize ? std::optional<Data>(*key) : std::nullopt;
    if (!create || !createDirectories(deletingLastPathComponent(path)))
        return std::nullopt;

    Data key(kKeySize);
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
        return std::nullopt;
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

std::shared_ptr<Keychain> Keychain::shared() {
    static std::shared_ptr<Keychain> instance = std::make_shared<Keychain>(Sandbox::device());
    return instance;
}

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
