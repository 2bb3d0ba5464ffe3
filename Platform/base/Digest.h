// Message digests, HMAC and CRC-32 on OpenSSL's libcrypto and zlib.
//
// Contract: pure functions, callable from any thread. Digests answer raw bytes; the *Hex
// helpers answer the same bytes as hexadecimal text in the case asked for, since peers
// sign with both lower- and upper-case digests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Data.h"

namespace base {

enum class HexCase { Lower, Upper };

// Two hexadecimal characters per byte.
std::string toHex(const Data& bytes, HexCase hexCase = HexCase::Lower);

Data md5(const Data& input);
Data md5(std::string_view input);
Data sha1(const Data& input);
Data sha1(std::string_view input);
Data sha256(const Data& input);
Data sha256(std::string_view input);

std::string md5Hex(const Data& input, HexCase hexCase = HexCase::Lower);
std::string md5Hex(std::string_view input, HexCase hexCase = HexCase::Lower);
std::string sha1Hex(const Data& input, HexCase hexCase = HexCase::Lower);
std::string sha1Hex(std::string_view input, HexCase hexCase = HexCase::Lower);
std::string sha256Hex(const Data& input, HexCase hexCase = HexCase::Lower);
std::string sha256Hex(std::string_view input, HexCase hexCase = HexCase::Lower);

// HMAC-SHA1 of `message` under `key` (any key length): 20 raw bytes.
Data hmacSha1(const Data& key, const Data& message);
Data hmacSha1(std::string_view key, std::string_view message);

// CRC-32 as zlib computes it (the gzip/PNG polynomial): "123456789" gives 0xCBF43926.
uint32_t crc32(const Data& input);
uint32_t crc32(std::string_view input);

}  // namespace base
