// The theme detail page: a theme's items as cards in a one-column waterfall, with the theme's
// cover and introduction and a source/follow bar above them and a strip of recommended themes
// below. Pull down reloads the theme; pull up past the end steps on to the next theme of the
// list the page was opened with. Cards like, unlike and share their item or open the item's
// theme; the bar opens or follows the source; a surprise egg may float over the page; the
// navigation bar's button shares the theme to the microblog. Every shown theme becomes a
// browsing-history record.
//
// Opened as the page "fmThemeDetail" with `themeId`, by the topics page, by a card's theme
// link and by a recommended theme (which hands on its strip as `availableThemes`).
//
// Contract: main thread only; a ZDViewController made with create(). Set themeId (and
// availableThemes) before the view loads. The shown theme's id changes only when its reply
// arrives (a step that fails leaves the page on the theme it shows); replies of engines reach
// the page through ZDLogicEngineDelegate and are cancelled when the page goes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Engine/ZDLogicModel_Channel.h"
#include "UI/Brand/MChannelItemView.h"
#include "UI/Brand/RadioDetailHeaderView.h"
#include "UI/Brand/RelatedThemeView.h"
#include "UI/Campaign/EggAlertView.h"
#include "UI/Campaign/EggLoadImage.h"
#include "UI/Kit/EGORefreshTableHeaderView.h"
#include "UI/Kit/WaterFlowView.h"
#include "UI/Kit/ZDRefreshControl.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Login/ZDPortableLogin.h"
#include "UI/Microblog/SinaWeibo.h"
#include "UI/Microblog/ZDWeiBoShareController.h"
#include "ui/ActionSheet.h"

class FMDetailModel;
class MItemEmptyView;
class VariableOrderDownloader;
class ZDCacheObject;
class ZDLogicModel_Egg;
class ZOZEGetTinyUrlRequestEx;

namespace ui {
class Image;
class ScrollView;
}  // namespace ui

