// Scrolling the feed end to end: the feed tab's table of 500 entries with their pictures
// against plain cairo and pango drawing the same rows once each.
//
// What it compares (read the ratio FeedScroll / CairoFeedRows; the goal is at most 2):
//
// - FeedScroll: a 320 × 568 table of 500 feed entries in the five styles (one to nine
//   pictures each, 400-pixel JPEGs served on loopback), row heights measured once by the feed
//   layout, cells made by style and configured as the feed tab does. Each iteration empties
//   the memory cache (so every entry's pictures are downloaded or read from disk, decoded and
//   composed off screen again), reloads and scrolls from the top to the bottom in 20-point
//   steps; each step is a frame: the offset set, one run-loop turn (deliveries of pictures and
//   finished renders), the table drawn into a new 640 × 1136 pixel surface. The iteration ends
//   when the last renders have landed.
// - CairoFeedRows: each of the 500 rows drawn once with no views: a surface of the row's
//   size, its white ground, the avatar and the pictures decoded from the same JPEG bytes and
//   scaled into the places the cells show them, the account's name, the title and the text
//   laid out and drawn with pangocairo.
//
// After the runs it prints how many frames of the scroll showed a cell whose render had not
// landed yet (those cells show their placeholder and fill in on a later frame) and the
// longest frame: the scroll never waits for the render queue.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include "Assist/ZDURLCache.h"
#include "BenchMain.h"
#include "BenchServer.h"
#include "Logic/Database/PersonalFeed.h"
#include "RawPango.h"
#include "UI/Feed/FeedCellOffScreenRender.h"
#include "UI/Feed/FeedsTableLayout.h"
#include "UI/Feed/ImagesWithTextStyleFeedCell.h"
#include "UI/Feed/PersonalFeedCell.h"
#include "base/OperationQueue.h"
#include "base/RunLoop.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/ImageView.h"
#include "ui/Snapshot.h"
#include "ui/TableView.h"

namespace {

constexpr int kEntries = 500;
constexpr double kWidth = 320, kHeight = 568, kStep = 20, kScale = 2;
constexpr const char* kFamilies = "DejaVu Sans,WenQuanYi Micro Hei";

std::string makeFeedPicture() {
    ui::Bitmap bitmap(400, 400);
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x)
            bitmap.setPixel(x, y, ui::Rgba{uint8_t(x * 255 / 400), uint8_t(y * 255 / 400),
                                           uint8_t((x * y + x * 7) % 251), 255});
    base::Data jpeg = ui::encodeJPEG(bitmap, 0.8).value_or(base::Data{});
    return std::string(jpeg.begin(), jpeg.end());
}

// Any /img/ address answers the picture (the cells ask sized variants).
class FeedPictureServer {
public:
    FeedPictureServer()
        : picture_(makeFeedPicture()), http_([this](httplib::Server& routes) {
              routes.Get(R"(/img/.*)", [this](const httplib::Request&, httplib::Response& res) {
                  res.set_header("Last-Modified", "Tue, 14 Nov 2023 22:00:00 GMT");
                  res.set_content(picture_, "image/jpeg");
              });
          }) {}
    std::string url(const std::string& name) const { return http_.url("/img/" + name + ".jpg"); }
    const std::string& picture() const { return picture_; }

private:
    std::string picture_;
    bench::HttpServer http_;
};

FeedPictureServer& pictureServer() {
    static FeedPictureServer running;
    return running;
}

