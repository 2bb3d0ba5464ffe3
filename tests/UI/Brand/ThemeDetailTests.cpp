// The theme detail page against the sandbox: a theme's reply builds the page (title, cover,
// bar, cards, related strip, history record, follow check), a theme without items shows the
// empty view, a picture without a width gives a square card, stepping through the opener's
// list of themes (and a failed step that leaves the page on the theme it shows), likes on the
// server and on the device, following the source behind the login box, the surprise egg, and
// sharing the theme or an item to the microblog with a short link.
#include <cmath>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Database/ZDLocalEggManager.h"
#include "Logic/Database/ZDLocalLikeManager.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Engine/FMDetailModel.h"
#include "Logic/Engine/ZDLogicEngine_Egg.h"
#include "SDK/Analytics/UT.h"
#include "SDK/Analytics/UTExecProxy.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Brand/MItemViews.h"
#include "UI/Brand/ThemeMultiController.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/MyCenter/HistoryManager.h"
#include "UI/MyCenter/MyDarevViewController.h"
#include "UI/MyCenter/ZDSettingManager.h"
#include "base/Bundle.h"
#include "base/JsonRead.h"
#include "base/NotificationCenter.h"
#include "sandbox/Catalogue.h"
#include "share/WeiboSDK.h"
#include "BrandFixture.h"
#include "support/TestEnvironment.h"
#include "Assist/VariableOrderDownloader.h"
#include "Logic/Engine/ZDLogicModel_Egg.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/TableViewCell.h"
#include "ui/Window.h"

namespace {

class EggCaller : public ZDLogicEngineDelegate {
public:
    void zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>&) override { done = true; }
    void zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponseError>&) override { done = true; }
    bool done = false;
};

class ThemeDetailTest : public testing::Test {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        navigation->initWithRootViewController(ui::ViewController::create());
        window->setRootViewController(navigation);
        env.runUntilIdle();
    }

    std::shared_ptr<ThemeMultiController> open(int64_t id, std::vector<int64_t> list = {}) {
        auto page = ThemeMultiController::create();
        page->themeId = id;
        if (!list.empty()) {
            std::vector<std::shared_ptr<ZDLogicModel_Channel>> themes;
            for (int64_t theme : list) {
                auto entry = std::make_shared<ZDLogicModel_Channel>();
                entry->channelId = theme;
                themes.push_back(entry);
            }
            page->availableThemes = std::make_shared<decltype(themes)>(themes);
        }
        navigation->pushViewController(page, false);
        env.runUntilIdle();
        EXPECT_TRUE(env.runUntil([&] { return page->itemflags.isExsisted && !page->itemflags.isLoading; }));
        env.runUntilIdle();
        return page;
    }
    static const sandbox::CatalogueTheme& theme(size_t index) { return sandbox::Catalogue::shared().themes.at(index); }
    size_t calls(const std::string& api) { return sandbox.appRoad().calls(api).size(); }
    std::shared_ptr<MChannelItemView> card(ThemeMultiController& page, int row = 0) {
        page.itemFlowView->layoutIfNeeded();
        auto cell = page.itemFlowView->cellForRowAtIndexPath(WaterFlowIndexPath{row, 0});
        return cell ? std::dynamic_pointer_cast<MChannelItemView>(cell->contentView()->viewWithTag(ThemeMultiController::kCardTag))
                    : nullptr;
    }
    std::string tipText() {
        auto tips = ZDTipsManager::sharedManager();
        return tips->HUD && !tips->HUD->isHidden() ? tips->HUD->labelText() : "";
    }
    // An album reply of the sandbox's first theme, changed by `change`.
    void answerAlbum(const std::function<void(base::Json&)>& change) {
        auto original = sandbox.appRoad().handler("fm.theme");
        sandbox.appRoad().setHandler("fm.theme", [original, change](const sandbox::AppServerRoad::Call& call) {
            auto answer = original(call);
            change(answer.data);
            return answer;
        });
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::create();
};

}  // namespace

TEST_F(ThemeDetailTest, WithoutAThemeNothingIsAsked) {
    auto page = ThemeMultiController::create();
    navigation->pushViewController(page, false);
    env.runUntilIdle();
    env.fastForwardBy(2);
    EXPECT_EQ(calls("fm.theme"), 0u);
    EXPECT_FALSE(page->itemFlowView);
    EXPECT_FALSE(page->eggImageButton);
}

