// The JSON-styled cell: drawing of an element tree (golden), hit testing and taps reaching the
// delegate, pictures fetched from the sandbox's image road into reused rows, and local
// picture paths that only the app itself may name.
#include "UI/Kit/ZDStyledCell.h"

#include <filesystem>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Gateway/JsonCellData.h"
#include "UI/FrontPage/StyleCellContainer.h"
#include "base/Device.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Sandbox.h"
#include "sandbox/MarketplaceSandbox.h"
#include "support/Golden.h"
#include "support/PictureBombs.h"
#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/ImageView.h"
#include "ui/Snapshot.h"
#include "ui/TableView.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

using ui::Point;
using ui::Rect;
using Node = std::shared_ptr<JsonCellData>;

Node element(Rect r, std::string action = {}, std::vector<Node> children = {}) {
    auto node = std::make_shared<JsonCellData>();
    node->left = r.x();
    node->top = r.y();
    node->width = r.width();
    node->height = r.height();
    node->action = std::move(action);
    node->cells = std::move(children);
    return node;
}

Node textElement(Rect r, std::string text, double fontSize) {
    auto node = element(r);
    node->text = std::move(text);
    node->fontSize = fontSize;
    return node;
}

Node imageElement(Rect r, std::string url) {
    auto node = element(r);
    node->image = std::move(url);
    return node;
}

// Two colours side by side, so a picture drawn mirrored or squeezed shows.
std::shared_ptr<ui::Image> twoTone(int width, int height, ui::Rgba left, ui::Rgba right) {
    ui::Bitmap bitmap(width, height, left);
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x)
            bitmap.setPixel(x, y, right);
    return ui::Image::withBitmap(bitmap);
}

class Selections : public ZDStyledCellDelegate {
public:
    void cellDidSelect(ZDStyledCell&, const Node& data) override { selected.push_back(data); }
    bool cellTouchBegin() override {
        ++begins;
        return true;
    }
    bool cellTouchEnd() override {
        ++ends;
        return true;
    }

    std::vector<Node> selected;
    int begins = 0;
    int ends = 0;
};

class StyledCellTest : public testing::Test {
protected:
    void SetUp() override { window->makeKeyAndVisible(); }

