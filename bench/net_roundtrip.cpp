// HTTP round trips on the loopback: the app's HTTP client against plain libcurl.
//
// What it compares: a small GET and a small URL-encoded form POST to an in-process HTTP server
// on 127.0.0.1 (keep-alive), made
//   - through net:: (HttpRequest / FormDataRequest, started asynchronously, the caller waiting
//     on the main run loop for the finish event: the network thread, the event hand-off and the
//     delegate delivery included), and
//   - through plain libcurl: one easy handle reused for every call, curl_easy_perform on the
//     calling thread, the same headers and body.
// Both run in the same process against the same server. Read the ratio of the net:: time to
// the curl time for the same request kind (Net*/Curl*); the absolute times depend on the
// machine. The client's target is a ratio of at most 1.3. Before the runs of each, one call of
// both sides of the pair must give the same status and body, or the run fails.
#include <filesystem>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "BenchMain.h"
#include "BenchServer.h"
#include <curl/curl.h>
#include <httplib.h>

#include "base/Bundle.h"
#include "base/Data.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "net/FormDataRequest.h"
#include "net/HttpRequest.h"

namespace {

// The server of every benchmark, started once.
bench::HttpServer& server() {
    static bench::HttpServer running([](httplib::Server& routes) {
        routes.Get("/small", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"ok\":true,\"items\":[1,2,3]}", "application/octet-stream");
        });
        routes.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::to_string(req.body.size()), "application/octet-stream");
        });
    });
    return running;
}

const std::pair<const char*, const char*> kFields[] = {
    {"api", "feed.list"}, {"v", "1.0"}, {"data", "{\"page\":1,\"size\":20}"}, {"sid", "abc 123"}};

bool waitForEnd(net::HttpRequest& request) {
    bool ended = false;
    request.completionBlock = [&](net::HttpRequest&) { ended = true; };
    request.failedBlock = [&](net::HttpRequest&) { ended = true; };
    request.startAsynchronous();
    base::RunLoop::main().runUntil([&] { return ended; }, 10);
    return ended && !request.error();
}

std::shared_ptr<net::HttpRequest> netGet(const std::string& url) {
    return net::HttpRequest::create(url);
}

std::shared_ptr<net::HttpRequest> netFormPost(const std::string& url) {
    auto request = net::FormDataRequest::create(url);
    for (const auto& [key, value] : kFields)
        request->addPostValue(key, value);
    return request;
}

bool sameReplyOnBothSides(benchmark::State& state, bool post);

void NetGet(benchmark::State& state) {
    if (!sameReplyOnBothSides(state, /*post*/ false))
        return;
    std::string url = server().url("/small");
    for (auto _ : state) {
        auto request = netGet(url);
        if (!waitForEnd(*request) || request->rawResponseData().empty()) {
            state.SkipWithError("request failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void NetFormPost(benchmark::State& state) {
    if (!sameReplyOnBothSides(state, /*post*/ true))
        return;
    std::string url = server().url("/form");
    for (auto _ : state) {
        auto request = netFormPost(url);
        if (!waitForEnd(*request) || request->rawResponseData().empty()) {
            state.SkipWithError("request failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

size_t collect(char* bytes, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(bytes, size * count);
    return size * count;
}

// One reused easy handle with the headers the client sends.
class CurlCaller {
public:
    CurlCaller() {
        std::string agent = "User-Agent: darev/" + base::Bundle::shortVersion();
        headers_ = curl_slist_append(headers_, agent.c_str());
        headers_ = curl_slist_append(headers_, "Accept-Encoding: gzip");
        headers_ = curl_slist_append(headers_, "Expect:");
    }
    ~CurlCaller() {
        curl_slist_free_all(headers_);
        curl_easy_cleanup(easy_);
    }
    bool get(const std::string& url) {
        setUp(url);
        curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
        return perform();
    }
    bool post(const std::string& url, const std::string& body) {
        setUp(url);
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE, long(body.size()));
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, body.c_str());
        return perform();
    }
    CURL* easy() const { return easy_; }
    // The last call's status and body.
    long status() const { return status_; }
    const std::string& body() const { return body_; }

private:
    void setUp(const std::string& url) {
        body_.clear();
        curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &collect);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &body_);
        curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, 10000L);
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    }
    bool perform() {
        status_ = 0;
        return curl_easy_perform(easy_) == CURLE_OK &&
               curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status_) == CURLE_OK &&
               status_ == 200 && !body_.empty();
    }

    CURL* easy_ = curl_easy_init();
    curl_slist* headers_ = nullptr;
    std::string body_;
    long status_ = 0;
};

void CurlGet(benchmark::State& state) {
    if (!sameReplyOnBothSides(state, /*post*/ false))
        return;
    CurlCaller caller;
    std::string url = server().url("/small");
    for (auto _ : state) {
        if (!caller.get(url)) {
            state.SkipWithError("request failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// The form body the client sends for kFields.
std::string curlFormBody(CurlCaller& caller) {
    std::string body;
    for (const auto& [key, value] : kFields) {
        char* k = curl_easy_escape(caller.easy(), key, 0);
        char* v = curl_easy_escape(caller.easy(), value, 0);
        if (!body.empty())
            body.push_back('&');
        body.append(k).append("=").append(v);
        curl_free(k);
        curl_free(v);
    }
    return body;
}

void CurlFormPost(benchmark::State& state) {
    if (!sameReplyOnBothSides(state, /*post*/ true))
        return;
    CurlCaller caller;
    std::string url = server().url("/form");
    for (auto _ : state) {
        std::string body = curlFormBody(caller);
        if (!caller.post(url, body)) {
            state.SkipWithError("request failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// Before the runs of either side of a pair: one call of each must give the same status and
// body (the form's echoes the size of the body the server got).
bool sameReplyOnBothSides(benchmark::State& state, bool post) {
    std::string url = server().url(post ? "/form" : "/small");
    auto request = post ? netFormPost(url) : netGet(url);
    CurlCaller caller;
    const bool curlDone = post ? caller.post(url, curlFormBody(caller)) : caller.get(url);
    if (!waitForEnd(*request) || !curlDone) {
        state.SkipWithError("request failed");
        return false;
    }
    if (request->responseStatusCode() != caller.status() ||
        base::stringFromData(request->rawResponseData()) != caller.body()) {
        state.SkipWithError("the two sides' replies differ");
        return false;
    }
    return true;
}

BENCHMARK(NetGet)->UseRealTime();
BENCHMARK(CurlGet)->UseRealTime();
BENCHMARK(NetFormPost)->UseRealTime();
BENCHMARK(CurlFormPost)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    base::RunLoop::main();
    bench::TemporarySandbox sandbox;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return bench::runBenchmarks(argc, argv);
}
