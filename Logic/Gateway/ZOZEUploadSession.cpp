#include "Logic/Gateway/ZOZEUploadSession.h"

#include "Logic/Gateway/ZOZEGetUploadFileTokenRequest.h"
#include "Logic/Gateway/ZOZEUploadFileRequest.h"
#include "Logic/Gateway/ZOZEUploadManager.h"
#include "base/DispatchQueue.h"
#include "base/FileManager.h"
#include "base/RunLoop.h"

namespace {

constexpr int kMostFailedAttempts = 2;  // a third failure ends the upload

// Lets a request of an earlier attempt go on the next turn of the main loop: the session
// moves on from inside that request's own callback.
void retire(std::shared_ptr<VADODServer> request) {
    if (request) base::dispatchMain([request = std::move(request)] {});
}

}  // namespace

std::shared_ptr<ZOZEUploadSession> ZOZEUploadSession::initWithFilePath(const std::string& path) {
    std::shared_ptr<ZOZEUploadSession> session(new ZOZEUploadSession);
    session->filePath_ = path;
    return session;
}

std::shared_ptr<ZOZEUploadSession> ZOZEUploadSession::initWithData(const base::Data& bytes) {
    std::shared_ptr<ZOZEUploadSession> session(new ZOZEUploadSession);
    session->data_ = bytes;
    return session;
}

void ZOZEUploadSession::sendRequest() {
    if (cancelled_ || ended_) return;
    ++attempt_;
    progress_ = 0;
    retire(std::move(tokenRequest_));
    retire(std::move(uploadRequest_));
    tokenRequest_ = ZOZEGetUploadFileTokenRequest::create();
    tokenRequest_->setDelegate(shared_from_this());
    tokenRequest_->requestDidFinishSelector = VADODServer::selector(&ZOZEUploadSession::getUploadTokenFinish);
    tokenRequest_->requestDidFailedSelector = VADODServer::selector(&ZOZEUploadSession::getUploadTokenFail);
    tokenRequest_->sendRequest();
}

void ZOZEUploadSession::cancel() {
    if (cancelled_ || ended_) return;
    cancelled_ = true;
    ++attempt_;
    auto self = shared_from_this();  // the manager may hold the last reference
    if (tokenRequest_) tokenRequest_->cancel();
    if (uploadRequest_) uploadRequest_->cancel();
    ZOZEUploadManager::sharedInstance()->removeUploadSession(self);
}

void ZOZEUploadSession::getUploadTokenFinish(VADODServer&) {
    auto token = tokenRequest_ ? tokenRequest_->buildGetUploadFileTokenResult() : nullptr;
    if (!token) return doFail();
    tryCount_ = token->tryNum;
    accessToken_ = token->accessToken;
    validTime_ = token->validTime;
    const uint64_t attempt = attempt_;
    uploadInSingleBlock();
    // Bytes in hand may have failed this attempt already (and started the next, or ended
    // the upload): only an attempt still under way reports its start.
    if (onStart && attempt_ == attempt && !cancelled_ && !ended_) onStart(*this);
}

void ZOZEUploadSession::getUploadTokenFail(VADODServer&) { doFail(); }

void ZOZEUploadSession::uploadInSingleBlock() {
    if (data_) return doUploadInSingleBlock(data_);
    std::weak_ptr<ZOZEUploadSession> weak = weak_from_this();
    const uint64_t attempt = attempt_;
    base::DispatchQueue::global()->async([weak, attempt, path = filePath_] {
        std::optional<base::Data> bytes = base::readFile(path);
        base::dispatchMain([weak, attempt, bytes = std::move(bytes)] {
            auto self = weak.lock();
            if (self && self->attempt_ == attempt && !self->cancelled_) self->doUploadInSingleBlock(bytes);
        });
    });
}

void ZOZEUploadSession::doUploadInSingleBlock(const std::optional<base::Data>& bytes) {
    if (!bytes || bytes->empty()) return doFail();
    retire(std::move(uploadRequest_));
    uploadRequest_ = ZOZEUploadFileRequest::create();
    uploadRequest_->uploadData = *bytes;
    uploadRequest_->accessToken = accessToken_;
    uploadRequest_->setDelegate(shared_from_this());
    uploadRequest_->networkProgressDelegate = weak_from_this();
    uploadRequest_->requestDidFinishSelector = VADODServer::selector(&ZOZEUploadSession::uploadFileFinish);
    uploadRequest_->requestDidFailedSelector = VADODServer::selector(&ZOZEUploadSession::uploadFileFail);
    uploadRequest_->sendRequest();
}

void ZOZEUploadSession::uploadFileFinish(VADODServer&) {
    uploadResult_ = uploadRequest_ ? uploadRequest_->buildUploadFileResult() : nullptr;
    if (!uploadResult_ || !uploadResult_->status) return doFail();
    progress_ = 1;
    finishWith(onSuccess);
}

void ZOZEUploadSession::uploadFileFail(VADODServer&) { doFail(); }

void ZOZEUploadSession::setProgress(float progress) {
    if (cancelled_ || ended_) return;
    progress_ = progress;
    if (onProgress) onProgress(*this);
}

void ZOZEUploadSession::doFail() {
    if (cancelled_ || ended_) return;
    ++retryCount_;
    if (retryCount_ > kMostFailedAttempts) return finishWith(onFail);
    accessToken_.reset();
    tryCount_ = 0;
    validTime_ = 0;
    sendRequest();
}

void ZOZEUploadSession::finishWith(const Block& block) {
    ended_ = true;
    auto self = shared_from_this();  // the manager may hold the last reference
    if (block) block(*this);
    ZOZEUploadManager::sharedInstance()->removeUploadSession(self);
}