    ui::Rgba pixelOf(ui::View& view, Point p) {
        auto shot = ui::snapshotView(view, 1);
        if (!shot) {
            ADD_FAILURE() << "no snapshot";
            return {};
        }
        return shot->bitmap().pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    ui::TouchDriver driver{window};
};

// --- hit testing and keys ----------------------------------------------------------------------

TEST(StyledCellHitTest, TheDeepestEarliestElementWithAnActionUnderThePointWins) {
    // The root has no action; A has one, with a plain child and a child with its own; B has
    // none, and its child reaches out below it.
    auto aPlain = element({20, 20, 30, 30});
    auto aAction = element({60, 20, 30, 30}, "a2");
    auto a = element({10, 10, 100, 80}, "a", {aPlain, aAction});
    auto out = element({250, 50, 100, 100}, "out");
    auto b = element({200, 10, 100, 80}, {}, {out});
    auto root = element({0, 0, 320, 100}, {}, {a, b});
    struct Case {
        Point p;
        Node expected;
    };
    const Case cases[] = {
        {{65, 25}, aAction},   // a child's action inside a parent with one
        {{25, 25}, a},         // a child without action: its parent
        {{100, 85}, a},
        {{260, 60}, out},      // inside B and inside its child
        {{260, 95}, nullptr},  // the part of B's child outside B
        {{210, 20}, nullptr},  // B and the root have no action
        {{330, 20}, nullptr},  // outside the root
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(ZDStyledCell::findActionInCellData(root, c.p), c.expected);
    }
}

TEST(StyledCellKeyTest, UrlAndRectangleWithoutSeparators) {
    EXPECT_EQ(ZDStyledCell::generateKeyWithUrlString("u", {0, 0, 320, 45.5}), "u0.000.00320.0045.50");
    EXPECT_EQ(ZDStyledCell::generateKeyWithUrlString("", {1.005, -2, 3.333, 4}), "1.00-2.003.334.00");
}

// --- drawing -------------------------------------------------------------------------------------

// A banner row in the owner-filled mode: the owner has put the pictures into the URL cache.
// Pressed on its action element, the element is darkened until the finger lifts.
TEST_F(StyledCellTest, BannerRowDrawsItsTreeAndDarkensThePressedElement) {
    auto cache = ZDURLCache::sharedCache();
    cache->addUrl("http://pictures.test/mug.png", twoTone(160, 160, {30, 90, 200, 255}, {250, 200, 40, 255}));
    cache->addUrl("http://pictures.test/stripe.png", twoTone(40, 10, {120, 180, 90, 255}, {255, 255, 255, 255}));

    auto root = element({0, 0, 320, 100});
    root->bgColor = ui::Color::hex(0xF6F1EA);
    auto picture = imageElement({10, 10, 80, 80}, "http://pictures.test/mug.png");
    auto title = textElement({100, 10, 210, 36}, "Canvas tote 帆布包", 14);
    title->bgColor = ui::Color::hex(0xE4393C);
    title->bgAlpha = 0.5;
    title->fontBold = true;
    title->fontColor = ui::Color::whiteColor();
    title->horizonAlign = JsonCellData::AlignCenter;
    title->verticalAlign = JsonCellData::AlignMiddle;
    title->action = "item:id=520118";
    auto oldPrice = textElement({100, 50, 100, 20}, "¥39.00", 12);
    oldPrice->fontColor = ui::Color::gray();
    oldPrice->decorationType = 1;
    oldPrice->fontMargin = 4;
    auto price = textElement({210, 50, 100, 20}, "¥19", 16);  // no colour: black
    price->horizonAlign = JsonCellData::AlignRight;
    price->verticalAlign = JsonCellData::AlignBottom;
    auto strip = element({100, 74, 210, 20});
    strip->bgImage = "http://pictures.test/stripe.png";
    strip->effectType = 1;
    strip->effectRect = {100, 74, 210, 20};
    root->cells = {picture, title, oldPrice, price, strip};

    auto cell = ZDStyledCell::create("banner");
    cell->setFrame({0, 0, 320, 100});
    window->addSubview(cell);
    cell->configWithJsonCell(root);
    test::expectMatchesGolden(*ui::snapshotView(*cell, 1), __FILE__, "styled_banner_row", 16);

    auto finger = driver.down({150, 20});
    env.runUntilIdle();
    EXPECT_EQ(cell->touchShadowRect(), Rect(100, 10, 210, 36));
    test::expectMatchesGolden(*ui::snapshotView(*cell, 1), __FILE__, "styled_banner_row_pressed", 16);
    driver.up(finger);
    env.runUntilIdle();
    EXPECT_EQ(cell->touchShadowRect(), Rect::zero());
}

// Drawing never decodes a downloaded picture: one memory holds as data is drawn once a worker
// has decoded it, and data that does not decode (a scan bomb) is asked of the worker once a
// binding, however often the cell draws again.
TEST_F(StyledCellTest, DrawingTakesCachedDataDecodedOffTheMainLoop) {
    auto cache = ZDURLCache::sharedCache();
    const std::string picture = "http://pictures.test/red.jpg", bomb = "http://pictures.test/bomb.jpg";
    cache->addUrl(picture, ui::encodeJPEG(ui::Bitmap(80, 80, {220, 20, 20, 255}), 0.95).value());
    cache->addUrl(bomb, test::progressiveScanBombJpeg(4096, 4096, 2000));
    auto root = element({0, 0, 320, 100});
    root->bgColor = ui::Color::whiteColor();
    root->cells = {imageElement({10, 10, 80, 80}, picture), imageElement({200, 10, 80, 80}, bomb)};
    auto cell = ZDStyledCell::create("row");
    cell->setFrame({0, 0, 320, 100});
    window->addSubview(cell);
    cell->configWithJsonCell(root);
    const ui::Rgba white{255, 255, 255, 255};
    EXPECT_EQ(pixelOf(*cell, {50, 50}), white) << "decoded while drawing";
    ASSERT_TRUE(env.runUntil([&] {
        const ui::Rgba p = pixelOf(*cell, {50, 50});
        return p.r > 200 && p.g < 60;
    }));
    EXPECT_EQ(pixelOf(*cell, {240, 50}), white);
    EXPECT_TRUE(cache->decodedImageWithUrl(picture));
    EXPECT_TRUE(cache->dataWithUrl(bomb, true, false).isData());
    const uint32_t asked = cache->hitNum();
    for (int i = 0; i < 3; ++i) {
        cell->setNeedsDisplay();
        EXPECT_EQ(pixelOf(*cell, {240, 50}), white);
        env.runUntilIdle();
    }
    EXPECT_EQ(cache->hitNum(), asked);
}

// A downloaded document may carry any numbers: the cell bounds them before they reach the text
// layout, bitmaps or hit testing, and still draws the sane part of the row.
TEST_F(StyledCellTest, HostileGeometryIsBoundedAndTheRowStillDraws) {
    ZDURLCache::sharedCache()->addUrl("http://pictures.test/bg.png", twoTone(4, 4, {0, 0, 255, 255}, {0, 0, 255, 255}));
    auto root = element({0, 0, 320, 100});
    root->bgColor = ui::Color::hex(0x00FF00);
    auto tall = textElement({10, 10, 300, 1e12}, std::string(2000, 'W'), 1e9);
    tall->verticalAlign = JsonCellData::AlignMiddle;
    tall->fontMargin = 1e300;
    tall->action = "tall";
    auto far = element({-1e15, std::nan(""), 1e300, -1e300});
    far->bgImage = "http://pictures.test/bg.png";
    far->effectType = 1;
    far->effectRect = {1e200, 1e200, 1e200, 1e200};
    auto tiny = textElement({10, 60, 100, 30}, "ok", 14);
    root->cells = {tall, far, tiny};

    const Rect frame = ZDStyledCell::getFrame({10, 10, 300, 1e12}, "W", 1, ui::Font::systemFont(4096),
                                              ui::LineBreakMode::TruncateTail);
    EXPECT_TRUE(std::isfinite(frame.y()));

    auto cell = ZDStyledCell::create("hostile");
    cell->setFrame({0, 0, 320, 100});
    window->addSubview(cell);
    cell->configWithJsonCell(root);
    auto shot = ui::snapshotView(*cell, 1);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->size(), (ui::Size{320, 100}));

