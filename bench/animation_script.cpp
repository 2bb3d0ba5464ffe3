// The first-run guide's animation script played on virtual time and drawn as frames.
//
// - GuideScript: the app package's "GuideScript.adscript" is parsed and compiled, a director
//   (640 x 548 points, as the guide frames it) runs it at speed 1, the guide's two events
//   ("flashIcon" at 1.5 s, "switchedView" at 3 s) start on time, and every quarter second of
//   the 6 s played the director's view tree is drawn at scale 2 (24 frames). The pictures
//   are in the app's named-image cache from a play before the runs.
// - RawCairo: the same 24 frames drawn with plain cairo: the pictures the script shows, each
//   decoded once before the runs, painted at the frame's positions, sizes and alphas.
// Goal: GuideScript at most 2 x RawCairo; the ratio is printed after the runs.
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <cairo.h>

#include "BenchMain.h"
#include "UI/Web/UIADScene.h"
#include "UI/Web/UIAnimationDirector.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/FileManager.h"
#include "ui/Image.h"
#include "ui/Snapshot.h"

namespace {

constexpr double kFrameStep = 0.25;
constexpr int kFrames = 24;
constexpr double kWidth = 640, kHeight = 548;

std::string guideScriptText() {
    auto bytes = base::readFile(base::Bundle::pathForResource("GuideScript", "adscript"));
    return bytes ? base::stringFromData(*bytes) : std::string();
}

// Runs the main loop's tasks through `seconds` of virtual time.
void advanceVirtual(double seconds) {
    double left = seconds;
    auto& loop = base::RunLoop::main();
    loop.runUntilIdle();
    while (true) {
        auto next = loop.nextTaskDelay();
        if (!next || *next > left) break;
        base::Clock::advance(*next);
        left -= *next;
        loop.runUntilIdle();
    }
    base::Clock::advance(left);
    loop.runUntilIdle();
}

std::shared_ptr<UIADPropertyValue> numberArgument(double value) {
    auto number = std::make_shared<UIADPropertyValue>();
    number->setType(UIADPropertyValue::kNumberType);
    number->setNumberValue(value);
    return number;
}

// Plays the script; `frame` is called with the director at each frame time.
template <class Frame>
bool playGuide(const std::string& script, Frame&& frame) {
    auto director = UIAnimationDirector::create(script, {0, 0, kWidth, kHeight});
    director->compile();
    if (!director->compiled()) return false;
    director->run(1);
    bool flashed = false, switched = false;
    for (int i = 1; i <= kFrames; ++i) {
        advanceVirtual(kFrameStep);
        const double at = i * kFrameStep;
        if (!flashed && at >= 1.5) {
            flashed = director->program()->executeEvent(
                "flashIcon", UIADArguments{UIADArgument{numberArgument(1), nullptr}}, nullptr);
        }
        if (!switched && at >= 3) switched = director->program()->executeEvent("switchedView", std::nullopt, nullptr);
        frame(*director);
    }
    director->stop();
    advanceVirtual(0.01);
    return flashed && switched;
}

void GuideScript(benchmark::State& state) {
    const std::string script = guideScriptText();
    // The app's named-image cache holds pictures while anything shows them: one play before
    // the runs, whose pictures stay held, stands for pictures decoded once as the baseline's.
    std::vector<std::shared_ptr<const ui::Image>> held;
    playGuide(script, [&](UIAnimationDirector& director) {
        for (const auto& scene : director.program()->scenes)
            for (const auto& [name, object] : scene->objects())
                if (auto* entity = dynamic_cast<UIADImageEntity*>(object->entity.get()))
                    if (entity->image()) held.push_back(entity->image());
    });
    for (auto _ : state) {
        size_t bytes = 0;
        const bool ok = playGuide(script, [&](UIAnimationDirector& director) {
            auto image = ui::snapshotView(director, 2);
            bytes += image ? 1 : 0;
        });
        if (!ok || bytes != kFrames) state.SkipWithError("the guide script did not play");
        benchmark::DoNotOptimize(bytes);
    }
}

// What a frame shows: each visible picture with its frame and alpha.
struct RawSprite {
    cairo_surface_t* picture;
    double x, y, width, height, alpha;
};

std::map<const ui::Image*, cairo_surface_t*>& rawPictures() {
    static std::map<const ui::Image*, cairo_surface_t*> pictures;
    return pictures;
}

cairo_surface_t* rawPicture(const std::shared_ptr<const ui::Image>& image) {
    auto& pictures = rawPictures();
    auto found = pictures.find(image.get());
    if (found != pictures.end()) return found->second;
    auto png = image->pngData();
    if (!png) return nullptr;
    const std::string path = "/tmp/darev-bench-picture-" + std::to_string(pictures.size()) + ".png";
    base::writeFileAtomically(path, *png);
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    base::removeItem(path);
    pictures[image.get()] = surface;
    return surface;
}

std::vector<std::vector<RawSprite>> recordFrames(const std::string& script) {
    std::vector<std::vector<RawSprite>> frames;
    playGuide(script, [&](UIAnimationDirector& director) {
        std::vector<RawSprite> sprites;
        auto scene = director.program()->scenes.at(0)->entity;
        if (scene) {
            for (const auto& view : scene->subviews()) {
                auto* entity = dynamic_cast<UIADImageEntity*>(view.get());
                if (!entity || !entity->image() || view->isHidden() || view->alpha() <= 0) continue;
                const ui::Rect f = view->frame();
                sprites.push_back({rawPicture(entity->image()), f.x(), f.y(), f.width(), f.height(), view->alpha()});
            }
        }
        frames.push_back(std::move(sprites));
    });
    return frames;
}

void RawCairo(benchmark::State& state) {
    const auto frames = recordFrames(guideScriptText());
    for (auto _ : state) {
        size_t drawn = 0;
        for (const auto& sprites : frames) {
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(kWidth * 2),
                                                                  static_cast<int>(kHeight * 2));
            cairo_t* cr = cairo_create(surface);
            cairo_scale(cr, 2, 2);
            for (const auto& s : sprites) {
                if (!s.picture) continue;
                const double pw = cairo_image_surface_get_width(s.picture);
                const double ph = cairo_image_surface_get_height(s.picture);
                cairo_save(cr);
                cairo_translate(cr, s.x, s.y);
                cairo_scale(cr, s.width / pw, s.height / ph);
                cairo_set_source_surface(cr, s.picture, 0, 0);
                cairo_paint_with_alpha(cr, s.alpha);
                cairo_restore(cr);
            }
            cairo_surface_flush(surface);
            benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
            cairo_destroy(cr);
            cairo_surface_destroy(surface);
            ++drawn;
        }
        benchmark::DoNotOptimize(drawn);
    }
}

BENCHMARK(GuideScript)->Unit(benchmark::kMillisecond);
BENCHMARK(RawCairo)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    base::RunLoop::main();
    bench::TemporarySandbox sandbox;
    base::Clock::setVirtual(true);
    bench::RatioReporter reporter("GuideScript", "RawCairo", "guide script played and drawn against plain cairo", 2);
    return bench::runBenchmarks(argc, argv, &reporter);
}
