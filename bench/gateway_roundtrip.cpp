// Gateway round trips on the loopback: the whole gateway client against plain libcurl.
//
// What it compares, against one in-process HTTP server on 127.0.0.1 (keep-alive) that answers
// every call with the same small gateway reply:
//   - GatewayClient: per call, a request made with requestWithMethod and two business
//     parameters, sent as a POST with startAsynchronous (prepare and sign, the HTTP wrapper,
//     the network thread, the reply's "ret" check and the callbacks on the main loop), the
//     caller running the main loop until onFinishedBlock;
//   - CurlPost: the same bytes (the URL with its query and the form body that the client
//     sent first, captured by the server) posted with one reused libcurl easy handle,
//     curl_easy_perform on the calling thread.
// Before the runs of each, one call of both sides must give the same reply "data" (as the
// client parses it for the screens), or the run fails.
// The ratio GatewayClient / CurlPost is printed after the runs; the client's target is at
// most 1.5. Absolute times depend on the machine.
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "BenchMain.h"
#include "BenchServer.h"
#include <curl/curl.h>
#include <httplib.h>

#include "SDK/Gateway/KVSDKGWAPServer.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "base/Bundle.h"
#include "base/Json.h"
#include "base/RunLoop.h"

namespace {

constexpr char kPath[] = "/gw/rest/api3.do";
constexpr char kReply[] =
    R"({"api":"com.darev.item.detail","v":"*","ret":["SUCCESS::调用成功"],)"
    R"("data":{"itemId":"1000001","title":"A plain cotton shirt","price":"59.00"}})";

// What the client sent on its first call, replayed by the curl side.
struct Capture {
    std::mutex lock;
    std::string target;  // path and query
    std::string body;
    std::string contentType;
};
Capture& capture() {
    static Capture c;
    return c;
}

bench::HttpServer& server() {
    static bench::HttpServer running([](httplib::Server& routes) {
        routes.Post(kPath, [](const httplib::Request& req, httplib::Response& res) {
            {
                Capture& c = capture();
                std::lock_guard guard(c.lock);
                if (c.target.empty()) {
                    c.target = req.target;
                    c.body = req.body;
                    c.contentType = req.get_header_value("Content-Type");
                }
            }
            res.set_content(kReply, "application/json;charset=UTF-8");
        });
    });
    return running;
}

void configure() {
    auto configuration = VADODConfiguration::shareInstance();
    configuration->setAppKey("bench-app");
    configuration->setAppSecret("0123456789abcdef0123456789abcdef");
    configuration->setWapTTID("bench-ttid");
    configuration->setWapAPIURL(server().url(kPath));
}

// One call through the client; true when it succeeded. `data`, when given, gets the reply's
// "data" object as the screens read it.
bool clientCall(base::Json* data = nullptr) {
    auto request = KVSDKGWAPServer::requestWithMethod("com.darev.item.detail");
    request->addDataParam("1000001", "itemId");
    request->addDataParam("detail,sku,shop", "fields");
    request->usePost = true;
    bool ended = false, succeeded = false;
    request->onFinishedBlock = [&](VADODServer&) { ended = succeeded = true; };
    request->onFailBlock = [&](VADODServer&) { ended = true; };
    request->startAsynchronous();
    base::RunLoop::main().runUntil([&] { return ended; }, 10);
    if (!succeeded || request->vadodError)
        return false;
    if (data) {
        auto reply = request->responseJSON();
        *data = reply && reply->is_object() && reply->contains("data") ? (*reply)["data"]
                                                                        : base::Json();
    }
    return true;
}

size_t collect(char* bytes, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(bytes, size * count);
    return size * count;
}

// The bytes the client sent on its first call, posted with one reused libcurl easy handle.
class CurlReplay {
public:
    CurlReplay() = default;
    CurlReplay(const CurlReplay&) = delete;
    CurlReplay& operator=(const CurlReplay&) = delete;
    ~CurlReplay() {
        curl_slist_free_all(headers_);
        curl_easy_cleanup(easy_);
    }
    // False when the client's call failed, so there is nothing to replay.
    bool setUp() {
        if (!clientCall())  // makes sure the bytes to replay were captured
            return false;
        {
            Capture& c = capture();
            std::lock_guard guard(c.lock);
            url_ = server().url("") + c.target;
            body_ = c.body;
            contentType_ = "Content-Type: " + c.contentType;
        }
        std::string agent = "User-Agent: darev/" + base::Bundle::shortVersion();
        headers_ = curl_slist_append(headers_, agent.c_str());
        headers_ = curl_slist_append(headers_, "Accept-Encoding: gzip");
        headers_ = curl_slist_append(headers_, contentType_.c_str());
        headers_ = curl_slist_append(headers_, "Expect:");
        curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str());
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &collect);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &reply_);
        curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, 10000L);
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE, long(body_.size()));
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, body_.c_str());
        return true;
    }
    // One post; true when it answered 200 with a body.
    bool post() {
        reply_.clear();
        long status = 0;
        return curl_easy_perform(easy_) == CURLE_OK &&
               curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK &&
               status == 200 && !reply_.empty();
    }
    // The last reply's "data" object, parsed as the client parses it.
    base::Json data() const {
        auto reply = base::Json::parse(reply_, nullptr, /*allow_exceptions*/ false);
        return reply.is_object() && reply.contains("data") ? reply["data"] : base::Json();
    }

