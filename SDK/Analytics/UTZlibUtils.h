// Deflate (zlib format) into a caller's fixed output area, with an optional preset
// dictionary. Stateless; any thread.
#pragma once

#include <cstddef>
#include <cstdint>

class UTZlibUtils final {
public:
    UTZlibUtils() = delete;

    // `outLength` is the area's capacity on entry and the compressed size on success (0).
    // When the output does not fit: -5 (buffer error), `outLength` unchanged. Other zlib
    // errors are answered as they are. A null or empty dictionary sets none.
    static int compress(uint8_t* out, size_t& outLength, const uint8_t* input, size_t inputLength,
                        const uint8_t* dictionary, size_t dictionaryLength);
    static int compress2(uint8_t* out, size_t& outLength, const uint8_t* input,
                         size_t inputLength, int level, const uint8_t* dictionary,
                         size_t dictionaryLength);
};
