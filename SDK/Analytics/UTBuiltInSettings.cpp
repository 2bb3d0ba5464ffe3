#include "SDK/Analytics/UTBuiltInSettings.h"

#include <algorithm>

#include "base/AppSettings.h"
#include "base/Base64.h"

namespace {

std::string textOf(const char* key) {
    base::Json section = base::AppSettings::value("analytics");
    if (!section.is_object())
        return {};
    auto found = section.find(key);
    return found != section.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The texts of an array of the section; empty when it is missing.
std::vector<std::string> textsOf(const char* key) {
    std::vector<std::string> list;
    base::Json section = base::AppSettings::value("analytics");
    if (section.is_object() && section.contains(key) && section[key].is_array())
        for (const auto& text : section[key])
            if (text.is_string())
                list.push_back(text.get<std::string>());
    return list;
}

}  // namespace

const base::Data& UTBuiltInSettings::presetDictionary() {
    static const base::Data dictionary = [] {
        base::Data bytes(kDictionaryLength, 0);
        auto decoded = base::base64Decode(textOf("presetDictionary"));
        if (decoded)
            std::copy_n(decoded->begin(), std::min(decoded->size(), bytes.size()), bytes.begin());
        return bytes;
    }();
    return dictionary;
}

std::string UTBuiltInSettings::uploadUrl() { return textOf("uploadUrl"); }
std::string UTBuiltInSettings::configurationUrl() { return textOf("configurationUrl"); }
std::string UTBuiltInSettings::exceptionReportUrl() { return textOf("exceptionReportUrl"); }
std::string UTBuiltInSettings::appKey() { return textOf("appKey"); }
std::string UTBuiltInSettings::appSecret() { return textOf("appSecret"); }


const std::vector<std::string>& UTBuiltInSettings::longLoginWhiteList() {
    static const std::vector<std::string> keys = textsOf("longLoginWhiteList");
    return keys;
}

const std::vector<std::string>& UTBuiltInSettings::cookieUrls() {
    static const std::vector<std::string> urls = textsOf("cookieUrls");
    return urls;
}
