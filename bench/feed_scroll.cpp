// Scrolling the feed end to end: the feed tab's table of 500 entries with their pictures
// against plain cairo and pango drawing the same frames.
//
// What it compares (read the ratio FeedScroll / CairoFeedFrames; the goal is at most 2):
//
// - FeedScroll: a 320 × 568 table of 500 feed entries in the five styles (one to nine
//   pictures each, 400-pixel JPEGs), row heights measured once by the feed layout, cells made
//   by style and configured as the feed tab does. Each iteration empties the memory cache (so
//   every entry's pictures are read from the disk cache, decoded and composed off screen
//   again), reloads and scrolls from the top to the bottom in 20-point steps; each step is a
//   frame: the offset set, one run-loop turn (deliveries of pictures and finished renders),
//   then, when a picture in view still shows its placeholder, the loop run until every
//   picture in view has landed (the plain side draws every picture, and the frames checked
//   are drawn so), the table drawn into a new 640 × 1136 pixel surface.
// - CairoFeedFrames: the same frames drawn with no views. At each step the rows in view are
//   found from the same heights; a row that comes into view has its pictures read from files
//   (one per address, the same bytes), decoded and composed at the size it shows them (the
//   framed squares, the strip, the large picture, the avatar), and its texts laid out with
//   pango at their fonts and widths; a new surface of the same size gets every row in view:
//   its fills, borders and clips, texts, composed pictures and icons, as the row's cell draws
//   them (read once from the cells before the runs).
//
// Before the runs the feed is scrolled once with every picture waited for (which also fills
// the disk cache), each row's cell is read, and frames at three offsets are checked
// pixel-close between the two sides (set DAREV_BENCH_PNG_DIR to write them); the program
// fails when they differ. After the runs it prints the app's frame times (median, 99th
// percentile, longest; the goal is no frame over 16 ms), the main thread's own processor time
// in a frame (the longest), the frames over 16 ms that spent more than 16 ms of it apart from
// those that spent less and waited for a processor that other threads held, the share of
// frames whose first turn still showed a picture on its way (its placeholder; waited for
// within the frame), and the frames that showed a cell whose composed picture had landed
// before the frame's turn but was not drawn (the goal is none).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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
#include "RawScreen.h"
#include "UI/Feed/FeedCellConfig.h"
#include "UI/Feed/FeedCellOffScreenRender.h"
#include "UI/Feed/FeedsTableLayout.h"
#include "UI/Feed/ImagesWithTextStyleFeedCell.h"
#include "UI/Feed/PersonalFeedCell.h"
#include "base/FileManager.h"
#include "base/OperationQueue.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/ImageView.h"
#include "ui/Snapshot.h"
#include "ui/TableView.h"

