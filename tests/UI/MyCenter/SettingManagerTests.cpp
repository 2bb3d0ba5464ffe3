// The settings screen's structure file: six groups in order, and a rebuild only when the app's
// short version differs from the file's.
#include "UI/MyCenter/SettingManager.h"

#include <vector>

#include <gtest/gtest.h>

#include "base/Bundle.h"
#include "base/Plist.h"
#include "support/TestEnvironment.h"

namespace {

TEST(SettingManagerTest, BuildsSixGroupsAndRebuildsOnlyForAnotherVersion) {
    test::TestEnvironment env;
    EXPECT_TRUE(SettingManager::settingGroups().empty());  // no file yet
    ASSERT_TRUE(SettingManager::installAllSettings());
    const auto groups = SettingManager::settingGroups();
    std::vector<int> ids, sizes, rowIds;
    for (const auto& group : groups) {
        ids.push_back(group.gid);
        sizes.push_back(static_cast<int>(group.childrenModels.size()));
        for (const auto& row : group.childrenModels)
            rowIds.push_back(row.sid);
    }
    EXPECT_EQ(ids, (std::vector<int>{7, 1, 2, 3, 5, 6}));
    EXPECT_EQ(sizes, (std::vector<int>{1, 3, 1, 2, 1, 4}));
    EXPECT_EQ(rowIds, (std::vector<int>{263, 257, 513, 769, 258, 259, 515, 261, 262, 518, 774, 774}));
    EXPECT_EQ(groups[0].childrenModels[0].name, "收货地址管理");
    EXPECT_EQ(groups[1].name, base::Bundle::localizedString("SettingGroupDisplayName"));
    EXPECT_EQ(groups[5].childrenModels[2].detail, base::Bundle::localizedString("SettingModelPhoneDetail"));
    EXPECT_EQ(groups[4].childrenModels[0].image, "darev_bg_set up_sina.png");
    EXPECT_EQ(groups[2].name, "");

    // The same version keeps the file as it is; another version builds it again.
    auto root = base::Plist::readFile(SettingManager::settingsPath());
    ASSERT_TRUE(root);
    EXPECT_EQ((*root)["version"], base::Bundle::shortVersion());
    (*root)["groups"][1]["name"] = "kept";
    ASSERT_TRUE(base::Plist::writeFile(SettingManager::settingsPath(), *root));
    ASSERT_TRUE(SettingManager::installAllSettings());
    EXPECT_EQ(SettingManager::settingGroups()[1].name, "kept");
    (*root)["version"] = "0.0.1-older";
    ASSERT_TRUE(base::Plist::writeFile(SettingManager::settingsPath(), *root));
    ASSERT_TRUE(SettingManager::installAllSettings());
    EXPECT_EQ(SettingManager::settingGroups()[1].name, base::Bundle::localizedString("SettingGroupDisplayName"));
}

}  // namespace
