#include "UI/MyCenter/SettingManager.h"

#include <optional>

#include "Assist/ZDProjectConfiguration.h"
#include "base/Bundle.h"
#include "base/JsonRead.h"
#include "base/Plist.h"

namespace setting_manager {

std::string text(const base::Json& dict, const char* key) {
    return dict.contains(key) && dict[key].is_string() ? dict[key].get<std::string>() : std::string();
}

std::string localized(const char* key) { return base::Bundle::localizedString(key); }

SettingModel row(int sid, std::string name, std::string detail = {}, std::string image = {}) {
    SettingModel model;
    model.sid = sid;
    model.name = std::move(name);
    model.detail = std::move(detail);
    model.image = std::move(image);
    return model;
}

SettingGroupModel group(int gid, std::string name, std::vector<SettingModel> rows) {
    SettingGroupModel model;
    model.gid = gid;
    model.name = std::move(name);
    model.childrenModels = std::move(rows);
    return model;
}

}  // namespace setting_manager

SettingModel SettingModel::fromDictionary(const base::Json& dict) {
    SettingModel model;
    if (!dict.is_object()) return model;
    model.sid = base::jsonInt(dict, "id");
    model.name = setting_manager::text(dict, "name");
    model.detail = setting_manager::text(dict, "detail");
    model.image = setting_manager::text(dict, "image");
    return model;
}

base::Json SettingModel::toDictionary() const {
    return {{"id", sid}, {"name", name}, {"detail", detail}, {"image", image}};
}

SettingGroupModel SettingGroupModel::fromDictionary(const base::Json& dict) {
    SettingGroupModel model;
    if (!dict.is_object()) return model;
    model.gid = base::jsonInt(dict, "id");
    model.name = setting_manager::text(dict, "name");
    if (dict.contains("models") && dict["models"].is_array())
        for (const auto& entry : dict["models"])
            model.childrenModels.push_back(SettingModel::fromDictionary(entry));
    return model;
}

base::Json SettingGroupModel::toDictionary() const {
    base::Json models = base::Json::array();
    for (const auto& child : childrenModels)
        models.push_back(child.toDictionary());
    return {{"id", gid}, {"name", name}, {"models", std::move(models)}};
}

std::string SettingManager::settingsPath() { return ZDProjectConfiguration::libDir() + "/" + kFileName; }

bool SettingManager::installAllSettings() {
    const std::optional<base::Json> root = base::Plist::readFile(settingsPath());
    if (root && root->is_object() && setting_manager::text(*root, "version") == base::Bundle::shortVersion())
        return true;
    return initGroupModels();
}

bool SettingManager::initGroupModels() {
    using setting_manager::group;
    using setting_manager::localized;
    using setting_manager::row;
    // The review row shares the hotline row's id, as the file always had it.
    const std::vector<SettingGroupModel> groups = {
        group(kAddressGroup, "", {row(263, "收货地址管理")}),
        group(kImageQualityGroup, localized("SettingGroupDisplayName"),
              {row(257, localized("SettingModelIntelligenceName")), row(513, localized("SettingModelHighName")),
               row(769, localized("SettingModelNormalName"))}),
        group(kCacheGroup, "", {row(258, localized("SettingModelClearName"))}),
        group(kPushGroup, localized("SettingGroupPushName"),
              {row(259, localized("SettingModelReceiveName")), row(515, localized("SettingModelReceiveTimeName"))}),
        group(kShareGroup, localized("SettingGroupShareName"),
              {row(261, localized("SettingModelSinaName"), "", "darev_bg_set up_sina.png")}),
        group(kSupportGroup, localized("SettingGroupSupportName"),
              {row(262, localized("SettingModelAboutName")), row(518, localized("SettingModelFeedbackName")),
               row(774, localized("SettingModelPhoneName"), localized("SettingModelPhoneDetail")),
               row(774, localized("SettingModelReviewName"))}),
    };
    base::Json list = base::Json::array();
    for (const auto& entry : groups)
        list.push_back(entry.toDictionary());
    const base::Json root = {{"groups", std::move(list)}, {"version", base::Bundle::shortVersion()}};
    return base::Plist::writeFile(settingsPath(), root);
}

std::vector<SettingGroupModel> SettingManager::settingGroups() {
    std::vector<SettingGroupModel> groups;
    const std::optional<base::Json> root = base::Plist::readFile(settingsPath());
    if (!root || !root->is_object() || !root->contains("groups") || !(*root)["groups"].is_array()) return groups;
    for (const auto& entry : (*root)["groups"])
        groups.push_back(SettingGroupModel::fromDictionary(entry));
    return groups;
}