std::vector<std::shared_ptr<PersonalFeed>> makeEntries() {
    std::vector<std::shared_ptr<PersonalFeed>> feeds;
    for (int i = 0; i < kEntries; ++i) {
        auto feed = std::make_shared<PersonalFeed>();
        feed->feed_id = 1000 + i;
        feed->followee_id = 10 + i % 8;
        feed->template_id = 1 + i % 5;
        feed->feed_type = 100;
        feed->followee_name = "南岸小铺 " + std::to_string(i % 8);
        feed->followee_avatar = pictureServer().url("avatar-" + std::to_string(i % 8));
        feed->title = "上新了 · 第 " + std::to_string(i) + " 期";
        feed->content = "今天到了一批新货，欢迎来店里看看。全场满199减30，只到周日。";
        feed->timestamp = 1700000000000 - int64_t(i) * 1200000;
        feed->ext = R"({"price":"129.00","proPrice":"99.00"})";
        const int pictures = 1 + (i / 5) % 9;
        for (int p = 0; p < pictures; ++p) {
            auto pic = std::make_shared<PersonalFeedComponent>();
            pic->content = pictureServer().url("feed-" + std::to_string(i) + "-" + std::to_string(p));
            feed->pics.push_back(pic);
        }
        feeds.push_back(feed);
    }
    return feeds;
}

struct FeedRows final : ui::TableViewDataSource, ui::TableViewDelegate, PersonalFeedCellDelegate {
    std::vector<std::shared_ptr<PersonalFeed>> feeds = makeEntries();
    std::vector<double> heights;
    FeedRows() {
        FeedsTableLayout layout;
        layout.startLayouting(feeds);
        heights = layout.feedHeights();
    }
    int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return kEntries; }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                     const ui::IndexPath& path) override {
        const auto& feed = feeds[static_cast<size_t>(path.row)];
        auto cell = std::dynamic_pointer_cast<PersonalFeedCell>(
            table.dequeueReusableCellWithIdentifier(PersonalFeedCell::reuseIdForCellStyle(feed->template_id)));
        if (!cell)
            cell = PersonalFeedCell::createForStyle(feed->template_id);
        cell->row = path.row;
        cell->configCell(feed, heights[static_cast<size_t>(path.row)],
                         feed->template_id == 4 ? FeedAdditionParam(static_cast<int>(feed->pics.size())) : std::nullopt);
        return cell;
    }
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
        return heights[static_cast<size_t>(path.row)];
    }
    void feedCellRefresh(PersonalFeedCell&, double) override {}
};

// Whether a cell shows its composed picture (else its placeholder).
bool showsItsPicture(const std::shared_ptr<ui::TableViewCell>& cell) {
    if (auto large = std::dynamic_pointer_cast<LargePictureStyleFeedCell>(cell))
        return large->contentImageView()->image() != nullptr;
    if (auto text = std::dynamic_pointer_cast<ImageWithTextStyleFeedCell>(cell))
        return text->itemView()->image() != nullptr;
    if (auto deck = std::dynamic_pointer_cast<ImagesWithTextStyleFeedCell>(cell))
        return deck->itemView()->image() != nullptr;
    if (auto strip = std::dynamic_pointer_cast<ScrollableImagesStyleFeedCell>(cell))
        return strip->contentImageView()->image() != nullptr;
    return true;
}

struct FeedScene {
    std::shared_ptr<FeedRows> rows = std::make_shared<FeedRows>();
    std::shared_ptr<ui::TableView> table;
    FeedScene() {
        table = ui::TableView::create({0, 0, kWidth, kHeight});
        table->setDataSource(rows);
        table->setDelegate(rows);
        table->layoutIfNeeded();
    }
};

FeedScene& feedScene() {
    static FeedScene s;
    return s;
}

size_t g_frames = 0, g_framesWithPending = 0;
double g_longestFrameMs = 0;

void FeedScroll(benchmark::State& state) {
    FeedScene& s = feedScene();
    auto& queue = *FeedCellOffScreenRenderFactory::defaultFactory().sharedOffScreenRenderQueue();
    for (auto _ : state) {
        ZDURLCache::sharedCache()->clearMemoryCache();
        s.table->setContentOffset({0, 0});
        s.table->reloadData();
        const double end = s.table->contentSize().height - kHeight;
        for (double y = 0; y <= end; y += kStep) {
            const auto start = std::chrono::steady_clock::now();
            s.table->setContentOffset({0, y});
            base::RunLoop::main().runUntilIdle();
            benchmark::DoNotOptimize(ui::snapshotView(*s.table, kScale));
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            g_longestFrameMs = std::max(g_longestFrameMs, ms);
            ++g_frames;
            const auto cells = s.table->visibleCells();
            g_framesWithPending += std::any_of(cells.begin(), cells.end(),
                                               [](const auto& cell) { return !showsItsPicture(cell); });
        }
        queue.waitUntilAllOperationsAreFinished();
        base::RunLoop::main().runUntilIdle();
    }
}

