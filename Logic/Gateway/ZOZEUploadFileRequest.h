// Uploads one file in a single block with an upload token ("com.virivo.zoze.uploadFile",
// version "1.0"): a multipart POST whose file part "file" carries the bytes under a fresh
// "<UUID>.png" name on every send.
//
// Contract: as ZOZERequest (create, configure and send on the main thread). Session signed.
// Upload progress goes to the request's networkProgressDelegate on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "SDK/Gateway/ZOZERequest.h"
#include "base/Data.h"
#include "base/Json.h"

class ZOZEUploadFileResult {
public:
    ZOZEUploadFileResult() = default;
    explicit ZOZEUploadFileResult(const base::Json& data);

    bool status = false;  // only the exact text "true"
    // From "uploadInfo"; unset or 0 without it.
    std::optional<std::string> accessToken;
    int32_t blockNum = 0;
    std::optional<std::string> fileExt;
    std::optional<std::string> fileName;
    int64_t fileSize = 0;
    bool finish = false;  // only the exact text "true"
    std::optional<std::string> resourceUri;  // where the stored file is served
    std::optional<std::string> kfsKey;       // the file's key in the file storage
    int32_t tryNum = 0;
    int64_t validTime = 0;
};

class ZOZEUploadFileRequest : public ZOZERequest {
public:
    static constexpr char kApiName[] = "com.virivo.zoze.uploadFile";

    static std::shared_ptr<ZOZEUploadFileRequest> create();
    // Protocol "v" = "1.0"; data "accessToken" (left out when unset); the bytes as the file
    // part "file" named "<new UUID>.png".
    void sendRequest() override;
    // Null when the reply has no data.
    std::shared_ptr<ZOZEUploadFileResult> buildUploadFileResult() const;

    base::Data uploadData;
    std::optional<std::string> accessToken;

protected:
    ZOZEUploadFileRequest() = default;
};
