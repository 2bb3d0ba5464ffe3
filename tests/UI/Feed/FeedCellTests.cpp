// Feed cells against a loopback picture server: the shared frame, the time texts, the prices
// of style 3, the strip of style 5, a large picture that corrects its row once, a reused cell
// that drops its earlier entry's downloads, and the image deck's drags and flight back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Assist/ZDURLCache.h"
#include "Logic/Database/PersonalFeed.h"
#include "SDK/Gateway/KVSDKEX.h"
#include "UI/Feed/FeedCellConfig.h"
#include "UI/Feed/FeedCellOffScreenRender.h"
#include "UI/Feed/ImagesWithTextStyleFeedCell.h"
#include "UI/Feed/PersonalFeedCell.h"
#include "Assist/VariableOrderDownloader.h"
#include "base/Calendar.h"
#include "base/OperationQueue.h"
#include "base/Clock.h"
#include "base/Device.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

namespace {

std::shared_ptr<PersonalFeed> feedOf(int templateId, int64_t feedId, std::vector<std::string> pictures = {}) {
    auto feed = std::make_shared<PersonalFeed>();
    feed->template_id = templateId;
    feed->feed_id = feedId;
    feed->followee_name = "Corner shop";
    feed->title = "A title";
    feed->content = "Some words about the pictures";
    for (auto& url : pictures) {
        auto pic = std::make_shared<PersonalFeedComponent>();
        pic->content = url;
        feed->pics.push_back(pic);
    }
    return feed;
}

class RecordingScreen : public PersonalFeedCellDelegate {
public:
    void feedCellRefresh(PersonalFeedCell&, double height) override { refreshed.push_back(height); }
    void onClickCellAvatar(PersonalFeedCell&) override { ++avatarTaps; }
    void onImagesDragStart(PersonalFeedCell&, const std::shared_ptr<ui::Image>& image, ui::Point) override {
        dragged.push_back(image);
    }
    void onImageDragEnd(PersonalFeedCell&, int left, bool fade) override { ends.push_back({left, fade}); }
    bool handlesImagesGoBack() const override { return true; }
    void onImagesStartGoBack(const std::shared_ptr<ui::Image>& image) override { flownBack.push_back(image); }
    void onImagesGoingBack() override { ++goingBack; }

    std::vector<double> refreshed;
    int avatarTaps = 0;
    std::vector<std::shared_ptr<ui::Image>> dragged;
    std::vector<std::pair<int, bool>> ends;
    std::vector<std::shared_ptr<ui::Image>> flownBack;
    int goingBack = 0;
};

class FeedCellTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::Device::update([](base::DeviceFacts& facts) { facts.screenScale = 2; });
        KVSDKEX::setHighResolutionMode(true);
        ZDURLCache::sharedCache()->clearMemoryCache();
    }
    // Renders still queued finish before the run loop's tasks are dropped with the test.
    void TearDown() override {
        FeedCellOffScreenRenderFactory::defaultFactory().sharedOffScreenRenderQueue()->waitUntilAllOperationsAreFinished();
    }

    // Serves a JPEG of w x h at the address style `templateId` asks for `path`; answers the
    // address as the entry names it.
    std::string servePicture(int templateId, const std::string& path, int w, int h) {
        const std::string base = server.url(path);
        const std::string asked =
            FeedCellConfigFactory::defaultFactory().getCellConfigWithFeedStyle(templateId)->normalizedURL(base, 0);
        test::Reply reply;
        reply.contentType = "image/jpeg";
        const base::Data jpeg = ui::encodeJPEG(ui::Bitmap(w, h, {30, 160, 60, 255}), 0.9).value();
        reply.body.assign(jpeg.begin(), jpeg.end());
        server.route("GET", asked.substr(server.url("/").size() - 1), reply);
        return base;
    }

    // An address the server answers with 404.
    std::string missing(const std::string& name) const { return server.url("/missing/" + name); }

    test::TestEnvironment env;
    test::LoopbackServer server;
    std::shared_ptr<RecordingScreen> screen = std::make_shared<RecordingScreen>();
};