TEST_F(ThemeDetailTest, AReplyBuildsThePageAndItsHistoryRecord) {
    sandbox.logIn("theme_shopper");
    const auto& shown = theme(0);
    auto page = open(shown.id);
    EXPECT_EQ(page->title().value_or(""), shown.name);
    ASSERT_TRUE(page->itemFlowView && page->headToolbar && page->coverHeaderView);
    EXPECT_EQ(page->headToolbar->leftLabel->text(), page->srcName);
    EXPECT_EQ(page->srcId, std::to_string(shown.channelId));
    ASSERT_TRUE(page->itemColumnItems);
    const auto& models = (*page->itemColumnItems)[0];
    ASSERT_EQ(models.size(), shown.items.size());
    // Items carry the picture size the server gives in halves: 640 × 853 → 320 × 426.
    EXPECT_EQ(models[0]->imgHeight, static_cast<int>(page->itemContentwidth / 320 * 426));
    EXPECT_EQ(models[0]->action.value_or(""), "item:id=" + std::to_string(shown.items[0]));
    EXPECT_FALSE(models[0]->vaziriId);  // items of shops have no affiliate id
    // Each card tells of its own item, not of the theme.
    std::set<std::string> texts;
    for (const auto& model : models) {
        EXPECT_NE(model->detailString.value_or(""), shown.intro);
        texts.insert(model->detailString.value_or(""));
    }
    EXPECT_EQ(texts.size(), models.size());
    EXPECT_TRUE(page->hasRecommendTheme);
    EXPECT_EQ(page->itemFlowView->numberOfRowsInColumn(0), static_cast<int>(models.size()) + 1);
    ASSERT_TRUE(page->relatedThemeView);
    EXPECT_DOUBLE_EQ(page->relatedThemeView->btnImgLeft->frame().origin.x, 8);
    EXPECT_FALSE(page->relatedThemeView->btnImgMiddle);  // the channel has one other theme
    ASSERT_TRUE(card(*page));
    EXPECT_FALSE(page->nextLoadView);  // opened without a list of themes

    const auto records = HistoryManager::allHistories();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().type, 3);
    EXPECT_EQ(records.front().dataId, shown.id);
    EXPECT_EQ(records.front().name, shown.name);

    ASSERT_TRUE(env.runUntil([&] { return calls("feed.checkFollow") == 1; }));
    const auto check = sandbox.appRoad().calls("feed.checkFollow").front().data;
    EXPECT_EQ(check.value("followeeType", 0), 4);
    EXPECT_EQ(check.value("followeeRawId", ""), std::to_string(shown.channelId));
    ASSERT_TRUE(env.runUntil([&] { return page->themeflags.followState == 1; }));
}

TEST_F(ThemeDetailTest, AThemeWithoutItemsShowsTheEmptyViewAndAPictureWithoutWidthIsSquare) {
    answerAlbum([](base::Json& album) {
        album["itemList"] = base::Json::array();
        album["recommendThemeList"] = base::Json::array();
    });
    auto page = open(theme(0).id);
    ASSERT_TRUE(page->itemEmptyView);
    EXPECT_EQ(page->itemEmptyView->superview().get(), page->itemFlowView.get());
    EXPECT_EQ(page->itemEmptyView->textLabel->text(), base::Bundle::localizedString("FM_Item_Empty"));
    EXPECT_FALSE(page->hasRecommendTheme);
    EXPECT_EQ(page->itemFlowView->numberOfRowsInColumn(0), 0);

    auto item = std::make_shared<ZDLogicModel_ChannelItem>();
    item->itemId = 7;
    item->imgWidth = 0;
    item->imgHeight = 400;
    item->srcType = 1;
    item->srcId = "888";
    const auto models = page->modelsFromItems({item});
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0]->imgHeight, static_cast<int>(page->itemContentwidth));
    EXPECT_EQ(models[0]->vaziriId.value_or(""), "888");
}

