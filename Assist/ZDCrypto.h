// Opens the app secrets that the package settings keep enciphered: a 128-byte block is
// DES-deciphered (CBC, zero IV, no padding) with the key text of the stored-secret routines,
// read as 64 little-endian 16-bit values and unmixed with the routine's rear key into the
// 32 characters of the secret.
//
// Contract: class operations only, any thread. The rear key comes from the package settings
// ("secretRoutines"."rearKey", 16 lower-case hexadecimal characters), never from the program.
// A block that does not decipher to exactly 64 values throws base::Exception "secretKey Error"
// (the unmixing step's refusal); a block that cannot be deciphered at all, or missing key
// material, answers "". Nothing here logs a block or a secret.
#pragma once

#include <string>

#include "base/Data.h"

class ZDCrypto final {
public:
    ZDCrypto() = delete;

    static std::string appSecret(const base::Data& block);
    // The rear key of the settings; "" when missing.
    static std::string rearKey();
};
