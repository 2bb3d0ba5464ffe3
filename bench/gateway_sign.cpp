// Creating and signing gateway requests, as every screen does before a send.
//
// What it measures: per iteration, 10,000 requests each made with requestWithMethod (the
// protocol parameters read from the configuration and the device, "t" from the corrected
// clock), given three business parameters in "data" and prepared for a send
// (setupRequestDataSourceAndRequest: "sid" when logged in, the MD5 sign over the parameters
// and the endpoint). Nothing is sent. Read "per_request", the mean time of one request; the
// absolute time depends on the machine.
#include <string>

#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include "SDK/Gateway/KVSDKGWAPServer.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "base/Json.h"
#include "base/RunLoop.h"

namespace {

constexpr int kRequests = 10000;

void configure() {
    auto configuration = VADODConfiguration::shareInstance();
    configuration->setAppKey("bench-app");
    configuration->setAppSecret("0123456789abcdef0123456789abcdef");
    configuration->setWapTTID("bench-ttid");
    configuration->setWapAPIURL("http://127.0.0.1:9/gw/rest/api3.do");
}

void GatewaySign(benchmark::State& state) {
    configure();
    size_t signs = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i) {
            auto request = KVSDKGWAPServer::requestWithMethod("com.darev.item.detail");
            request->addDataParam(std::to_string(1000000 + i), "itemId");
            request->addDataParam(base::Json{{"page", 1}, {"size", 20}}, "paging");
            request->addDataParam("detail,sku,shop", "fields");
            request->setupRequestDataSourceAndRequest();
            signs += request->param("sign").size();
        }
    }
    if (signs != static_cast<size_t>(state.iterations()) * kRequests * 32)
        state.SkipWithError("a request was not signed");
    state.counters["per_request"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kRequests,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(GatewaySign)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    base::RunLoop::main();
    bench::TemporarySandbox sandbox;
    return bench::runBenchmarks(argc, argv);
}