namespace {

constexpr int kEntries = 500;
constexpr double kWidth = 320, kHeight = 568, kStep = 20, kScale = 2;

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

struct FeedScene {
    std::shared_ptr<FeedRows> rows = std::make_shared<FeedRows>();
    std::shared_ptr<ui::TableView> table;
    std::vector<double> ends;  // each row's bottom in the table
    FeedScene() {
        table = ui::TableView::create({0, 0, kWidth, kHeight});
        table->setDataSource(rows);
        table->setDelegate(rows);
        table->layoutIfNeeded();
        double bottom = 0;
        for (double height : rows->heights)
            ends.push_back(bottom += height);
    }
    double top(int row) const { return row > 0 ? ends[static_cast<size_t>(row - 1)] : 0; }
    double lastOffset() const { return ends.back() - kHeight; }
};

FeedScene& feedScene() {
    static FeedScene s;
    return s;
}

// --- what a cell shows -----------------------------------------------------------------------

// A view of a cell that shows a composed picture, and the memory key of that picture.
struct PictureView {
    std::shared_ptr<ui::ImageView> view;
    std::string key;
    int slot = 0;        // the picture of the entry composed for it (its index; 0 for one image)
    bool sized = false;  // shown redrawn at the view's size (else as composed)
};

std::vector<PictureView> pictureViews(const std::shared_ptr<ui::TableViewCell>& cell) {
    auto feedCell = std::dynamic_pointer_cast<PersonalFeedCell>(cell);
    if (!feedCell || !feedCell->data())
        return {};
    const PersonalFeed& feed = *feedCell->data();
    const std::string key = FeedCellOffScreenRender::feedKey(feed.feed_id);
    if (auto large = std::dynamic_pointer_cast<LargePictureStyleFeedCell>(cell))
        return {{large->contentImageView(), key, 0, true}};
    if (auto text = std::dynamic_pointer_cast<ImageWithTextStyleFeedCell>(cell))
        return {{text->itemView(), key}};
    if (auto strip = std::dynamic_pointer_cast<ScrollableImagesStyleFeedCell>(cell))
        return {{strip->contentImageView(), key}};
    if (auto deck = std::dynamic_pointer_cast<ImagesWithTextStyleFeedCell>(cell)) {
        // The top picture, and the one under it when two are left on the deck.
        const int n = static_cast<int>(feed.pics.size()), left = deck->leftImageCount();
        std::vector<PictureView> views{{deck->itemView(), FeedCellOffScreenRender::feedKey(feed.feed_id, n - left), n - left}};
        if (left == 2)
            views.push_back({deck->fakeItemsView(), FeedCellOffScreenRender::feedKey(feed.feed_id, n - 1), n - 1});
        return views;
    }
    return {};
}

std::shared_ptr<ui::Image> inMemory(const std::string& key) {
    return ZDURLCache::sharedCache()->imageWithUrl(key, false, false);
}

// Whether the view shows its entry's composed picture (a reused strip keeps showing the one of
// its earlier entry until the new one comes).
bool showsIt(const PictureView& picture) {
    const auto& image = picture.view->image();
    return image && (picture.sized || image == inMemory(picture.key));
}

// Whether every picture view of the cells shows its picture.
bool allShown(const std::vector<std::shared_ptr<ui::TableViewCell>>& cells) {
    for (const auto& cell : cells)
        for (const auto& picture : pictureViews(cell))
            if (!showsIt(picture))
                return false;
    return true;
}

// --- the app's side --------------------------------------------------------------------------

// The calling thread's processor time so far, in milliseconds.
double threadProcessorMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct FrameFigures {
    std::vector<double> ms;
    std::vector<double> ownMs;        // the main thread's processor time, frame by frame
    size_t withPlaceholder = 0;   // a picture on its way
    size_t landedNotDrawn = 0;    // a composed picture in memory before the turn, not drawn
} g_figures;

void FeedScroll(benchmark::State& state) {
    FeedScene& s = feedScene();
    auto& queue = *FeedCellOffScreenRenderFactory::defaultFactory().sharedOffScreenRenderQueue();
    for (auto _ : state) {
        ZDURLCache::sharedCache()->clearMemoryCache();
        s.table->setContentOffset({0, 0});
        s.table->reloadData();
        for (double y = 0; y <= s.lastOffset(); y += kStep) {
            const auto start = std::chrono::steady_clock::now();
            const double ownStart = threadProcessorMs();
            s.table->setContentOffset({0, y});
            // The pictures that have landed when the frame's turn begins must show in it.
            std::vector<PictureView> landed;
            for (const auto& cell : s.table->visibleCells())
                for (auto& picture : pictureViews(cell))
                    if (inMemory(picture.key))
                        landed.push_back(std::move(picture));
            base::RunLoop::main().runUntilIdle();
            g_figures.landedNotDrawn +=
                std::any_of(landed.begin(), landed.end(), [](const auto& picture) { return !showsIt(picture); });
            // The frame is drawn with every picture in view landed, as the plain side draws
            // them and as the frames were checked: a turn that still shows a placeholder waits
            // for the pictures' renders, and the wait is the frame's time.
            if (!allShown(s.table->visibleCells())) {
                ++g_figures.withPlaceholder;
                const bool landedAll = base::RunLoop::main().runUntil(
                    [&] {
                        queue.waitUntilAllOperationsAreFinished();
                        return allShown(s.table->visibleCells());
                    },
                    30);
                if (!landedAll) {
                    state.SkipWithError("a picture in view did not land");
                    return;
                }
            }
            benchmark::DoNotOptimize(ui::snapshotView(*s.table, kScale));
            g_figures.ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            g_figures.ownMs.push_back(threadProcessorMs() - ownStart);
        }
        queue.waitUntilAllOperationsAreFinished();
        base::RunLoop::main().runUntilIdle();
    }
}

// --- the plain side --------------------------------------------------------------------------

// What a picture op of a row draws.
enum class Source { Icon, Composed, Avatar };

// A row as its cell draws it, read once from the cell before the runs.
struct PlainRow {
    RawScene scene;
    std::vector<Source> sources;   // of each of the scene's pictures
    std::vector<int> slots;        // of each of the scene's pictures: the composed picture it shows
    std::vector<size_t> icons;     // of each of the scene's pictures: its icon in PlainSide::icons
    std::vector<ui::Size> shown;   // of each composed picture: its size in points (by slot)
    std::vector<std::string> pictureFiles;  // the files of the entry's pictures, in order
    std::string avatarFile;
    int priceOp = -1;              // the struck price's drawing, drawn as text and a line
    RawScene::Text price;
};

// The plain side's files and what it keeps for a run.
struct PlainSide {
    std::vector<PlainRow> rows;
    std::map<std::string, std::string> files;  // picture address → its file
    std::vector<std::string> iconBytes;         // icons and bars, as PNG
    std::vector<cairo_surface_t*> icons;        // decoded once a run
    std::map<int, cairo_surface_t*> frames;     // the picture frame stretched to each square side
    std::vector<std::string> frameBytes;        // by side: 96, 114, 120
};

PlainSide& plainSide() {
    static PlainSide side;
    return side;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

cairo_surface_t* surfaceOf(int width, int height) {
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
}

int pixels(double points) { return static_cast<int>(std::ceil(points * kScale - 1e-9)); }

// A picture laid into a framed square of `side` points at (x, y) of `cr` (in points).
void paintFramedSquare(cairo_t* cr, cairo_surface_t* picture, double x, double y, double side) {
    if (picture)
        paintSurface(cr, picture, x, y, side, side);
    auto frame = plainSide().frames.find(static_cast<int>(side));
    if (frame != plainSide().frames.end())
        paintSurface(cr, frame->second, x, y, side, side);
}

// A row in view on the plain side: its texts laid out and drawn, and its pictures composed.
struct ShownRow {
    std::vector<cairo_surface_t*> texts;        // by text
    std::vector<cairo_surface_t*> composed;     // by slot
    cairo_surface_t* avatar = nullptr;
    cairo_surface_t* price = nullptr;
    void clear() {
        for (auto* list : {&texts, &composed})
            for (cairo_surface_t* surface : *list)
                if (surface)
                    cairo_surface_destroy(surface);
        for (cairo_surface_t* surface : {avatar, price})
            if (surface)
                cairo_surface_destroy(surface);
        texts.clear(), composed.clear(), avatar = nullptr, price = nullptr;
    }
};

// The struck price: its text at the top of its box and a rising line across it.
void drawPrice(cairo_t* cr, PangoLayout* layout, const RawScene::Text& price, const ui::Rect& box) {
    cairo_set_source_rgba(cr, price.colour.red, price.colour.green, price.colour.blue, price.colour.alpha);
    cairo_move_to(cr, box.x(), box.y());
    pango_cairo_show_layout(cr, layout);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    const double width = std::min(static_cast<double>(logical.width) / PANGO_SCALE, box.width());
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, box.x(), box.y() + box.height() - 2);
    cairo_line_to(cr, box.x() + width, box.y() + 2);
    cairo_stroke(cr);
}

// A text laid out and drawn once into a surface of its box (as a label keeps its drawing, so
// that a frame places it as the table does, at fractions of a pixel too).
cairo_surface_t* drawnText(const RawScene::Text& text, bool price) {
    const ui::Rect box{0, 0, text.width, text.height};
    cairo_surface_t* surface = surfaceOf(std::max(1, pixels(box.width())), std::max(1, pixels(box.height())));
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, kScale, kScale);
    PangoLayout* layout = makeRawTextLayout(text);
    if (price)
        drawPrice(cr, layout, text, box);
    else
        showRawTextLayout(cr, layout, text, box);
    g_object_unref(layout);
    cairo_destroy(cr);
    return surface;
}