class ThemeMultiController : public ZDViewController,
                             public WaterFlowViewDataSource,
                             public WaterFlowViewDelegate,
                             public MChannelItemViewDelegate,
                             public RadioDetailHeaderToolbarDelegate,
                             public RelatedThemeViewDelegate,
                             public ZDRefreshControlDelegate,
                             public EGORefreshTableHeaderDelegate,
                             public ActionProcessDelegate,
                             public ZDPortableLoginDelegate,
                             public EggLoadImageDelegate,
                             public EggAlertViewDelegate,
                             public ui::ActionSheetDelegate,
                             public SinaWeiboDelegate,
                             public ZDWeiBoShareControllerDelegate {
public:
    static constexpr int kCardTag = 170;
    static constexpr int kFollowLoginTag = 187;
    static constexpr int kShareLoginTag = 189;
    static constexpr double kToolbarHeight = 36;
    static constexpr double kCoverHeight = 120;
    static constexpr double kNextFooterHold = 66;
    static constexpr double kSlideDuration = 0.5;
    static constexpr double kLikeLoadingDelay = 1;
    static constexpr char kItemPagePrefix[] = "http://a.m.darev.example/i";
    static constexpr char kThemeSharePage[] = "http://m.darev.example/channel/act/wap/11111111e.php?channelId=jpfx";
    static constexpr char kShareScene[] = "ShareScene-Album";
    static constexpr int kMicroblogPlatform = 1;

    struct ItemFlags {
        bool isExsisted = false;
        int channelType = 0;
        bool isLoading = false;
        bool hasMore = false;
        bool isMoreLoading = false;
        bool isLoadFailed = false;
        bool isAllRepeat = false;
        bool isFirstReqeusting = false;
        bool needLoading = false;
        bool isBeginningTopic = false;
    };
    struct ThemeFlags {
        bool isExsisted = false;
        bool isLoading = false;
        bool hasMore = false;
        bool isMoreLoading = false;
        bool isLoadFailed = false;
        int followState = 0;  // 0 cannot be followed (or not yet known), 1 not followed, 2 followed
    };

    static std::shared_ptr<ThemeMultiController> create() { return ZDViewController::create<ThemeMultiController>(); }
    ~ThemeMultiController() override;
    std::string className() const override { return "ThemeMultiController"; }
    void init() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int64_t themeId = 0;
    // The themes to step through by pulling up: the opener's own list object (the topics feed
    // keeps adding to it); null when the opener gave none.
    std::shared_ptr<std::vector<std::shared_ptr<ZDLogicModel_Channel>>> availableThemes;

    // --- engines ---------------------------------------------------------------------------
    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    // --- the waterfall ---------------------------------------------------------------------
    std::optional<int> numberOfColumnsInWaterFlowView(WaterFlowView&) override;
    std::optional<int> waterFlowViewNumberOfRowsInColumn(WaterFlowView&, int column) override;
    std::shared_ptr<ui::TableViewCell> waterFlowViewCellForRowAtIndexPath(WaterFlowView&,
                                                                          const WaterFlowIndexPath& path) override;
    std::optional<double> waterFlowViewHeightForRowAtIndexPath(WaterFlowView&, const WaterFlowIndexPath& path) override;
    void waterFlowViewDidSelectRowAtIndexPath(WaterFlowView&, const WaterFlowIndexPath& path) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) override;

    // --- cards, bar, strip, pull views -----------------------------------------------------
    void mChannelItemViewAction(MChannelItemView& view, int action) override;
    void radioDetailHeaderToolbarIndex(RadioDetailHeaderToolbar& toolbar, int index) override;
    void recommendThemeSelected(const std::shared_ptr<ZDLogicModel_Channel>& theme) override;
    void processBeforePush(const std::shared_ptr<ui::ViewController>& screen, const base::Json& context) override;
    void refreshDidTriggerRefresh(ZDRefreshControl& control) override;
    bool refreshDataSourceIsLoading(ZDRefreshControl&) override { return false; }
    std::optional<base::Date> refreshDataSourceLastUpdated(ZDRefreshControl&) override;
    void egoRefreshTableHeaderDidTriggerRefresh(EGORefreshTableHeaderView& view) override;
    bool egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView&) override { return false; }
    std::optional<base::Date> egoRefreshTableHeaderDataSourceLastUpdated(EGORefreshTableHeaderView&) override;

    // --- likes, follows, eggs --------------------------------------------------------------
    void setLikeState(bool liked, MChannelItemView& view, int64_t itemId, const std::optional<std::string>& vaziriId);
    void zdPortableLoginSuccess(ZDPortableLogin& box) override;
    void initEggData();
    void eggImageButtonClicked();
    void imageDidDownload() override;
    void imageDidFailed() override;
    void eggAlertClickedButtonAtIndex(EggAlertView& alert, int index) override;
    // The followee type of the source: its type, with 1 (an affiliate account) sent as 4.
    int32_t followeeType() const;

    // --- sharing ---------------------------------------------------------------------------
    void actionShareTheme();
    void shareItem(MChannelItemView& view);
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;
    std::string getShareUrl() const;
    void requestGetItemTinyLinkEX();
    void zozeGetItemTinyLinkSuccess(ZOZEGetTinyUrlRequestEx& request);
    void zozeGetItemTinyLinkFailed(ZOZEGetTinyUrlRequestEx& request);
    void sinaWeiboLoginCompleted(const std::string& accountName) override;
    void sinaWeiboLoginCancelled() override {}
    std::optional<std::string> getDefaultText(ZDWeiBoShareController& composer) override;
    // The theme's share text; an introduction of 36 characters or more is cut to 35 + "……".
    std::string themeShareText() const;
    static std::string shortenedIntro(const std::string& intro);

    // --- state (read by tests and the share and like steps) ---------------------------------
    std::shared_ptr<ui::ScrollView> mainScrollView;
    std::shared_ptr<WaterFlowView> itemFlowView;
    std::shared_ptr<ZDRefreshControl> itemRefreshView;
    std::shared_ptr<MItemEmptyView> itemEmptyView;
    std::shared_ptr<RelatedThemeView> relatedThemeView;
    bool hasRecommendTheme = false;
    std::shared_ptr<EGORefreshTableHeaderView> nextLoadView;
    std::shared_ptr<RadioDetailHeaderToolbar> headToolbar;
    std::shared_ptr<RadioDetailHeaderView> coverHeaderView;
    std::vector<std::shared_ptr<ZDLogicModel_ChannelItem>> itemDataList;
    std::optional<std::vector<std::vector<std::shared_ptr<FMDetailModel>>>> itemColumnItems;
    int itemColumnCnt = 1;
    double itemContentwidth = 0;
    double itemMaxTextWidth = 0;
    ItemFlags itemflags;
    ThemeFlags themeflags;
    std::shared_ptr<VariableOrderDownloader> varDownloaderPreview;
    int64_t currentItemId = 0;
    std::shared_ptr<ui::Image> sharedImage;
    int32_t srcType = 0;
    std::string srcId;
    std::string srcName;
    bool sharingTheme = false;
    std::string albumName;
    std::string albumIntro;
    std::string albumImageUrl;
    std::shared_ptr<EggLoadImage> eggImageButton;
    std::shared_ptr<ZDLogicModel_Egg> eggValid;
    int64_t eggTagetId = 0;
    std::shared_ptr<ZDPortableLogin> portableLogin;
    // The theme a reload or a step asked for; it becomes themeId when its reply arrives.
    int64_t pendingThemeId = 0;
    bool slideRunning() const { return slideRunning_; }

    // The like half's text for a like count ("FM_Like_Format").
    static std::string likeTitle(int64_t count);
    // Builds the display models of items for a card width.
    std::vector<std::shared_ptr<FMDetailModel>> modelsFromItems(
        const std::vector<std::shared_ptr<ZDLogicModel_ChannelItem>>& items) const;

private:
    std::shared_ptr<ThemeMultiController> self();
    void requestTheme(int64_t id, bool beginning);
    void handleThemeItem(const std::shared_ptr<ZDLogicModel_Album>& album);
    void initContentView(const std::optional<std::string>& intro, const std::string& sourceName);
    void setDecorationValue();
    void handleItemEmpty();
    void addPullUpRefreshView();
    void scrollToNext(const std::shared_ptr<ui::Image>& snapshot);
    void prepareAndSendToUsertrack();
    void loadPreviewImageFinished(const ZDCacheObject& object, bool forCover);
    void followSource();
    void openSource();
    void handleLikeResult(ZDURLRequest& request, bool liked);
    void startShare();
    void showShareSheet();
    double viewHeightUnderBars();

    bool slideRunning_ = false;
    std::shared_ptr<ui::ActionSheet> shareSheet_;
    std::vector<std::shared_ptr<ZOZEGetTinyUrlRequestEx>> tinyUrlRequests_;
    std::string shareUrl_;  // the share under way's page, before the backflow tag
};