private:
    CURL* easy_ = curl_easy_init();
    curl_slist* headers_ = nullptr;
    std::string url_, body_, contentType_, reply_;
};

// Before the runs of either side: one call of each must give the screens the same data.
bool sameReplyOnBothSides(benchmark::State& state) {
    configure();
    CurlReplay curl;
    base::Json ours;
    if (!curl.setUp() || !clientCall(&ours) || !curl.post()) {
        state.SkipWithError("a call failed");
        return false;
    }
    if (ours.is_null() || ours != curl.data()) {
        state.SkipWithError("the two sides' replies differ");
        return false;
    }
    return true;
}

void GatewayClient(benchmark::State& state) {
    if (!sameReplyOnBothSides(state))
        return;
    for (auto _ : state) {
        if (!clientCall()) {
            state.SkipWithError("gateway call failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void CurlPost(benchmark::State& state) {
    if (!sameReplyOnBothSides(state))
        return;
    CurlReplay curl;
    if (!curl.setUp()) {
        state.SkipWithError("gateway call failed");
        return;
    }
    for (auto _ : state) {
        if (!curl.post()) {
            state.SkipWithError("curl call failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

double g_clientTime = 0;
double g_curlTime = 0;

// Keeps the time per call of each side for the ratio: the median of its repetitions.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal.
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median" ||
                run.iterations == 0 || run.error_occurred)
                continue;
            double perCall = run.real_accumulated_time / static_cast<double>(run.iterations);
            if (run.benchmark_name().rfind("GatewayClient", 0) == 0)
                g_clientTime = perCall;
            else if (run.benchmark_name().rfind("CurlPost", 0) == 0)
                g_curlTime = perCall;
        }
    }
};

// Each side reports the median of five brief runs, so a run slowed by another process does not
// decide the ratio.
constexpr int kRepetitions = 5;
BENCHMARK(GatewayClient)->UseRealTime()->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(CurlPost)->UseRealTime()->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    base::RunLoop::main();
    bench::TemporarySandbox sandbox;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    RatioReporter reporter;
    int status = bench::runBenchmarks(argc, argv, &reporter);
    if (status == 0 && g_clientTime > 0 && g_curlTime > 0)
        std::printf("GatewayClient / CurlPost: %.2f (target at most 1.5)\n",
                    g_clientTime / g_curlTime);
    return status;
}
