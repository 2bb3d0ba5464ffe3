// Public-key signatures on OpenSSL's libcrypto: RSA keys in PEM form, PKCS#1 v1.5 signatures
// over SHA-1 or SHA-256, and a cryptographically secure random source.
//
// Contract: pure functions, callable from any thread. Keys come from the caller as PEM text
// ("-----BEGIN PUBLIC KEY-----" or "-----BEGIN PRIVATE KEY-----"). Any failure (a key that
// does not read, a signature that does not verify) answers false or std::nullopt.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/Data.h"

namespace base {

enum class SignatureDigest { SHA1, SHA256 };

// True when `signature` is a valid signature of `message` under the public key.
bool verifySignature(std::string_view publicKeyPem, std::string_view message,
                     const Data& signature, SignatureDigest digest = SignatureDigest::SHA1);

// The signature of `message` under the private key (servers and tests sign with it).
std::optional<Data> signMessage(std::string_view privateKeyPem, std::string_view message,
                                SignatureDigest digest = SignatureDigest::SHA1);

// A new RSA key pair: {private key PEM, public key PEM}; nullopt when it cannot be made.
std::optional<std::pair<std::string, std::string>> generateRsaKeyPair(int bits = 2048);

// The public key (PEM) of a private key (PEM); nullopt when it does not read.
std::optional<std::string> publicKeyOf(std::string_view privateKeyPem);

// `count` bytes from the system's secure random source; nullopt when it fails.
std::optional<Data> secureRandomBytes(size_t count);

}  // namespace base
