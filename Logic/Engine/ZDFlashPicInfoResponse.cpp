#include "Logic/Engine/ZDFlashPicInfoResponse.h"

#include "base/JsonRead.h"

std::shared_ptr<ZDFlashPicInfoResponse> ZDFlashPicInfoResponse::buildResponse(
    const std::string& text) {
    if (text.empty()) return nullptr;
    const base::Json document = base::parseJson(text).value_or(base::Json());
    const base::Json& data = base::jsonObject(document, "data");
    auto response = std::make_shared<ZDFlashPicInfoResponse>();
    response->flashId = base::jsonInt64(data, "id");
    response->imageUrl = base::jsonString(data, "imageUrl");
    response->action = base::jsonString(data, "action");
    response->active = base::jsonInt(data, "active");
    response->gmtValidBegin = static_cast<uint64_t>(base::jsonInt64(data, "gmtValidBegin"));
    response->gmtValidEnd = static_cast<uint64_t>(base::jsonInt64(data, "gmtValidEnd"));
    response->bgColor = base::jsonString(data, "bgColor");
    response->duration = base::jsonInt(data, "duration");
    return response;
}
