#include "SDK/Analytics/UTZlibUtils.h"

#include <zlib.h>

int UTZlibUtils::compress(uint8_t* out, size_t& outLength, const uint8_t* input,
                          size_t inputLength, const uint8_t* dictionary,
                          size_t dictionaryLength) {
    return compress2(out, outLength, input, inputLength, Z_DEFAULT_COMPRESSION, dictionary,
                     dictionaryLength);
}

int UTZlibUtils::compress2(uint8_t* out, size_t& outLength, const uint8_t* input,
                           size_t inputLength, int level, const uint8_t* dictionary,
                           size_t dictionaryLength) {
    z_stream stream{};
    int status = deflateInit(&stream, level);
    if (status != Z_OK)
        return status;
    if (dictionary && dictionaryLength > 0) {
        status = deflateSetDictionary(&stream, dictionary, static_cast<uInt>(dictionaryLength));
        if (status != Z_OK) {
            deflateEnd(&stream);
            return status;
        }
    }
    stream.next_in = const_cast<Bytef*>(input);
    stream.avail_in = static_cast<uInt>(inputLength);
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(outLength);
    status = deflate(&stream, Z_FINISH);
    if (status != Z_STREAM_END) {
        deflateEnd(&stream);
        return status == Z_OK ? Z_BUF_ERROR : status;
    }
    outLength = static_cast<size_t>(stream.total_out);
    return deflateEnd(&stream);
}