TEST_F(FeedCellTest, TheFrameShowsNameAvatarAndTimeAroundTheContent) {
    auto cell = PersonalFeedCell::createForStyle(2);
    auto feed = feedOf(2, 1);
    feed->followee_name.clear();
    cell->configCell(feed, 171, std::nullopt);
    EXPECT_EQ(cell->reuseIdentifier(), "ImageTextCellId");
    EXPECT_EQ(cell->sourceLabel()->text(), " ");
    EXPECT_EQ(cell->avatarView()->frame(), (ui::Rect{10, 140, 20, 20}));
    EXPECT_EQ(cell->sourceLabel()->frame(), (ui::Rect{40, 142.5, 150, 15}));
    EXPECT_EQ(cell->timeLabel()->frame(), (ui::Rect{211, 142.5, 100, 15}));
    EXPECT_EQ(cell->avatarButton()->frame(), (ui::Rect{19, 130, 200, 40}));
    EXPECT_EQ(cell->bottomLine()->frame(), (ui::Rect{10, 170.5, 310, 0.5}));

    cell->delegate = screen;
    cell->avatarButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(screen->avatarTaps, 1);

    for (int id : {1, 0, 9})
        EXPECT_EQ(PersonalFeedCell::createForStyle(id)->reuseIdentifier(), "LargePicCellId") << id;
    EXPECT_EQ(PersonalFeedCell::reuseIdForCellStyle(5), "ScrollImagesCellId");

    auto wide = ui::Image::filled({40, 30}, ui::Color::whiteColor(), 1);
    EXPECT_EQ(PersonalFeedCell::cropAvatar(wide)->size(), (ui::Size{30, 30}));
    auto square = ui::Image::filled({40, 40}, ui::Color::whiteColor(), 1);
    EXPECT_EQ(PersonalFeedCell::cropAvatar(square), square);
}

TEST_F(FeedCellTest, TimesReadAsTheFeedWritesThem) {
    auto at = [](int year, int month, int day, int hour, int minute) {
        return base::dateFromFields({year, month, day, hour, minute, 0}).seconds;
    };
    struct Case {
        double now;
        double then;
        std::string text;
    };
    const Case cases[] = {
        {at(2026, 5, 20, 14, 0), at(2026, 5, 20, 9, 5), "09:05"},
        {at(2026, 5, 20, 14, 0), at(2026, 5, 19, 23, 0), "昨天"},
        {at(2026, 5, 20, 14, 0), at(2026, 5, 18, 8, 0), "前天"},
        {at(2026, 5, 20, 14, 0), at(2026, 5, 17, 8, 0), "5月17日"},
        {at(2026, 5, 20, 14, 0), at(2026, 4, 30, 8, 0), "4月30日"},
        {at(2026, 5, 20, 14, 0), at(2025, 12, 31, 8, 0), "2025年"},
        {at(2026, 6, 1, 10, 0), at(2026, 5, 31, 22, 0), "5月31日"},
    };
    for (const Case& c : cases) {
        base::Clock::setWall(c.now);
        EXPECT_EQ(PersonalFeedCell::timeDesc(static_cast<int64_t>(c.then)), c.text) << c.text;
    }
}

TEST_F(FeedCellTest, StyleThreeShowsTheCountingPrices) {
    struct Case {
        std::string ext;
        std::string promotional;
        bool struck;
        std::string struckPrice;
    };
    const Case cases[] = {
        {R"({"price": 99, "proPrice": 59})", "￥59", true, "99"},
        {R"({"price": "99"})", "￥99", false, ""},
        {R"({"price": 0.5, "proPrice": 0.8})", "", false, ""},
        {"", "", false, ""},
        {"not json", "", false, ""},
    };
    auto cell = std::static_pointer_cast<ImageWithTextAndPriceStyleFeedCell>(PersonalFeedCell::createForStyle(3));
    for (const Case& c : cases) {
        auto feed = feedOf(3, 3);
        feed->ext = c.ext;
        cell->configCell(feed, 192, std::nullopt);
        EXPECT_EQ(cell->proPriceLabel()->text(), c.promotional) << c.ext;
        EXPECT_EQ(!cell->priceLabel()->isHidden(), c.struck) << c.ext;
        if (c.struck) {
            EXPECT_EQ(cell->priceLabel()->price, c.struckPrice);
            EXPECT_TRUE(cell->priceLabel()->deleteLine);
        }
    }
    EXPECT_EQ(cell->itemView()->frame(), (ui::Rect{191, 10, 120, 120}));
    EXPECT_EQ(cell->titleLabel()->frame().origin, (ui::Point{10, 10}));
    EXPECT_EQ(cell->descLabel()->frame().origin.y, cell->titleLabel()->frame().maxY() + 10);
}