    auto finger = driver.down({150, 50});
    env.runUntilIdle();
    const Rect shadow = cell->touchShadowRect();
    EXPECT_EQ(shadow, Rect(10, 10, 300, 10000)) << "the height is bounded";
    driver.up(finger);
    env.runUntilIdle();
}

TEST_F(StyledCellTest, ContainerRootsAreDrawnInsteadOfTheBoundTree) {
    auto bound = element({0, 0, 320, 50});
    bound->bgColor = ui::Color::hex(0xFF0000);
    auto first = element({0, 0, 160, 50});
    first->bgColor = ui::Color::hex(0x00FF00);
    auto second = element({160, 0, 160, 50});
    second->bgColor = ui::Color::hex(0x0000FF);
    auto cell = ZDStyledCell::create("c");
    cell->setFrame({0, 0, 320, 50});
    cell->configWithJsonCell(bound);
    EXPECT_EQ(pixelOf(*cell, {80, 25}), (ui::Rgba{255, 0, 0, 255}));
    cell->cellContainer = StyleCellContainer::create();
    cell->cellContainer->cells = {first, second};
    cell->setNeedsDisplay();
    EXPECT_EQ(pixelOf(*cell, {80, 25}), (ui::Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixelOf(*cell, {240, 25}), (ui::Rgba{0, 0, 255, 255}));
}

// --- taps ---------------------------------------------------------------------------------------

// Rows of a table, each bound to its own tree; cells are reused as the table scrolls.
class StyledRows : public ui::TableViewDataSource {
public:
    int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(rows.size()); }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& t,
                                                                      const ui::IndexPath& path) override {
        auto cell = std::static_pointer_cast<ZDStyledCell>(t.dequeueReusableCellWithIdentifier("styled"));
        if (!cell) {
            cell = ZDStyledCell::create("styled");
            cell->enableInnerDownload = innerDownload;
            cell->imageAnimated = false;
            cell->sourceName = "StyledTableTest";
            ++cellsMade;
        }
        cell->configWithJsonCell(rows[path.row]);
        cell->zdStyledCellDelegate = selections;
        return cell;
    }

    std::vector<Node> rows;
    bool innerDownload = false;
    int cellsMade = 0;
    std::shared_ptr<Selections> selections = std::make_shared<Selections>();
};

