// The scan history: the stored records, newest first, each opened again the way the scan
// first opened it (a link or text result, an item or shop page, a web page, or a fresh price
// lookup for a barcode). An edit mode picks records to delete, or clears the whole history.
//
// A row's picture: the type's icon, the item's or product's picture address once a page gave
// one, else the camera picture the scan stored under the record's name, else the placeholder.
//
// Contract: main thread only; made with create(); the list is read once, at creation.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UI/Kit/ZDViewController.h"
#include "UI/Scan/PriceQuerier.h"
#include "ui/ActionSheet.h"
#include "ui/TableViewCell.h"
#include "ui/TableViewDataSource.h"

class QRHistoryModel;
class VariableOrderDownloader;

namespace ui {
class Button;
class ImageView;
class Label;
class TableView;
}  // namespace ui

// A history row: the theme's list background drawn over the whole cell and its cut line along
// the bottom.
class QRHistoryCell : public ui::TableViewCell {
public:
    static constexpr char kIdentifier[] = "historyCell";
    static std::shared_ptr<QRHistoryCell> create();
    std::string className() const override { return "QRHistoryCell"; }
    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

protected:
    QRHistoryCell() = default;
};

// One row's content: the picture and up to two lines of the record's title.
class QRHistoryContentView : public ui::View {
public:
    static std::shared_ptr<QRHistoryContentView> create(const ui::Rect& frame);
    std::string className() const override { return "QRHistoryContentView"; }
    ~QRHistoryContentView() override;
    void setHistoryModel(const std::shared_ptr<QRHistoryModel>& model);
    // The picture's address for an item, shop or barcode record, when it has one.
    static std::string pictureUrlOf(const QRHistoryModel& model);

    std::shared_ptr<QRHistoryModel> historyModel;
    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<ui::Label> titleLabel;
    bool highlighted = false;

protected:
    QRHistoryContentView() = default;

private:
    void download(const std::string& url);
    std::shared_ptr<VariableOrderDownloader> downloader_;
};

// The edit mode's delete bar.
class QRHistoryBar : public ui::View {
public:
    static std::shared_ptr<QRHistoryBar> create();
    std::string className() const override { return "QRHistoryBar"; }
    void setTitle(const std::string& title);
    void setDeleteEnable(bool enable);

    std::shared_ptr<ui::Button> deleteBtn;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::ImageView> iconView;
    std::string title;

protected:
    QRHistoryBar() = default;
};

class QRHistoryViewController : public ZDViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public ui::ActionSheetDelegate,
                                public PriceQueryDelegate {
public:
    QRHistoryViewController() = default;
    static std::shared_ptr<QRHistoryViewController> create();
    std::string className() const override { return "QRHistoryViewController"; }
    void viewDidLoad() override;

    void actionBack();
    void actionEdit();
    void actionCancal();
    void actionClearAll();
    void actionDelete();
    bool isEditMode() const { return editMode_; }
    bool editEnabled() const { return editEnabled_; }

    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewDidDeselectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewCommitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle, const ui::IndexPath&) override;
    std::optional<ui::TableViewCellEditingStyle> tableViewEditingStyleForRowAtIndexPath(ui::TableView&,
                                                                                       const ui::IndexPath&) override;
    void actionSheetClickedButtonAtIndex(ui::ActionSheet&, int buttonIndex) override;

    void priceQuerierDidGetResult(PriceQuerier& querier, const std::shared_ptr<ZDPriceQueryResponse>& result,
                                  const std::optional<std::string>& keyword, const std::string& barcode) override;
    void priceQuerierFailedForBarcode(PriceQuerier& querier, const std::string& barcode,
                                      const std::optional<std::string>& errorString) override;

    std::vector<std::shared_ptr<QRHistoryModel>> historyArray;
    std::vector<std::shared_ptr<QRHistoryModel>> deleteList;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<QRHistoryBar> historyBar;
    std::shared_ptr<PriceQuerier> priceQuerier;

private:
    std::shared_ptr<QRHistoryViewController> me();
    void setClearEnable(bool enable);
    void setTableFooter();
    void setNormalButtons();
    void leaveEditMode();
    void updateBar();
    void openRecord(const QRHistoryModel& record);
    void push(const std::shared_ptr<ui::ViewController>& screen);
    bool editMode_ = false;
    bool editEnabled_ = true;
};
