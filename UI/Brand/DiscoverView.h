// The topics page's feed: a table of themes three to a row (LineView), in one of three modes:
// discover (the editorial selection), hot themes, or the themes of one category, which page
// on a pull-up. Themes that come as bare outlines (no name) are completed nine at a time as
// their rows come into view; pictures download in the background and reload their own row;
// a pull-down reloads the mode's list. A tapped theme goes to the page.
//
// Outlines a details reply did not complete are not asked for again.
//
// Requests: one list request at a time (a request asked for while one is out is dropped). A
// list reply that no longer matches the mode (or category) shown is not shown: the feed asks
// for the current mode's list instead, so that a choice made during a load is not lost.
//
// Contract: main thread only. Made with create(frame); the page sets `del` and calls
// initView(), which starts the discover load. On release the feed cancels its app-server
// requests and its downloads.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Logic/Engine/ZDLogicEngineDelegate.h"
#include "UI/Kit/ZDRefreshControl.h"
#include "ui/TableView.h"
#include "ui/View.h"

class VariableOrderDownloader;
class ZDLogicModel_Channel;

using ThemeList = std::vector<std::shared_ptr<ZDLogicModel_Channel>>;

// What the feed asks of its page.
class DiscoverViewDelegate {
public:
    virtual ~DiscoverViewDelegate() = default;
    virtual void discoverThemeSelected(const std::shared_ptr<ZDLogicModel_Channel>& theme) = 0;
    // Whether the page lays out under the navigation bar (its extended-layout edges include
    // the top): the feed's content then starts below the status and navigation bars.
    virtual bool laysOutUnderTopBar() { return false; }
};

class DiscoverView : public ui::View,
                     public ZDLogicEngineDelegate,
                     public ui::TableViewDataSource,
                     public ui::TableViewDelegate,
                     public ZDRefreshControlDelegate {
public:
    static constexpr double kRowHeight = 208;
    static constexpr int kCategoryPageSize = 12;
    static constexpr size_t kDetailBatch = 9;
    static constexpr double kPullUpLimit = 66;

    static std::shared_ptr<DiscoverView> create(const ui::Rect& frame);
    ~DiscoverView() override;
    std::string className() const override { return "DiscoverView"; }

    void initView();
    int currentMode() const { return currentMode_; }
    void setCurrentMode(int mode) { currentMode_ = mode; }
    // Loads the list of the current mode when it is 0 (discover) or 1 (hot).
    void requestCategoryThemes();
    // Enters category mode's first page.
    void requestCategoryThemesByChannelId(int32_t channelId);
    // The list on screen, the very object (the theme screen steps through it).
    const std::shared_ptr<ThemeList>& getAvailableThemes() const { return themes; }
    // A tile was tapped: hands the theme to the page.
    void themeSelected(const std::shared_ptr<ZDLogicModel_Channel>& theme);
    // Asks for the details of up to nine themes from `start` on.
    void loadMoreThemeDetails(size_t start);
    // Shows `list` and starts its pictures (refreshTableContents does the same).
    void setTableContents(const std::shared_ptr<ThemeList>& list);
    void refreshTableContents(const std::shared_ptr<ThemeList>& list) { setTableContents(list); }
    // Builds the pull-up footer after a category page.
    void addPullUpRefreshView();

    // App-server replies.
    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;
    // Refresh controls.
    void refreshDidTriggerRefresh(ZDRefreshControl& control) override;
    bool refreshDataSourceIsLoading(ZDRefreshControl&) override { return flags.isLoading; }
    std::optional<base::Date> refreshDataSourceLastUpdated(ZDRefreshControl&) override;
    // Table.
    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;
    std::optional<int> numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return kRowHeight;
    }
    void tableViewWillDisplayCell(ui::TableView&, ui::TableViewCell&, const ui::IndexPath& path) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

    // The list on screen (one of the three below) and the lists by mode.
    std::shared_ptr<ThemeList> themes;
    std::shared_ptr<ThemeList> discoveryThemes;
    std::shared_ptr<ThemeList> hotThemes;
    std::shared_ptr<ThemeList> normalThemes;
    int32_t curChannelId = 0;
    std::shared_ptr<VariableOrderDownloader> varDownloaderPreview;
    std::shared_ptr<ZDRefreshControl> nextLoadView;
    std::shared_ptr<ZDRefreshControl> refreshView;
    struct {
        bool isLoading = false;
        bool isPullDownRefresh = false;
        bool isLoadFailed = false;
        bool isMore = false;
    } flags;
    bool isLoadingMore = false;
    std::shared_ptr<ui::TableView> tableView;
    std::weak_ptr<DiscoverViewDelegate> del;

private:
    // The list request out: its mode and, in category mode, its category.
    struct Load {
        int mode = 0;
        int32_t channelId = 0;
    };
    std::shared_ptr<DiscoverView> self();
    void sendCategoryPage(int64_t position);
    // Whether a list reply answers what the feed shows now; when not, the feed asks for the
    // current mode's list and the reply is dropped.
    bool replyIsCurrent();
    void reloadCurrentMode();
    void loadPreviewImageFinished(const std::shared_ptr<ui::Image>& image,
                                  const std::shared_ptr<ZDLogicModel_Channel>& theme);
    void queuePicture(const std::shared_ptr<ZDLogicModel_Channel>& theme, size_t index);
    void resetInsets();
    void removeFooter();
    void scrollToTop();
    void listReplied(int32_t command, const std::shared_ptr<ZDResponse>& data);

    int currentMode_ = 0;
    std::optional<Load> load_;
    // The themes of the details request out, and those a details reply left without details:
    // their rows do not ask again, so that a table reload cannot ask for them without end.
    std::set<int64_t> detailsAsked_;
    std::set<int64_t> detailsMissing_;
};
