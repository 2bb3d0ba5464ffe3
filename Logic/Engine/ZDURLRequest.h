// An app-server request: a URL-encoded form POST that carries the command id of the engine
// operation that made it, the caller to notify and the caller's context.
//
// Contract:
// - Built by ZDLogicEngine::requestWith...(), sent through ZDURLNetworkQueue, which keeps its
//   sequence number in `tag`. Used on the main thread only.
// - The caller (`responseDelegate`) is not owned: a caller that has gone is never called,
//   and cancelling by caller works from the caller's destructor too (it is matched by
//   address).
// - copy() makes an unsent request with the same URL, form and settings and the same own
//   fields (the user info object is shared, not copied); the idiom is read from the device
//   again. replaceSidParam() refreshes the session fields and the sign of such a copy.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "net/FormDataRequest.h"

class ZDLogicEngineDelegate;

class ZDURLRequest : public net::FormDataRequest {
public:
    static std::shared_ptr<ZDURLRequest> create(std::string url);
    std::shared_ptr<net::HttpRequest> copy() const override;
    // copy() as a ZDURLRequest.
    std::shared_ptr<ZDURLRequest> copyRequest() const;

    bool isIpadVersion = false;
    bool needSid = true;
    int32_t publicCMDID = 0;
    std::string apiMethod;
    std::string paramJsonString;
    // The caller's context, handed back untouched; it hides the HTTP request's own map.
    std::any userInfo;
    int32_t tryTimes = 0;
    int32_t retryStatus = 0;  // 0: not replayed (a copy waiting for a login); 1: replay sent

    std::shared_ptr<ZDLogicEngineDelegate> responseDelegate() const {
        return responseDelegate_.lock();
    }
    void setResponseDelegate(const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    // Whether the request's caller is the given object (also after the caller has gone).
    bool hasResponseDelegate(const ZDLogicEngineDelegate* delegate) const {
        return delegate != nullptr && delegateAddress_ == delegate;
    }
    // Forgets the caller and the HTTP delegate.
    void detach();

    // With needSid, sets the fields of the shared base engine's form for this request's api
    // and parameters (the session id as it is now) and their new sign; fields only a
    // feature engine added keep their values. The body is built again when it is sent.
    void replaceSidParam();

protected:
    explicit ZDURLRequest(std::string url);
    void copySettingsTo(net::HttpRequest& other) const override;

private:
    std::weak_ptr<ZDLogicEngineDelegate> responseDelegate_;
    const ZDLogicEngineDelegate* delegateAddress_ = nullptr;
};
