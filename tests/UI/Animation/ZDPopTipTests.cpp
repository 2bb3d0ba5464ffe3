// First-use hints: which records a post shows and how often, where the hand goes, how it
// moves on the clock and that it leaves when done, the user-defaults record, and the single
// manager.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDImage.h"
#include "UI/Animation/ZDNoviceGuide.h"
#include "UI/Animation/ZDPopTip.h"
#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "base/NotificationCenter.h"
#include "base/Sandbox.h"
#include "base/UserDefaults.h"
#include "support/TestEnvironment.h"
#include "ui/Animation.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/View.h"

namespace {

namespace fs = std::filesystem;

class Screen : public ZDNoviceGuideSource {
public:
    std::optional<std::vector<std::shared_ptr<ZDNoviceGuide>>> records;
    std::optional<std::vector<std::shared_ptr<ZDNoviceGuide>>> noviceGuide() override { return records; }
    std::string className() const override { return "ZDTestScreen"; }
};

class PopTipTest : public testing::Test {
protected:
    void SetUp() override {
        saved_ = base::Sandbox::bundle();
        std::string package = base::Sandbox::root() + "/package";
        fs::create_directories(package);
        base::Sandbox::setBundle(package);
        for (const char* name : {ZDPopTip::kHandSideways, ZDPopTip::kHandUpDown, ZDPopTip::kHandTap,
                                 ZDPopTip::kHandTapUp}) {
            auto data = ui::Image::filled({60, 40}, ui::Color::black())->pngData();
            ASSERT_TRUE(data && base::writeFileAtomically(package + "/" + name + ".png", *data));
        }
        ASSERT_TRUE(ZDPopTip::shareInstance());
    }
    void TearDown() override { base::Sandbox::setBundle(saved_); }

    std::shared_ptr<ZDNoviceGuide> record(int type, int direction) {
        auto r = ZDNoviceGuide::create();
        r->setObject(target);
        r->type = type;
        r->direction = direction;
        return r;
    }
    std::vector<std::shared_ptr<ui::View>> hints() const {
        std::vector<std::shared_ptr<ui::View>> found;
        for (const auto& subview : target->subviews())
            if (std::dynamic_pointer_cast<ui::ImageView>(subview))
                found.push_back(subview);
        return found;
    }
    bool recorded() const { return base::UserDefaults::standard()->boolForKey("ZDTestScreen"); }

