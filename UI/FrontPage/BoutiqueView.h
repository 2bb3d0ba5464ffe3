// The home page's boutique block: a title with a show-all button over a horizontally paged
// panel, three entries a page (one large picture, two small ones, the title and description
// of the first). The entries are the feed's boutique items and the app server's discover
// themes, mixed by position: at position i the feed's item i when it has one, else theme i.
//
// Contract: main thread only. Made with create(frame); the home page sets `del` and calls
// buildViewDetail() (which asks for the theme list once, unless a request is already out),
// or buildViewDetailByZDSData() to show the feed's items alone. Taps go to the home page
// through handleSubviewAction. On release the block cancels its app-server requests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Logic/Engine/ZDLogicEngineDelegate.h"
#include "Logic/Engine/ZDLogicModel_Channel.h"
#include "UI/FrontPage/FrontPageModules.h"
#include "ui/ScrollView.h"

class BoutiqueView;
class ZDPageControl;

// One shown entry: a feed item or a theme (exactly one is set).
struct BoutiqueEntry {
    std::shared_ptr<ZDSBoutiqueItem> item;
    std::shared_ptr<ZDLogicModel_Channel> theme;

    explicit operator bool() const { return item || theme; }
    bool operator==(const BoutiqueEntry& other) const { return item == other.item && theme == other.theme; }
    std::string name() const;
    // The feed item's description; a theme has none ("").
    std::string desc() const;
    std::optional<std::string> image() const;
    std::optional<std::string> action() const;
    std::shared_ptr<ui::Image> imageData() const;
    void setImageData(std::shared_ptr<ui::Image> image) const;
};

// One page of three entries.
class BoutiqueCellView : public ui::View {
public:
    static std::shared_ptr<BoutiqueCellView> create(const ui::Rect& frame);
    std::string className() const override { return "BoutiqueCellView"; }

    // Rebuilds the page from its entries (pictures that have arrived included).
    void loadLineView();
    // Puts the entry's picture, when it has one, into `area`.
    void showLineDetail(ui::View& area, const BoutiqueEntry& theme);
    void theme1Selected();
    void theme2Selected();
    void theme3Selected();

    BoutiqueEntry item1, item2, item3;
    std::weak_ptr<BoutiqueView> del;
};

class BoutiqueView : public FrontPageModuleView, public ZDLogicEngineDelegate, public ui::ScrollViewDelegate {
public:
    static std::shared_ptr<BoutiqueView> create(const ui::Rect& frame);
    ~BoutiqueView() override;
    std::string className() const override { return "BoutiqueView"; }

    void buildViewDetail();
    void initView();
    // The feed's items alone (the home page built from its cache).
    void buildViewDetailByZDSData();
    // Feed items and themes mixed by position, one entry per theme.
    void buildViewDetailByCombinedData();
    void buildBoutiqueViews();
    void buildScrollCells();
    void requestCategoryThemes();
    // Asks for the details of up to nine themes from `start` on.
    void loadMoreThemeDetails(int start);
    // Downloads the picture of display entry `index` for `page`.
    void loadCellImage(BoutiqueCellView& page, size_t index);
    // Records the click on the entry and routes its action.
    void handleAction(const BoutiqueEntry& entry);
    void showAllThemeClick();

    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    std::vector<std::shared_ptr<ZDLogicModel_Channel>> themes;
    std::vector<BoutiqueEntry> displayItems;
    std::vector<std::shared_ptr<BoutiqueCellView>> boutiqueCells;
    std::shared_ptr<ui::ScrollView> boutiqueScrollView;
    std::shared_ptr<ZDPageControl> pageCtrl;
    std::shared_ptr<ui::View> bgView;
    struct {
        bool isLoading = false;
        bool isLoadFailed = false;
    } flags;
    bool isLoadingMore = false;

private:
    std::shared_ptr<VariableOrderDownloader> entryDownloader();
    void loadPreviewImageFinished(const std::shared_ptr<ui::Image>& image, const BoutiqueEntry& entry);
    std::shared_ptr<ZDSFrontPageItem> document();
    std::vector<std::shared_ptr<VariableOrderDownloader>> pictureDownloaders() const override {
        return {entryDownloader_};
    }
    std::shared_ptr<VariableOrderDownloader> entryDownloader_;
};
