// Notes inside one view: the indicator found or made under its tag, the icons by note type,
// the delayed hide and its cancelling, and the package's forbidden texts.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Assist/UIColorEX.h"
#include "Assist/ZDImage.h"
#include "UI/Kit/UIViewHUD.h"
#include "base/Device.h"
#include "base/Sandbox.h"
#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/ProgressHUD.h"

namespace {

using namespace UIViewHUD;

const std::string kExpired = "对不起，您的登录信息已经过期";

class UIViewHUDTest : public testing::Test {
protected:
    void TearDown() override { base::Device::resetForTesting(); }

    int taggedSubviews() const {
        int count = 0;
        for (const auto& subview : view->subviews())
            count += subview->tag == kHUDTag;
        return count;
    }
    static std::string iconName(const ui::ProgressHUD& hud) {
        auto icon = std::dynamic_pointer_cast<ui::ImageView>(hud.customView());
        return icon && icon->image() ? ZDImage::imageName(*icon->image()) : "";
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::View> view = ui::View::create({0, 0, 300, 500});
};

TEST_F(UIViewHUDTest, NotesShowTheirTypesIconInOneIndicatorAndFadeAfterTheDelay) {
    view->addSubview(ui::View::create());
    hudPostMessage(view, "info");
    auto hud = getExistHUD(view);
    ASSERT_TRUE(hud);
    EXPECT_EQ(view->subviews().back(), hud);
    EXPECT_EQ(hud->frame(), view->bounds());
    EXPECT_EQ(hud->mode(), ui::ProgressHUDMode::CustomView);
    EXPECT_EQ(iconName(*hud), "tipsManager.bundle/darev_notice_info");
    EXPECT_EQ(hud->labelText(), "info");
    env.fastForwardBy(1.4);
    EXPECT_TRUE(hud->isShowing());
    env.fastForwardBy(0.5);
    EXPECT_FALSE(hud->isShowing());
    EXPECT_EQ(hud->alpha(), 0);
    EXPECT_EQ(hud->superview(), view) << "a faded indicator stays in the view";

    view->addSubview(ui::View::create());  // covers the indicator until the next note
    hudPostError(view, "error", 3);
    EXPECT_EQ(getExistHUD(view), hud);
    EXPECT_EQ(view->subviews().back(), hud);
    EXPECT_EQ(taggedSubviews(), 1);
    EXPECT_EQ(iconName(*hud), "tipsManager.bundle/darev_notice_failed");
    env.fastForwardBy(2.9);
    EXPECT_TRUE(hud->isShowing());

    hudPostSuccess(view, "");  // no empty check for success notes
    EXPECT_EQ(iconName(*hud), "tipsManager.bundle/darev_notice_success");
    EXPECT_TRUE(hud->isShowing());

    hudPostLoading(view, "loading");
    EXPECT_EQ(hud->mode(), ui::ProgressHUDMode::Indeterminate);
    EXPECT_EQ(hud->labelText(), "loading");
}

TEST_F(UIViewHUDTest, LoadingHidesAfterTwentySeconds) {
    hudPostLoading(view, "loading");
    auto hud = getExistHUD(view);
    env.fastForwardBy(19.9);
    EXPECT_TRUE(hud->isShowing());
    env.fastForwardBy(0.2);
    EXPECT_FALSE(hud->isShowing());
}

TEST_F(UIViewHUDTest, StrangerUnderTheTagIsRemovedAndReplaced) {
    auto stranger = ui::View::create();
    stranger->tag = kHUDTag;
    view->addSubview(stranger);
    hudPostMessage(view, "hello");
    EXPECT_FALSE(stranger->superview());
    EXPECT_EQ(taggedSubviews(), 1);
    ASSERT_TRUE(getExistHUD(view));
    EXPECT_TRUE(getExistHUD(view)->isShowing());

    auto other = ui::View::create();
    other->tag = kHUDTag;
    view->insertSubviewAtIndex(other, 0);  // before the indicator: the first tagged one counts
    EXPECT_FALSE(getExistHUD(view));
    EXPECT_FALSE(other->superview());
    EXPECT_TRUE(getExistHUD(view));
}

TEST_F(UIViewHUDTest, CleanUpRemovesAShownIndicatorAndCancelsItsHide) {
    hudPostMessage(view, "hello");
    auto hud = getExistHUD(view);
    hudCleanUp(view, false);
    EXPECT_FALSE(hud->superview());
    env.fastForwardBy(5);
    EXPECT_TRUE(hud->isShowing()) << "the scheduled hide no longer runs";

    hudPostMessage(view, "again");  // a new indicator
    auto next = getExistHUD(view);
    ASSERT_TRUE(next);
    EXPECT_NE(next, hud);
    env.fastForwardBy(2);  // faded out
    hudCleanUp(view, true);
    EXPECT_EQ(next->superview(), view) << "a faded-out indicator stays in place";

    hudPostMessage(view, "shown");
    hudPostMessage(view, "");  // an empty note clears
    EXPECT_FALSE(next->superview());
    hudCleanUp(view, true);  // nothing left: nothing to do
}

TEST_F(UIViewHUDTest, ForbiddenTextsOfThePackageClearOnEveryDevice) {
    for (auto idiom : {base::UserInterfaceIdiom::Phone, base::UserInterfaceIdiom::Tablet}) {
        base::Device::update([idiom](base::DeviceFacts& f) { f.idiom = idiom; });
        hudPostMessage(view, "shown");
        hudPostError(view, kExpired);
        EXPECT_FALSE(getExistHUD(view));
        hudPostMessage(view, "shown");
        hudPostMessage(view, "对不起，您的登录信息可能已经过期，请重新登录");
        EXPECT_FALSE(getExistHUD(view));
        hudPostSuccess(view, kExpired);
        ASSERT_TRUE(getExistHUD(view));
        EXPECT_EQ(getExistHUD(view)->labelText(), kExpired);
        hudCleanUp(view, true);
    }
}

TEST_F(UIViewHUDTest, MissingForbiddenListForbidsNothingAndIsReadOnceItIsThere) {
    const std::string package = base::Sandbox::bundle();
    const std::string empty = base::Sandbox::root() + "/empty-package";
    std::filesystem::create_directories(empty);
    base::Sandbox::setBundle(empty);
    EXPECT_FALSE(isForbiddenTip(view, kExpired));
    base::Sandbox::setBundle(package);
    EXPECT_TRUE(isForbiddenTip(view, kExpired));
    base::Sandbox::setBundle(empty);
    EXPECT_TRUE(isForbiddenTip(view, kExpired)) << "kept once read";
    base::Sandbox::setBundle(package);
}

TEST_F(UIViewHUDTest, IconsSetBeforeTheFirstIndicatorReplaceTheDefaults) {
    EXPECT_FALSE(getIconforType(kTypeInfo));
    auto mine = ui::Image::filled({10, 10}, ui::Color::black());
    setIcon(mine, kTypeInfo);
    hudPostMessage(view, "mine");
    auto icon = std::dynamic_pointer_cast<ui::ImageView>(getExistHUD(view)->customView());
    EXPECT_EQ(icon->image(), mine);
    EXPECT_FALSE(getIconforType(kTypeError)) << "no default is registered into an existing table";
    setIcon(nullptr, kTypeInfo);
    EXPECT_FALSE(getIconforType(kTypeInfo));
}

TEST_F(UIViewHUDTest, TabletIndicatorsUseGreyTexts) {
    base::Device::update([](base::DeviceFacts& f) { f.idiom = base::UserInterfaceIdiom::Tablet; });
    auto hud = HUD(view);
    EXPECT_EQ(hud->labelColor(), UIColorEX::colorWithHexValue(0xB7B7B7));
    EXPECT_EQ(hud->detailsLabelColor(), UIColorEX::colorWithHexValue(0xB7B7B7));
    EXPECT_FALSE(hud->removeFromSuperViewOnHide);

    auto phoneView = ui::View::create({0, 0, 100, 100});
    base::Device::resetForTesting();
    EXPECT_EQ(HUD(phoneView)->labelColor(), ui::Color::whiteColor());
}

}  // namespace
