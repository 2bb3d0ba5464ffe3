#include "SDK/Messenger/Kit/LocaleUtils.h"

#include <unicode/locid.h>

#include "base/AppLog.h"
#include "base/Device.h"

namespace messenger {

std::string LocaleUtils::getCountryCode() {
    return icu::Locale(base::Device::current().localeIdentifier.c_str()).getCountry();
}

std::string LocaleUtils::getLanguageCode() {
    const std::string code = icu::Locale(base::Device::current().localeIdentifier.c_str()).getLanguage();
    base::appTracef("Language Code is %s", code.c_str());
    return code;
}

}  // namespace messenger
