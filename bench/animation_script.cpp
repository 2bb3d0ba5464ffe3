// The first-run guide's animation script played on virtual time and drawn as frames.
//
// - GuideScript: the app package's "GuideScript.adscript" is parsed and compiled, a director
//   (640 x 548 points, as the guide frames it) runs it at speed 1, the guide's two events
//   ("flashIcon" at 1.5 s, "switchedView" at 3 s) start on time, and every quarter second of
//   the 6 s played the director's view tree is drawn at scale 2 (24 frames). The pictures
//   are in the app's named-image cache from a play before the runs.
// - RawCairo: the same 24 frames drawn with plain cairo: the pictures the script shows, each
//   decoded once before the runs, painted at the frame's positions, sizes and alphas.
// Before the runs the two sides' 24 frames are compared pixel by pixel: a pixel counts as
// differing when a channel is off by more than 8 (the two sides scale the pictures with their
// own patterns), and at most 0.5% of a frame's pixels may; the program fails otherwise.
// Goal: GuideScript at most 2 x RawCairo; the ratio is printed after the runs.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

// One frame drawn with cairo at scale 2 on a new surface (the caller destroys it).
cairo_surface_t* drawRawFrame(const std::vector<RawSprite>& sprites) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(kWidth * 2), static_cast<int>(kHeight * 2));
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
    cairo_destroy(cr);
    return surface;
}

void RawCairo(benchmark::State& state) {
    const auto frames = recordFrames(guideScriptText());
    for (auto _ : state) {
        size_t drawn = 0;
        for (const auto& sprites : frames) {
            cairo_surface_t* surface = drawRawFrame(sprites);
            benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
            cairo_surface_destroy(surface);
            ++drawn;
        }
        benchmark::DoNotOptimize(drawn);
    }
}

// Whether the two sides' frames agree (see the top of the file); the worst frame's figures are
// printed, and the last frame's two pictures written to DAREV_BENCH_PNG_DIR when it is set.
bool sidesAgree() {
    const std::string script = guideScriptText();
    std::vector<std::shared_ptr<ui::Image>> ours;
    const bool played =
        playGuide(script, [&](UIAnimationDirector& director) { ours.push_back(ui::snapshotView(director, 2)); });
    const auto frames = recordFrames(script);
    if (!played || ours.size() != size_t(kFrames) || frames.size() != size_t(kFrames)) {
        std::fprintf(stderr, "animation_script: the guide script did not play its %d frames\n", kFrames);
        return false;
    }
    size_t worstCount = 0, worstAt = 0, pixels = 0, inked = 0;  // inked: pixels ours drew
    bool agree = true;
    for (size_t f = 0; f < frames.size(); ++f) {
        cairo_surface_t* theirs = drawRawFrame(frames[f]);
        cairo_surface_t* mine = ours[f] ? ours[f]->surface() : nullptr;
        if (!mine || cairo_image_surface_get_width(mine) != cairo_image_surface_get_width(theirs) ||
            cairo_image_surface_get_height(mine) != cairo_image_surface_get_height(theirs) ||
            cairo_image_surface_get_format(mine) != CAIRO_FORMAT_ARGB32) {
            std::fprintf(stderr, "animation_script: frame %zu of ours is missing or of another size or format\n", f);
            cairo_surface_destroy(theirs);
            return false;
        }
        cairo_surface_flush(mine);
        const int width = cairo_image_surface_get_width(theirs), height = cairo_image_surface_get_height(theirs);
        pixels = size_t(width) * height;
        size_t differing = 0;
        for (int y = 0; y < height; ++y) {
            const uint8_t* ra = cairo_image_surface_get_data(mine) + size_t(y) * cairo_image_surface_get_stride(mine);
            const uint8_t* rb =
                cairo_image_surface_get_data(theirs) + size_t(y) * cairo_image_surface_get_stride(theirs);
            for (int x = 0; x < width; ++x) {
                int largest = 0;
                for (int c = 0; c < 4; ++c)
                    largest = std::max(largest, std::abs(int(ra[4 * x + c]) - int(rb[4 * x + c])));
                differing += largest > 8;
                inked += ra[4 * x + 3] != 0;
            }
        }
        if (differing >= worstCount) {
            worstCount = differing;
            worstAt = f;
        }
        agree = agree && differing * 1000 <= pixels * 5;
        if (const char* dir = std::getenv("DAREV_BENCH_PNG_DIR"); dir && f + 1 == frames.size()) {
            cairo_surface_write_to_png(mine, (std::string(dir) + "/animation_script_ui.png").c_str());
            cairo_surface_write_to_png(theirs, (std::string(dir) + "/animation_script_raw.png").c_str());
        }
        cairo_surface_destroy(theirs);
    }
    std::fprintf(stderr,
                 "animation_script: %d frames of %zu px; the most pixels with a channel off by more than 8: %zu "
                 "(frame %zu)\n",
                 kFrames, pixels, worstCount, worstAt);
    if (inked == 0)
        std::fprintf(stderr, "%s: our side drew nothing\n", "animation_script");
    return agree && inked > 0;
}

BENCHMARK(GuideScript)->Unit(benchmark::kMillisecond);
BENCHMARK(RawCairo)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    base::RunLoop::main();
    bench::TemporarySandbox sandbox;
    base::Clock::setVirtual(true);
    if (!sidesAgree()) {
        std::fprintf(stderr, "the plain side draws other frames than the guide: fix the benchmark first\n");
        return 1;
    }
    bench::RatioReporter reporter("GuideScript", "RawCairo", "guide script played and drawn against plain cairo", 2);
    return bench::runBenchmarks(argc, argv, &reporter);
}
