#include "base/Cipher.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <climits>
#include <memory>

namespace base {
namespace {

// The cipher implementations, fetched once. Single DES is only in the legacy provider;
// loading it into the default library context switches off the automatic loading of the
// default provider, so that one is loaded explicitly as well. Providers stay loaded for the
// life of the process. A null entry means the algorithm is not available here.
struct CipherTable {
    EVP_CIPHER* desEcb = nullptr;
    EVP_CIPHER* desCbc = nullptr;
    EVP_CIPHER* tripleDesEcb = nullptr;
    EVP_CIPHER* tripleDesCbc = nullptr;
    EVP_CIPHER* aesEcb = nullptr;
    EVP_CIPHER* aesCbc = nullptr;
    EVP_CIPHER* aes256Ecb = nullptr;
    EVP_CIPHER* aes256Cbc = nullptr;
};

const CipherTable& cipherTable() {
    // Function-local static: initialised exactly once even with concurrent first calls.
    static const CipherTable table = [] {
        CipherTable t;
        OSSL_PROVIDER_load(nullptr, "default");
        OSSL_PROVIDER_load(nullptr, "legacy");
        t.desEcb = EVP_CIPHER_fetch(nullptr, "DES-ECB", nullptr);
        t.desCbc = EVP_CIPHER_fetch(nullptr, "DES-CBC", nullptr);
        t.tripleDesEcb = EVP_CIPHER_fetch(nullptr, "DES-EDE3-ECB", nullptr);
        t.tripleDesCbc = EVP_CIPHER_fetch(nullptr, "DES-EDE3-CBC", nullptr);
        t.aesEcb = EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr);
        t.aesCbc = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
        t.aes256Ecb = EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr);
        t.aes256Cbc = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
        // A missing provider leaves errors on this thread's queue; other OpenSSL users
        // (TLS) must not find them there.
        ERR_clear_error();
        return t;
    }();
    return table;
}

const EVP_CIPHER* cipherFor(CipherAlgorithm algorithm, CipherMode mode) {
    const CipherTable& t = cipherTable();
    bool cbc = mode == CipherMode::CBC;
    switch (algorithm) {
    case CipherAlgorithm::DES: return cbc ? t.desCbc : t.desEcb;
    case CipherAlgorithm::TripleDES: return cbc ? t.tripleDesCbc : t.tripleDesEcb;
    case CipherAlgorithm::AES128: return cbc ? t.aesCbc : t.aesEcb;
    case CipherAlgorithm::AES256: return cbc ? t.aes256Cbc : t.aes256Ecb;
    }
    return nullptr;
}

// The key as the cipher wants it (two-key 3DES K1 K2 becomes K1 K2 K1), wiped when done.
struct KeyCopy {
    KeyCopy(CipherAlgorithm algorithm, const Data& key) : bytes(key) {
        if (algorithm == CipherAlgorithm::TripleDES && key.size() == 16)
            bytes.insert(bytes.end(), key.begin(), key.begin() + 8);
    }
    ~KeyCopy() {
        if (!bytes.empty())
            OPENSSL_cleanse(bytes.data(), bytes.size());
    }
    KeyCopy(const KeyCopy&) = delete;
    KeyCopy& operator=(const KeyCopy&) = delete;
    Data bytes;
};

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

std::optional<Data> run(bool encrypting, CipherAlgorithm algorithm, CipherMode mode,
                        const Data& key, const Data& input, const Data& iv, Padding padding) {
    const EVP_CIPHER* cipher = cipherFor(algorithm, mode);
    if (!cipher)
        return std::nullopt;
    const size_t block = cipherBlockSize(algorithm);
    KeyCopy fullKey(algorithm, key);
    if (fullKey.bytes.size() != static_cast<size_t>(EVP_CIPHER_get_key_length(cipher)))
        return std::nullopt;
    if (mode == CipherMode::CBC && iv.size() != block)
        return std::nullopt;
    bool padded = padding == Padding::PKCS7;
    if ((!padded || !encrypting) && input.size() % block != 0)
        return std::nullopt;
    if (input.size() > static_cast<size_t>(INT_MAX) - 2 * block)
        return std::nullopt;

    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        return std::nullopt;
    const unsigned char* ivBytes = mode == CipherMode::CBC ? iv.data() : nullptr;
    Data out(input.size() + block);
    int written = 0;
    int finalWritten = 0;
    bool ok = EVP_CipherInit_ex2(ctx.get(), cipher, fullKey.bytes.data(), ivBytes,
                                 encrypting ? 1 : 0, nullptr) == 1 &&
              EVP_CIPHER_CTX_set_padding(ctx.get(), padded ? 1 : 0) == 1;
    if (ok && !input.empty())
        ok = EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(),
                              static_cast<int>(input.size())) == 1;
    if (ok)
        ok = EVP_CipherFinal_ex(ctx.get(), out.data() + written, &finalWritten) == 1;
    if (!ok) {
        ERR_clear_error();
        return std::nullopt;
    }
    out.resize(static_cast<size_t>(written) + static_cast<size_t>(finalWritten));
    return out;
}

}  // namespace

size_t cipherBlockSize(CipherAlgorithm algorithm) {
    return algorithm == CipherAlgorithm::AES128 || algorithm == CipherAlgorithm::AES256 ? 16 : 8;
}

std::optional<Data> encrypt(CipherAlgorithm algorithm, CipherMode mode, const Data& key,
                            const Data& input, const Data& iv, Padding padding) {
    return run(true, algorithm, mode, key, input, iv, padding);
}

std::optional<Data> decrypt(CipherAlgorithm algorithm, CipherMode mode, const Data& key,
                            const Data& input, const Data& iv, Padding padding) {
    return run(false, algorithm, mode, key, input, iv, padding);
}

}  // namespace base
