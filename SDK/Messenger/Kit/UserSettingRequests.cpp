#include "SDK/Messenger/Kit/UserSettingRequests.h"

#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "base/Json.h"
#include "base/JsonRead.h"
#include "base/UserDefaults.h"

namespace messenger {

namespace {

base::Json storedSettings() {
    auto stored = base::UserDefaults::standard()->dictionaryForKey(kUserSettingInfoKey);
    return stored && stored->is_object() ? *stored : base::Json::object();
}

}  // namespace

std::string GetUserSetting::getRequestHost() const {
    return DataEnvironment::sharedDataEnvironment().profileServiceURL();
}

void GetUserSetting::processResult() {
    NexoBaseDataRequest::processResult();
    if (!isSuccess()) return;
    const auto data = resultDic().find("data");
    if (data == resultDic().end() || !data->is_object()) return;
    auto defaults = base::UserDefaults::standard();
    if (base::stringValue(getParamForKey("settingKey")) == "all") {
        if (data->empty())
            defaults->removeObjectForKey(kUserSettingInfoKey);
        else
            defaults->setObject(*data, kUserSettingInfoKey);
        defaults->setBool(true, kUserSettingSyncFlagKey);
    } else {
        auto merged = storedSettings();
        for (const auto& [key, value] : data->items()) merged[key] = value;
        defaults->setObject(merged, kUserSettingInfoKey);
    }
    if (!data->empty()) defaults->synchronize();
}

std::string UpdateUserSetting::getRequestHost() const {
    return DataEnvironment::sharedDataEnvironment().profileServiceURL();
}

void UpdateUserSetting::processResult() {
    NexoBaseDataRequest::processResult();
    if (!isSuccess()) return;
    const auto key = getParamForKey("settingKey");
    const auto value = getParamForKey("settingValue");
    if (key.is_null() || value.is_null()) return;
    auto settings = storedSettings();
    settings[base::stringValue(key)] = value;
    auto defaults = base::UserDefaults::standard();
    defaults->setObject(settings, kUserSettingInfoKey);
    defaults->synchronize();
}

}  // namespace messenger
