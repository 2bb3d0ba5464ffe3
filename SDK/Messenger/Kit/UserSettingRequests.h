// The profile service's user-settings requests. Their replies keep the user's settings in the
// user-defaults store under "UserSettingInfo" (a dictionary).
//
// - GetUserSetting (GET "/api/pnuser/setting.json?", `settingKey` "all" or one key): on a
//   success, "all" replaces the stored settings with the reply's `data` (an empty one removes
//   them) and marks them synchronised ("UserSettingSyncFlag" true); one key merges `data`
//   into the stored settings.
// - UpdateUserSetting (POST "/api/pnuser/updateSetting.json?", `settingKey`, `settingValue`):
//   on a success, sets that one setting in the stored settings.
// A reply of another code, or without a dictionary `data`, changes nothing.
#pragma once

#include <string>

#include "SDK/Messenger/Kit/QELDataRequest.h"

namespace messenger {

inline constexpr char kUserSettingInfoKey[] = "UserSettingInfo";
inline constexpr char kUserSettingSyncFlagKey[] = "UserSettingSyncFlag";

class GetUserSetting final : public NexoBaseDataRequest {
public:
    std::string getRequestHost() const override;
    std::string getRequestUrl() const override { return getRequestHost() + "/api/pnuser/setting.json?"; }
    void processResult() override;
};

class UpdateUserSetting final : public NexoBaseDataRequest {
public:
    int getRequestMethod() const override { return 1; }
    std::string getRequestHost() const override;
    std::string getRequestUrl() const override { return getRequestHost() + "/api/pnuser/updateSetting.json?"; }
    void processResult() override;
};

}  // namespace messenger
