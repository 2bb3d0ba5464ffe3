// Starts uploads through the gateway (ZOZEUploadSession) and keeps each session alive from
// its start until it succeeds, finally fails or is cancelled.
//
// Contract: one manager per process (sharedInstance, made once, thread-safe; it cannot be
// copied or made otherwise). Start and remove sessions on the main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Logic/Gateway/ZOZEUploadSession.h"
#include "base/Data.h"

class ZOZEUploadManager {
public:
    using Block = ZOZEUploadSession::Block;

    static std::shared_ptr<ZOZEUploadManager> sharedInstance();
    ZOZEUploadManager(const ZOZEUploadManager&) = delete;
    ZOZEUploadManager& operator=(const ZOZEUploadManager&) = delete;

    // A session for the file (the bytes) with the given blocks (empty ones for those not
    // given), started, kept in `sessions` and returned.
    std::shared_ptr<ZOZEUploadSession> startWithFile(const std::string& path, Block onSuccess, Block onFail,
                                                     Block onProgress = {}, Block onStart = {});
    std::shared_ptr<ZOZEUploadSession> startWithData(const base::Data& bytes, Block onSuccess, Block onFail,
                                                     Block onProgress = {}, Block onStart = {});
    void removeUploadSession(const std::shared_ptr<ZOZEUploadSession>& session);

    std::vector<std::shared_ptr<ZOZEUploadSession>> sessions;  // the running ones

private:
    ZOZEUploadManager() { sessions.reserve(10); }
    std::shared_ptr<ZOZEUploadSession> start(std::shared_ptr<ZOZEUploadSession> session, Block onSuccess,
                                             Block onFail, Block onProgress, Block onStart);
};
