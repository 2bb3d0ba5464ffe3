// The pinyin reading tables of the CJK ideographs U+4E00 to U+9FA5, in their packed layout:
// one low byte per character, two high bits per character (four to a byte), the syllable
// list, and the entries of characters with several readings.
//
// Contract: built once, on first use, from ICU's Han-to-Latin transliteration (toneless) and
// the kit's own list of characters read in more than one way; read-only afterwards, so any
// thread may read them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace messenger {

inline constexpr char16_t kPinyinFirst = 0x4E00;
inline constexpr char16_t kPinyinLast = 0x9FA5;
inline constexpr size_t kPinyinCharacters = kPinyinLast - kPinyinFirst + 1;  // 20902
inline constexpr size_t kPinyinSyllables = 422;
inline constexpr uint16_t kPinyinMultiBase = 512;
inline constexpr size_t kPinyinMultiEntries = 164;

struct PinyinTables {
    std::array<uint8_t, kPinyinCharacters> main_index_table{};
    std::array<uint8_t, (kPinyinCharacters + 3) / 4> hi2bits_index_table{};
    std::vector<std::string> sylla_table;  // alphabetical, at most 422
    // count (2 or 3), then up to three syllable numbers
    std::vector<std::array<uint16_t, 4>> multi_pinyin_static_table;  // at most 164
};

const PinyinTables& pinyinTables();

}  // namespace messenger
