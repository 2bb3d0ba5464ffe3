// The current locale's country and language codes (the device's locale setting).
//
// Contract: any thread.
#pragma once

#include <string>

namespace messenger {

class LocaleUtils final {
public:
    LocaleUtils() = delete;
    static std::string getCountryCode();
    // Logs "Language Code is %@" first.
    static std::string getLanguageCode();
};

}  // namespace messenger
