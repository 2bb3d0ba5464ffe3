// One scan-history record: what was scanned (type and content), the title the history lists,
// when it was saved, and its picture (the name of a stored camera picture, or a picture's
// address once the page it led to knew a better one).
//
// Contract: a plain value object, archived under "QRHistoryModel" with the keys "type",
// "content", "title", "detail", "fileName" (each text left out when absent) and "isFromDarev".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/KeyedArchive.h"
#include "base/Reflection.h"

enum QRHistoryType : int32_t {
    QRHistoryTypeUnknown = 0,
    QRHistoryTypeBarcode = 1,
    QRHistoryTypeText = 2,
    QRHistoryTypeLink = 3,
    QRHistoryTypeItem = 4,
    QRHistoryTypeShop = 5,
    QRHistoryTypeWebPage = 6,
};

class QRHistoryModel : public base::Object {
    DAREV_OBJECT(QRHistoryModel, base::Object);

    int32_t type = QRHistoryTypeUnknown;
    std::optional<std::string> content;
    std::optional<std::string> title;
    std::optional<std::string> detail;  // the save time, "yyyy-MM-dd HH:mm:ss"
    std::optional<std::string> fileName;
    bool isFromDarev = false;

    void encodeWithCoder(base::Coder& coder) const override;
    bool initWithCoder(const base::Coder& coder) override;
};
