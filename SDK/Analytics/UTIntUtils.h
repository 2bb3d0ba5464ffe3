// Big-endian integer bytes and the CRC-16/ARC (reflected polynomial 0xA001, initial 0, no
// final XOR) of the analytics SDK. Stateless; any thread.
#pragma once

#include <cstdint>

#include "base/Data.h"

class UTShortUtils final {
public:
    UTShortUtils() = delete;
    static base::Data bytes(uint16_t value);
};

class UTIntUtils final {
public:
    UTIntUtils() = delete;

    static base::Data bytes(uint32_t value);
    // Negated when negative; the smallest value stays as it is (negation wraps).
    static int32_t positive(int32_t value);
    static uint16_t crc16Value(const uint8_t* bytes, size_t length);
    // The CRC-16 of the input as 4 big-endian bytes (the first two zero), then the input.
    static base::Data insertCrc16ToLeft(const base::Data& bytes);
};
