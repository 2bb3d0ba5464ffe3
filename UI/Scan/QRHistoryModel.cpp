#include "UI/Scan/QRHistoryModel.h"

DAREV_REGISTER(QRHistoryModel);

namespace {

void encodeText(base::Coder& coder, const char* key, const std::optional<std::string>& text) {
    if (text)
        coder.encodeString(key, *text);
}

std::optional<std::string> decodeText(const base::Coder& coder, const char* key) {
    if (!coder.containsValueForKey(key))
        return std::nullopt;
    return coder.decodeString(key);
}

}  // namespace

void QRHistoryModel::encodeWithCoder(base::Coder& coder) const {
    coder.encodeInt("type", type);
    encodeText(coder, "content", content);
    encodeText(coder, "title", title);
    encodeText(coder, "detail", detail);
    encodeText(coder, "fileName", fileName);
    coder.encodeBool("isFromDarev", isFromDarev);
}

bool QRHistoryModel::initWithCoder(const base::Coder& coder) {
    type = coder.decodeInt("type");
    content = decodeText(coder, "content");
    title = decodeText(coder, "title");
    detail = decodeText(coder, "detail");
    fileName = decodeText(coder, "fileName");
    isFromDarev = coder.decodeBool("isFromDarev");
    return true;
}
