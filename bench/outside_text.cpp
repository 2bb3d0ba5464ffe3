// The readers of text that comes from outside the app, each fed the input made to be slow
// for it, at sizes from 64 KB to 1 MB.
//
// What it shows (read the growth; absolute times depend on the machine): Google Benchmark
// fits each case's times to the size and prints the fit ("_BigO", expected N, linear) with
// its error ("_RMS", small when the fit holds). A reader growing with the square of its input
// would take 16 times longer at each step of 4; here each takes about 4 times longer (the
// goal for the unclosed buttons, which tools/bench-check checks: at most 5 times as long at
// 1 MB as at 256 KB).
// 1. ActionParameters: an outside link's action parameters, "keyword=shoes" and "&cat=1"
//    repeated, split by the action engine into its parameter map.
// 2. UnicodeReferences: "&#20013;" and an emoji repeated, decoded to their characters.
// 3. UnclosedLinks, UnclosedButtons, Ampersands, OnloadNavigations: a web page of "<a href>"
//    never closed, of "<button>" never closed, of "&" without ";" (in text and in an
//    attribute), of a <body onload> with a navigation repeated, scanned by the web view.
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include "Assist/NSStringEX.h"
#include "Core/ActionEngine.h"
#include "ui/WebPage.h"

namespace {

// `piece` repeated after `head` to `bytes` bytes, then `tail`.
std::string repeated(size_t bytes, const std::string& piece, const std::string& head = "",
                     const std::string& tail = "") {
    std::string text = head;
    while (text.size() < bytes)
        text += piece;
    return text + tail;
}

template <class Read>
void readEach(benchmark::State& state, const std::string& input, Read read) {
    for (auto _ : state)
        read(input);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(input.size()));
    state.SetComplexityN(static_cast<int64_t>(input.size()));
}

void readPage(benchmark::State& state, const std::string& source) {
    readEach(state, source, [](const std::string& text) {
        auto page = ui::WebPage::parse(text, "text/html", "http://m.darev.example/page.html");
        benchmark::DoNotOptimize(page->blocks().size());
    });
}

void ActionParameters(benchmark::State& state) {
    auto engine = ActionEngine::sharedInstance();
    readEach(state, repeated(state.range(0), "&cat=1", "keyword=shoes"), [&](const std::string& text) {
        benchmark::DoNotOptimize(engine->getQueryParameters(text, "search").size());
    });
}

void UnicodeReferences(benchmark::State& state) {
    readEach(state, repeated(state.range(0), "&#20013;😀"), [](const std::string& text) {
        benchmark::DoNotOptimize(NSStringEX::decodeHtmlUnicodeCharacters(text).size());
    });
}

void UnclosedLinks(benchmark::State& state) {
    readPage(state, repeated(state.range(0), R"(<a href="/x">link )"));
}

void UnclosedButtons(benchmark::State& state) {
    readPage(state, repeated(state.range(0), "<button>b "));
}

void Ampersands(benchmark::State& state) {
    const std::string half = repeated(state.range(0) / 2, "&&amp &#1 & x ");
    readPage(state, "<p title=\"" + half + "\">" + half);
}

void OnloadNavigations(benchmark::State& state) {
    readPage(state, repeated(state.range(0), "location='/a';", "<body onload=\"", "\">"));
}

#define OUTSIDE_TEXT_CASE(name) \
    BENCHMARK(name)->RangeMultiplier(4)->Range(64 << 10, 1 << 20)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)

OUTSIDE_TEXT_CASE(ActionParameters);
OUTSIDE_TEXT_CASE(UnicodeReferences);
OUTSIDE_TEXT_CASE(UnclosedLinks);
OUTSIDE_TEXT_CASE(UnclosedButtons);
OUTSIDE_TEXT_CASE(Ampersands);
OUTSIDE_TEXT_CASE(OnloadNavigations);

}  // namespace

int main(int argc, char** argv) {
    bench::TemporarySandbox sandbox;
    return bench::runBenchmarks(argc, argv);
}