TEST_F(ThemeDetailTest, PullingUpStepsThroughTheOpenersListAndAFailedStepKeepsTheShownTheme) {
    const int64_t a = theme(0).id, b = theme(1).id, c = theme(2).id;
    auto page = open(a, {a, b, c});
    ASSERT_TRUE(page->nextLoadView);
    EXPECT_TRUE(page->nextLoadView->canTriggerRefresh);

    page->egoRefreshTableHeaderDidTriggerRefresh(*page->nextLoadView);
    EXPECT_EQ(page->themeId, a);  // until B's reply arrives
    ASSERT_TRUE(env.runUntil([&] { return page->themeId == b && !page->itemflags.isLoading; }));
    EXPECT_EQ(page->title().value_or(""), theme(1).name);
    EXPECT_FALSE(page->view()->userInteractionEnabled);  // while the slide runs
    env.fastForwardBy(ThemeMultiController::kSlideDuration + 0.1);
    EXPECT_TRUE(page->view()->userInteractionEnabled);
    EXPECT_FALSE(page->slideRunning());

    sandbox.appRoad().setHandler("fm.theme", [](const sandbox::AppServerRoad::Call&) {
        return sandbox::AppServerRoad::Answer::refused("专题不存在");
    });
    page->egoRefreshTableHeaderDidTriggerRefresh(*page->nextLoadView);
    ASSERT_TRUE(env.runUntil([&] { return !page->itemflags.isLoading; }));
    EXPECT_EQ(page->themeId, b);
    EXPECT_EQ(page->title().value_or(""), theme(1).name);
    EXPECT_EQ(tipText(), "专题不存在");
    EXPECT_EQ(page->nextLoadView->state(), 1);
}

TEST_F(ThemeDetailTest, OnTheLastThemeOfTheListTheFooterCannotStep) {
    const int64_t a = theme(0).id, b = theme(1).id;
    auto page = open(b, {a, b});
    ASSERT_TRUE(page->nextLoadView);
    EXPECT_FALSE(page->nextLoadView->canTriggerRefresh);
    EXPECT_EQ(page->nextLoadView->statusLabel()->text(), "没有更多主题了");
    const size_t asked = calls("fm.theme");
    page->egoRefreshTableHeaderDidTriggerRefresh(*page->nextLoadView);
    env.runUntilIdle();
    EXPECT_EQ(calls("fm.theme"), asked);

    // A theme that is not in the list only rebuilds the footer.
    auto other = open(theme(3).id, {a, b});
    ASSERT_TRUE(other->nextLoadView);
    EXPECT_TRUE(other->nextLoadView->canTriggerRefresh);
    const size_t before = calls("fm.theme");
    other->egoRefreshTableHeaderDidTriggerRefresh(*other->nextLoadView);
    env.runUntilIdle();
    EXPECT_EQ(calls("fm.theme"), before);
}

