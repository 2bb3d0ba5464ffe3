// UTF-8 character steps shared by the text helpers of this folder.
#pragma once

#include <cstddef>
#include <string>

namespace assist_detail {


// Byte length of the UTF-8 character that starts with `lead` (1 for a stray byte).
inline std::size_t utf8CharacterLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

}  // namespace assist_detail
