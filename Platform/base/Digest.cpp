#include "base/Digest.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <zlib.h>

#include <climits>
#include <memory>

namespace base {
namespace {

// The digests, each looked up in libcrypto's provider once. A digest named by EVP_md5() and
// the like is looked up again at every use, which costs more than hashing a short text.
// Kept for the process's life; the built-in one when the look-up failed.
const EVP_MD* fetched(const char* name, const EVP_MD* builtIn) {
    const EVP_MD* found = EVP_MD_fetch(nullptr, name, nullptr);
    return found ? found : builtIn;
}
const EVP_MD* md5Digest() {
    static const EVP_MD* const md = fetched("MD5", EVP_md5());
    return md;
}
const EVP_MD* sha1Digest() {
    static const EVP_MD* const md = fetched("SHA1", EVP_sha1());
    return md;
}
const EVP_MD* sha256Digest() {
    static const EVP_MD* const md = fetched("SHA256", EVP_sha256());
    return md;
}

// Each thread keeps one digest context and sets it up again for each digest, instead of making
// and freeing one each time, which costs about as much as hashing a short text. Digests cannot
// fail for the algorithms the default provider always has; an empty result would only come
// from an allocation failure inside libcrypto.
Data digest(const EVP_MD* md, const void* bytes, size_t size) {
    struct Free {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };
    thread_local std::unique_ptr<EVP_MD_CTX, Free> context(EVP_MD_CTX_new());
    Data out(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (!context || EVP_DigestInit_ex2(context.get(), md, nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), bytes, size) != 1 ||
        EVP_DigestFinal_ex(context.get(), out.data(), &length) != 1)
        return {};
    out.resize(length);
    return out;
}

Data hmac(const EVP_MD* md, const void* key, size_t keySize, const void* message, size_t size) {
    Data out(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    // HMAC() wants a non-null key pointer even for an empty key.
    static const unsigned char kEmpty = 0;
    if (keySize > INT_MAX)
        return {};
    if (!HMAC(md, keySize ? key : &kEmpty, static_cast<int>(keySize),
              static_cast<const unsigned char*>(message), size, out.data(), &length))
        return {};
    out.resize(length);
    return out;
}

uint32_t crc(const void* bytes, size_t size) {
    uLong value = ::crc32(0L, Z_NULL, 0);
    auto* p = static_cast<const Bytef*>(bytes);
    // zlib's length parameter is a uInt: feed large inputs in slices.
    while (size > 0) {
        uInt slice = size > UINT_MAX ? UINT_MAX : static_cast<uInt>(size);
        value = ::crc32(value, p, slice);
        p += slice;
        size -= slice;
    }
    return static_cast<uint32_t>(value);
}

}  // namespace

std::string toHex(const Data& bytes, HexCase hexCase) {
    const char* digits = hexCase == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text(bytes.size() * 2, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        text[2 * i] = digits[bytes[i] >> 4];
        text[2 * i + 1] = digits[bytes[i] & 0x0f];
    }
    return text;
}

Data md5(const Data& input) { return digest(md5Digest(), input.data(), input.size()); }
Data md5(std::string_view input) { return digest(md5Digest(), input.data(), input.size()); }
Data sha1(const Data& input) { return digest(sha1Digest(), input.data(), input.size()); }
Data sha1(std::string_view input) { return digest(sha1Digest(), input.data(), input.size()); }
Data sha256(const Data& input) { return digest(sha256Digest(), input.data(), input.size()); }
Data sha256(std::string_view input) { return digest(sha256Digest(), input.data(), input.size()); }

std::string md5Hex(const Data& input, HexCase hexCase) { return toHex(md5(input), hexCase); }
std::string md5Hex(std::string_view input, HexCase hexCase) { return toHex(md5(input), hexCase); }
std::string sha1Hex(const Data& input, HexCase hexCase) { return toHex(sha1(input), hexCase); }
std::string sha1Hex(std::string_view input, HexCase hexCase) { return toHex(sha1(input), hexCase); }
std::string sha256Hex(const Data& input, HexCase hexCase) {
    return toHex(sha256(input), hexCase);
}
std::string sha256Hex(std::string_view input, HexCase hexCase) {
    return toHex(sha256(input), hexCase);
}

Data hmacSha1(const Data& key, const Data& message) {
    return hmac(sha1Digest(), key.data(), key.size(), message.data(), message.size());
}

Data hmacSha1(std::string_view key, std::string_view message) {
    return hmac(sha1Digest(), key.data(), key.size(), message.data(), message.size());
}

uint32_t crc32(const Data& input) { return crc(input.data(), input.size()); }
uint32_t crc32(std::string_view input) { return crc(input.data(), input.size()); }

}  // namespace base
