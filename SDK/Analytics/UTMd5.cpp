#include "SDK/Analytics/UTMd5.h"

#include "base/Digest.h"

std::optional<std::string> UTMd5::md5StrForData(const base::Data& bytes) {
    if (bytes.empty())
        return std::nullopt;
    return base::md5Hex(bytes);
}

std::optional<std::string> UTMd5::md5StrForNSString(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    return base::md5Hex(std::string_view(text));
}

std::optional<base::Data> UTMd5::md5ForData(const base::Data& bytes) {
    if (bytes.empty())
        return std::nullopt;
    return base::md5(bytes);
}
