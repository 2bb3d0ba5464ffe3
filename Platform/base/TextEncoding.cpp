#include "base/TextEncoding.h"

#include <array>
#include <memory>

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

namespace base {

namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter openConverter(std::string_view encoding, Conversion mode) {
    std::string name(encoding);
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name.c_str(), &status));
    if (U_FAILURE(status) || !converter)
        return nullptr;
    if (mode == Conversion::Strict) {
        ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                              &status);
        ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                            &status);
    }
    if (U_FAILURE(status))
        return nullptr;
    return converter;
}

std::optional<std::u16string> toUtf16(std::string_view utf8, Conversion mode) {
    std::u16string result(utf8.size(), u'\0');
    int32_t written = 0;
    UErrorCode status = U_ZERO_ERROR;
    if (mode == Conversion::Strict) {
        u_strFromUTF8(result.data(), int32_t(result.size()), &written, utf8.data(),
                      int32_t(utf8.size()), &status);
    } else {
        u_strFromUTF8WithSub(result.data(), int32_t(result.size()), &written, utf8.data(),
                             int32_t(utf8.size()), 0xFFFD, nullptr, &status);
    }
    if (U_FAILURE(status))
        return std::nullopt;
    result.resize(std::size_t(written));
    return result;
}

bool isValidUtf8(std::string_view text) {
    int32_t index = 0;
    const int32_t length = int32_t(text.size());
    while (index < length) {
        UChar32 c = 0;
        U8_NEXT(text.data(), index, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> encodeText(std::string_view utf8, std::string_view encoding, Conversion mode) {
    Converter converter = openConverter(encoding, mode);
    if (!converter)
        return std::nullopt;
    std::optional<std::u16string> units = toUtf16(utf8, mode);
    if (!units)
        return std::nullopt;
    if (units->empty())
        return std::string();
    std::string result(std::size_t(UCNV_GET_MAX_BYTES_FOR_STRING(units->size(),
                                                                  ucnv_getMaxCharSize(converter.get()))),
                       '\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t written = ucnv_fromUChars(converter.get(), result.data(), int32_t(result.size()),
                                      units->data(), int32_t(units->size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    result.resize(std::size_t(written));
    return result;
}

std::optional<std::string> decodeText(std::string_view bytes, std::string_view encoding, Conversion mode) {
    // Well-formed UTF-8 decodes to itself: most replies are, and going through the converter
    // and UTF-16 costs more than the rest of reading a short one. Any other input takes the
    // converter's way, which substitutes or fails as `mode` says.
    if (ucnv_compareNames(std::string(encoding).c_str(), "UTF-8") == 0 && isValidUtf8(bytes))
        return std::string(bytes);
    Converter converter = openConverter(encoding, mode);
    if (!converter)
        return std::nullopt;
    if (bytes.empty())
        return std::string();
    std::u16string units(bytes.size() * 2, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t written = ucnv_toUChars(converter.get(), units.data(), int32_t(units.size()),
                                    bytes.data(), int32_t(bytes.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        units.assign(std::size_t(written), u'\0');
        status = U_ZERO_ERROR;
        ucnv_resetToUnicode(converter.get());
        written = ucnv_toUChars(converter.get(), units.data(), int32_t(units.size()), bytes.data(),
                                int32_t(bytes.size()), &status);
    }
    if (U_FAILURE(status))
        return std::nullopt;
    std::string result(std::size_t(written) * 3, '\0');
    int32_t length = 0;
    status = U_ZERO_ERROR;
    u_strToUTF8(result.data(), int32_t(result.size()), &length, units.data(), written, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    result.resize(std::size_t(length));
    return result;
}

void appendPercentEncoded(std::string& out, std::string_view text, std::string_view allowed) {
    // The table of the last set asked for is kept: callers pass the same few sets (a query's,
    // a path's) over and over, and building it costs more than encoding a short value.
    struct Table {
        std::string allowed;
        std::array<bool, 256> keep{};
    };
    thread_local Table table;
    if (table.allowed != allowed) {
        table.allowed.assign(allowed);
        table.keep.fill(false);
        for (char c : allowed) {
            if (static_cast<unsigned char>(c) < 0x80)
                table.keep[static_cast<unsigned char>(c)] = true;
        }
    }
    const std::array<bool, 256>& keep = table.keep;
    size_t escaped = 0;
    for (char c : text)
        escaped += keep[static_cast<unsigned char>(c)] ? 0 : 1;
    if (escaped == 0) {
        out.append(text);
        return;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    const size_t start = out.size();
    out.resize(start + text.size() + 2 * escaped);
    char* next = out.data() + start;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (keep[byte]) {
            *next++ = c;
        } else {
            *next++ = '%';
            *next++ = kHex[byte >> 4];
            *next++ = kHex[byte & 0x0F];
        }
    }
}

std::string percentEncode(std::string_view text, std::string_view allowed) {
    std::string result;
    appendPercentEncoded(result, text, allowed);
    return result;
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            result.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size())
            return std::nullopt;
        int high = hexValue(text[i + 1]);
        int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        result.push_back(char((high << 4) | low));
        i += 2;
    }
    if (!isValidUtf8(result))
        return std::nullopt;
    return result;
}

}  // namespace base
