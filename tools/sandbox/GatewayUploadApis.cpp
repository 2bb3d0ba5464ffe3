#include "sandbox/GatewayUploadApis.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>

#include "base/Clock.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/StringUtil.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

namespace upload_apis {

constexpr char kBadToken[] = "FAIL_BIZ_ACCESS_TOKEN_INVALID::上传令牌无效";
constexpr char kBadFile[] = "FAIL_BIZ_UPLOAD_FILE_ERROR::上传文件失败";
constexpr char kStoreFault[] = "FAIL_SYS_SERVICE_FAULT::文件存储失败";
constexpr int kTries = 3;
constexpr double kTokenLifetime = 30 * 60;
constexpr size_t kMostBytes = 4 * 1024 * 1024;

using ApiCall = GatewayRoad::ApiCall;
using ApiAnswer = GatewayRoad::ApiAnswer;


// The lower-case extension of a plain file name; "" when it has none fit for a path.
std::string extensionOf(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return "";
    std::string ext = base::asciiLowercase(name.substr(dot + 1));
    if (ext.empty() || ext.size() > 5 || ext.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") != std::string::npos)
        return "";
    return ext;
}

// Handlers run under the gateway road's lock, so the store needs none of its own.
class FileStore {
public:
    explicit FileStore(std::string folder) : folder_(std::move(folder)) {}

    ApiAnswer token(const ApiCall& call) {
        Token made{call.nick, kTries, base::Clock::now() + kTokenLifetime};
        const std::string key = randomHex(16);
        tokens_[key] = made;
        ApiAnswer answer;
        answer.data = {{"tryNum", std::to_string(made.tries)},
                       {"accessToken", key},
                       {"validTime", std::to_string(millis(made.until))}};
        return answer;
    }

    ApiAnswer upload(const ApiCall& call) {
        const std::string key = base::jsonString(call.data, "accessToken");
        auto found = tokens_.find(key);
        if (found == tokens_.end() || found->second.nick != call.nick) return ApiAnswer::refused(kBadToken);
        if (found->second.until < base::Clock::now()) {
            tokens_.erase(found);
            return ApiAnswer::refused(kBadToken);
        }
        // Exactly one part named "file".
        const GatewayRoad::FilePart* file = nullptr;
        size_t fileParts = 0;
        for (const auto& part : call.files)
            if (part.name == "file") file = &part, ++fileParts;
        if (fileParts != 1) file = nullptr;
        const bool good = file && isSafeFileName(file->filename) && file->filename.size() <= 64 &&
                          !extensionOf(file->filename).empty() && !file->content.empty() &&
                          file->content.size() <= kMostBytes;
        if (!good) {
            if (--found->second.tries <= 0) tokens_.erase(found);
            return ApiAnswer::refused(kBadFile);
        }
        const Token used = found->second;
        tokens_.erase(found);
        const std::string kfsKey = randomHex(16);
        const std::string ext = extensionOf(file->filename);
        const std::string stored = "upload_" + kfsKey + "." + ext;
        if (!base::createDirectories(folder_) ||
            !base::writeFileAtomically(base::appendPath(folder_, stored), std::string_view(file->content)))
            return ApiAnswer::refused(kStoreFault);
        ApiAnswer answer;
        answer.data = {{"status", "true"},
                       {"uploadInfo",
                        {{"accessToken", key},
                         {"blockNum", "1"},
                         {"fileExt", ext},
                         {"fileName", file->filename},
                         {"fileSize", std::to_string(file->content.size())},
                         {"finish", "true"},
                         {"resourceUri", call.origin + "/img/" + stored},
                         {"kfsKey", kfsKey},
                         {"tryNum", std::to_string(used.tries)},
                         {"validTime", std::to_string(millis(used.until))}}}};
        return answer;
    }

private:
    struct Token {
        std::string nick;
        int tries = 0;
        double until = 0;  // seconds since 1970
    };
    static int64_t millis(double seconds) { return static_cast<int64_t>(std::floor(seconds * 1000)); }

    std::string folder_;
    std::map<std::string, Token> tokens_;
};

}  // namespace upload_apis

void installUploadApis(GatewayRoad& gateway, const std::string& dataFolder) {
    auto store = std::make_shared<upload_apis::FileStore>(base::appendPath(dataFolder, "img"));
    gateway.requireSession("com.virivo.zoze.getUploadFileToken", /*ecodeSigned=*/true);
    gateway.requireSession("com.virivo.zoze.uploadFile", /*ecodeSigned=*/true);
    gateway.handleApiCall("com.virivo.zoze.getUploadFileToken",
                          [store](const GatewayRoad::ApiCall& call) { return store->token(call); });
    gateway.handleApiCall("com.virivo.zoze.uploadFile",
                          [store](const GatewayRoad::ApiCall& call) { return store->upload(call); });
}

}  // namespace sandbox