class StyledTableTest : public StyledCellTest {
protected:
    void SetUp() override {
        StyledCellTest::SetUp();
        table->rowHeight = 100;
        window->addSubview(table);
    }
    void show() {
        table->setDataSource(source);
        table->reloadData();
        table->layoutIfNeeded();
    }
    std::shared_ptr<ZDStyledCell> cellAt(int row) {
        return std::static_pointer_cast<ZDStyledCell>(
            table->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0)));
    }

    std::shared_ptr<StyledRows> source = std::make_shared<StyledRows>();
    std::vector<Node>& rows = source->rows;
    std::shared_ptr<Selections>& selections = source->selections;
    std::shared_ptr<ui::TableView> table = ui::TableView::create({0, 0, 320, 200});
};

TEST_F(StyledTableTest, ATapOnAnActionReachesTheDelegateAndOthersDoNot) {
    auto left = element({10, 10, 140, 80}, "item:id=1");
    auto right = element({170, 10, 140, 80}, "item:id=2");
    rows = {element({0, 0, 320, 100}, {}, {left, right})};
    show();

    driver.tap({50, 50});
    env.fastForwardBy(1);
    ASSERT_EQ(selections->selected.size(), 1u);
    EXPECT_EQ(selections->selected[0], left);
    EXPECT_EQ(selections->begins, 1);
    EXPECT_EQ(selections->ends, 1);

    driver.tap({160, 50});  // between the two: no action
    env.fastForwardBy(1);
    EXPECT_EQ(selections->selected.size(), 1u);
    EXPECT_EQ(cellAt(0)->touchShadowRect(), Rect::zero());

    // A double tap: the second touch neither darkens nor selects.
    driver.tap({200, 50});
    env.fastForwardBy(0.1);
    auto second = driver.down({200, 50});
    env.fastForwardBy(0.2);
    EXPECT_EQ(cellAt(0)->touchShadowRect(), Rect::zero());
    driver.up(second);
    env.fastForwardBy(1);
    ASSERT_EQ(selections->selected.size(), 2u);
    EXPECT_EQ(selections->selected[1], right);
}

// Straight in a window, so that no scroll view takes the moving finger for a drag.
TEST_F(StyledCellTest, MovingClearsTheDarkeningAndTheLiftPointDecides) {
    auto left = element({10, 10, 140, 80}, "item:id=1");
    auto right = element({170, 10, 140, 80}, "item:id=2");
    auto cell = ZDStyledCell::create("c");
    cell->setFrame({0, 0, 320, 100});
    window->addSubview(cell);
    cell->configWithJsonCell(element({0, 0, 320, 100}, {}, {left, right}));
    auto selections = std::make_shared<Selections>();
    cell->zdStyledCellDelegate = selections;

    auto finger = driver.down({50, 50});
    EXPECT_EQ(cell->touchShadowRect(), Rect(10, 10, 140, 80));
    driver.move(finger, {60, 50});
    EXPECT_EQ(cell->touchShadowRect(), Rect::zero());
    driver.move(finger, {200, 50});
    driver.up(finger);
    env.runUntilIdle();
    ASSERT_EQ(selections->selected.size(), 1u);
    EXPECT_EQ(selections->selected[0], right);
    EXPECT_EQ(selections->begins, 1);
    EXPECT_EQ(selections->ends, 1);
}

// --- pictures from the image road ----------------------------------------------------------------

class StyledDownloadTest : public StyledTableTest {
protected:
    void SetUp() override {
        StyledTableTest::SetUp();
        ASSERT_TRUE(server.start()) << server.error();
        source->innerDownload = true;
    }
    std::string picture(const std::string& name) { return server.baseURL() + "/img/" + name; }

