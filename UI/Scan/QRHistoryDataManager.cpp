#include "UI/Scan/QRHistoryDataManager.h"

#include "Assist/ZDProjectConfiguration.h"
#include "UI/Scan/QRHistoryModel.h"
#include "base/FileManager.h"
#include "base/KeyedArchive.h"

std::string QRHistoryDataManager::qrHistoryfFilePath() {
    return ZDProjectConfiguration::libDir() + "/" + kFileName;
}

std::optional<std::vector<std::shared_ptr<QRHistoryModel>>> QRHistoryDataManager::readQRHistory() {
    const std::string path = qrHistoryfFilePath();
    if (!base::fileExists(path))
        return std::nullopt;
    return base::KeyedArchive::unarchiveObjectsFromFile<QRHistoryModel>(
        path, base::ClassList{QRHistoryModel::darevClassName});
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
        record->fileName = newFile;
        record->title = title;
        return base::KeyedArchive::archiveObjectsToFile(qrHistoryfFilePath(), *list);
    }
    return false;
}
