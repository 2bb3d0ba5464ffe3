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
// machine. The client's target is a ratio of at most 1.3.
#include <filesystem>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "BenchMain.h"
#include "BenchServer.h"
#include <curl/curl.h>
#include <httplib.h>

#include "base/Bundle.h"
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

void NetGet(benchmark::State& state) {
    std::string url = server().url("/small");
    for (auto _ : state) {
        auto request = net::HttpRequest::create(url);
        if (!waitForEnd(*request) || request->rawResponseData().empty()) {
            state.SkipWithError("request failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void NetFormPost(benchmark::State& state) {
    std::string url = server().url("/form");
    for (auto _ : state) {
        auto request = net::FormDataRequest::create(url);
        for (const auto& [key, value] : kFields)
            request->addPostValue(key, value);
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
        long status = 0;
        return curl_easy_perform(easy_) == CURLE_OK &&
               curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK &&
               status == 200 && !body_.empty();
    }

    CURL* easy_ = curl_easy_init();
    curl_slist* headers_ = nullptr;
    std::string body_;
};

void CurlGet(benchmark::State& state) {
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

void CurlFormPost(benchmark::State& state) {
    CurlCaller caller;
    std::string url = server().url("/form");
    for (auto _ : state) {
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
        if (!caller.post(url, body)) {
            state.SkipWithError("request failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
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
