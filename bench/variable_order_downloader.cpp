// The download queue of list screens against a plain libcurl multi loop.
//
// What it compares: fetching the 300 pictures of a long list (JPEG, 400 x 400, about the size
// of the image server's sample pictures) from an in-process HTTP server on 127.0.0.1
// (keep-alive), made
//   - through VariableOrderDownloader: 300 tasks added and started as rows would be, each
//     finished item delivered as data to the delegate on the main run loop (the HTTP client's
//     network thread, the event hand-off, the queue's bookkeeping and the delivery included;
//     no disk cache, no decoding), and
//   - through a plain libcurl multi handle driven on the calling thread, with as many
//     transfers at once as the downloader runs and the same request headers.
// Requests/N, the HTTP client alone keeping N requests going, tells the queue's own cost from
// the client's. The argument is the concurrency: 1 is the downloader's default (what screens use), 4 the
// most the HTTP client's shared queue runs. Read the ratio of Downloader/N to Curl/N; the
// absolute times depend on the machine. The target is a ratio of at most 1.5 at the default.
// Each side fetches the list once untimed before it is measured, so both run warm alike (the
// process's first connection, threads and heap are not charged to whichever side runs first,
// which in a brief run is most of what is measured); that first fetch also checks that every
// picture arrived with the very bytes the server sent for its URL (each picture differs).
// Each run of a benchmark has a server of its own, stopped at its end: the connections a side
// keeps alive, and the server threads that wait on them, never stay behind while the next
// side is measured.
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchMain.h"
#include "BenchServer.h"
#include <curl/curl.h>
#include <httplib.h>

#include "Assist/VariableOrderDownloader.h"
#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "net/HttpRequest.h"
#include "ui/ImageCodec.h"

namespace {

constexpr int kPictureCount = 300;

// A 400 x 400 JPEG with gradients and texture, so it weighs what a product picture weighs;
// the texture differs with n, so every picture has bytes of its own.
std::string makePicture(int n) {
    ui::Bitmap bitmap(400, 400);
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x)
            bitmap.setPixel(x, y, ui::Rgba{uint8_t(x * 255 / 400), uint8_t(y * 255 / 400),
                                           uint8_t((x * y + x * 7 + n * 13) % 251), 255});
    base::Data jpeg = ui::encodeJPEG(bitmap, 0.8).value_or(base::Data{});
    return std::string(jpeg.begin(), jpeg.end());
}

// The pictures of the list, made once: picture n answers /img/<n>.jpg.
const std::vector<std::string>& pictures() {
    static const std::vector<std::string> made = [] {
        std::vector<std::string> all;
        for (int n = 0; n < kPictureCount; ++n)
            all.push_back(makePicture(n));
        return all;
    }();
    return made;
}

// The server of one run of a benchmark: /img/<n>.jpg answers picture n with the headers the
// image server sends. A connection idle for a second is closed, so the server stops soon
// after a side that keeps its connections alive (its threads wait on them until then).
class Server {
public:
    Server()
        : http_([](httplib::Server& routes) {
              routes.set_keep_alive_timeout(1);
              routes.Get(R"(/img/(\d+)\.jpg)", [](const httplib::Request& req, httplib::Response& res) {
                  const size_t n = std::stoul(req.matches[1].str());
                  if (n >= pictures().size()) {
                      res.status = 404;
                      return;
                  }
                  res.set_header("ETag", "\"picture-" + std::to_string(n) + "\"");
                  res.set_header("Last-Modified", "Tue, 14 Nov 2023 22:00:00 GMT");
                  res.set_content(pictures()[n], "image/jpeg");
              });
          }) {}

    std::vector<std::string> pictureURLs() const {
        std::vector<std::string> urls;
        for (int n = 0; n < kPictureCount; ++n)
            urls.push_back(http_.url("/img/" + std::to_string(n) + ".jpg"));
        return urls;
    }

private:
    bench::HttpServer http_;
};