// Paints a drawing kept at the screen's pixels with its top left at (x, y).
void paintKept(cairo_t* cr, cairo_surface_t* drawing, double x, double y) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 1 / kScale, 1 / kScale);
    cairo_set_source_surface(cr, drawing, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

// The decoded avatars of a run, as the app keeps them in memory.
using Avatars = std::map<std::string, cairo_surface_t*>;

// Reads, decodes and composes a row's pictures and lays its texts out.
void bringIntoView(ShownRow& shown, const PersonalFeed& feed, const PlainRow& row, Avatars& avatars) {
    std::vector<cairo_surface_t*> decoded;
    for (const auto& file : row.pictureFiles)
        decoded.push_back(decodeToSurface(readFile(file)));
    auto square = [&](size_t i, double sideLength) {
        cairo_surface_t* surface = surfaceOf(pixels(sideLength), pixels(sideLength));
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, kScale, kScale);
        paintFramedSquare(cr, i < decoded.size() ? decoded[i] : nullptr, 0, 0, sideLength);
        cairo_destroy(cr);
        return surface;
    };
    switch (feed.template_id) {
    case 1: {
        const ui::Size size = row.shown.empty() ? ui::Size{300, 100} : row.shown[0];
        cairo_surface_t* surface = surfaceOf(pixels(size.width), pixels(size.height));
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, kScale, kScale);
        if (!decoded.empty() && decoded[0])
            paintSurface(cr, decoded[0], 0, 0, size.width, size.height);
        cairo_destroy(cr);
        shown.composed.push_back(surface);
        break;
    }
    case 2:
    case 3: shown.composed.push_back(square(0, 120)); break;
    case 4:
        for (size_t i = 0; i < decoded.size(); ++i)
            shown.composed.push_back(square(i, 114));
        break;
    case 5: {
        const double n = static_cast<double>(decoded.size());
        cairo_surface_t* surface = surfaceOf(pixels(102 * n - 6), pixels(96));
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, kScale, kScale);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        for (size_t i = 0; i < decoded.size(); ++i)
            paintFramedSquare(cr, decoded[i], 102 * static_cast<double>(i), 0, 96);
        cairo_destroy(cr);
        shown.composed.push_back(surface);
        break;
    }
    default: break;
    }
    for (cairo_surface_t* surface : decoded)
        if (surface)
            cairo_surface_destroy(surface);
    // The avatar: decoded once a run, its square drawn at 20 points for each row.
    cairo_surface_t*& avatar = avatars[feed.followee_avatar];
    if (!avatar)
        avatar = decodeToSurface(readFile(row.avatarFile));
    shown.avatar = surfaceOf(pixels(20), pixels(20));
    if (avatar) {
        cairo_t* cr = cairo_create(shown.avatar);
        cairo_scale(cr, kScale, kScale);
        paintSurface(cr, avatar, 0, 0, 20, 20);
        cairo_destroy(cr);
    }
    for (const auto& text : row.scene.texts)
        shown.texts.push_back(drawnText(text, false));
    if (row.priceOp >= 0)
        shown.price = drawnText(row.price, true);
}

