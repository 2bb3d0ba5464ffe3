// A big-pipe batch: several gateway calls sent in one GET to the big-pipe endpoint, whose
// reply is a stream of frames (a 4-byte big-endian length, then one call's JSON reply). Each
// frame goes to the member whose API name it carries (compared without regard to case) as
// soon as it is complete, so the first reply does not wait for the last.
//
// Contract:
// - Create, fill and start on the main thread; every wrapper event arrives there too.
// - Members are signed exactly as they would be alone (their ecode included when a single
//   request would use it); all share one "t" and one "imei". The session id travels in the
//   "Authorization" header ("sid <value>"), never in the URL.
// - Every member gets exactly one outcome: its frame, or an error. Members left without a
//   frame when the transfer ends get the batch's error. After any failure the batch leaves the
//   registry (VADODServerQueue), in which it sits from its start.
// - A gzip reply is inflated as one stream across all chunks. A frame longer than
//   kMaxFrameLength fails the batch.
// - A transfer that ends with an HTTP status other than 200 switches multiplexing off for the
//   rest of the process: its members and those of every later batch go out one by one.
// - Destroying the batch cancels its transfer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Gateway/VADODServer.h"
#include "base/Data.h"
#include "base/Json.h"

class KVSDKGWAPServer;

class VADODBigpipeRequest final : public VADODServer, public VADODRequestDataSourceProtocol {
public:
    static constexpr double kTimeoutSeconds = 50;
    static constexpr size_t kMaxFrameLength = size_t{8} << 20;
    static constexpr char kParseErrorCode[] = "bigpipe 出错: 解析错误，不能吧data转换为string";
    static constexpr char kServerErrorCode[] = "bigpipe服务器异常";
    static constexpr char kErrorMessage[] = "抱歉，网络系统异常";

    static std::shared_ptr<VADODBigpipeRequest> create();
    // Builds a batch of the members and starts it.
    static std::shared_ptr<VADODBigpipeRequest> startServers(
        const std::vector<std::shared_ptr<KVSDKGWAPServer>>& members);
    ~VADODBigpipeRequest() override;

    // Appends a non-null member.
    void addBigpipeContext(const std::shared_ptr<KVSDKGWAPServer>& member);
    // Starts the batch (once); nothing without members.
    void startRquest();
    // The batch URL: the configured big-pipe endpoint with the query.
    std::string bigpipeURL();
    static std::string dictToQueryString(const base::Json& dictionary);
    // The error carried by a frame's "ret" list; all fields empty for a frame that did not parse.
    static std::shared_ptr<VADODErrorResponse> handleError(const std::optional<base::Json>& frame);
    // Cancels the transfer, fails every waiting member with the error and leaves the registry.
    void cancelRequstAndPerfromFailSelectWithError(std::shared_ptr<VADODErrorResponse> error);
    // Hands one frame to the first waiting member of its API.
    void performSuccessSelectWithResponString(const std::string& text);

    // Cancels the transfer, leaves the registry and cancels every waiting member.
    void clearDelegatesAndCancel() override;
    bool servesDelegateList() const override { return true; }
    std::vector<std::shared_ptr<VADODServerDelegate>> delegates() const override;

    // Whether multiplexing has been switched off for this process.
    static bool splitBigpipe();

    // --- state ---------------------------------------------------------------------------------
    // Members still waiting for their outcome, in the order they were added.
    const std::vector<std::shared_ptr<KVSDKGWAPServer>>& contextArray() const { return members_; }
    std::shared_ptr<VADODRequest> request() const { return request_; }
    // Reply bytes received so far (inflated); `location` is the first byte not yet consumed.
    const base::Data& receivedData() const { return buffer_; }
    uint64_t location() const { return location_; }
    // Frame texts handed out so far, in arrival order.
    const std::vector<std::string>& responseArray() const { return frames_; }
    bool isGzip = false;
    bool isBigPipe = false;

    // --- the parameter source ------------------------------------------------------------------
    std::optional<std::string> requestURL() override { return bigpipeURL(); }
    std::optional<bool> reuquestIsPost() override { return false; }
    std::optional<std::vector<std::pair<std::string, std::string>>> httpRequestHeader() override;

    // --- the wrapper's events ------------------------------------------------------------------
    void requestStarted(VADODRequest& request) override;
    void requestDidReceiveResponseHeaders(VADODRequest& request,
                                          const base::Json& headers) override;
    void requestDidReceiveData(VADODRequest& request, const base::Data& chunk) override;
    void requestFinished(VADODRequest& request) override;
    void requestFailed(VADODRequest& request) override;

private:
    VADODBigpipeRequest();
    struct Inflater;
    // Consumes every complete frame of the buffer; false when the batch failed.
    bool consumeFrames();
    void failWithParseError(const char* why);
    void startMembersOneByOne();
    // Fails the waiting members with `error` (each once) and empties the list.
    void failMembers(const std::shared_ptr<VADODErrorResponse>& error);
    void leaveRegistry();
    static std::shared_ptr<VADODErrorResponse> libraryError(const std::string& code,
                                                            const std::string& message,
                                                            const char* location);

    std::vector<std::shared_ptr<KVSDKGWAPServer>> members_;
    std::shared_ptr<VADODRequest> request_;
    std::unique_ptr<Inflater> inflater_;
    base::Data buffer_;
    uint64_t location_ = 0;
    std::vector<std::string> frames_;
    bool started_ = false;
    bool failed_ = false;
};