TEST_F(FeedCellTest, TheStripIsAsWideAsItsPicturesAndItsArrowsScrollToItsEnds) {
    auto cell = std::static_pointer_cast<ScrollableImagesStyleFeedCell>(PersonalFeedCell::createForStyle(5));
    auto three = feedOf(5, 50, {missing("a.jpg"), missing("b.jpg"), missing("c.jpg")});
    cell->configCell(three, 20 + 120 + 51, std::nullopt);
    EXPECT_EQ(cell->contentImageView()->frame().size.width, 300);
    EXPECT_EQ(cell->scrollView()->frame(), (ui::Rect{10, 46, 300, 96}));
    EXPECT_EQ(cell->rightIcon()->frame().origin.y, 76);

    auto four = feedOf(5, 51, {missing("a.jpg"), missing("b.jpg"), missing("c.jpg"), missing("d.jpg")});
    cell->configCell(four, 20 + 120 + 51, std::nullopt);
    EXPECT_EQ(cell->scrollView()->contentSize(), (ui::Size{402, 96}));
    EXPECT_TRUE(cell->leftIcon()->isHidden());
    cell->onClickSideBtn(*cell->rightIcon());
    env.fastForwardBy(1);
    EXPECT_EQ(cell->scrollView()->contentOffset().x, 120);
    EXPECT_FALSE(cell->leftIcon()->isHidden());
    EXPECT_TRUE(cell->rightIcon()->isHidden());
    cell->onClickSideBtn(*cell->leftIcon());
    env.fastForwardBy(1);
    EXPECT_EQ(cell->scrollView()->contentOffset().x, 0);
    EXPECT_TRUE(cell->leftIcon()->isHidden());
}

TEST_F(FeedCellTest, ALargePictureCorrectsItsRowOnceAndComesFromMemoryAfterwards) {
    const std::string picture = servePicture(1, "/img/large.jpg", 600, 300);
    auto feed = feedOf(1, 60, {picture});
    auto cell = std::static_pointer_cast<LargePictureStyleFeedCell>(PersonalFeedCell::createForStyle(1));
    cell->delegate = screen;
    cell->configCell(feed, 174.26, std::nullopt);
    ASSERT_TRUE(env.runUntil([&] { return cell->contentImageView()->image() != nullptr; }));
    ASSERT_EQ(screen->refreshed.size(), 1u);
    EXPECT_DOUBLE_EQ(screen->refreshed[0], 192);
    EXPECT_TRUE(ZDURLCache::sharedCache()->imageWithUrl("feed60", true, false));

    const size_t fetched = server.requests().size();
    cell->configCell(feed, 192, std::nullopt);
    EXPECT_EQ(cell->downloader()->count(), 0u);
    EXPECT_EQ(cell->contentImageView()->frame(), (ui::Rect{10, 10, 300, 141}));
    // Drawn once at the view's pixel size, so a frame of the scroll does not scale it again.
    auto shown = cell->contentImageView()->image();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pixelWidth(), 600);
    EXPECT_EQ(shown->pixelHeight(), 282);
    env.runUntilIdle();
    EXPECT_EQ(server.requests().size(), fetched);
    EXPECT_EQ(screen->refreshed.size(), 1u);
}

TEST_F(FeedCellTest, ADownloadedPictureIsComposedOffTheMainThreadAndAReusedCellIgnoresItsOldEntry) {
    const std::string first = servePicture(2, "/img/first.jpg", 240, 180);
    auto cell = std::static_pointer_cast<ImageWithTextStyleFeedCell>(PersonalFeedCell::createForStyle(2));
    cell->configCell(feedOf(2, 70, {first}), 171, std::nullopt);
    ASSERT_TRUE(env.runUntil([&] { return cell->itemView()->image() != nullptr; }));
    auto composed = ZDURLCache::sharedCache()->imageWithUrl("feed70", true, false);
    ASSERT_TRUE(composed);
    EXPECT_EQ(cell->itemView()->image(), composed);
    EXPECT_EQ(composed->size(), (ui::Size{120, 120}));

    // Reused before its picture arrives: the new entry's composed image is shown and stays.
    const std::string slow = servePicture(2, "/img/never.jpg", 240, 240);
    auto shown = ui::Image::filled({120, 120}, ui::Color::black(), 2);
    ZDURLCache::sharedCache()->addUrl("feed72", shown);
    cell->configCell(feedOf(2, 71, {slow}), 171, std::nullopt);
    cell->configCell(feedOf(2, 72, {slow}), 171, std::nullopt);
    EXPECT_EQ(cell->downloader()->count(), 0u);
    EXPECT_EQ(cell->itemView()->image(), shown);
    FeedCellOffScreenRenderFactory::defaultFactory().sharedOffScreenRenderQueue()->waitUntilAllOperationsAreFinished();
    env.runUntilIdle();
    EXPECT_EQ(cell->itemView()->image(), shown);
    EXPECT_FALSE(ZDURLCache::sharedCache()->imageWithUrl("feed71", true, false));
}