TEST_F(ThemeDetailTest, LoggedOutLikesStayOnTheDevice) {
    auto page = open(theme(0).id);
    auto shown = card(*page);
    ASSERT_TRUE(shown && shown->detailModel);
    const int64_t likes = shown->detailModel->likeCnt;
    const std::string id = std::to_string(theme(0).items[0]);
    int notified = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserverForName(
        ZDRefreshMyDarevLikesNotification, nullptr, [&](const base::Notification&) { ++notified; });

    page->mChannelItemViewAction(*shown, 0);
    EXPECT_TRUE(shown->detailModel->isLiked);
    EXPECT_EQ(shown->detailModel->likeCnt, likes + 1);
    EXPECT_TRUE(ZDLocalLikeManager::sharedManager()->queryLikeStatus(id, ""));
    page->mChannelItemViewAction(*shown, 0);
    EXPECT_FALSE(shown->detailModel->isLiked);
    EXPECT_FALSE(ZDLocalLikeManager::sharedManager()->queryLikeStatus(id, ""));
    env.runUntilIdle();
    EXPECT_EQ(calls("like.add") + calls("like.del"), 0u);
    EXPECT_EQ(notified, 0);
    base::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(ThemeDetailTest, LoggedInLikesChangeTheCardOnTheReply) {
    sandbox.logIn("theme_liker");
    auto page = open(theme(0).id);
    auto shown = card(*page);
    ASSERT_TRUE(shown && shown->detailModel);
    const int64_t likes = shown->detailModel->likeCnt;
    int notified = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserverForName(
        ZDRefreshMyDarevLikesNotification, nullptr, [&](const base::Notification&) { ++notified; });

    page->mChannelItemViewAction(*shown, 0);
    EXPECT_FALSE(shown->detailModel->isLiked);  // not before the server answers
    EXPECT_TRUE(page->itemflags.needLoading);
    ASSERT_TRUE(env.runUntil([&] { return shown->detailModel->isLiked; }));
    EXPECT_EQ(shown->detailModel->likeCnt, likes + 1);
    EXPECT_EQ(notified, 1);
    const auto added = sandbox.appRoad().calls("like.add");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_FALSE(added[0].data.contains("sid"));
    // The reply came within the second: no loading tip follows.
    env.fastForwardBy(ThemeMultiController::kLikeLoadingDelay + 0.1);
    EXPECT_NE(tipText(), base::Bundle::localizedString("common_loading"));

    // A slow unlike shows the loading tip after a second; its refusal leaves the card alone.
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    sandbox.appRoad().setHandler("like.del", [released](const sandbox::AppServerRoad::Call&) {
        released.wait();
        return sandbox::AppServerRoad::Answer::refused("系统繁忙");
    });
    page->mChannelItemViewAction(*shown, 0);
    env.fastForwardBy(ThemeMultiController::kLikeLoadingDelay + 0.1);
    EXPECT_EQ(tipText(), base::Bundle::localizedString("common_loading"));
    release->set_value();
    ASSERT_TRUE(env.runUntil([&] { return !page->itemflags.needLoading; }));
    EXPECT_EQ(tipText(), "系统繁忙");
    EXPECT_TRUE(shown->detailModel->isLiked);
    EXPECT_EQ(notified, 1);
    // The marketplace keeps the like: the theme shows the item liked when it opens again.
    auto again = open(theme(0).id);
    ASSERT_TRUE(again->itemColumnItems);
    EXPECT_TRUE((*again->itemColumnItems)[0][0]->isLiked);
    EXPECT_FALSE((*again->itemColumnItems)[0][1]->isLiked);
    base::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(ThemeDetailTest, FollowingTheSourceAsksForALoginFirstAndSwitchesTheBar) {
    auto page = open(theme(0).id);
    EXPECT_EQ(calls("feed.checkFollow"), 0u);  // nothing to check for a shopper not logged in
    page->radioDetailHeaderToolbarIndex(*page->headToolbar, 1);
    ASSERT_TRUE(page->portableLogin);
    EXPECT_EQ(page->portableLogin->infoTag, ThemeMultiController::kFollowLoginTag);
    EXPECT_EQ(calls("feed.follow"), 0u);

    sandbox.logIn("theme_follower");
    page->zdPortableLoginSuccess(*page->portableLogin);
    ASSERT_TRUE(env.runUntil([&] { return page->themeflags.followState == 2; }));
    const auto follow = sandbox.appRoad().calls("feed.follow");
    ASSERT_EQ(follow.size(), 1u);
    EXPECT_EQ(follow[0].data.value("followeeType", 0), 4);
    EXPECT_EQ(follow[0].data.value("followeeRawId", ""), page->srcId);
    EXPECT_FALSE(page->headToolbar->rightIconView->superview());
    EXPECT_EQ(page->headToolbar->rightLabel->text(), base::Bundle::localizedString("FM_Follow_Yet"));

    // Followed: the bar's follow area unfollows.
    page->radioDetailHeaderToolbarIndex(*page->headToolbar, 1);
    ASSERT_TRUE(env.runUntil([&] { return page->themeflags.followState == 1; }));
    EXPECT_EQ(calls("feed.unfollow"), 1u);
    EXPECT_TRUE(page->headToolbar->rightIconView->superview());

    // The sandbox keeps the follow per shopper: a new page checks and finds it.
    page->radioDetailHeaderToolbarIndex(*page->headToolbar, 1);
    ASSERT_TRUE(env.runUntil([&] { return page->themeflags.followState == 2; }));
    auto again = open(theme(0).id);
    ASSERT_TRUE(env.runUntil([&] { return again->themeflags.followState == 2; }));
    EXPECT_EQ(again->headToolbar->rightLabel->text(), base::Bundle::localizedString("FM_Follow_Yet"));
}

TEST_F(ThemeDetailTest, AThemesEggShowsOnceItsPictureArrivesAndIsNotOfferedAgainAfterATap) {
    auto caller = std::make_shared<EggCaller>();
    ZDLogicEngine_Egg::sharedEngine()->getEggs({}, caller);
    ASSERT_TRUE(env.runUntil([&] { return caller->done; }));
    const int64_t withEgg = theme(1).id;
    ASSERT_TRUE(ZDLocalEggManager::sharedManager()->validEgg(ZDLocalEggManager::kTargetTheme, withEgg));

    auto page = open(withEgg);
    ASSERT_TRUE(page->eggImageButton && page->eggValid);
    ASSERT_TRUE(env.runUntil([&] { return !page->eggImageButton->isHidden(); }));
    ASSERT_TRUE(env.runUntil([&] { return calls("stats.trace") >= 1; }));

    page->eggImageButtonClicked();
    EXPECT_TRUE(page->eggImageButton->isHidden());
    EXPECT_FALSE(ZDLocalEggManager::sharedManager()->validEgg(ZDLocalEggManager::kTargetTheme, withEgg));
    // The egg's box shows; cancelled, it goes with its window once its animation ends.
    auto alert = test::shownEggAlert();
    ASSERT_TRUE(alert);
    alert->leftButtonClicked();
    env.fastForwardBy(1);
    EXPECT_FALSE(alert->isShown());
    // A reload of the same theme does not load the picture again, and offers no egg.
    page->refreshDidTriggerRefresh(*page->itemRefreshView);
    ASSERT_TRUE(env.runUntil([&] { return !page->itemflags.isLoading; }));
    EXPECT_FALSE(page->eggValid);
    EXPECT_TRUE(page->eggImageButton->isHidden());
}

TEST_F(ThemeDetailTest, TheThemeTextShortensLongIntroductions) {
    struct Case {
        std::string intro, shown;
    };
    const std::string s35 = std::string(34, 'a') + "主";
    for (const Case& c : {Case{"", ""}, Case{s35, s35}, Case{s35 + "题", s35 + "……"}}) {
        SCOPED_TRACE(c.intro);
        EXPECT_EQ(ThemeMultiController::shortenedIntro(c.intro), c.shown);
    }
}

TEST_F(ThemeDetailTest, SharingPostsTheShortLinkWithThePageAndTheObject) {
    sandbox.logIn("theme_sharer");
    share::WeiboSDK::reset();
    share::WeiboSDK::registerApp("2266");
    auto page = open(theme(0).id);
    auto shown = card(*page);
    ASSERT_TRUE(shown);

    // The page fetched the theme's picture into memory: the theme share takes it from there.
    ASSERT_TRUE(env.runUntil([&] {
        return ZDURLCache::sharedCache()->cacheExistWithUrl(page->albumImageUrl, ZDURLCache::kCacheTypeMemory);
    }));
    page->shareItem(*shown);
    EXPECT_FALSE(page->sharingTheme);
    EXPECT_EQ(page->currentItemId, theme(0).items[0]);
    page->actionShareTheme();
    EXPECT_TRUE(page->sharingTheme);
    EXPECT_TRUE(page->sharedImage);
    EXPECT_EQ(page->currentItemId, theme(0).id);
    // A cancelled sheet leaves the last share's kind.
    page->actionShareTheme();
    page->shareItem(*shown);
    EXPECT_FALSE(page->sharingTheme);

    struct Case {
        bool theme;
        std::string page, object;
    };
    for (const Case& c : {Case{false, "1", std::to_string(theme(0).items[0])}, Case{true, "2", std::to_string(theme(0).id)}}) {
        SCOPED_TRACE(c.page);
        if (c.theme)
            page->actionShareTheme();
        else
            page->shareItem(*shown);
        const size_t sent = share::WeiboSDK::sentRequests().size();
        page->requestGetItemTinyLinkEX();
        ASSERT_TRUE(env.runUntil([&] { return share::WeiboSDK::sentRequests().size() > sent; }));
        const auto* post = std::get_if<share::WBSendMessageToWeiboRequest>(&share::WeiboSDK::sentRequests().back());
        ASSERT_TRUE(post);
        EXPECT_EQ(post->userInfo.value("From", ""), c.page);
        EXPECT_EQ(post->userInfo.value("oid", ""), c.object);
        const auto shortLinks = sandbox.road().calls("com.virivo.client.sys.getTinyUrl");
        ASSERT_FALSE(shortLinks.empty());
        const std::string longUrl = base::jsonString(base::jsonObject(shortLinks.back().params, "data"), "turl");
        EXPECT_NE(longUrl.find(c.theme ? "channelId=jpfx" : std::to_string(theme(0).items[0]) + ".htm"), std::string::npos);
        if (!c.theme) {
            EXPECT_NE(post->message.text.value_or("").find("http"), std::string::npos);
        } else {
            EXPECT_NE(post->message.text.value_or("").find(theme(0).name), std::string::npos);
        }
    }
}

TEST_F(ThemeDetailTest, SharingLoggedOutAsksForTheLoginAndGoesOnAfterIt) {
    share::WeiboSDK::reset();
    share::WeiboSDK::registerApp("2266");
    auto page = open(theme(0).id);
    auto sheet = ui::ActionSheet::create("");
    page->actionShareTheme();
    page->actionSheetClickedButtonAtIndex(*sheet, 1);  // the cancel button
    EXPECT_FALSE(page->portableLogin);
    page->actionSheetClickedButtonAtIndex(*sheet, 0);
    ASSERT_TRUE(page->portableLogin);
    EXPECT_EQ(page->portableLogin->infoTag, ThemeMultiController::kShareLoginTag);
    env.runUntilIdle();
    EXPECT_TRUE(share::WeiboSDK::sentRequests().empty());

    sandbox.logIn("theme_sharer");
    page->zdPortableLoginSuccess(*page->portableLogin);
    ASSERT_TRUE(env.runUntil([&] { return !share::WeiboSDK::sentRequests().empty(); }));
    const auto* post = std::get_if<share::WBSendMessageToWeiboRequest>(&share::WeiboSDK::sentRequests().back());
    ASSERT_TRUE(post);
    EXPECT_EQ(post->userInfo.value("From", ""), "2");
    // Logged in now, the page learns the source's follow state.
    ASSERT_TRUE(env.runUntil([&] { return page->themeflags.followState == 1; }));
}

TEST_F(ThemeDetailTest, AFailedShortLinkShowsTheErrorAndPostsNothing) {
    sandbox.logIn("theme_sharer");
    share::WeiboSDK::reset();
    share::WeiboSDK::registerApp("2266");
    auto page = open(theme(0).id);
    sandbox.road().handleApi("com.virivo.client.sys.getTinyUrl", [](const base::Json&) {
        return sandbox::GatewayRoad::ApiAnswer::refused("FAIL_BIZ_TINY_URL::短链接生成失败");
    });
    page->actionShareTheme();
    page->requestGetItemTinyLinkEX();
    ASSERT_TRUE(env.runUntil([&] { return !tipText().empty(); }));
    EXPECT_EQ(tipText(), "短链接生成失败");
    EXPECT_TRUE(share::WeiboSDK::sentRequests().empty());
}

namespace {

// Records which road each action takes.
class RecordingShell : public ZDShellServices {
public:
    bool doAction(const std::shared_ptr<ActionProcessDelegate>& delegate, const std::string& action,
                  const std::shared_ptr<ui::NavigationController>&, const base::Json& context) override {
        inside.push_back(action);
        lastDelegate = delegate;
        lastContext = context;
        return true;
    }
    bool doOutsideAction(const std::shared_ptr<ActionProcessDelegate>&, const std::string& action,
                         const std::shared_ptr<ui::NavigationController>&, const base::Json&) override {
        outside.push_back(action);
        return true;
    }
    std::vector<std::string> inside, outside;
    std::shared_ptr<ActionProcessDelegate> lastDelegate;
    base::Json lastContext;
};

}  // namespace

TEST_F(ThemeDetailTest, ItemsAndRecommendedThemesOpenThroughTheRouterWhichTheScreenPrepares) {
    auto shell = std::make_shared<RecordingShell>();
    ZDShellServices::install(shell);
    answerAlbum([](base::Json& album) {
        album["itemList"][0]["srcType"] = 1;
        album["itemList"][0]["srcId"] = "5566";
    });
    auto page = open(theme(0).id);
    page->waterFlowViewDidSelectRowAtIndexPath(*page->itemFlowView, {0, 0});
    ASSERT_EQ(shell->inside.size(), 1u);
    EXPECT_EQ(shell->inside[0], "item:id=" + std::to_string(theme(0).items[0]));
    auto detail = ZDViewController::create();
    shell->lastDelegate->processBeforePush(detail, shell->lastContext);
    EXPECT_EQ(detail->unionId, "5566");

    ASSERT_TRUE(page->relatedThemeView && !page->relatedThemeView->recommendThemes.empty());
    const auto recommended = page->relatedThemeView->recommendThemes[0];
    page->relatedThemeView->themeSelected(0);
    ASSERT_EQ(shell->inside.size(), 2u);
    EXPECT_EQ(shell->inside[1], recommended->action.value_or(""));
    auto next = ThemeMultiController::create();
    shell->lastDelegate->processBeforePush(next, shell->lastContext);
    ASSERT_TRUE(next->availableThemes);
    EXPECT_EQ(next->availableThemes->size(), page->relatedThemeView->recommendThemes.size());
    EXPECT_EQ(page->userTrackRecordV2->otherParam["alg_id"], recommended->algID.value_or(""));
    ZDShellServices::install(nullptr);
}

TEST_F(ThemeDetailTest, AnEggsActionTakesTheRoadOfOutsideStrings) {
    auto shell = std::make_shared<RecordingShell>();
    ZDShellServices::install(shell);
    auto caller = std::make_shared<EggCaller>();
    ZDLogicEngine_Egg::sharedEngine()->getEggs({}, caller);
    ASSERT_TRUE(env.runUntil([&] { return caller->done; }));
    auto page = open(theme(1).id);
    ASSERT_TRUE(page->eggValid);
    const std::string action = page->eggValid->action;
    page->eggImageButtonClicked();
    auto alert = test::shownEggAlert();
    ASSERT_TRUE(alert);
    page->eggAlertClickedButtonAtIndex(*alert, 0);
    EXPECT_TRUE(shell->outside.empty());
    // The box's action button reaches the page, and the box goes.
    alert->rightButtonClicked();
    env.fastForwardBy(1);
    EXPECT_FALSE(alert->isShown());
    EXPECT_EQ(shell->outside, std::vector<std::string>{action});
    EXPECT_TRUE(shell->inside.empty());
    ZDShellServices::install(nullptr);
}

TEST(RelatedThemeViewTest, CardsStandAtTheirPlacesAndShowKnownPicturesAtOnce) {
    test::TestEnvironment env;
    struct Case {
        size_t themes;
        std::vector<double> xs;
    };
    for (const Case& c : {Case{1, {8}}, Case{2, {8, 111.5}}, Case{5, {8, 111.5, 215}}}) {
        SCOPED_TRACE(c.themes);
        auto strip = RelatedThemeView::create({-6, 0, 320, RelatedThemeView::kHeight});
        for (size_t i = 0; i < c.themes; ++i) {
            auto theme = std::make_shared<ZDLogicModel_Channel>();
            theme->channelId = static_cast<int64_t>(i + 1);
            theme->imageData = ui::Image::filled({20, 20}, ui::Color::gray());
            strip->recommendThemes.push_back(theme);
        }
        strip->loadThemeView();
        std::vector<double> xs;
        for (auto* card : {&strip->btnImgLeft, &strip->btnImgMiddle, &strip->btnImgRight})
            if (*card) {
                xs.push_back((*card)->frame().origin.x);
                EXPECT_EQ((*card)->frame().size, (ui::Size{97, 97}));
                EXPECT_TRUE((*card)->imageForState(ui::ControlStateNormal));
            }
        EXPECT_EQ(xs, c.xs);
        EXPECT_EQ(strip->recommendThemes.size(), c.themes);
        EXPECT_EQ(strip->varDownloaderPreview->count(), 0u);
    }
    // Counts of 0 show "0"; the overlay lets taps through to the card.
    auto strip = RelatedThemeView::create({0, 0, 320, RelatedThemeView::kHeight});
    auto overlay = ui::View::create({0, 0, 97, 97});
    ZDLogicModel_Channel empty;
    strip->showLineDetail(*overlay, empty);
    EXPECT_FALSE(overlay->userInteractionEnabled);
    int zeros = 0;
    for (const auto& child : overlay->subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(child); label && label->text() == "0")
            ++zeros;
    EXPECT_EQ(zeros, 2);
}

TEST_F(ThemeDetailTest, AMicroblogLoginOpensTheComposerWhoseTextFollowsItsLink) {
    auto page = open(theme(0).id);
    auto shown = card(*page);
    ASSERT_TRUE(shown);
    struct Case {
        bool theme;
        std::string expected;  // a part of the default text
    };
    for (const Case& c : {Case{false, "【链接：http://t.example/abc】"}, Case{true, theme(0).name}}) {
        SCOPED_TRACE(c.theme);
        if (c.theme)
            page->actionShareTheme();
        else
            page->shareItem(*shown);
        page->sinaWeiboLoginCompleted("weibo_account");
        env.runUntilIdle();
        auto composer = std::dynamic_pointer_cast<ZDWeiBoShareController>(navigation->topViewController());
        ASSERT_TRUE(composer);
        EXPECT_EQ(composer->weiboType, 0);
        EXPECT_NE(composer->longUrl.find(c.theme ? "channelId=jpfx" : ".htm"), std::string::npos);
        composer->tinyUrl = "http://t.example/abc";
        EXPECT_NE(page->getDefaultText(*composer).value_or("").find(c.expected), std::string::npos);
        EXPECT_EQ(ZDSettingManager::getSinaWeiboAccount(), "weibo_account");
        navigation->popViewControllerAnimated(false);
        env.runUntilIdle();
    }
    auto other = ZDWeiBoShareController::create();
    other->longUrl = "http://elsewhere.example/";
    EXPECT_EQ(page->getDefaultText(*other).value_or("x"), "");
}

TEST_F(ThemeDetailTest, TheBarStaysAtTheTopAndAPullUpIsHeldPastTheFooter) {
    const int64_t a = theme(0).id, b = theme(1).id;
    auto page = open(a, {a, b});
    ASSERT_TRUE(page->nextLoadView && page->coverHeaderView);
    auto& flow = *page->itemFlowView;
    const double cover = std::trunc(page->coverHeaderView->frame().size.height);
    // At rest the bar stands above the cover; scrolled into the items it follows the top edge.
    flow.setContentOffset({0, -(cover + ThemeMultiController::kToolbarHeight)});
    EXPECT_DOUBLE_EQ(page->headToolbar->frame().origin.y, -(cover + ThemeMultiController::kToolbarHeight) - 3);
    flow.setContentOffset({0, 500});
    EXPECT_DOUBLE_EQ(page->headToolbar->frame().origin.y, 500 - 3);

    const double footer = page->nextLoadView->frame().origin.y;
    const double height = flow.bounds().size.height;
    flow.setContentOffset({0, footer - height + 200});
    EXPECT_DOUBLE_EQ(flow.contentOffset().y, footer - height + ThemeMultiController::kNextFooterHold);
}

namespace {

class PageTracker : public UTExecProxy {
public:
    void updatePageProperties(const std::string&, const base::Json& properties) override {
        pageProperties.push_back(properties);
    }
    std::vector<base::Json> pageProperties;
};

}  // namespace

TEST_F(ThemeDetailTest, ThePageTellsItsShopToTheAnalyticsAndTracksTheShownTheme) {
    auto tracker = std::make_shared<PageTracker>();
    UT::setExecProxy(tracker);
    const auto& shown = theme(0);
    auto page = ThemeMultiController::create();
    page->themeId = shown.id;
    page->userTrackRecordV2->midParam["shop_id"] = "61002001";
    navigation->pushViewController(page, false);
    ASSERT_TRUE(env.runUntil([&] { return page->itemflags.isExsisted; }));
    env.runUntilIdle();
    ASSERT_FALSE(tracker->pageProperties.empty());
    EXPECT_EQ(tracker->pageProperties.front(), (base::Json{{"shop_id", "61002001"}}));
    const auto& record = *page->userTrackRecordV2;
    EXPECT_EQ(record.listType, "精品主题");
    ASSERT_EQ(record.listParam.size(), 5u);
    EXPECT_EQ(record.listParam[1], std::to_string(shown.channelId));
    EXPECT_EQ(record.listParam[3], std::to_string(shown.id));
    EXPECT_EQ(record.listParam[4], shown.name);
    EXPECT_EQ(record.action, "kpv");
    UT::setExecProxy(nullptr);
}
