#include "SDK/Analytics/UTTypeConvert.h"

#include "base/Base64.h"

std::string UTTypeConvert::newBase64Encode(const base::Data& bytes, bool lineBreaks) {
    return base::base64Encode(bytes, lineBreaks ? base::Base64Lines::Every64
                                                : base::Base64Lines::None);
}

std::optional<std::string> UTTypeConvert::NSData2Base64(const base::Data& bytes) {
    std::string text = newBase64Encode(bytes, true);
    if (text.empty())
        return std::nullopt;
    return text;
}
