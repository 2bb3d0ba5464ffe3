// The stored-secret routines: the app keeps its app secrets as enciphered 128-byte blocks,
// opened by DES-deciphering a block with the key text, reading the result as 64 signed
// 16-bit values (little-endian) and unmixing them with a 16-character rear text into the
// 32 characters of the secret.
//
// Contract: callable from any thread. The key text and the 16-byte mixing table are not
// built into the program: they come from the "secretRoutines" entry of the app package's
// settings (app_config.json: "desKeyText", 32 upper-case hexadecimal characters, and
// "mixingTable", 32 hexadecimal digits). A length the caller got wrong throws base::Exception
// ("Len Error", "secretKey Error") before anything is written; every other failure answers
// std::nullopt. Nothing here logs key material or secrets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Data.h"

namespace NSStringEX {

// The DES key text of the app package's settings; "" when the settings lack it.
std::string getRandUUIDKey();

// DES in CBC mode, zero IV, no padding, keyed with the first 8 bytes of `key`. nullopt when
// the input is not whole 8-byte blocks, is longer than 1024 bytes, or the key is shorter
// than 8 bytes.
std::optional<base::Data> desEncrypt(const base::Data& input, std::string_view key);
std::optional<base::Data> desDecrypt(const base::Data& input, std::string_view key);

// Mixes a 32-byte secret into 64 signed 16-bit values with the mixing table and the 16-byte
// rear text. Throws base::Exception "Len Error" ("Length must 32 bytes") unless the secret has
// 32 bytes; nullopt when the rear text is not 16 bytes or the settings lack the table.
std::optional<std::vector<int16_t>> genZDSecretKey(const base::Data& secret, std::string_view rear);
// Undoes the mixing: 32 bytes. Throws base::Exception "secretKey Error" ("secretKey must 64
// bytes") unless there are 64 values; nullopt like genZDSecretKey otherwise.
std::optional<base::Data> decZDSecretKey(const std::vector<int16_t>& values, std::string_view rear);

}  // namespace NSStringEX
