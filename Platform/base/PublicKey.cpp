#include "base/PublicKey.h"

#include <memory>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

namespace base {

namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

Pkey readKey(std::string_view pem, bool isPrivate) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio)
        return nullptr;
    EVP_PKEY* key = isPrivate ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                              : PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr);
    return Pkey(key);
}

const EVP_MD* mdOf(SignatureDigest digest) {
    return digest == SignatureDigest::SHA256 ? EVP_sha256() : EVP_sha1();
}

std::string writeKey(EVP_PKEY* key, bool isPrivate) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    if (!bio)
        return {};
    const int ok = isPrivate ? PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr)
                             : PEM_write_bio_PUBKEY(bio.get(), key);
    if (ok != 1)
        return {};
    char* data = nullptr;
    long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<size_t>(size));
}

}  // namespace

bool verifySignature(std::string_view publicKeyPem, std::string_view message,
                     const Data& signature, SignatureDigest digest) {
    Pkey key = readKey(publicKeyPem, false);
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!key || !ctx || signature.empty())
        return false;
    if (EVP_DigestVerifyInit(ctx.get(), nullptr, mdOf(digest), nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(ctx.get(), signature.data(), signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

std::optional<Data> signMessage(std::string_view privateKeyPem, std::string_view message,
                                SignatureDigest digest) {
    Pkey key = readKey(privateKeyPem, true);
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!key || !ctx)
        return std::nullopt;
    if (EVP_DigestSignInit(ctx.get(), nullptr, mdOf(digest), nullptr, key.get()) != 1)
        return std::nullopt;
    size_t size = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
    if (EVP_DigestSign(ctx.get(), nullptr, &size, bytes, message.size()) != 1)
        return std::nullopt;
    Data out(size);
    if (EVP_DigestSign(ctx.get(), out.data(), &size, bytes, message.size()) != 1)
        return std::nullopt;
    out.resize(size);
    return out;
}

std::optional<std::pair<std::string, std::string>> generateRsaKeyPair(int bits) {
    Pkey key(EVP_RSA_gen(static_cast<unsigned>(bits)));
    if (!key)
        return std::nullopt;
    std::string privatePem = writeKey(key.get(), true);
    std::string publicPem = writeKey(key.get(), false);
    if (privatePem.empty() || publicPem.empty())
        return std::nullopt;
    return std::make_pair(std::move(privatePem), std::move(publicPem));
}

std::optional<std::string> publicKeyOf(std::string_view privateKeyPem) {
    Pkey key = readKey(privateKeyPem, true);
    if (!key)
        return std::nullopt;
    std::string pem = writeKey(key.get(), false);
    if (pem.empty())
        return std::nullopt;
    return pem;
}

std::optional<Data> secureRandomBytes(size_t count) {
    Data out(count);
    if (count > 0 && RAND_bytes(out.data(), static_cast<int>(count)) != 1)
        return std::nullopt;
    return out;
}

}  // namespace base