// A frame is drawn after each turn of the main loop: a composed picture that has landed (is in
// memory) when a turn ends is shown by its cell in that same turn, for every style, the
// picture under a deck's top one and the large picture (drawn at its view's size) included.
TEST_F(FeedCellTest, AComposedPictureLandsInTheTurnThatShowsIt) {
    auto queue = FeedCellOffScreenRenderFactory::defaultFactory().sharedOffScreenRenderQueue();
    auto text = std::static_pointer_cast<ImageWithTextStyleFeedCell>(PersonalFeedCell::createForStyle(2));
    auto deck = std::static_pointer_cast<ImagesWithTextStyleFeedCell>(PersonalFeedCell::createForStyle(4));
    auto strip = std::static_pointer_cast<ScrollableImagesStyleFeedCell>(PersonalFeedCell::createForStyle(5));
    auto large = std::static_pointer_cast<LargePictureStyleFeedCell>(PersonalFeedCell::createForStyle(1));
    struct Shown {
        std::shared_ptr<ui::ImageView> view;
        std::string key;
    };
    const std::vector<Shown> shown = {{text->itemView(), "feed90"},
                                      {deck->itemView(), "feed91-0"},
                                      {deck->fakeItemsView(), "feed91-1"},
                                      {strip->contentImageView(), "feed92"},
                                      {large->contentImageView(), "feed93"}};
    auto landedButNotShown = [&] {
        std::vector<std::string> keys;
        for (const auto& [view, key] : shown)
            if (ZDURLCache::sharedCache()->imageWithUrl(key, false, false) && !view->image())
                keys.push_back(key);
        return keys;
    };

    // The renders wait until every picture has come, then all finish before the next turn.
    queue->setSuspended(true);
    text->configCell(feedOf(2, 90, {servePicture(2, "/img/t.jpg", 240, 240)}), 171, std::nullopt);
    deck->configCell(feedOf(4, 91, {servePicture(4, "/img/d0.jpg", 240, 240), servePicture(4, "/img/d1.jpg", 240, 240)}),
                     173, FeedAdditionParam(2));
    strip->configCell(feedOf(5, 92, {servePicture(5, "/img/s0.jpg", 200, 200), servePicture(5, "/img/s1.jpg", 200, 200)}),
                      191, std::nullopt);
    large->configCell(feedOf(1, 93, {servePicture(1, "/img/l.jpg", 400, 400)}), 174.26, std::nullopt);
    ASSERT_TRUE(env.runUntil([&] { return queue->operationCount() == 4; }));
    EXPECT_TRUE(landedButNotShown().empty());
    EXPECT_FALSE(large->contentImageView()->image());
    queue->setSuspended(false);
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(landedButNotShown(), std::vector<std::string>{});

    env.runUntilIdle();
    for (const auto& [view, key] : shown) {
        auto composed = ZDURLCache::sharedCache()->imageWithUrl(key, false, false);
        ASSERT_TRUE(composed) << key;
        if (view != large->contentImageView()) {
            EXPECT_EQ(view->image(), composed) << key;
        }
    }
    // The large picture came drawn at its view's pixel size: the cell had nothing to redraw.
    auto picture = large->contentImageView()->image();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), 600);
    EXPECT_EQ(picture->pixelHeight(), 247);
}

