// One upload of a file or of bytes through the gateway: an upload token first, then the
// whole file posted with it in a single block. A failed step (no token, an unreadable file,
// a failed or refused upload) fails the attempt; the session makes at most three attempts,
// each with a new token, and then fails the whole upload. It reports through blocks.
//
// Contract:
// - Made with initWithFilePath / initWithData, blocks set, then sendRequest(), all on the
//   main thread (ZOZEUploadManager does this). The blocks run on the main thread: onStart
//   when an attempt has its token, onProgress as the bytes go out (progress from 0 to 1),
//   then exactly one of onSuccess and onFail, unless cancel() came first.
// - A file is read on the global queue; the bytes come back to the main thread.
// - The session names itself as its requests' delegate; whoever holds it (the manager, until
//   it ends) keeps it alive. cancel() stops the live request and a pending file read: no
//   block runs afterwards, and the manager lets the session go.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "SDK/Gateway/VADODServer.h"
#include "SDK/Gateway/VADODServerDelegate.h"
#include "base/Data.h"

class ZOZEGetUploadFileTokenRequest;
class ZOZEUploadFileRequest;
class ZOZEUploadFileResult;

class ZOZEUploadSession : public VADODServerDelegate,
                          public VADODNetworkProgressProtocol,
                          public std::enable_shared_from_this<ZOZEUploadSession> {
public:
    using Block = std::function<void(ZOZEUploadSession&)>;

    static std::shared_ptr<ZOZEUploadSession> initWithFilePath(const std::string& path);
    static std::shared_ptr<ZOZEUploadSession> initWithData(const base::Data& bytes);

    // Starts an attempt: asks for a new token.
    void sendRequest();
    // Stops the upload quietly (see the contract).
    void cancel();

    const std::string& filePath() const { return filePath_; }
    const std::optional<base::Data>& data() const { return data_; }
    int8_t retryCount() const { return retryCount_; }  // failed attempts so far
    const std::optional<std::string>& accessToken() const { return accessToken_; }
    int32_t tryCount() const { return tryCount_; }
    int64_t validTime() const { return validTime_; }
    // The last upload reply's result; its resourceUri is the stored file's address.
    const std::shared_ptr<ZOZEUploadFileResult>& uploadResult() const { return uploadResult_; }
    // The share of the current attempt's bytes sent, 0 to 1.
    float progress() const { return progress_; }
    bool isCancelled() const { return cancelled_; }

    Block onSuccess, onFail, onStart, onProgress;

    // The token and upload requests' outcomes (their finish and fail selectors).
    void getUploadTokenFinish(VADODServer& request);
    void getUploadTokenFail(VADODServer& request);
    void uploadFileFinish(VADODServer& request);
    void uploadFileFail(VADODServer& request);

    // VADODNetworkProgressProtocol: the upload request's progress.
    void setProgress(float progress) override;

private:
    ZOZEUploadSession() = default;
    // Uploads `data`, or the file read on the global queue.
    void uploadInSingleBlock();
    // Posts the bytes with the attempt's token; no bytes fails the attempt.
    void doUploadInSingleBlock(const std::optional<base::Data>& bytes);
    // Counts a failed attempt: another attempt, or the end of the upload after the third.
    void doFail();
    void finishWith(const Block& block);

    std::string filePath_;
    std::optional<base::Data> data_;
    int8_t retryCount_ = 0;
    std::optional<std::string> accessToken_;
    int32_t tryCount_ = 0;
    int64_t validTime_ = 0;
    std::shared_ptr<ZOZEUploadFileResult> uploadResult_;
    float progress_ = 0;
    bool cancelled_ = false;
    bool ended_ = false;
    uint64_t attempt_ = 0;  // bumped by every attempt and by cancel(), so stale work is dropped
    std::shared_ptr<ZOZEGetUploadFileTokenRequest> tokenRequest_;
    std::shared_ptr<ZOZEUploadFileRequest> uploadRequest_;
};