// The plain side's rows in view: [first, first + size()).
struct ShownRows {
    int first = 0;
    std::vector<std::unique_ptr<ShownRow>> rows;
    Avatars avatars;
    ~ShownRows() { clear(); }
    void clear() {
        for (auto& row : rows)
            row->clear();
        rows.clear();
        for (auto& [url, surface] : avatars)
            if (surface)
                cairo_surface_destroy(surface);
        avatars.clear();
        first = 0;
    }
    // Keeps the rows [from, to): lets go of those that left, brings in those that came.
    void show(int from, int to, const FeedScene& s) {
        std::vector<std::unique_ptr<ShownRow>> kept;
        for (int row = from; row < to; ++row) {
            const int at = row - first;
            if (at >= 0 && at < static_cast<int>(rows.size()) && rows[static_cast<size_t>(at)]) {
                kept.push_back(std::move(rows[static_cast<size_t>(at)]));
                continue;
            }
            kept.push_back(std::make_unique<ShownRow>());
            bringIntoView(*kept.back(), *s.rows->feeds[static_cast<size_t>(row)],
                          plainSide().rows[static_cast<size_t>(row)], avatars);
        }
        for (auto& row : rows)
            if (row)
                row->clear();
        rows = std::move(kept);
        first = from;
    }
};

