// The analytics SDK's built-in values, read from the "analytics" section of the app's
// settings (app_config.json): the zlib preset dictionary of the packages, the default
// endpoints, the cookie sites, the long-login white list and the app's own key and secret.
// The loopback collector reads the same section, so both sides share one dictionary and one
// secret.
//
// Contract: any thread; values are read once and kept. Missing values read as empty, except
// the dictionary, which is always kDictionaryLength bytes (zero-filled when missing).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/Data.h"

class UTBuiltInSettings final {
public:
    static constexpr size_t kDictionaryLength = 1024;

    UTBuiltInSettings() = delete;

    static const base::Data& presetDictionary();
    static std::string uploadUrl();
    static std::string configurationUrl();
    static std::string exceptionReportUrl();
    static const std::vector<std::string>& longLoginWhiteList();
    // The plain-http sites the analytics session cookie is set on at start, in order: the
    // marketplace's mobile site, its search site, the app's own site and the collector's log
    // site (the last one also gets every cookie update).
    static const std::vector<std::string>& cookieUrls();
    static std::string appKey();
    static std::string appSecret();
};