    test::TestEnvironment env;
    std::shared_ptr<ui::View> target = ui::View::create({0, 0, 320, 480});
    std::shared_ptr<Screen> screen = std::make_shared<Screen>();
    std::string saved_;
};

TEST_F(PopTipTest, PlacementBySide) {
    struct Case { int code; ui::Rect frame; };
    for (Case c : {Case{1, {130, 220, 60, 40}}, Case{2, {100, 220, 60, 40}}, Case{3, {160, 220, 60, 40}},
                   Case{4, {130, 200, 60, 40}}, Case{5, {130, 240, 60, 40}}, Case{9, {130, 220, 60, 40}}})
        EXPECT_EQ(ZDPopTip::caclDisplayRect({7, 7, 60, 40}, {50, 50, 320, 480}, c.code), c.frame) << c.code;
}

TEST_F(PopTipTest, SwipeHintsShowOnceTapHintsEveryTime) {
    auto swipe = record(1, 4);  // below: code 5, the up-and-down hand
    screen->records.emplace({swipe});
    ZDNoviceGuideSource::postNoviceGuide(screen);
    ZDNoviceGuideSource::postNoviceGuide(screen);
    EXPECT_EQ(hints().size(), 1u);
    EXPECT_TRUE(swipe->isDisplayed);
    EXPECT_EQ(hints()[0]->frame(), ui::Rect(130, 240, 60, 40));
    EXPECT_TRUE(recorded());

    env.fastForwardBy(ZDPopTip::kHintDuration);
    auto tap = record(0, 3);  // above: code 4, the tapping hand
    screen->records.emplace({tap});
    ZDNoviceGuideSource::postNoviceGuide(screen);
    ZDNoviceGuideSource::postNoviceGuide(screen);
    ASSERT_EQ(hints().size(), 2u);
    EXPECT_FALSE(tap->isDisplayed);
    EXPECT_EQ(hints()[0]->frame(), ui::Rect(130, 200, 60, 40));
}

TEST_F(PopTipTest, WhatShowsNothing) {
    // An object that offers no records, and a post of the name by some other object.
    ZDNoviceGuideSource::postNoviceGuide(screen);
    base::NotificationCenter::defaultCenter().postNotificationName(ZDNoviceGuideSource::kNotification, target);
    EXPECT_FALSE(recorded());

    // A record pointing at no view, and tap hints beside or on the centre: nothing shown, yet
    // the screen is recorded.
    auto other = record(1, 1);
    other->setObject(std::static_pointer_cast<base::Object>(ZDNoviceGuide::create()));
    screen->records.emplace({other, record(0, 1), record(0, 2), record(0, 0), record(7, 1)});
    ZDNoviceGuideSource::postNoviceGuide(screen);
    EXPECT_TRUE(hints().empty());
    EXPECT_FALSE(other->isDisplayed);
    EXPECT_TRUE(recorded());
}

TEST_F(PopTipTest, HandFadesInNudgesFadesOutAndLeaves) {
    screen->records.emplace({record(1, 9)});  // centred: the sideways hand nudging right
    ZDNoviceGuideSource::postNoviceGuide(screen);
    ASSERT_EQ(hints().size(), 1u);
    auto hint = hints()[0];
    EXPECT_EQ(hint->frame(), ui::Rect(130, 220, 60, 40));
    auto picture = std::static_pointer_cast<ui::ImageView>(hint)->image();
    ASSERT_TRUE(picture);
    EXPECT_EQ(ZDImage::imageName(*picture), ZDPopTip::kHandSideways);
    auto animation = hint->layer()->animationForKey("hint");
    ASSERT_TRUE(animation);
    auto at = [&](const char* keyPath, double t) {
        auto value = animation->valueForKeyPath(keyPath, t, hint->layer().get());
        return value && value->get<double>() ? *value->get<double>() : -1.0;
    };
    EXPECT_NEAR(at("opacity", 1), 0.5, 1e-9);
    EXPECT_NEAR(at("opacity", 3), 1, 1e-9);
    EXPECT_NEAR(at("transform.translation.x", 2.5), 10, 1e-9);
    EXPECT_NEAR(at("transform.translation.x", 3), 0, 1e-9);
    EXPECT_NEAR(at("opacity", 6), 0.5, 1e-9);

    env.fastForwardBy(ZDPopTip::kHintDuration - 0.01);
    EXPECT_EQ(hint->superview(), target);
    env.fastForwardBy(0.02);
    EXPECT_FALSE(hint->superview());
}

TEST_F(PopTipTest, RecordsSurviveAnArchive) {
    auto r = record(1, 3);
    r->isDisplayed = true;
    auto data = base::KeyedArchive::archivedData(*r);
    ASSERT_TRUE(data);
    auto back = std::dynamic_pointer_cast<ZDNoviceGuide>(base::KeyedArchive::unarchive(*data));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->type, 1);
    EXPECT_EQ(back->direction, 3);
    EXPECT_TRUE(back->isDisplayed);
    EXPECT_FALSE(back->objectView());  // a view is not archived

    auto inner = ZDNoviceGuide::create();
    inner->direction = 2;
    r->setObject(std::static_pointer_cast<base::Object>(inner));
    data = base::KeyedArchive::archivedData(*r);
    inner.reset();
    ASSERT_TRUE(data);
    back = std::dynamic_pointer_cast<ZDNoviceGuide>(base::KeyedArchive::unarchive(*data));
    ASSERT_TRUE(back);
    auto decoded = std::dynamic_pointer_cast<ZDNoviceGuide>(back->otherObject());
    ASSERT_TRUE(decoded);  // the revived record keeps its object
    EXPECT_EQ(decoded->direction, 2);
}

TEST(PopTipSingleTest, OneManagerListeningOnce) {
    test::TestEnvironment env;
    EXPECT_FALSE(ZDPopTip::alloc());
    auto tip = ZDPopTip::shareInstance();
    ASSERT_TRUE(tip);
    EXPECT_EQ(ZDPopTip::alloc(), tip);
    EXPECT_EQ(ZDPopTip::shareInstance(), tip);
    EXPECT_EQ(tip->border, 0);
    EXPECT_EQ(tip->duration, -1);
    auto target = ui::View::create({0, 0, 100, 100});
    auto screen = std::make_shared<Screen>();
    auto r = ZDNoviceGuide::create();
    r->setObject(target);
    r->type = 1;
    screen->records.emplace({r});
    ZDNoviceGuideSource::postNoviceGuide(screen);
    EXPECT_EQ(target->subviews().size(), 1u);
}

}  // namespace