// One frame at offset `y`: the rows in view drawn onto a new surface.
cairo_surface_t* plainFrame(const FeedScene& s, ShownRows& shown, double y) {
    const int first = static_cast<int>(std::upper_bound(s.ends.begin(), s.ends.end(), y) - s.ends.begin());
    int last = first;
    while (last < kEntries && s.top(last) < y + kHeight)
        ++last;
    shown.show(first, last, s);
    PlainSide& side = plainSide();
    cairo_surface_t* surface = surfaceOf(pixels(kWidth), pixels(kHeight));
    cairo_t* cr = cairo_create(surface);
    for (int row = first; row < last; ++row) {
        const PlainRow& plain = side.rows[static_cast<size_t>(row)];
        ShownRow& kept = *shown.rows[static_cast<size_t>(row - first)];
        cairo_matrix_t shift;
        cairo_matrix_init_translate(&shift, 0, (s.top(row) - y) * kScale);
        for (size_t at = 0; at < plain.scene.ops.size(); ++at) {
            const RawScene::Op& o = plain.scene.ops[at];
            cairo_matrix_t matrix;
            cairo_matrix_multiply(&matrix, &o.matrix, &shift);
            drawRawOp(cr, o, matrix, [&](const RawScene::Op& item) {
                if (static_cast<int>(at) == plain.priceOp) {
                    paintKept(cr, kept.price, item.rect.x(), item.rect.y());
                } else if (item.kind == RawScene::Kind::Text) {
                    paintKept(cr, kept.texts[item.index], item.rect.x(), item.rect.y());
                } else {
                    cairo_surface_t* picture = nullptr;
                    switch (plain.sources[item.index]) {
                    case Source::Icon: picture = side.icons[plain.icons[item.index]]; break;
                    case Source::Avatar: picture = kept.avatar; break;
                    case Source::Composed: {
                        const size_t slot = static_cast<size_t>(plain.slots[item.index]);
                        picture = slot < kept.composed.size() ? kept.composed[slot] : nullptr;
                        break;
                    }
                    }
                    if (picture)
                        paintSurface(cr, picture, item.rect.x(), item.rect.y(), item.rect.width(), item.rect.height());
                }
            });
        }
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}

// Decodes the icons and the stretched frames, once a run.
void decodeIcons() {
    PlainSide& side = plainSide();
    for (const auto& bytes : side.iconBytes)
        side.icons.push_back(decodeToSurface(bytes));
    const int sides[] = {96, 114, 120};
    for (size_t i = 0; i < side.frameBytes.size(); ++i)
        if (cairo_surface_t* frame = decodeToSurface(side.frameBytes[i]))
            side.frames[sides[i]] = frame;
}

void releaseIcons() {
    PlainSide& side = plainSide();
    for (cairo_surface_t* icon : side.icons)
        if (icon)
            cairo_surface_destroy(icon);
    for (auto& [length, frame] : side.frames)
        cairo_surface_destroy(frame);
    side.icons.clear();
    side.frames.clear();
}

void CairoFeedFrames(benchmark::State& state) {
    FeedScene& s = feedScene();
    decodeIcons();
    ShownRows shown;
    for (auto _ : state) {
        shown.clear();
        for (double y = 0; y <= s.lastOffset(); y += kStep) {
            cairo_surface_t* surface = plainFrame(s, shown, y);
            benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
            cairo_surface_destroy(surface);
        }
    }
    shown.clear();
    releaseIcons();
}

BENCHMARK(FeedScroll)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CairoFeedFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- reading the rows and checking both sides -----------------------------------------------

// Sets the offset and runs the loop until every cell in view shows its pictures.
bool appFrameLoaded(FeedScene& s, double y) {
    s.table->setContentOffset({0, y});
    auto& queue = *FeedCellOffScreenRenderFactory::defaultFactory().sharedOffScreenRenderQueue();
    return base::RunLoop::main().runUntil(
        [&] {
            queue.waitUntilAllOperationsAreFinished();
            return allShown(s.table->visibleCells());
        },
        30);
}

// Reads a cell's drawing into its plain row.
void readRow(const std::shared_ptr<PersonalFeedCell>& cell, PlainRow& row) {
    PlainSide& side = plainSide();
    const auto views = pictureViews(cell);
    auto slotOf = [&](const ui::Image& image) {
        for (const auto& view : views)
            if (view.view->image().get() == &image)
                return view.slot;
        return -1;
    };
    // The recorder names a picture by what the finder answers: the composed pictures by their
    // slot, the avatar by kAvatar (above any slot), the rest (-1) kept as PNG bytes.
    constexpr int kAvatar = 1000;
    const ui::Image* avatar = cell->avatarView()->image().get();
    RawSceneRecorder(row.scene, [&](const ui::Image& image) {
        if (&image == avatar)
            return kAvatar;
        return slotOf(image);
    }, false).record(*cell->layer(), kScale);
    for (const auto& picture : row.scene.pictures) {
        size_t icon = 0;
        if (picture.fetched == kAvatar) {
            row.sources.push_back(Source::Avatar);
        } else if (picture.fetched >= 0) {
            row.sources.push_back(Source::Composed);
        } else {
            row.sources.push_back(Source::Icon);
            auto known = std::find(side.iconBytes.begin(), side.iconBytes.end(), picture.bytes);
            icon = static_cast<size_t>(known - side.iconBytes.begin());
            if (known == side.iconBytes.end())
                side.iconBytes.push_back(picture.bytes);
        }
        row.icons.push_back(icon);
        row.slots.push_back(picture.fetched);
    }
    for (const auto& view : views) {
        if (row.shown.size() <= static_cast<size_t>(view.slot))
            row.shown.resize(static_cast<size_t>(view.slot) + 1);
        row.shown[static_cast<size_t>(view.slot)] = view.view->bounds().size;
    }
    // The struck price is a drawing of its own: found by its place, drawn as its text and line.
    if (auto priced = std::dynamic_pointer_cast<ImageWithTextAndPriceStyleFeedCell>(cell);
        priced && !priced->priceLabel()->isHidden()) {
        const PriceView& view = *priced->priceLabel();
        const ui::Point origin = view.convertPointToView({0, 0}, cell.get());
        for (size_t at = 0; at < row.scene.ops.size(); ++at) {
            const auto& o = row.scene.ops[at];
            if (o.kind == RawScene::Kind::Picture && row.sources[o.index] == Source::Icon &&
                std::abs(o.matrix.x0 - origin.x * kScale) < 0.01 && std::abs(o.matrix.y0 - origin.y * kScale) < 0.01) {
                row.priceOp = static_cast<int>(at);
                break;
            }
        }
        row.price.text = "￥" + view.price;
        row.price.runs.push_back({0, row.price.text.size(), view.font, std::nullopt});
        row.price.colour = ui::Color::rgba(((view.textColor >> 16) & 0xFF) / 255.0,
                                           ((view.textColor >> 8) & 0xFF) / 255.0, (view.textColor & 0xFF) / 255.0);
        row.price.width = view.bounds().width(), row.price.height = view.bounds().height();
        row.price.lines = 0;
    }
}

// Scrolls the feed once with every picture waited for and reads each row's cell; writes each
// picture address's bytes to a file of the plain side. False when a row's pictures did not come.
bool readRows() {
    FeedScene& s = feedScene();
    PlainSide& side = plainSide();
    side.rows.assign(kEntries, {});
    std::vector<bool> read(kEntries, false);
    s.table->setContentOffset({0, 0});
    s.table->reloadData();
    for (double y = 0;; y = std::min(y + kHeight / 2, s.lastOffset())) {
        if (!appFrameLoaded(s, y)) {
            std::fprintf(stderr, "feed_scroll: the pictures at offset %.0f did not come:", y);
            for (const auto& cell : s.table->visibleCells())
                for (const auto& picture : pictureViews(cell))
                    if (!showsIt(picture))
                        std::fprintf(stderr, " row %d (picture %d)", std::static_pointer_cast<PersonalFeedCell>(cell)->row,
                                     picture.slot);
            std::fprintf(stderr, "\n");
            return false;
        }
        for (const auto& cell : s.table->visibleCells()) {
            auto feedCell = std::dynamic_pointer_cast<PersonalFeedCell>(cell);
            if (feedCell && !read[static_cast<size_t>(feedCell->row)]) {
                readRow(feedCell, side.rows[static_cast<size_t>(feedCell->row)]);
                read[static_cast<size_t>(feedCell->row)] = true;
            }
        }
        if (y >= s.lastOffset())
            break;
    }
    if (std::count(read.begin(), read.end(), false) > 0)
        return false;
    // One file per address the cells fetch, each with the bytes served.
    const std::string folder = base::appendPath(base::Sandbox::root(), "plain-pictures");
    std::filesystem::create_directories(folder);
    auto file = [&](const std::string& url) {
        if (auto known = side.files.find(url); known != side.files.end())
            return known->second;
        const std::string path = base::appendPath(folder, std::to_string(side.files.size()) + ".jpg");
        std::ofstream(path, std::ios::binary) << pictureServer().picture();
        return side.files[url] = path;
    };
    for (size_t at = 0; at < s.rows->feeds.size(); ++at) {
        const PersonalFeed& feed = *s.rows->feeds[at];
        PlainRow& row = side.rows[at];
        row.avatarFile = file(feed.followee_avatar);
        const FeedCellConfig* config = FeedCellConfigFactory::defaultFactory().getCellConfigWithFeedStyle(feed.template_id);
        for (const auto& pic : feed.pics)
            if (config)
                row.pictureFiles.push_back(file(config->normalizedURL(pic->content, 0)));
    }
    // The picture frame as the renders stretch it over each square.
    const auto& frame = FeedCellOffScreenRenderFactory::defaultFactory().frameImage();
    for (double length : {96.0, 114.0, 120.0}) {
        auto stretched = frame ? frame->resized({length, length}) : nullptr;
        auto png = stretched ? stretched->pngData() : std::nullopt;
        side.frameBytes.push_back(png ? std::string(png->begin(), png->end()) : std::string());
    }
    return true;
}

// The boxes of the texts of the rows in view at offset `y`, in the frame's pixels.
std::vector<ui::Rect> textBoxes(const FeedScene& s, double y) {
    std::vector<ui::Rect> boxes;
    for (int row = static_cast<int>(std::upper_bound(s.ends.begin(), s.ends.end(), y) - s.ends.begin());
         row < kEntries && s.top(row) < y + kHeight; ++row)
        for (const ui::Rect& r : rawTextRegions(plainSide().rows[static_cast<size_t>(row)].scene))
            boxes.push_back({r.x(), r.y() + (s.top(row) - y) * kScale, r.width(), r.height()});
    return boxes;
}

// Whether the two sides draw the same frames at a few offsets (the top with the five styles,
// a deck of two pictures, the end).
bool sidesAgree() {
    if (!readRows())
        return false;
    FeedScene& s = feedScene();
    decodeIcons();
    bool same = true;
    int deckOfTwo = 0;
    while (deckOfTwo < kEntries && !(s.rows->feeds[deckOfTwo]->template_id == 4 && s.rows->feeds[deckOfTwo]->pics.size() == 2))
        ++deckOfTwo;
    const double offsets[] = {0, std::floor(s.top(deckOfTwo) / kStep) * kStep, std::floor(s.lastOffset() / kStep) * kStep};
    for (double y : offsets) {
        s.table->setContentOffset({0, 0});
        s.table->reloadData();
        if (!appFrameLoaded(s, y))
            return false;
        auto ours = ui::snapshotView(*s.table, kScale);
        ShownRows shown;
        auto theirs = ui::Image::withSurface(plainFrame(s, shown, y), kScale);
        const std::string name = "feed_scroll_" + std::to_string(static_cast<int>(y));
        same = rawSidesAgree(name.c_str(), ours, theirs, 0, textBoxes(s, y)) && same;
    }
    releaseIcons();
    return same;
}

void printFrameFigures() {
    auto& ms = g_figures.ms;
    if (ms.empty())
        return;
    // A frame over 16 ms either kept the main thread busy for over 16 ms, or spent part of its
    // time waiting for a processor held by other threads (the app's workers or other programs).
    size_t overOnItsOwn = 0, overWaiting = 0;
    for (size_t i = 0; i < ms.size(); ++i) {
        overOnItsOwn += ms[i] > 16.0 && g_figures.ownMs[i] > 16.0;
        overWaiting += ms[i] > 16.0 && g_figures.ownMs[i] <= 16.0;
    }
    const double longestOwn = *std::max_element(g_figures.ownMs.begin(), g_figures.ownMs.end());
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size())))]; };
    const size_t over = static_cast<size_t>(ms.end() - std::upper_bound(ms.begin(), ms.end(), 16.0));
    std::printf("FeedScroll frames: %zu; median %.2f ms, 90th percentile %.2f ms, 99th %.2f ms, longest %.2f ms "
                "(goal at most 16); over 16 ms: %zu\n",
                ms.size(), at(0.5), at(0.9), at(0.99), ms.back(), over);
    std::printf("main thread's own processor time in a frame: longest %.2f ms; frames over 16 ms that spent over "
                "16 ms of it: %zu; frames over 16 ms that waited for a processor (16 ms of it or less): %zu\n",
                longestOwn, overOnItsOwn, overWaiting);
    std::printf("frames whose first turn still showed a placeholder (then waited for, within the frame's time): "
                "%zu of %zu (%.1f%%)\n",
                g_figures.withPlaceholder, g_figures.ms.size(),
                100.0 * static_cast<double>(g_figures.withPlaceholder) / static_cast<double>(g_figures.ms.size()));
    // On a line of its own, in a form tools/bench-check reads.
    std::printf("frames showing a cell whose picture had landed but was not drawn: landedNotDrawn %zu (goal 0)\n",
                g_figures.landedNotDrawn);
}

}  // namespace

int main(int argc, char** argv) {
    bench::TemporarySandbox sandbox;
    base::RunLoop::main();
    feedScene();
    if (!sidesAgree()) {
        std::fprintf(stderr, "the plain side draws other frames than the feed's: fix the benchmark first\n");
        return 1;
    }
    bench::RatioReporter reporter("FeedScroll", "CairoFeedFrames", "FeedScroll / CairoFeedFrames", 2);
    int status = bench::runBenchmarks(argc, argv, &reporter);
    if (status == 0)
        printFrameFigures();
    return status;
}
