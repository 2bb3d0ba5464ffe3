#include "Logic/Gateway/ZOZEUploadManager.h"

#include "Logic/TestingReset.h"
#include "base/SharedInstance.h"

#include <algorithm>

namespace {
base::SharedInstance<ZOZEUploadManager>& sharedZOZEUploadManager() {
    static auto* slot = new base::SharedInstance<ZOZEUploadManager>();
    return *slot;
}
}  // namespace

std::shared_ptr<ZOZEUploadManager> ZOZEUploadManager::sharedInstance() {
    return sharedZOZEUploadManager().get([] { return std::shared_ptr<ZOZEUploadManager>(new ZOZEUploadManager); });
}

void resetZOZEUploadManagerForTesting() { sharedZOZEUploadManager().resetForTesting(); }

std::shared_ptr<ZOZEUploadSession> ZOZEUploadManager::startWithFile(const std::string& path, Block onSuccess,
                                                                    Block onFail, Block onProgress,
                                                                    Block onStart) {
    return start(ZOZEUploadSession::initWithFilePath(path), std::move(onSuccess), std::move(onFail),
                 std::move(onProgress), std::move(onStart));
}

std::shared_ptr<ZOZEUploadSession> ZOZEUploadManager::startWithData(const base::Data& bytes, Block onSuccess,
                                                                    Block onFail, Block onProgress,
                                                                    Block onStart) {
    return start(ZOZEUploadSession::initWithData(bytes), std::move(onSuccess), std::move(onFail),
                 std::move(onProgress), std::move(onStart));
}

std::shared_ptr<ZOZEUploadSession> ZOZEUploadManager::start(std::shared_ptr<ZOZEUploadSession> session,
                                                            Block onSuccess, Block onFail, Block onProgress,
                                                            Block onStart) {
    session->onSuccess = std::move(onSuccess);
    session->onFail = std::move(onFail);
    session->onProgress = std::move(onProgress);
    session->onStart = std::move(onStart);
    session->sendRequest();
    sessions.push_back(session);
    return session;
}

void ZOZEUploadManager::removeUploadSession(const std::shared_ptr<ZOZEUploadSession>& session) {
    sessions.erase(std::remove(sessions.begin(), sessions.end(), session), sessions.end());
}
