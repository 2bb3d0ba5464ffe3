#include "base/Base64.h"

#include <array>

namespace base {
namespace {

constexpr std::string_view kStandard =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kUrlSafe =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

constexpr int8_t kInvalid = -1;
constexpr int8_t kSpace = -2;
constexpr int8_t kPad = -3;

using DecodeTable = std::array<int8_t, 256>;

constexpr DecodeTable makeTable(std::string_view alphabet) {
    DecodeTable table{};
    for (auto& entry : table)
        entry = kInvalid;
    for (size_t i = 0; i < alphabet.size(); ++i)
        table[static_cast<uint8_t>(alphabet[i])] = static_cast<int8_t>(i);
    for (char c : std::string_view(" \t\r\n\f\v"))
        table[static_cast<uint8_t>(c)] = kSpace;
    table['='] = kPad;
    return table;
}

constexpr DecodeTable kStandardTable = makeTable(kStandard);
constexpr DecodeTable kUrlSafeTable = makeTable(kUrlSafe);

std::string encode(const uint8_t* bytes, size_t size, std::string_view alphabet, bool padded,
                   size_t lineLength) {
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out.push_back(alphabet[(n >> 18) & 63]);
        out.push_back(alphabet[(n >> 12) & 63]);
        out.push_back(alphabet[(n >> 6) & 63]);
        out.push_back(alphabet[n & 63]);
    }
    size_t rest = size - i;
    if (rest > 0) {
        uint32_t n = bytes[i] << 16;
        if (rest == 2)
            n |= bytes[i + 1] << 8;
        out.push_back(alphabet[(n >> 18) & 63]);
        out.push_back(alphabet[(n >> 12) & 63]);
        if (rest == 2)
            out.push_back(alphabet[(n >> 6) & 63]);
        if (padded)
            out.append(rest == 1 ? "==" : "=");
    }
    if (lineLength == 0 || out.size() <= lineLength)
        return out;
    std::string broken;
    broken.reserve(out.size() + out.size() / lineLength * 2);
    for (size_t start = 0; start < out.size(); start += lineLength) {
        if (start > 0)
            broken.append("\r\n");
        broken.append(out, start, lineLength);
    }
    return broken;
}

size_t lineLengthOf(Base64Lines lines) {
    switch (lines) {
    case Base64Lines::None: return 0;
    case Base64Lines::Every64: return 64;
    case Base64Lines::Every76: return 76;
    }
    return 0;
}

std::optional<Data> decode(std::string_view text, const DecodeTable& table, bool padRequired) {
    Data out;
    out.reserve(text.size() / 4 * 3 + 3);
    uint32_t accumulator = 0;
    size_t symbols = 0;  // alphabet characters seen
    size_t pads = 0;     // "=" seen; nothing but whitespace and "=" may follow the first
    for (char c : text) {
        int8_t value = table[static_cast<uint8_t>(c)];
        if (value == kSpace)
            continue;
        if (value == kInvalid)
            return std::nullopt;
        if (value == kPad) {
            ++pads;
            continue;
        }
        if (pads > 0)
            return std::nullopt;
        accumulator = (accumulator << 6) | static_cast<uint32_t>(value);
        if (++symbols % 4 == 0) {
            out.push_back(static_cast<uint8_t>(accumulator >> 16));
            out.push_back(static_cast<uint8_t>(accumulator >> 8));
            out.push_back(static_cast<uint8_t>(accumulator));
            accumulator = 0;
        }
    }
    size_t tail = symbols % 4;
    // A lone trailing symbol carries only 6 bits: no encoder writes one.
    if (tail == 1)
        return std::nullopt;
    size_t expectedPads = tail == 0 ? 0 : 4 - tail;
    if (pads != expectedPads && !(pads == 0 && !padRequired))
        return std::nullopt;
    if (tail == 2) {
        out.push_back(static_cast<uint8_t>(accumulator >> 4));
    } else if (tail == 3) {
        out.push_back(static_cast<uint8_t>(accumulator >> 10));
        out.push_back(static_cast<uint8_t>(accumulator >> 2));
    }
    return out;
}

}  // namespace

std::string base64Encode(const Data& data, Base64Lines lines) {
    return encode(data.data(), data.size(), kStandard, true, lineLengthOf(lines));
}

std::string base64Encode(std::string_view bytes, Base64Lines lines) {
    return encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), kStandard, true,
                  lineLengthOf(lines));
}

std::optional<Data> base64Decode(std::string_view text) {
    return decode(text, kStandardTable, true);
}

std::string base64UrlEncode(const Data& data, bool padded) {
    return encode(data.data(), data.size(), kUrlSafe, padded, 0);
}

std::string base64UrlEncode(std::string_view bytes, bool padded) {
    return encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), kUrlSafe,
                  padded, 0);
}

std::optional<Data> base64UrlDecode(std::string_view text) {
    return decode(text, kUrlSafeTable, false);
}

}  // namespace base
