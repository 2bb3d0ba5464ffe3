// The theme item card and its small views: the card's height rule, which optional parts a
// card has for life, where the count row goes, the picture pipeline (stale pictures dropped,
// pictures of one card spaced, rounded pictures kept under their radius key), the like/share
// bar's halves and its size-keyed backgrounds, and the count row, empty view and switcher.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/UIFontEX.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/FMDetailModel.h"
#include "UI/Brand/MChannelItemView.h"
#include "UI/Brand/MItemToolbar.h"
#include "UI/Brand/MItemViews.h"
#include "Assist/VariableOrderDownloader.h"
#include "ui/Button.h"
#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

std::shared_ptr<FMDetailModel> model(std::optional<std::string> price, std::optional<std::string> like, int64_t goods,
                                     const std::string& url = "http://img.test/a.jpg") {
    auto m = std::make_shared<FMDetailModel>();
    m->imgHeight = 100;
    m->imageMargin = 4;
    m->detailString = "一件好看的杯子";
    m->price = std::move(price);
    m->leftBtnTitle = std::move(like);
    m->goodCnt = goods;
    m->likeCnt = 3;
    m->imageUrl = url;
    return m;
}

class CardListener : public MChannelItemViewDelegate, public MItemToolbarDelegate {
public:
    void mChannelItemViewAction(MChannelItemView&, int action) override { actions.push_back(action); }
    void mItemToolbarIndex(MItemToolbar&, int index) override { actions.push_back(index); }
    std::vector<int> actions;
};

}  // namespace

TEST(ThemeCardTest, HeightAddsThePriceTheBarAndTheCountRow) {
    test::TestEnvironment env;
    const double line = UIFontEX::rowHeight(FMDetailModel().textFont);
    const double base = 100 + (4 + 3) + 8 + line + 3;
    struct Case {
        std::optional<std::string> price;
        std::optional<std::string> like;
        int64_t goods;
        double extra;
    };
    for (const Case& c : {Case{std::nullopt, std::nullopt, 0, 2}, Case{"12.00", std::nullopt, 0, 30},
                          Case{std::nullopt, "喜欢 3", 0, 2 + 41}, Case{std::nullopt, std::nullopt, 5, 2 + 25},
                          Case{std::nullopt, std::nullopt, -1, 2}, Case{"1", "喜欢", 2, 30 + 41 + 25}}) {
        SCOPED_TRACE(c.extra);
        EXPECT_DOUBLE_EQ(MChannelItemView::rowHeight(*model(c.price, c.like, c.goods), 200), base + c.extra);
    }
}

TEST(ThemeCardTest, OptionalPartsAreDecidedOnceAndTheCountRowSitsBelowTheBar) {
    test::TestEnvironment env;
    auto bare = MChannelItemView::create({0, 0, 300, 300}, model(std::nullopt, std::nullopt, 0));
    bare->loadData(model("9.9", "喜欢 1", 4), false);
    EXPECT_FALSE(bare->toolbar);
    EXPECT_FALSE(bare->decoreteView);
    EXPECT_EQ(bare->priceLabel->text(), "¥9.9");

    auto full = MChannelItemView::create({0, 0, 300, 300}, model(std::nullopt, "喜欢 3", 7));
    full->loadData(model(std::nullopt, "喜欢 3", 7), false);
    ASSERT_TRUE(full->toolbar && full->decoreteView);
    EXPECT_EQ(full->priceLabel->text(), "");
    const ui::Rect bar = full->toolbar->frame();
    EXPECT_EQ(bar.size, (ui::Size{296, 33}));
    EXPECT_DOUBLE_EQ(full->decoreteView->frame().origin.y, bar.maxY() + 8);
    EXPECT_EQ(full->decoreteView->goodLbl->text(), "7");
    // The card's height holds the whole count row.
    EXPECT_LE(full->decoreteView->frame().maxY(), MChannelItemView::rowHeight(*full->detailModel, 284));
}

TEST(ThemeCardTest, APictureForAnotherUrlIsDroppedAndPicturesOfOneCardAreSpaced) {
    test::TestEnvironment env;
    auto first = model(std::nullopt, std::nullopt, 0, "http://img.test/old.jpg");
    auto card = MChannelItemView::create({0, 0, 300, 300}, first);
    card->loadData(first, true);
    auto picture = ui::Image::filled({10, 10}, ui::Color::hex(0xFF0000));
    card->loadData(model(std::nullopt, std::nullopt, 0, "http://img.test/new.jpg"), true);
    card->setImage(picture, "http://img.test/old.jpg");
    env.fastForwardBy(1);
    EXPECT_FALSE(card->imageView->image());

    auto other = ui::Image::filled({10, 10}, ui::Color::hex(0x00FF00));
    card->setImage(picture, "http://img.test/new.jpg");
    card->setImage(other, "http://img.test/new.jpg");
    env.runUntilIdle();
    EXPECT_EQ(card->imageView->image(), picture);
    env.fastForwardBy(MChannelItemView::kPictureSpacing - 0.001);
    EXPECT_EQ(card->imageView->image(), picture);
    env.fastForwardBy(0.001);
    EXPECT_EQ(card->imageView->image(), other);
}

