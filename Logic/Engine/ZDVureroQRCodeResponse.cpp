#include "Logic/Engine/ZDVureroQRCodeResponse.h"

#include "base/JsonRead.h"

void ZDVureroQRCodeResponse::initWithDictionary(const base::Json& data) {
    success = base::jsonBool(data, "success");
    itemType = base::jsonString(data, "itemType");
    itemId = base::jsonString(data, "itemId");
    systemErrorCode = base::jsonString(data, "systemErrorCode");
    businessErrorCode = base::jsonString(data, "businessErrorCode");
    businessErrorMessage = base::jsonString(data, "businessErrorMessage");
}
