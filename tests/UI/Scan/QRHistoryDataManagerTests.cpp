// The scan-history store: saving, moving and evicting records in its keyed archive in the
// Library folder, removing them with their stored pictures, and completing one record by its
// picture's file name.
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
#include "Assist/ZDURLCache.h"
#include "support/TestEnvironment.h"
#include "ui/Color.h"
#include "ui/Image.h"

namespace {

class QRHistoryStoreTest : public testing::Test {
protected:
    static std::shared_ptr<QRHistoryModel> record(const std::string& content, std::optional<std::string> fileName,
                                                  int32_t type = QRHistoryTypeItem) {
        auto made = std::make_shared<QRHistoryModel>();
        made->type = type;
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

    static std::vector<std::string> contents() {
        std::vector<std::string> out;
        if (auto list = QRHistoryDataManager::readQRHistory())
            for (const auto& r : *list)
                out.push_back(r->content.value_or("<none>"));
        return out;
    }
    static std::string picture() {
        auto name = QRHistoryDataManager::saveHistoryImage(ui::Image::filled({8, 8}, ui::Color::hex(0x3366CC)));
        EXPECT_TRUE(name);
        return name.value_or("");
    }
    static bool pictureKept(const std::string& name) {
        return ZDURLCache::sharedCache()->cacheValidWithName(name) &&
               QRHistoryDataManager::historyImage(name) != nullptr;
    }

    test::TestEnvironment env;
};

TEST_F(QRHistoryStoreTest, SavingTheSameEntryMovesItToTheFrontKeepingItsTitleAndTime) {
    // The first save creates the Library folder and the file itself.
    auto first = record("690", "old-picture");
    ASSERT_TRUE(QRHistoryDataManager::saveQRHistory(first));
    auto again = record("690", "new-picture");
    again->title = "later title";
    again->detail = "2026-12-15 09:00:00";
    ASSERT_TRUE(QRHistoryDataManager::saveQRHistory(record("other", "p")));
    ASSERT_TRUE(QRHistoryDataManager::saveQRHistory(again));
    auto list = QRHistoryDataManager::readQRHistory();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0]->content, "690");
    EXPECT_EQ((*list)[0]->title, "690");
    EXPECT_EQ((*list)[0]->detail, "2026-12-14 10:00:00");
    EXPECT_EQ((*list)[0]->fileName, "new-picture");
    // A repeat without a picture keeps the stored one.
    ASSERT_TRUE(QRHistoryDataManager::saveQRHistory(record("other", std::nullopt)));
    EXPECT_EQ(QRHistoryDataManager::readQRHistory()->front()->fileName, "p");

    // Same content, other type; and the re-queried barcode with its keyword: distinct entries.
    ASSERT_TRUE(QRHistoryDataManager::saveQRHistory(record("690", "x", QRHistoryTypeText)));
    ASSERT_TRUE(QRHistoryDataManager::saveQRHistory(record("6901", std::nullopt, QRHistoryTypeBarcode)));
    ASSERT_TRUE(QRHistoryDataManager::saveQRHistory(record("6901\n杯子", std::nullopt, QRHistoryTypeBarcode)));
    EXPECT_EQ(QRHistoryDataManager::readQRHistory()->size(), 5u);
}

TEST_F(QRHistoryStoreTest, ARepeatMovesFromTheMiddleAndAFullListEvictsExactlyTheOldest) {
    std::vector<std::shared_ptr<QRHistoryModel>> list;
    for (int i = 0; i < 200; ++i)
        list.push_back(record(std::to_string(i), std::nullopt));
    store(list);
    ASSERT_TRUE(QRHistoryDataManager::saveQRHistory(record("150", std::nullopt)));
    auto order = contents();
    ASSERT_EQ(order.size(), 200u);
    EXPECT_EQ(order[0], "150");
    EXPECT_EQ(order[150], "149");
    EXPECT_EQ(order[151], "151");

    ASSERT_TRUE(QRHistoryDataManager::saveQRHistory(record("new-1", std::nullopt)));  // 200 -> 201
    EXPECT_EQ(contents().size(), 201u);
    EXPECT_EQ(contents().back(), "199");
    ASSERT_TRUE(QRHistoryDataManager::saveQRHistory(record("new-2", std::nullopt)));  // stays 201
    order = contents();
    ASSERT_EQ(order.size(), 201u);
    EXPECT_EQ(order[0], "new-2");
    EXPECT_EQ(order.back(), "198");
}

// Stored camera pictures go with the last record that names them: on eviction, on a repeat
// scan that brings a new picture, on removal and on clearing; image addresses are left alone.
TEST_F(QRHistoryStoreTest, PicturesAreDeletedWithTheRecordsThatNamedThem) {
    EXPECT_FALSE(QRHistoryDataManager::saveHistoryImage(nullptr));  // no picture, no name
    const std::string evicted = picture(), replaced = picture(), removed = picture(), shared = picture(),
                      cleared = picture();
    ASSERT_TRUE(pictureKept(evicted));
    std::vector<std::shared_ptr<QRHistoryModel>> list;
    for (int i = 0; i < 200; ++i)
        list.push_back(record(std::to_string(i), std::nullopt));
    list.push_back(record("oldest", evicted));
    list.insert(list.begin(), record("item", replaced));
    list.erase(list.begin() + 100);  // keep 201
    store(list);

    ASSERT_TRUE(QRHistoryDataManager::saveQRHistory(record("new", cleared)));
    EXPECT_FALSE(pictureKept(evicted));
    ASSERT_TRUE(QRHistoryDataManager::saveQRHistory(record("item", picture())));
    EXPECT_FALSE(pictureKept(replaced));

    ASSERT_TRUE(QRHistoryDataManager::saveQRHistory(record("a", removed)));
    ASSERT_TRUE(QRHistoryDataManager::saveQRHistory(record("b", shared)));
    ASSERT_TRUE(QRHistoryDataManager::saveQRHistory(record("c", shared, QRHistoryTypeText)));
    ASSERT_TRUE(QRHistoryDataManager::saveQRHistory(record("web", "http://pic/1.jpg")));
    EXPECT_TRUE(QRHistoryDataManager::removeQRHistory(record("a", std::nullopt)));
    EXPECT_FALSE(pictureKept(removed));
    EXPECT_FALSE(QRHistoryDataManager::removeQRHistory(record("a", std::nullopt)));  // gone already
    EXPECT_TRUE(QRHistoryDataManager::removeQRHistorys({record("b", std::nullopt), record("zzz", std::nullopt)}));
    EXPECT_TRUE(pictureKept(shared));  // "c" still names it
    EXPECT_EQ(contents().front(), "web");

    EXPECT_TRUE(QRHistoryDataManager::removeQRHistoryAll());
    EXPECT_FALSE(pictureKept(shared));
    EXPECT_FALSE(pictureKept(cleared));
    EXPECT_FALSE(QRHistoryDataManager::readQRHistory());
    EXPECT_FALSE(QRHistoryDataManager::removeQRHistoryAll());
    EXPECT_FALSE(QRHistoryDataManager::removeQRHistory(record("web", std::nullopt)));
}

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