// What a side received: picture n's bytes at n, when it keeps them (its first, untimed
// fetch); the timed fetches check only the sizes.
using Received = std::vector<std::string>;

bool sameAsSent(const Received& received) {
    return received == pictures();
}

// Picture n as it arrived: kept in `received` when given, else only its size checked.
bool takePicture(size_t n, const uint8_t* bytes, size_t size, Received* received) {
    if (n >= pictures().size())
        return false;
    if (received)
        (*received)[n].assign(reinterpret_cast<const char*>(bytes), size);
    return size == pictures()[n].size();
}

// One list through the downloader, `concurrency` at a time; true when every picture arrived
// (with its bytes in `received` when given).
bool downloadList(const std::vector<std::string>& urls, uint32_t concurrency, Received* received) {
    auto delegate = std::make_shared<int>(0);
    auto downloader = VariableOrderDownloader::create(kPictureCount);
    downloader->maxConcurrentTaskCount = concurrency;
    int finished = 0;
    bool wrong = false;
    downloader->delegate = delegate;
    downloader->itemFinishedSelector = [&](const ZDCacheObject& object, const std::any& context) {
        ++finished;
        wrong = wrong || !object.isData() ||
                !takePicture(std::any_cast<size_t>(context), object.data()->data(),
                             object.data()->size(), received);
    };
    downloader->itemFailedSelector = [&](const std::optional<net::Error>&, const std::any&) {
        wrong = true;
        ++finished;
    };
    for (const std::string& url : urls)
        downloader->addTask(url);
    for (uint32_t i = 0; i < kPictureCount; ++i)
        downloader->startTaskAtIndex(i, static_cast<size_t>(i));
    base::RunLoop::main().runUntil([&] { return finished == kPictureCount; }, 60);
    return finished == kPictureCount && !wrong;
}

// The first fetch of a run, untimed: warms the side up and checks every picture's bytes.
template <typename Fetch>
bool warmAndCheck(Fetch&& fetch) {
    Received received(kPictureCount);
    return fetch(&received) && sameAsSent(received);
}

constexpr char kWrongResult[] = "a picture did not arrive, or not with the bytes the server sent";

