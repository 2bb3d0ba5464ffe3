// The process-wide tips: notes and the busy indicator in the mask window, their timers on the
// virtual clock, muting, the loading state and the texts hidden on phones.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "base/Device.h"
#include "support/TestEnvironment.h"
#include "ui/ImageView.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"

namespace {

const std::string kExpired = "对不起，您的登录信息已经过期";
const std::string kMaybeExpired = "对不起，您的登录信息可能已经过期，请重新登录";

class ZDTipsManagerTest : public testing::Test {
protected:
    void TearDown() override { base::Device::resetForTesting(); }

    bool shown() const {
        return !tips->maskWindow->isHidden() && tips->HUD->superview() == tips->maskWindow &&
               tips->HUD->isShowing();
    }
    // The name of the icon the note shows; "" for the spinner.
    std::string iconName() const {
        if (tips->HUD->mode() != ui::ProgressHUDMode::CustomView)
            return "";
        auto icon = std::dynamic_pointer_cast<ui::ImageView>(tips->HUD->customView());
        return icon && icon->image() ? ZDImage::imageName(*icon->image()) : "<no image>";
    }

    test::TestEnvironment env;
    std::shared_ptr<ZDTipsManager> tips = ZDTipsManager::sharedManager();
};

TEST_F(ZDTipsManagerTest, MaskWindowLeavesTopAndBottomUncoveredAboveTheScreens) {
    EXPECT_EQ(ZDTipsManager::sharedManager(), tips);
    EXPECT_EQ(tips->maskWindow->frame(), (ui::Rect{0, 70, 320, 568 - 140}));
    EXPECT_EQ(tips->maskWindow->windowLevel(), ui::Window::LevelStatusBar);
    EXPECT_TRUE(tips->maskWindow->isHidden());
    EXPECT_EQ(tips->HUD->frame(), (ui::Rect{0, 0, 320, 428}));
    EXPECT_FALSE(tips->HUD->superview()) << "added by the first post";
}

TEST_F(ZDTipsManagerTest, EachNoteShowsItsIconAndTextThenEndsAfterItsTime) {
    struct Case {
        const char* name;
        std::function<void(ZDTipsManager&)> post;
        std::string icon;
        double duration;
    };
    const Case cases[] = {
        {"message", [](ZDTipsManager& t) { t.postMessage("hello"); }, "tipsManager.bundle/darev_notice_info", 1.5},
        {"message 3 s", [](ZDTipsManager& t) { t.postMessage("hello", 3); }, "tipsManager.bundle/darev_notice_info", 3},
        {"error", [](ZDTipsManager& t) { t.postError("hello"); }, "darev_notice_failed", 1.5},
        {"success", [](ZDTipsManager& t) { t.postSuccess("hello"); }, "tipsManager.bundle/darev_notice_success", 1.5},
        {"success 4 s", [](ZDTipsManager& t) { t.postSuccess("hello", 4); }, "tipsManager.bundle/darev_notice_success", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.post(*tips);
        EXPECT_TRUE(shown());
        EXPECT_EQ(iconName(), c.icon);
        EXPECT_EQ(tips->HUD->labelText(), "hello");
        env.fastForwardBy(c.duration - 0.01);
        EXPECT_TRUE(shown());
        env.fastForwardBy(0.02);
        EXPECT_FALSE(shown());
        EXPECT_TRUE(tips->maskWindow->isHidden());
        env.fastForwardBy(1);
        EXPECT_EQ(tips->HUD->alpha(), 0);
    }
}

TEST_F(ZDTipsManagerTest, ALaterNoteKeepsItsFullTime) {
    tips->postMessage("first");
    env.fastForwardBy(1);
    tips->postSuccess("second");
    env.fastForwardBy(1.4);  // past the first note's end
    EXPECT_TRUE(shown());
    EXPECT_EQ(tips->HUD->labelText(), "second");
    env.fastForwardBy(0.2);
    EXPECT_FALSE(shown());
}

TEST_F(ZDTipsManagerTest, EmptyTextClearsWhatIsShown) {
    for (auto post : {+[](ZDTipsManager& t) { t.postMessage(""); },
                      +[](ZDTipsManager& t) { t.postSuccess(""); },
                      +[](ZDTipsManager& t) { t.postError(""); }}) {
        tips->postMessage("shown");
        post(*tips);
        EXPECT_FALSE(shown());
    }
    tips->postLoading("busy");
    tips->postError("");  // the spinner included
    EXPECT_FALSE(shown());
    EXPECT_FALSE(tips->isLoading);
}

TEST_F(ZDTipsManagerTest, MutedManagerIgnoresEveryPostButStillCleansUp) {
    tips->postLoading("busy");
    tips->mute = true;
    tips->postMessage("a");
    tips->postSuccess("b");
    tips->postError("c");
    EXPECT_TRUE(tips->isLoading) << "a muted postError does not end the loading state";
    EXPECT_EQ(tips->HUD->labelText(), "busy");
    tips->cleanUp(true);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(tips->isLoading);
    tips->postLoading("again");
    EXPECT_FALSE(tips->isLoading);
    EXPECT_FALSE(shown());

    tips->mute = false;
    tips->postMessage("back");
    EXPECT_TRUE(shown());
}

TEST_F(ZDTipsManagerTest, SecondLoadingKeepsTheFirstTextAndTimer) {
    tips->postLoading("first");
    EXPECT_TRUE(tips->isLoading);
    EXPECT_EQ(tips->HUD->mode(), ui::ProgressHUDMode::Indeterminate);
    EXPECT_EQ(iconName(), "");
    env.fastForwardBy(10);
    tips->postLoading("second");
    EXPECT_EQ(tips->HUD->labelText(), "first");
    env.fastForwardBy(9.9);
    EXPECT_TRUE(shown());
    env.fastForwardBy(0.2);  // 20 s after the first
    EXPECT_FALSE(shown());
    EXPECT_FALSE(tips->isLoading);
}

TEST_F(ZDTipsManagerTest, NoteDuringLoadingReplacesTheSpinnerButKeepsTheLoadingState) {
    tips->postLoading("busy", 30);
    tips->postMessage("note");
    EXPECT_EQ(iconName(), "tipsManager.bundle/darev_notice_info");
    EXPECT_TRUE(tips->isLoading);
    tips->postLoading("ignored");
    EXPECT_EQ(tips->HUD->labelText(), "note");
    env.fastForwardBy(1.6);  // the note's timer replaced the loading one and ended everything
    EXPECT_FALSE(shown());
    EXPECT_FALSE(tips->isLoading);
    tips->postLoading("");
    EXPECT_TRUE(shown());
    EXPECT_EQ(tips->HUD->mode(), ui::ProgressHUDMode::Indeterminate);
    EXPECT_EQ(tips->HUD->labelText(), "");
}

TEST_F(ZDTipsManagerTest, ErrorEndsLoading) {
    tips->postLoading("busy");
    tips->postError("failed");
    EXPECT_FALSE(tips->isLoading);
    EXPECT_EQ(iconName(), "darev_notice_failed");
    tips->postLoading("busy again");
    EXPECT_EQ(tips->HUD->labelText(), "busy again");
}

TEST_F(ZDTipsManagerTest, LoginExpiryTextsAreHiddenOnPhonesOnly) {
    struct Case {
        const char* name;
        std::function<void(ZDTipsManager&, const std::string&)> post;
        bool shownOnPhone;
    };
    const Case cases[] = {
        {"message", [](ZDTipsManager& t, const std::string& s) { t.postMessage(s); }, false},
        {"error", [](ZDTipsManager& t, const std::string& s) { t.postError(s); }, false},
        {"success", [](ZDTipsManager& t, const std::string& s) { t.postSuccess(s); }, true},
    };
    for (auto idiom : {base::UserInterfaceIdiom::Phone, base::UserInterfaceIdiom::Tablet}) {
        base::Device::update([idiom](base::DeviceFacts& f) { f.idiom = idiom; });
        const bool phone = idiom == base::UserInterfaceIdiom::Phone;
        for (const Case& c : cases) {
            for (const std::string& text : {kExpired, kMaybeExpired}) {
                SCOPED_TRACE(std::string(c.name) + (phone ? " phone " : " tablet ") + text);
                tips->postMessage("before");
                c.post(*tips, text);
                EXPECT_EQ(shown(), !phone || c.shownOnPhone);
                if (shown()) {
                    EXPECT_EQ(tips->HUD->labelText(), text);
                }
            }
        }
        EXPECT_EQ(tips->isForbiddenTip(kExpired), phone);
        EXPECT_FALSE(tips->isForbiddenTip(kExpired + " "));  // exact text only
    }
}

}  // namespace
