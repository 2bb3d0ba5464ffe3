#include "base/SealedBox.h"

#include <climits>
#include <memory>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace base {
namespace {

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

bool fitsInt(size_t size) { return size <= static_cast<size_t>(INT_MAX) - 64; }

std::optional<Data> fail() {
    ERR_clear_error();
    return std::nullopt;
}

}  // namespace

std::optional<Data> SealedBox::seal(const Data& key, const Data& plain, const Data& associated) {
    if (key.size() != kKeySize || !fitsInt(plain.size()) || !fitsInt(associated.size()))
        return std::nullopt;
    Data out(kNonceSize + plain.size() + kTagSize);
    if (RAND_bytes(out.data(), static_cast<int>(kNonceSize)) != 1)
        return fail();
    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), out.data()) != 1)
        return fail();
    int length = 0;
    if (!associated.empty() &&
        EVP_EncryptUpdate(ctx.get(), nullptr, &length, associated.data(), static_cast<int>(associated.size())) != 1)
        return fail();
    uint8_t* cipher = out.data() + kNonceSize;
    int written = 0;
    if (!plain.empty() &&
        EVP_EncryptUpdate(ctx.get(), cipher, &written, plain.data(), static_cast<int>(plain.size())) != 1)
        return fail();
    int finalWritten = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), cipher + written, &finalWritten) != 1)
        return fail();
    // GCM is a stream mode: the ciphertext is exactly as long as the plain text.
    if (static_cast<size_t>(written + finalWritten) != plain.size())
        return fail();
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, cipher + plain.size()) != 1)
        return fail();
    return out;
}

std::optional<Data> SealedBox::open(const Data& key, const Data& sealed, const Data& associated) {
    if (key.size() != kKeySize || sealed.size() < kNonceSize + kTagSize || !fitsInt(sealed.size()) ||
        !fitsInt(associated.size()))
        return std::nullopt;
    const uint8_t* nonce = sealed.data();
    const uint8_t* cipher = sealed.data() + kNonceSize;
    const size_t cipherSize = sealed.size() - kNonceSize - kTagSize;
    Data tag(sealed.end() - kTagSize, sealed.end());

    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce) != 1)
        return fail();
    int length = 0;
    if (!associated.empty() &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &length, associated.data(), static_cast<int>(associated.size())) != 1)
        return fail();
    Data plain(cipherSize + 16);
    int written = 0;
    if (cipherSize > 0 &&
        EVP_DecryptUpdate(ctx.get(), plain.data(), &written, cipher, static_cast<int>(cipherSize)) != 1)
        return fail();
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1)
        return fail();
    int finalWritten = 0;
    if (EVP_DecryptFinal_ex(ctx.get(), plain.data() + written, &finalWritten) != 1)
        return fail();
    plain.resize(static_cast<size_t>(written + finalWritten));
    return plain;
}

std::optional<Data> SealedBox::randomKey() {
    Data key(kKeySize);
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
        return fail();
    return key;
}

}  // namespace base