TEST(ThemeCardTest, RoundedPicturesAreKeptUnderTheirRadiusAndFoundAgain) {
    test::TestEnvironment env;
    auto rounded = model(std::nullopt, std::nullopt, 0, "http://img.test/round.jpg");
    rounded->topCorner = 6;
    auto card = MChannelItemView::create({0, 0, 300, 300}, rounded);
    card->loadData(rounded, true);
    card->setImage(ui::Image::filled({40, 40}, ui::Color::hex(0x0000FF)), "http://img.test/round.jpg");
    env.runUntilIdle();
    auto cache = ZDURLCache::sharedCache();
    ASSERT_TRUE(cache->dataWithUrl("http://img.test/round.jpg_6", false, false).isImage());
    EXPECT_FALSE(cache->dataWithUrl("http://img.test/round.jpg", false, false));

    // A fresh card finds the rounded picture at once, without a download.
    auto again = MChannelItemView::create({0, 0, 300, 300}, rounded);
    again->loadData(rounded, true);
    EXPECT_EQ(again->varDownloader->count(), 0u);
    env.runUntilIdle();
    EXPECT_EQ(again->imageView->image(), cache->dataWithUrl("http://img.test/round.jpg_6", false, false).image());

    // A square picture is looked up in memory only; missing there, the card downloads it.
    auto square = model(std::nullopt, std::nullopt, 0, "http://img.test/square.jpg");
    auto plain = MChannelItemView::create({0, 0, 300, 300}, square);
    plain->loadData(square, true);
    EXPECT_EQ(plain->varDownloader->count(), 1u);
}

TEST(ThemeCardTest, TheBarReportsTheHalfATouchEndsInAndKeysItsBackgroundsBySize) {
    test::TestEnvironment env;
    EXPECT_EQ(MItemToolbar::backgroundKey(MItemToolbar::Pressed::None, {200.6, 33}), "MItemToolbar_200x33");
    EXPECT_EQ(MItemToolbar::backgroundKey(MItemToolbar::Pressed::Left, {200.6, 33.9}), "MItemToolbar_left_200x33");
    EXPECT_EQ(MItemToolbar::backgroundKey(MItemToolbar::Pressed::Right, {80, 33}), "MItemToolbar_right_80x33");

    // A background already in the memory cache is served from there.
    auto normal = ui::Image::filled({200, 33}, ui::Color::hex(0x123456));
    auto pressed = ui::Image::filled({200, 33}, ui::Color::hex(0x654321));
    ZDURLCache::sharedCache()->addUrl("MItemToolbar_200x33", normal);
    ZDURLCache::sharedCache()->addUrl("MItemToolbar_left_200x33", pressed);

    auto window = ui::Window::create();
    window->makeKeyAndVisible();
    auto bar = MItemToolbar::create({0, 100, 200.6, 33});
    window->addSubview(bar);
    bar->configControl("喜欢 3");
    EXPECT_EQ(bar->bgView->image(), normal);
    auto listener = std::make_shared<CardListener>();
    bar->delegate = listener;

    struct Case {
        ui::Point from, to;
        std::vector<int> sent;
    };
    ui::TouchDriver touch(window);
    for (const Case& c : {Case{{20, 110}, {30, 112}, {0}}, Case{{150, 110}, {190, 120}, {1}},
                          Case{{20, 110}, {150, 110}, {1}}, Case{{20, 110}, {20, 300}, {}}}) {
        SCOPED_TRACE(c.to.x);
        listener->actions.clear();
        const auto finger = touch.down(c.from);
        if (c.from.x < 100) {
            EXPECT_EQ(bar->bgView->image(), pressed);
        }
        touch.move(finger, c.to);
        touch.up(finger);
        EXPECT_EQ(listener->actions, c.sent);
        EXPECT_EQ(bar->bgView->image(), normal);
    }
}

TEST(ThemeCardTest, SmallViewsLayOutTheirParts) {
    test::TestEnvironment env;
    auto row = MItemDecorateView::create({0, 0, 200, 14});
    row->setLike(0, 12);
    EXPECT_EQ(row->likeLbl->text(), "0");
    EXPECT_EQ(row->goodLbl->text(), "12");
    EXPECT_LT(row->goodLbl->frame().maxX(), row->likeLbl->frame().minX());

    auto empty = MItemEmptyView::create({0, 0, 300, 400});
    empty->setData(ui::Image::filled({60, 40}, ui::Color::gray()), "还没有宝贝");
    const ui::Rect picture = empty->imageView->frame(), text = empty->textLabel->frame();
    EXPECT_DOUBLE_EQ(picture.origin.x, 120);
    EXPECT_DOUBLE_EQ(text.minY(), picture.maxY() + 5);
    EXPECT_NEAR(picture.minY() - 0, 400 - text.maxY(), 0.001);  // the block is centred

    auto source = MItemFromlbar::create({0, 0, 200, 30}, true);
    source->setText("来自", "某店");
    EXPECT_DOUBLE_EQ(source->button->frame().maxX(), 200);
    EXPECT_DOUBLE_EQ(source->textLabel->frame().maxX(), source->button->frame().minX());

    auto pages = MItemNavToolbar::create({0, 0, 80, 40});
    for (const auto& [page, x] : std::vector<std::pair<int, double>>{{1, 46}, {0, 6}, {5, 46}}) {
        pages->slide2Page(page, false);
        EXPECT_EQ(pages->slideView->frame(), (ui::Rect{x, 31, 28, 3}));
    }
    int left = 0, right = 0;
    pages->setBlock([&] { ++left; }, [&] { ++right; });
    pages->actionSlide(*pages->leftButton);
    env.runUntilIdle();
    EXPECT_EQ(left, 1);
    EXPECT_DOUBLE_EQ(pages->slideView->frame().origin.x, 6);
}
