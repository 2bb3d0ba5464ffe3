// Helpers for the HTTP client's tests: a delegate that writes down what a request tells it, and
// a gate that a server thread waits on until the test opens it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/RunLoop.h"
#include "net/HttpRequest.h"
#include "support/TestEnvironment.h"

namespace nettest {

// Starts the request and runs the main loop until it has finished or failed.
inline void runToEnd(test::TestEnvironment& env, net::HttpRequest& request) {
    bool ended = false;
    request.completionBlock = [&](net::HttpRequest&) { ended = true; };
    request.failedBlock = [&](net::HttpRequest&) { ended = true; };
    request.startAsynchronous();
    env.runUntil([&] { return ended; });
    request.completionBlock = request.failedBlock = nullptr;
}

class Recorder : public net::HttpRequestDelegate, public net::HttpProgressDelegate {
public:
    // "started", "headers 200", "data", "redirected <url>", "finished", "failed <code>";
    // chunks that follow one another are written down once as "data".
    std::vector<std::string> events;
    std::vector<std::string> chunks;
    bool takeChunks = false;
    bool allOnMainThread = true;
    std::function<void(net::HttpRequest&, const base::Data&)> onChunk;

    // Progress.
    std::vector<float> progress;
    int64_t sentBytes = 0;
    int64_t receivedBytes = 0;

    bool ended() const {
        return !events.empty() &&
               (events.back() == "finished" || events.back().starts_with("failed"));
    }

    void requestStarted(net::HttpRequest&) override { note("started"); }
    void requestDidReceiveResponseHeaders(net::HttpRequest& request, const net::Headers&) override {
        note("headers " + std::to_string(request.responseStatusCode()));
    }
    bool requestDidReceiveData(net::HttpRequest& request, const base::Data& chunk) override {
        if (events.empty() || events.back() != "data")
            note("data");
        chunks.push_back(base::stringFromData(chunk));
        if (onChunk)
            onChunk(request, chunk);
        return takeChunks;
    }
    void requestRedirected(net::HttpRequest& request) override {
        note("redirected " + request.url);
    }
    void requestFinished(net::HttpRequest&) override { note("finished"); }
    void requestFailed(net::HttpRequest& request) override {
        note("failed " + std::to_string(request.error().intCode()));
    }

    void setProgress(net::HttpRequest&, float value) override { progress.push_back(value); }
    void requestDidSendBytes(net::HttpRequest&, int64_t bytes) override { sentBytes += bytes; }
    void requestDidReceiveBytes(net::HttpRequest&, int64_t bytes) override {
        receivedBytes += bytes;
    }

private:
    void note(std::string event) {
        allOnMainThread = allOnMainThread && base::RunLoop::isMainThread();
        events.push_back(std::move(event));
    }
};

// Opened once by the test; a peer's thread waits on it (bounded, so nothing hangs).
class Gate {
public:
    void open() {
        std::lock_guard guard(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    bool wait() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

}  // namespace nettest
