// The international brands' logo grid, a folder of the all-categories pop-up: the brands it
// was given, four 80.5-point tiles to a row, each a white square with the brand's logo. A tap
// on a logo tells the owner (the pop-up opens the brand's shop); the grid opens nothing
// itself.
//
// Contract: main thread only. Made with create(); the owner sets `datas` and the delegate
// (held weakly) before the view loads; a list set later shows after refreshList() or
// configWithData(). Logos download one at a time through the permanent cache, each when its
// row is shown, and pause while the grid is off screen. When the grid goes away it withdraws
// its gateway requests and lets its downloader go.
#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "UI/Kit/ZDGridViewColumn.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

class CategoryFolderController;
class VariableOrderDownloader;
class ZDCacheObject;
class ZDLogicModel_IntlBrand;
namespace ui {
class Image;
class ImageView;
}  // namespace ui

class ZDCategoryFolderCellSelectDelegate {
public:
    virtual ~ZDCategoryFolderCellSelectDelegate() = default;
    // The brand's name and its shop id as decimal text.
    virtual void onCellSelect(CategoryFolderController& grid, const std::string& keyWord,
                              const std::string& categoryId) = 0;
};

// One tile of the grid.
class CategoryFolderCell : public ui::View {
public:
    static std::shared_ptr<CategoryFolderCell> create(const ui::Rect& frame);
    std::string className() const override { return "CategoryFolderCell"; }
    static double cellHeight() { return 80.5; }

    // Clears the logo, then takes the brand's name (after its last "/"), its shop id and its
    // logo address.
    void configWithData(const ZDLogicModel_IntlBrand& brand);
    const std::string& getCellName() const { return cellName; }
    const std::string& getCellId() const { return categoryId; }
    const std::string& getImgUrl() const { return imgURLString; }
    void setImg(std::shared_ptr<ui::Image> image);

    const std::shared_ptr<ui::ImageView>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ui::ImageView>& imgView() const { return imgView_; }

    std::string categoryId;
    std::string cellName;
    std::string imgURLString;

    void initWithFrame(const ui::Rect& frame) override;

private:
    std::shared_ptr<ui::ImageView> backgroundView_;
    std::shared_ptr<ui::ImageView> imgView_;
};

class CategoryFolderController : public ui::ViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
public:
    static constexpr int kColumns = 4;

    static std::shared_ptr<CategoryFolderController> create();
    ~CategoryFolderController() override;
    std::string className() const override { return "CategoryFolderController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Rebuilds the logo tasks from `datas` and reloads the grid.
    void refreshList();
    // Replaces `datas` with the list, then refreshList().
    void configWithData(const std::vector<std::shared_ptr<ZDLogicModel_IntlBrand>>& list);
    // A logo address sized for the 64-point tile at the screen's scale (less in the normal
    // picture mode).
    static std::string formatImageUrl(const std::string& url);

    std::vector<std::shared_ptr<ZDLogicModel_IntlBrand>> datas;
    std::weak_ptr<ZDCategoryFolderCellSelectDelegate> folderCellSelectDelegate;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<VariableOrderDownloader>& downloader() const { return downloader_; }

    // ui::TableViewDataSource / ui::TableViewDelegate.
    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

    // The grid rows' delegate answers.
    std::shared_ptr<ui::View> cellForColumns(ZDGridViewColumn& row, std::shared_ptr<ui::View> previous,
                                             const std::any& data, const ui::Rect& frame);
    void cellDidSelect(ZDGridViewColumn& row, const std::shared_ptr<ui::View>& column);

private:
    void loadImageFinished(const ZDCacheObject& object, const std::any& userInfo);

    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<VariableOrderDownloader> downloader_;
    // The grid rows hold their delegate strongly; this one only points back at the grid.
    std::shared_ptr<ZDGridViewColumnDelegate> rowDelegate_;
};