    sandbox::MarketplaceSandbox server{
        sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")}};
};

// Rows are rebound while their pictures are still on the way: each visible row ends up with
// the picture of its own URL, in one image view, and nothing of its earlier rows.
TEST_F(StyledDownloadTest, PicturesLandInTheRowsTheyBelongToAfterReuse) {
    base::Device::update([](base::DeviceFacts& f) { f.screenScale = 1; });
    const std::vector<std::string> names = {"mug.jpg", "shoe.jpg", "phone-case.jpg", "tote.png"};
    for (int i = 0; i < 12; ++i) {
        auto row = element({0, 0, 320, 100});
        row->cells = {imageElement({10, 10, 80, 80}, picture(names[i % names.size()]) + "?row=" + std::to_string(i))};
        rows.push_back(row);
    }
    show();
    // Scroll two screens down before anything could arrive, then one back up.
    table->setContentOffset({0, 400});
    table->layoutIfNeeded();
    table->setContentOffset({0, 300});
    table->layoutIfNeeded();
    EXPECT_LE(source->cellsMade, 4);

    auto visible = [&] {
        std::vector<std::pair<int, std::shared_ptr<ZDStyledCell>>> out;
        for (int row = 0; row < static_cast<int>(rows.size()); ++row)
            if (auto cell = cellAt(row))
                out.emplace_back(row, cell);
        return out;
    };
    ASSERT_FALSE(visible().empty());
    ASSERT_TRUE(env.runUntil([&] {
        for (auto& [row, cell] : visible())
            for (auto& [key, item] : cell->imgDict())
                if (!item->imgView || !item->imgView->image())
                    return false;
        return true;
    }));
    auto cache = ZDURLCache::sharedCache();
    for (auto& [row, cell] : visible()) {
        SCOPED_TRACE(row);
        const std::string url = rows[row]->cells[0]->image;
        ASSERT_EQ(cell->imgDict().size(), 1u);
        const auto& item = cell->imgDict().begin()->second;
        EXPECT_EQ(item->urlString, url);
        // The very picture filed under this row's URL, scaled to 80 × 80 at scale 1.
        EXPECT_EQ(item->imgView->image(), cache->imageWithUrl(url, true, false));
        EXPECT_EQ(item->imgView->image()->pixelWidth(), 80);
        int imageViews = 0;
        for (const auto& view : cell->subviews())
            imageViews += std::dynamic_pointer_cast<ui::ImageView>(view) != nullptr;
        EXPECT_EQ(imageViews, 1);
    }
}

// Which images get views of their own, and when a fetched picture is scaled.
TEST_F(StyledDownloadTest, LeafImagesWithoutTextOverGetViewsAndPicturesFitThePixels) {
    // 400-pixel pictures: kept for a 200-point element at scale 2, scaled at scale 1.
    for (double scale : {2.0, 1.0}) {
        SCOPED_TRACE(scale);
        base::Device::update([&](base::DeviceFacts& f) { f.screenScale = scale; });
        ZDURLCache::sharedCache()->clearMemoryCache();
        auto alone = imageElement({0, 0, 200, 200}, picture("mug.jpg"));
        auto covered = imageElement({200, 0, 100, 100}, picture("shoe.jpg"));
        auto caption = textElement({200, 80, 100, 20}, "caption", 12);
        auto withChild = imageElement({0, 200, 100, 100}, picture("tote.png"));
        withChild->cells = {element({10, 210, 10, 10})};
        auto background = element({100, 200, 100, 100});
        background->bgImage = picture("phone-case.jpg");
        auto root = element({0, 0, 320, 300}, {}, {alone, covered, caption, withChild, background});

        auto cell = ZDStyledCell::create("c");
        cell->enableInnerDownload = true;
        cell->setFrame({0, 0, 320, 300});
        cell->configWithJsonCell(root);
        ASSERT_EQ(cell->imgDict().size(), 4u);
        ASSERT_TRUE(env.runUntil([&] {
            for (auto& [key, item] : cell->imgDict())
                if (!item->image)
                    return false;
            return true;
        }));
        auto item = [&](const Node& node, const std::string& url) {
            return cell->imgDict().at(ZDStyledCell::generateKeyWithUrlString(
                url, {node->left, node->top, node->width, node->height}));
        };
        EXPECT_TRUE(item(alone, alone->image)->imgView);
        EXPECT_FALSE(item(covered, covered->image)->imgView);
        EXPECT_FALSE(item(withChild, withChild->image)->imgView);
        EXPECT_FALSE(item(background, background->bgImage)->imgView);
        EXPECT_EQ(item(alone, alone->image)->image->pixelWidth(), scale == 2 ? 400 : 200);
        EXPECT_EQ(item(covered, covered->image)->image->pixelWidth(), static_cast<int>(100 * scale));

        // Rebinding drops every image view of the earlier tree at once.
        cell->configWithJsonCell(element({0, 0, 320, 300}));
        EXPECT_TRUE(cell->imgDict().empty());
        EXPECT_EQ(cell->subviews().size(), 1u);  // the content view
    }
}

// --- local pictures -------------------------------------------------------------------------------

// A red picture on disk; drawn, it shows at the middle of a 100 × 100 element.
class StyledLocalFileTest : public StyledCellTest {
protected:
    void SetUp() override {
        StyledCellTest::SetUp();
        base::Device::update([](base::DeviceFacts& f) { f.screenScale = 1; });
        inside = base::appendPath(base::Sandbox::documents(), "red.png");
        outside = (std::filesystem::path(base::Sandbox::root()).parent_path() /
                   ("outside-" + std::filesystem::path(base::Sandbox::root()).filename().string() + ".png"))
                      .string();
        package = base::appendPath(base::Sandbox::root(), "package");
        std::filesystem::create_directories(package);
        for (const std::string& path : {inside, outside, base::appendPath(package, "red.png")})
            ASSERT_TRUE(base::writeFileAtomically(path, *red->pngData()));
        link = base::appendPath(base::Sandbox::documents(), "link.png");
        std::filesystem::create_symlink(outside, link);
        base::Sandbox::setBundle(package);
    }
    void TearDown() override { std::filesystem::remove(outside); }