void Downloader(benchmark::State& state) {
    Server server;
    const std::vector<std::string> urls = server.pictureURLs();
    const auto concurrency = static_cast<uint32_t>(state.range(0));
    bool ok = warmAndCheck([&](Received* received) { return downloadList(urls, concurrency, received); });
    for (auto _ : state) {
        if (!ok || !downloadList(urls, concurrency, nullptr)) {
            state.SkipWithError(kWrongResult);
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPictureCount);
}

// The HTTP client alone, keeping `concurrency` requests going: separates the queue's own cost
// from the client's. True when every picture arrived (with its bytes in `received` when given).
bool requestAll(const std::vector<std::string>& urls, size_t concurrency, Received* received) {
    size_t next = 0;
    int finished = 0;
    bool wrong = false;
    std::function<void()> startNext = [&] {
        const size_t index = next++;
        auto request = net::HttpRequest::create(urls[index]);
        request->completionBlock = [&, index](net::HttpRequest& done) {
            ++finished;
            const base::Data body = done.responseData();
            wrong = wrong || !takePicture(index, body.data(), body.size(), received);
            if (next < urls.size())
                startNext();
        };
        request->failedBlock = [&](net::HttpRequest&) {
            ++finished;
            wrong = true;
            if (next < urls.size())
                startNext();
        };
        request->startAsynchronous();
    };
    while (next < concurrency && next < urls.size())
        startNext();
    base::RunLoop::main().runUntil([&] { return finished == kPictureCount; }, 60);
    return finished == kPictureCount && !wrong;
}

void Requests(benchmark::State& state) {
    Server server;
    const std::vector<std::string> urls = server.pictureURLs();
    const size_t concurrency = static_cast<size_t>(state.range(0));
    bool ok = warmAndCheck([&](Received* received) { return requestAll(urls, concurrency, received); });
    for (auto _ : state) {
        if (!ok || !requestAll(urls, concurrency, nullptr)) {
            state.SkipWithError(kWrongResult);
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPictureCount);
}

size_t collect(char* bytes, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(bytes, size * count);
    return size * count;
}

// A multi handle keeping `concurrency` transfers going until every URL is fetched; the easy
// handles (and so their connections) are reused, as the HTTP client reuses its connections.
class CurlMultiLoop {
public:
    explicit CurlMultiLoop(int concurrency) : slots_(concurrency) {
        std::string agent = "User-Agent: darev/" + base::Bundle::shortVersion();
        headers_ = curl_slist_append(headers_, agent.c_str());
        headers_ = curl_slist_append(headers_, "Accept-Encoding: gzip");
        for (Slot& slot : slots_)
            slot.easy = curl_easy_init();
    }
    ~CurlMultiLoop() {
        for (Slot& slot : slots_)
            curl_easy_cleanup(slot.easy);
        curl_multi_cleanup(multi_);
        curl_slist_free_all(headers_);
    }

    // True when every URL answered 200 with its picture (its bytes in `received` when given).
    bool fetchAll(const std::vector<std::string>& urls, Received* received) {
        size_t next = 0;
        size_t done = 0;
        bool ok = true;
        for (Slot& slot : slots_)
            if (next < urls.size()) {
                add(slot, urls[next], next);
                ++next;
            }
        while (done < urls.size()) {
            int running = 0;
            if (curl_multi_perform(multi_, &running) != CURLM_OK)
                return false;
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                CURL* easy = message->easy_handle;
                CURLcode result = message->data.result;
                curl_multi_remove_handle(multi_, easy);
                Slot* slot = nullptr;
                for (Slot& candidate : slots_)
                    if (candidate.easy == easy)
                        slot = &candidate;
                long status = 0;
                curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
                ok = ok && result == CURLE_OK && status == 200 &&
                     takePicture(slot->index, reinterpret_cast<const uint8_t*>(slot->body.data()),
                                 slot->body.size(), received);
                ++done;
                if (next < urls.size()) {
                    add(*slot, urls[next], next);
                    ++next;
                }
            }
            if (done < urls.size())
                curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        return ok;
    }

private:
    struct Slot {
        CURL* easy = nullptr;
        size_t index = 0;  // of the picture under way
        std::string body;
    };
    void add(Slot& slot, const std::string& url, size_t index) {
        slot.index = index;
        slot.body.clear();
        curl_easy_setopt(slot.easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(slot.easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(slot.easy, CURLOPT_HTTPHEADER, headers_);
        curl_easy_setopt(slot.easy, CURLOPT_WRITEFUNCTION, &collect);
        curl_easy_setopt(slot.easy, CURLOPT_WRITEDATA, &slot.body);
        curl_easy_setopt(slot.easy, CURLOPT_TIMEOUT_MS, 10000L);
        curl_easy_setopt(slot.easy, CURLOPT_NOSIGNAL, 1L);
        curl_multi_add_handle(multi_, slot.easy);
    }

    CURLM* multi_ = curl_multi_init();
    curl_slist* headers_ = nullptr;
    std::vector<Slot> slots_;
};

void Curl(benchmark::State& state) {
    Server server;
    const std::vector<std::string> urls = server.pictureURLs();
    CurlMultiLoop loop(static_cast<int>(state.range(0)));  // its connections close before the server
    bool ok = warmAndCheck([&](Received* received) { return loop.fetchAll(urls, received); });
    for (auto _ : state) {
        if (!ok || !loop.fetchAll(urls, nullptr)) {
            state.SkipWithError(kWrongResult);
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPictureCount);
}

// A list takes tens of milliseconds, so a brief run times one or two lists a side, and one
// list slowed by another process decides the ratio: each side reports the median of five.
constexpr int kRepetitions = 5;
BENCHMARK(Downloader)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(Requests)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(Curl)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    base::RunLoop::main();
    bench::TemporarySandbox sandbox;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return bench::runBenchmarks(argc, argv);
}
