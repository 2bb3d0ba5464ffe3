// The structure of the settings screen: groups of rows (ids, titles, details, icons) kept in
// the property list "Setting.plist" of the Library folder with the app's short version, and
// built again whenever that version changes. Titles are stored resolved from the localisation
// table at the time the file is built.
//
// Contract: class operations, main thread only; nothing is kept between calls.
#pragma once

#include <string>
#include <vector>

#include "base/Json.h"

class SettingModel {
public:
    static SettingModel fromDictionary(const base::Json& dict);
    base::Json toDictionary() const;

    int sid = 0;
    std::string name;
    std::string detail;
    std::string image;
};

class SettingGroupModel {
public:
    static SettingGroupModel fromDictionary(const base::Json& dict);
    base::Json toDictionary() const;

    int gid = 0;
    std::string name;
    std::vector<SettingModel> childrenModels;
};

class SettingManager final {
public:
    // The group ids, which decide how the settings screen treats a section.
    static constexpr int kAddressGroup = 7;
    static constexpr int kImageQualityGroup = 1;
    static constexpr int kCacheGroup = 2;
    static constexpr int kPushGroup = 3;
    static constexpr int kShareGroup = 5;
    static constexpr int kSupportGroup = 6;
    static constexpr char kFileName[] = "Setting.plist";

    SettingManager() = delete;

    static std::string settingsPath();
    // Builds the file when it is missing or was written by another version; whether the
    // file is there for this version.
    static bool installAllSettings();
    // Builds the six groups and writes the file; whether the write worked.
    static bool initGroupModels();
    // The groups of the file in order; none without a readable file.
    static std::vector<SettingGroupModel> settingGroups();
};