    bool drawsRed(const Node& node, bool innerDownload) {
        auto cell = ZDStyledCell::create("c");
        cell->enableInnerDownload = innerDownload;
        cell->setFrame({0, 0, 100, 100});
        cell->configWithJsonCell(node);
        ui::Rgba middle = pixelOf(*cell, {50, 50});
        // Whatever the cell did, it asked no server for a file reference.
        EXPECT_EQ(cell->varDownloader()->count(), 0u);
        return middle.r == 255 && middle.g == 0 && middle.a == 255;
    }

    std::shared_ptr<ui::Image> red = ui::Image::filled({20, 20}, ui::Color::hex(0xFF0000));
    std::string inside, outside, package, link;
};

TEST_F(StyledLocalFileTest, ADocumentCannotMakeTheCellReadAFile) {
    const std::string names[] = {
        inside,                                            // absolute path, inside the sandbox
        outside,                                           // absolute path outside it
        base::Sandbox::documents() + "/../Documents/red.png",
        "file://" + inside,
        "../red.png",
    };
    for (const std::string& name : names) {
        for (bool innerDownload : {false, true}) {
            SCOPED_TRACE(name + (innerDownload ? " (inner download)" : ""));
            base::Json json = {{"width", 200}, {"height", 200}, {"image", name}};
            auto node = JsonCellData::jsonCellFromJSONObject(json, 0, 0);
            ASSERT_EQ(node->image, name);  // kept as the document has it, never as a file
            auto cell = ZDStyledCell::create("c");
            cell->enableInnerDownload = innerDownload;
            cell->setFrame({0, 0, 100, 100});
            cell->configWithJsonCell(node);
            ui::Rgba middle = pixelOf(*cell, {50, 50});
            EXPECT_FALSE(middle.r == 255 && middle.g == 0 && middle.a == 255);
        }
    }
    // A bare resource name of the app package is the one local picture a document may name.
    auto named = JsonCellData::jsonCellFromJSONObject(
        base::Json{{"width", 200}, {"height", 200}, {"image", "red.png"}}, 0, 0);
    EXPECT_TRUE(drawsRed(named, false));
    EXPECT_TRUE(drawsRed(named, true));
}

TEST_F(StyledLocalFileTest, TheAppMayNameFilesOnlyInsideItsOwnFolders) {
    struct Case {
        std::string path;
        bool drawn;
    };
    const Case cases[] = {
        {inside, true},
        {base::appendPath(package, "red.png"), true},
        {outside, false},
        {base::Sandbox::documents() + "/../../../" + std::filesystem::path(outside).filename().string(), false},
        {link, false},  // a link inside that leads outside
        {base::appendPath(base::Sandbox::documents(), "missing.png"), false},
    };
    for (const Case& c : cases) {
        for (bool innerDownload : {false, true}) {
            SCOPED_TRACE(c.path + (innerDownload ? " (inner download)" : ""));
            auto node = element({0, 0, 100, 100});
            node->setLocalImage(c.path);
            EXPECT_EQ(drawsRed(node, innerDownload), c.drawn);
        }
    }
}

}  // namespace