PangoLayout* feedTextLayout(const std::string& text, double size, bool bold, double width) {
    PangoLayout* layout = pango_layout_new(rawPangoContext());
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, kFamilies);
    pango_font_description_set_weight(d, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(d, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    return layout;
}

void drawFeedText(cairo_t* cr, const std::string& text, double size, bool bold, double x, double y, double width) {
    PangoLayout* layout = feedTextLayout(text, size, bold, width);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

// The picture decoded from its bytes and drawn scaled into a box.
void drawFeedPicture(cairo_t* cr, const std::string& bytes, double x, double y, double w, double h) {
    auto bitmap = ui::decodeJPEG({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    if (!bitmap)
        return;
    cairo_surface_t* picture = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(bitmap->pixels.data()), CAIRO_FORMAT_ARGB32, bitmap->width, bitmap->height,
        bitmap->width * 4);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / bitmap->width, h / bitmap->height);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(picture);
}

void drawFeedRow(const PersonalFeed& feed, double height, const std::string& bytes) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(kWidth * kScale),
                                                          static_cast<int>(height * kScale));
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, kScale, kScale);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const double bottom = height - 41;
    switch (feed.template_id) {
    case 1:
        drawFeedPicture(cr, bytes, 19, 10, 282, bottom - 10);
        break;
    case 4:
        for (size_t p = 0; p < feed.pics.size(); ++p)
            drawFeedPicture(cr, bytes, 195, 10, 114, 114);
        drawFeedText(cr, feed.title, 14, true, 19, 10, 167);
        drawFeedText(cr, feed.content, 12, false, 19, 40, 167);
        break;
    case 5:
        for (size_t p = 0; p < feed.pics.size(); ++p)
            drawFeedPicture(cr, bytes, 19 + 102.0 * static_cast<double>(p), 40, 96, 96);
        drawFeedText(cr, feed.title, 14, true, 19, 10, 282);
        break;
    default:
        drawFeedPicture(cr, bytes, 181, 17, 120, 120);
        drawFeedText(cr, feed.title, 14, true, 19, 17, 150);
        drawFeedText(cr, feed.content, 12, false, 19, 50, 150);
        break;
    }
    drawFeedPicture(cr, bytes, 10, height - 31, 20, 20);  // the avatar
    drawFeedText(cr, feed.followee_name, 12, false, 36, height - 29, 200);
    drawFeedText(cr, "11-14", 12, false, 250, height - 29, 60);
    cairo_destroy(cr);
    benchmark::DoNotOptimize(surface);
    cairo_surface_destroy(surface);
}

void CairoFeedRows(benchmark::State& state) {
    FeedScene& s = feedScene();
    const std::string& bytes = pictureServer().picture();
    for (auto _ : state)
        for (size_t row = 0; row < s.rows->feeds.size(); ++row)
            drawFeedRow(*s.rows->feeds[row], s.rows->heights[row], bytes);
}

BENCHMARK(FeedScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(CairoFeedRows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::TemporarySandbox sandbox;
    base::RunLoop::main();
    feedScene();
    bench::RatioReporter reporter("FeedScroll", "CairoFeedRows", "FeedScroll / CairoFeedRows", 2);
    int status = bench::runBenchmarks(argc, argv, &reporter);
    if (status == 0 && g_frames > 0) {
        std::printf("frames: %zu; frames showing a cell whose render had not landed: %zu; longest frame %.1f ms; "
                    "no frame waits on a render (renders land on later frames)\n",
                    g_frames, g_framesWithPending, g_longestFrameMs);
    }
    return status;
}
