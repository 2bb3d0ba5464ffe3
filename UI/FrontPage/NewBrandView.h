// The home page's block of recommended new brands: the title "品牌新品", a show-all button and
// a grey panel with one tile per brand side by side (0.5-point gaps show the panel as
// separators). A tile opens the brand's detail screen, the button the full new-brand list;
// both clicks are recorded on the home page with the answer's algorithm id.
//
// Contract: main thread only. Made with create(frame); the home page sets `del` (a
// FrontPageModuleHost, for the brand answer and the navigation stack) and calls
// buildViewDetail(). The block shows three brands; a fourth would lie outside the panel and
// is not made.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UI/FrontPage/FrontPageModules.h"
#include "UI/FrontPage/NewBrandItem.h"

class ZOZEBrandNewBrand;

class NewBrandView : public FrontPageModuleView, public NewBrandItemDelegate {
public:
    static constexpr size_t kMaxTiles = 3;

    static std::shared_ptr<NewBrandView> create(const ui::Rect& frame);
    ~NewBrandView() override;
    std::string className() const override { return "NewBrandView"; }

    void layoutSubviews() override;
    void buildViewDetail();
    void setBrandItems(const std::vector<std::shared_ptr<ZOZEBrandNewBrand>>& brands);
    void showAllButtonClicked();
    bool newBrandItem(NewBrandItem& tile, int index) override;

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Button> showAllButton;
    std::shared_ptr<ui::View> bgView;
    std::vector<std::shared_ptr<NewBrandItem>> itemsArray;

private:
    void setup();
    // The sized picture from the shared cache, or null after starting its download for `target`.
    std::shared_ptr<ui::Image> picture(const std::string& url, double width, double height,
                                       const std::shared_ptr<ui::View>& target);
    base::Json trackingArguments();
    std::vector<std::shared_ptr<VariableOrderDownloader>> pictureDownloaders() const override {
        return {varDownloader_};
    }
    std::shared_ptr<VariableOrderDownloader> varDownloader_;
};
