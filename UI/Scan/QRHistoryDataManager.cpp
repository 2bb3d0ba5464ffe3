#include "UI/Scan/QRHistoryDataManager.h"

#include <algorithm>
#include <set>

#include "Assist/ZDProjectConfiguration.h"
#include "Assist/ZDURLCache.h"
#include "UI/Scan/QRHistoryModel.h"
#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "base/Random.h"
#include "ui/Image.h"

namespace {

using HistoryList = std::vector<std::shared_ptr<QRHistoryModel>>;

// A picture this store made, as opposed to an image address a page put in its place.
bool isStoredPictureName(const std::optional<std::string>& fileName) {
    return fileName && !fileName->empty() && fileName->find("://") == std::string::npos &&
           fileName->find('/') == std::string::npos && *fileName != "." && *fileName != "..";
}

using NameList = std::vector<std::optional<std::string>>;

NameList namesOf(const HistoryList& records) {
    NameList names;
    for (const auto& record : records)
        if (record)
            names.push_back(record->fileName);
    return names;
}

// Deletes the pictures named in `gone` that no record of `kept` names any more.
void deleteOrphanedPictures(const NameList& gone, const HistoryList& kept) {
    std::set<std::string> stillNamed;
    for (const auto& record : kept)
        if (record && record->fileName)
            stillNamed.insert(*record->fileName);
    for (const auto& name : gone) {
        if (!isStoredPictureName(name) || stillNamed.count(*name))
            continue;
        ZDURLCache::sharedCache()->removeCacheWithName(*name);
    }
}

bool writeList(const HistoryList& list) {
    return base::KeyedArchive::archiveObjectsToFile(QRHistoryDataManager::qrHistoryfFilePath(), list);
}

}  // namespace

std::string QRHistoryDataManager::qrHistoryfFilePath() {
    return ZDProjectConfiguration::libDir() + "/" + kFileName;
}

bool QRHistoryDataManager::isSameEntry(const QRHistoryModel& a, const QRHistoryModel& b) {
    return a.type == b.type && a.content && b.content && *a.content == *b.content;
}

std::optional<HistoryList> QRHistoryDataManager::readQRHistory() {
    const std::string path = qrHistoryfFilePath();
    if (!base::fileExists(path))
        return std::nullopt;
    return base::KeyedArchive::unarchiveObjectsFromFile<QRHistoryModel>(
        path, base::ClassList{QRHistoryModel::darevClassName});
}

bool QRHistoryDataManager::saveQRHistory(const std::shared_ptr<QRHistoryModel>& record) {
    if (!record)
        return false;
    base::createDirectories(ZDProjectConfiguration::libDir());
    HistoryList list = readQRHistory().value_or(HistoryList{});
    NameList gone;
    auto found = std::find_if(list.begin(), list.end(),
                              [&](const auto& stored) { return stored && isSameEntry(*stored, *record); });
    if (found != list.end()) {
        auto stored = *found;
        if (record->fileName && record->fileName != stored->fileName) {
            gone.push_back(stored->fileName);
            stored->fileName = record->fileName;
        }
        list.erase(found);
        list.insert(list.begin(), stored);
    } else {
        if (list.size() > kMaxRecords) {
            gone.push_back(list.back() ? list.back()->fileName : std::nullopt);
            list.pop_back();
        }
        list.insert(list.begin(), record);
    }
    const bool written = writeList(list);
    if (written)
        deleteOrphanedPictures(gone, list);
    return written;
}

std::optional<std::string> QRHistoryDataManager::saveHistoryImage(const std::shared_ptr<ui::Image>& image) {
    if (!image)
        return std::nullopt;
    std::string name = base::Random::uuidString();
    if (!ZDURLCache::sharedCache()->addCacheWithName(name, ZDCacheObject(image), false))
        return std::nullopt;
    return name;
}

std::shared_ptr<ui::Image> QRHistoryDataManager::historyImage(const std::optional<std::string>& fileName) {
    if (!isStoredPictureName(fileName))
        return nullptr;
    return ZDURLCache::sharedCache()->imageWithName(*fileName, false);
}

bool QRHistoryDataManager::removeQRHistory(const std::shared_ptr<QRHistoryModel>& record) {
    if (!record)
        return false;
    auto list = readQRHistory();
    if (!list)
        return false;
    auto found = std::find_if(list->begin(), list->end(),
                              [&](const auto& stored) { return stored && isSameEntry(*stored, *record); });
    if (found == list->end())
        return false;
    NameList gone{(*found)->fileName};
    list->erase(found);
    const bool written = writeList(*list);
    if (written)
        deleteOrphanedPictures(gone, *list);
    return written;
}

bool QRHistoryDataManager::removeQRHistorys(const std::vector<std::shared_ptr<QRHistoryModel>>& records) {
    HistoryList list = readQRHistory().value_or(HistoryList{});
    HistoryList kept, gone;
    for (const auto& stored : list) {
        const bool matched = stored && std::any_of(records.begin(), records.end(), [&](const auto& given) {
                                 return given && isSameEntry(*stored, *given);
                             });
        (matched ? gone : kept).push_back(stored);
    }
    base::createDirectories(ZDProjectConfiguration::libDir());
    const bool written = writeList(kept);
    if (written)
        deleteOrphanedPictures(namesOf(gone), kept);
    return written;
}

bool QRHistoryDataManager::removeQRHistoryAll() {
    const HistoryList list = readQRHistory().value_or(HistoryList{});
    const std::string path = qrHistoryfFilePath();
    if (!base::fileExists(path))
        return false;
    const bool removed = base::removeItem(path);
    if (removed)
        deleteOrphanedPictures(namesOf(list), {});
    return removed;
}

bool QRHistoryDataManager::updateQRHistory(const std::optional<std::string>& fileName, const std::string& newFile,
                                           const std::string& title) {
    if (!fileName)
        return false;
    auto list = readQRHistory();
    if (!list)
        return false;
    for (const auto& record : *list) {
        if (!record || record->fileName != fileName)
            continue;
        const NameList before{record->fileName};
        record->fileName = newFile;
        record->title = title;
        const bool written = writeList(*list);
        if (written)
            deleteOrphanedPictures(before, *list);
        return written;
    }
    return false;
}
