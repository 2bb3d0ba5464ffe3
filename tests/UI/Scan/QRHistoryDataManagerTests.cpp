// The scan-history store as the item detail page uses it: reading the list from its keyed
// archive in the Library folder and completing one record by its picture's file name.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDProjectConfiguration.h"
#include "UI/Scan/QRHistoryDataManager.h"
#include "UI/Scan/QRHistoryModel.h"
#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "base/Plist.h"
#include "support/TestEnvironment.h"

namespace {

class QRHistoryStoreTest : public testing::Test {
protected:
    static std::shared_ptr<QRHistoryModel> record(const std::string& content, std::optional<std::string> fileName) {
        auto made = std::make_shared<QRHistoryModel>();
        made->type = QRHistoryTypeItem;
        made->content = content;
        made->title = content;
        made->detail = "2026-12-14 10:00:00";
        made->fileName = std::move(fileName);
        return made;
    }
    void store(const std::vector<std::shared_ptr<QRHistoryModel>>& list) {
        base::createDirectories(ZDProjectConfiguration::libDir());
        ASSERT_TRUE(base::KeyedArchive::archiveObjectsToFile(QRHistoryDataManager::qrHistoryfFilePath(), list));
    }

    test::TestEnvironment env;
};

TEST_F(QRHistoryStoreTest, NoFileReadsAsNoneAndUpdatesNothing) {
    EXPECT_EQ(QRHistoryDataManager::qrHistoryfFilePath(), ZDProjectConfiguration::libDir() + "/LocationQRHistoryFile.plist");
    EXPECT_FALSE(QRHistoryDataManager::readQRHistory());
    EXPECT_FALSE(QRHistoryDataManager::updateQRHistory("camera-1", "http://pic/1.jpg", "杯子"));
    EXPECT_FALSE(base::fileExists(QRHistoryDataManager::qrHistoryfFilePath()));

    base::createDirectories(ZDProjectConfiguration::libDir());
    ASSERT_TRUE(base::writeFileAtomically(QRHistoryDataManager::qrHistoryfFilePath(), std::string_view("nope")));
    EXPECT_FALSE(QRHistoryDataManager::readQRHistory());
}

TEST_F(QRHistoryStoreTest, TheFirstRecordWithTheFileNameTakesTheNewPictureAndTitle) {
    store({record("1", "camera-1"), record("2", std::nullopt), record("3", "camera-3"), record("4", "camera-3")});
    EXPECT_TRUE(QRHistoryDataManager::updateQRHistory("camera-3", "http://pic/3.jpg", "青瓷杯"));
    auto list = QRHistoryDataManager::readQRHistory();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 4u);
    EXPECT_EQ((*list)[2]->fileName, "http://pic/3.jpg");
    EXPECT_EQ((*list)[2]->title, "青瓷杯");
    EXPECT_EQ((*list)[2]->content, "3");
    EXPECT_EQ((*list)[2]->detail, "2026-12-14 10:00:00");
    EXPECT_EQ((*list)[3]->fileName, "camera-3");  // only the first
    EXPECT_EQ((*list)[1]->fileName, std::nullopt);  // a record without a picture stays without

    // A name no record carries, or none at all: false, nothing written.
    const auto before = base::readFile(QRHistoryDataManager::qrHistoryfFilePath());
    EXPECT_FALSE(QRHistoryDataManager::updateQRHistory("camera-9", "http://pic/9.jpg", "x"));
    EXPECT_FALSE(QRHistoryDataManager::updateQRHistory(std::nullopt, "http://pic/9.jpg", "x"));
    EXPECT_EQ(base::readFile(QRHistoryDataManager::qrHistoryfFilePath()), before);
}

TEST_F(QRHistoryStoreTest, RecordsAreArchivedUnderTheirKeysWithAbsentTextsLeftOut) {
    store({record("1", std::nullopt)});
    auto plist = base::Plist::readFile(QRHistoryDataManager::qrHistoryfFilePath());
    ASSERT_TRUE(plist);
    const base::Json& kept = (*plist)["$objects"][0];
    EXPECT_EQ(kept["$class"], "QRHistoryModel");
    EXPECT_EQ(kept["type"], 4);
    EXPECT_EQ(kept["content"], "1");
    EXPECT_EQ(kept["isFromDarev"], false);
    EXPECT_FALSE(kept.contains("fileName"));
}

}  // namespace
