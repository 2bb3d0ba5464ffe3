#include "SDK/Ads/MD5AdditionVantelP4P.h"

#include "base/Digest.h"
#include "base/TextEncoding.h"

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> MD5AdditionVantelP4P::stringFromMD5(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return base::md5Hex(text);
}

std::string MD5AdditionVantelP4P::stringFromSHA1(const std::string& text) {
    return base::sha1Hex(text);
}

std::optional<base::Data> MD5AdditionVantelP4P::stringFromSHA1SN(
    const std::optional<base::Data>& data) {
    if (!data) return std::nullopt;
    base::Data digest = base::sha1(*data);
    return base::Data{digest[0], digest[5], digest[10], digest[15]};
}

std::string MD5AdditionVantelP4P::urlEncode(const std::string& text) {
    return base::percentEncode(text);
}

std::string MD5AdditionVantelP4P::urlDeCode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

std::optional<MD5AdditionVantelP4P::Query> MD5AdditionVantelP4P::VPQueryDictionaryUsingEncoding(
    const std::string& url) {
    size_t mark = url.find('?');
    if (mark == std::string::npos || mark + 1 >= url.size()) return std::nullopt;
    Query query;
    std::string rest = url.substr(mark + 1);
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find('&', start);
        if (end == std::string::npos) end = rest.size();
        std::string piece = rest.substr(start, end - start);
        size_t equals = piece.find('=');
        if (equals != std::string::npos) {
            std::string name = piece.substr(0, equals);
            std::string value = piece.substr(equals + 1);
            if (!name.empty() && !value.empty()) query[name] = value;
        }
        start = end + 1;
    }
    return query;
}

std::string MD5AdditionVantelP4P::VPMakeEUrlUsingEncoding(const std::string& url) {
    size_t mark = url.find('?');
    std::string out = mark == std::string::npos ? url + "?" : url.substr(0, mark + 1);
    if (auto query = VPQueryDictionaryUsingEncoding(url)) {
        for (const auto& [name, value] : *query)
            out += name + "=" + (name == "e" ? urlDeCode(value) : value) + "&";
    }
    return out;
}

std::string MD5AdditionVantelP4P::queryOrutrackId(const std::string& text) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        std::string piece = text.substr(start, end - start);
        if (piece.rfind("oru_trackid", 0) == 0) {
            size_t equals = piece.find('=');
            return equals == std::string::npos ? std::string() : piece.substr(equals + 1);
        }
        start = end + 1;
    }
    return "";
}

base::Data MD5AdditionVantelP4P::repairLength(const std::optional<std::string>& text) {
    if (!text || text->empty()) return base::Data{0x00};
    size_t length = std::min<size_t>(text->size(), 255);
    base::Data out{static_cast<uint8_t>(length)};
    out.insert(out.end(), text->begin(), text->begin() + static_cast<std::ptrdiff_t>(length));
    return out;
}

base::Data MD5AdditionVantelP4P::repairChar(const std::string& bytes, size_t width) {
    base::Data out(width, 0xFF);
    for (size_t i = 0; i < width && i < bytes.size() && bytes[i] != '\0'; ++i)
        out[i] = static_cast<uint8_t>(bytes[i]);
    return out;
}

base::Data MD5AdditionVantelP4P::repairSpace(const std::string& text, size_t length) {
    base::Data out(length, ' ');
    for (size_t i = 0; i < length && i < text.size(); ++i)
        out[i] = static_cast<uint8_t>(text[i]);
    return out;
}
