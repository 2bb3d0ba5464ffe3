#include "SDK/Analytics/UTIntUtils.h"

#include <array>

namespace {

constexpr std::array<uint16_t, 256> makeCrcTable() {
    std::array<uint16_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint16_t crc = static_cast<uint16_t>(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>((crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1);
        table[i] = crc;
    }
    return table;
}

constexpr std::array<uint16_t, 256> s_CRCTable = makeCrcTable();

}  // namespace

base::Data UTShortUtils::bytes(uint16_t value) {
    return {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

base::Data UTIntUtils::bytes(uint32_t value) {
    return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

int32_t UTIntUtils::positive(int32_t value) {
    if (value >= 0)
        return value;
    return static_cast<int32_t>(0u - static_cast<uint32_t>(value));
}

uint16_t UTIntUtils::crc16Value(const uint8_t* bytes, size_t length) {
    uint16_t crc = 0;
    for (size_t i = 0; i < length; ++i)
        crc = static_cast<uint16_t>((crc >> 8) ^ s_CRCTable[(crc ^ bytes[i]) & 0xFF]);
    return crc;
}

base::Data UTIntUtils::insertCrc16ToLeft(const base::Data& input) {
    base::Data out = bytes(crc16Value(input.data(), input.size()));
    out.insert(out.end(), input.begin(), input.end());
    return out;
}
