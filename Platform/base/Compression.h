// Deflate compression on zlib, in its three framings: gzip (RFC 1952), zlib (RFC 1950) and
// raw deflate (RFC 1951).
//
// Contract: pure functions, callable from any thread. Decompressors answer std::nullopt for
// corrupt or truncated input, for bytes left over after the end of the stream, for a stream
// that needs a preset dictionary it was not given (or was given the wrong one), and when the
// output would grow past `maxSize` bytes, so a small hostile input cannot exhaust memory.
#pragma once

#include <cstddef>
#include <optional>

#include "base/Data.h"

namespace base {

// Default cap on decompressed output: 64 MiB.
inline constexpr size_t kDefaultMaxDecompressedSize = size_t{64} << 20;

// Gzip framing with a minimal header (no name, time 0). Decompression accepts concatenated
// members, as gunzip does.
Data gzipCompress(const Data& data);
std::optional<Data> gzipDecompress(const Data& data,
                                   size_t maxSize = kDefaultMaxDecompressedSize);
// True when the data starts with the gzip magic bytes 1F 8B.
bool isGzip(const Data& data);

// Zlib framing. With a dictionary the stream records its Adler-32, and decompression must be
// given the same dictionary.
Data zlibCompress(const Data& data, const Data& dictionary = {});
std::optional<Data> zlibDecompress(const Data& data, const Data& dictionary = {},
                                   size_t maxSize = kDefaultMaxDecompressedSize);

// Raw deflate, no header or check value. A preset dictionary is not recorded in the stream:
// the inflating side must know and pass the same one.
Data deflateRaw(const Data& data, const Data& dictionary = {});
std::optional<Data> inflateRaw(const Data& data, const Data& dictionary = {},
                               size_t maxSize = kDefaultMaxDecompressedSize);

}  // namespace base