class ImageDeckTest : public FeedCellTest {
protected:
    void SetUp() override {
        FeedCellTest::SetUp();
        for (int i = 0; i < 5; ++i) {
            pictures.push_back(ui::Image::filled({114, 114}, ui::Color::white(i / 5.0), 2));
            ZDURLCache::sharedCache()->addUrl(FeedCellOffScreenRender::feedKey(80, i), pictures.back());
        }
        cell = std::static_pointer_cast<ImagesWithTextStyleFeedCell>(PersonalFeedCell::createForStyle(4));
        cell->delegate = screen;
    }
    void drag() {
        cell->handlePanGesture(ui::GestureState::Began, {0, 0});
        cell->handlePanGesture(ui::GestureState::Changed, {-40, 10});
        cell->handlePanGesture(ui::GestureState::Ended, {-80, 20});
    }

    std::vector<std::shared_ptr<ui::Image>> pictures;
    std::shared_ptr<ImagesWithTextStyleFeedCell> cell;
    std::shared_ptr<PersonalFeed> feed =
        feedOf(4, 80, {missing("0.jpg"), missing("1.jpg"), missing("2.jpg"), missing("3.jpg"), missing("4.jpg")});
};

TEST_F(ImageDeckTest, PicturesAreDraggedOffOneByOneAndFlyBackLastFirst) {
    EXPECT_EQ(cell->contentImageKey(*feed), "feed80--2");  // a new cell still holds 7
    cell->configCell(feed, 171, 5);
    EXPECT_EQ(cell->itemView()->image(), pictures[0]);
    EXPECT_FALSE(cell->fakeItemsView()->isHidden());
    EXPECT_EQ(cell->fakeItemsView()->frame(), (ui::Rect{192, 10, 120, 120}));

    for (int n = 1; n <= 3; ++n) {
        drag();
        ASSERT_EQ(screen->ends.back(), (std::pair{5 - n, true}));
        drag();  // ignored while the screen fades the copy
        EXPECT_EQ(cell->leftImageCount(), 5 - n);
        cell->imageDragEnd();
    }
    EXPECT_EQ(cell->itemView()->image(), pictures[3]);
    EXPECT_EQ(cell->fakeItemsView()->image(), pictures[4]);
    EXPECT_EQ(cell->fakeItemsView()->frame(), (ui::Rect{195, 15, 114, 114}));
    drag();
    cell->imageDragEnd();
    EXPECT_EQ(cell->itemView()->image(), pictures[4]);
    EXPECT_TRUE(cell->fakeItemsView()->isHidden());
    EXPECT_EQ(cell->itemContainerView()->frame(), (ui::Rect{180, 0, 120, 120}));

    drag();  // the last picture: the deck empties and the pictures fly back
    EXPECT_TRUE(cell->itemContainerView()->isHidden());
    ASSERT_EQ(screen->flownBack.size(), 1u);
    EXPECT_EQ(screen->flownBack[0], pictures[4]);
    env.fastForwardBy(ImagesWithTextStyleFeedCell::kFlightBackDuration * 5 + 0.05);
    ASSERT_EQ(screen->flownBack.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(screen->flownBack[i], pictures[4 - i]) << i;
    EXPECT_EQ(screen->goingBack, 5);
    EXPECT_EQ(screen->ends.back(), (std::pair{5, false}));
    EXPECT_EQ(cell->leftImageCount(), 5);
    EXPECT_EQ(cell->itemView()->image(), pictures[0]);
    EXPECT_FALSE(cell->imageAnimating());
    EXPECT_EQ(screen->dragged.size(), 5u);
}

TEST_F(ImageDeckTest, ASmallDragIsUndoneAndTheRowKeepsItsDeck) {
    cell->configCell(feed, 171, 5);
    cell->handlePanGesture(ui::GestureState::Began, {10, 10});
    EXPECT_EQ(cell->itemView()->image(), pictures[1]);
    cell->handlePanGesture(ui::GestureState::Ended, {13, 6});
    EXPECT_EQ(screen->ends.back(), (std::pair{5, false}));
    EXPECT_EQ(cell->itemView()->image(), pictures[0]);
    EXPECT_FALSE(cell->imageInCellMoving());

    cell->configCell(feed, 171, 3);  // scrolled back after two drags
    EXPECT_EQ(cell->itemView()->image(), pictures[2]);
    cell->configCell(feedOf(4, 81), 171, 0);
    EXPECT_TRUE(cell->itemContainerView()->isHidden());
    EXPECT_TRUE(cell->fakeItemsView()->isHidden());
}

}  // namespace
