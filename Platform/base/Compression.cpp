#include "base/Compression.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace base {
namespace {

enum class Framing { Gzip, Zlib, Raw };

constexpr size_t kChunk = 64 * 1024;

int windowBits(Framing framing) {
    switch (framing) {
    case Framing::Gzip: return MAX_WBITS + 16;
    case Framing::Zlib: return MAX_WBITS;
    case Framing::Raw: return -MAX_WBITS;
    }
    return MAX_WBITS;
}

// Feeds `data` to a stream in slices zlib's 32-bit counters can hold.
class Input {
public:
    explicit Input(const Data& data) : next_(data.data()), remaining_(data.size()) {}
    // Tops up the stream's input once it has used up the previous slice.
    void refill(z_stream& zs) {
        if (zs.avail_in > 0 || remaining_ == 0)
            return;
        uInt slice = static_cast<uInt>(std::min<size_t>(remaining_, UINT_MAX));
        zs.next_in = const_cast<Bytef*>(next_);
        zs.avail_in = slice;
        next_ += slice;
        remaining_ -= slice;
    }
    bool exhausted(const z_stream& zs) const { return zs.avail_in == 0 && remaining_ == 0; }

private:
    const uint8_t* next_;
    size_t remaining_;
};

bool dictionaryFits(const Data& dictionary) { return dictionary.size() <= UINT_MAX; }

// zlib only fails here on allocation failure (or an absurd dictionary); the empty result is
// then not a valid stream of any framing, so the reading side will refuse it.
Data compress(const Data& data, Framing framing, const Data& dictionary) {
    z_stream zs{};
    if (!dictionaryFits(dictionary) ||
        deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits(framing), 8,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    struct End {
        z_stream* zs;
        ~End() { deflateEnd(zs); }
    } end{&zs};
    if (!dictionary.empty() &&
        deflateSetDictionary(&zs, dictionary.data(), static_cast<uInt>(dictionary.size())) != Z_OK)
        return {};

    Input input(data);
    Data out;
    Data chunk(kChunk);
    int ret = Z_OK;
    while (ret != Z_STREAM_END) {
        input.refill(zs);
        int flush = input.exhausted(zs) ? Z_FINISH : Z_NO_FLUSH;
        zs.next_out = chunk.data();
        zs.avail_out = static_cast<uInt>(kChunk);
        ret = deflate(&zs, flush);
        out.insert(out.end(), chunk.begin(), chunk.end() - zs.avail_out);
        if (ret != Z_OK && ret != Z_STREAM_END && ret != Z_BUF_ERROR)
            return {};
    }
    return out;
}

std::optional<Data> decompress(const Data& data, Framing framing, const Data& dictionary,
                               size_t maxSize) {
    if (data.empty() || !dictionaryFits(dictionary))
        return std::nullopt;
    z_stream zs{};
    if (inflateInit2(&zs, windowBits(framing)) != Z_OK)
        return std::nullopt;
    struct End {
        z_stream* zs;
        ~End() { inflateEnd(zs); }
    } end{&zs};
    auto setDictionary = [&] {
        return inflateSetDictionary(&zs, dictionary.data(),
                                    static_cast<uInt>(dictionary.size())) == Z_OK;
    };
    // A raw stream carries no dictionary id, so the dictionary goes in before any data.
    if (framing == Framing::Raw && !dictionary.empty() && !setDictionary())
        return std::nullopt;

    Input input(data);
    Data out;
    Data chunk(kChunk);
    for (;;) {
        input.refill(zs);
        zs.next_out = chunk.data();
        zs.avail_out = static_cast<uInt>(kChunk);
        int ret = inflate(&zs, Z_NO_FLUSH);
        size_t produced = kChunk - zs.avail_out;
        if (produced > maxSize - out.size())
            return std::nullopt;
        out.insert(out.end(), chunk.begin(), chunk.begin() + produced);
        switch (ret) {
        case Z_OK:
            break;
        case Z_NEED_DICT:
            if (dictionary.empty() || !setDictionary())
                return std::nullopt;
            break;
        case Z_STREAM_END:
            if (input.exhausted(zs))
                return out;
            // Another gzip member may follow (as from `cat a.gz b.gz`); anything else is
            // trailing garbage, which the next inflate call rejects.
            if (framing != Framing::Gzip || inflateReset(&zs) != Z_OK)
                return std::nullopt;
            break;
        default:
            // Z_BUF_ERROR: no progress with fresh output room, so the input ended early.
            // Z_DATA_ERROR, Z_MEM_ERROR: corrupt stream or no memory.
            return std::nullopt;
        }
    }
}

}  // namespace

Data gzipCompress(const Data& data) { return compress(data, Framing::Gzip, {}); }

std::optional<Data> gzipDecompress(const Data& data, size_t maxSize) {
    return decompress(data, Framing::Gzip, {}, maxSize);
}

bool isGzip(const Data& data) { return data.size() >= 2 && data[0] == 0x1f && data[1] == 0x8b; }

Data zlibCompress(const Data& data, const Data& dictionary) {
    return compress(data, Framing::Zlib, dictionary);
}

std::optional<Data> zlibDecompress(const Data& data, const Data& dictionary, size_t maxSize) {
    return decompress(data, Framing::Zlib, dictionary, maxSize);
}

Data deflateRaw(const Data& data, const Data& dictionary) {
    return compress(data, Framing::Raw, dictionary);
}

std::optional<Data> inflateRaw(const Data& data, const Data& dictionary, size_t maxSize) {
    return decompress(data, Framing::Raw, dictionary, maxSize);
}

}  // namespace base
