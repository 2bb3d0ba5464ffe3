// One cart line as a table row: a ZDBagCell holding one ZDBagItemView. The item view draws
// the line's whole text (title, price, quantity, tags, SKU text, services, subtotal) in one
// routine, drawContent(); run without a context on one shared off-screen view it gives the
// row height, so the height always matches what is drawn. The cell adds the quantity box that
// slides in from the right in edit mode, the separator lines and the selection mark.
//
// Contract: main thread only. Made with create(). Delegates are held weakly. A line's height
// (calculateHeight) is computed before it is drawn: the height pass lays the services out.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "UI/Cart/BagModels.h"
#include "UI/Cart/ZDBagCellDelegate.h"
#include "UI/Kit/ZDQuantityInputBox.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

class VariableOrderDownloader;

class ZDBagItemView : public ui::View {
public:
    static std::shared_ptr<ZDBagItemView> create(const ui::Rect& frame);
    std::string className() const override { return "ZDBagItemView"; }
    void initWithFrame(const ui::Rect& frame) override;
    void setFrame(const ui::Rect& frame) override;

    const std::shared_ptr<BagItemModel>& itemModel() const { return itemModel_; }
    // Stores the line and, unless for height, shows its picture (cached, else downloaded).
    void setItemModel(const std::shared_ptr<BagItemModel>& item);

    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
    // Lays the line out, draws it when given a context, and answers the row height.
    double drawContent(ui::GraphicsContext* context);
    void onImageBtnClicked();
    std::optional<std::string> dumpText() const override;

    std::weak_ptr<ZDBagCellDelegate> cellDelegate;
    int parentCellType = 0;
    bool forHeightCalculate = false;
    std::shared_ptr<ui::Button> imgBtn;
    std::shared_ptr<ui::ImageView> selectImageView;

private:
    std::shared_ptr<BagItemModel> itemModel_;
    std::shared_ptr<VariableOrderDownloader> downloader_;
};

class ZDBagCell : public ui::TableViewCell, public ZDQuantityInputBoxDelegate {
public:
    static constexpr double kNumViewWidth = 150;
    static constexpr double kNumViewShownX = 170;

    static std::shared_ptr<ZDBagCell> create(const std::string& reuseIdentifier, bool invalid);
    std::string className() const override { return "ZDBagCell"; }
    ~ZDBagCell() override;

    // The row height of a line; sets the drawRect of each of its services.
    static double calculateHeight(const std::shared_ptr<BagItemModel>& item, int cellType);
    static void clearStaticItemViewData();

    void showSelected(bool selected);
    void showNumView(bool animated);
    void hideNumView(bool animated);
    void setFrame(const ui::Rect& frame) override;
    void setBagItemView(std::shared_ptr<ZDBagItemView> view);
    void setCellDelegate(const std::shared_ptr<ZDBagCellDelegate>& delegate);
    void setCellType(int type);
    void setHighlighted(bool highlighted, bool animated) override;

    void didQuantityInputBoxChanged(ZDQuantityInputBox& box) override;
    void didQuantityInputBoxBeginEditing(ZDQuantityInputBox& box) override;

    bool invalidItem = false;
    bool isSelected = false;
    int cellType = 0;
    std::shared_ptr<ZDQuantityInputBox2> numView;
    std::shared_ptr<ZDBagItemView> bagItemView;
    std::shared_ptr<ui::View> splitLine;
    std::shared_ptr<ui::View> bottomLine;
    std::weak_ptr<ZDBagCellDelegate> cellDelegate;

protected:
    ZDBagCell() = default;

private:
    void animationDidStop(bool hiding);
    void keepLinesAtBottom();
    bool animating_ = false;
};
