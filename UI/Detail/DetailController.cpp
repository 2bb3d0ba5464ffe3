#include "UI/Detail/DetailController.h"

#include "Assist/UIViewEX.h"
#include "Assist/ZDImage.h"
#include "Logic/Engine/ZDDetail.h"
#include "Logic/Engine/ZDLogicEngine_rate.h"
#include "Logic/Engine/ZDRateModels.h"
#include "Logic/Engine/ZDRateResponses.h"
#include "Logic/Engine/ZDResponse.h"
#include "UI/Detail/DetailReviewCell.h"
#include "base/Bundle.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/Color.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/View.h"

std::shared_ptr<ui::View> DetailController::addOnePixelLineAtPoint(ui::Point point,
                                                                   const std::shared_ptr<ui::View>& view) {
    const double width = ui::Screen::mainScreen()->bounds().width();
    return UIViewEX::addOnePixelLine(view, {point.x, point.y, width, 0}, ui::Color::hex(0xD9D9D9));
}

void DetailController::setItemID(const std::string& itemID) {
    itemID_ = itemID;
    if (itemLabel_)
        itemLabel_->setText(itemID_);
}

void DetailController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    edgesForExtendedLayout = ui::RectEdgeNone;  // the page starts below the navigation bar
    view()->setBackgroundColor(ui::Color::whiteColor());
    if (!title())
        setTitle(base::Bundle::localizedString("detail_title"));
    itemLabel_ = ui::Label::create(ui::Rect(10, 10, view()->bounds().size.width - 20, 30));
    itemLabel_->setText(itemID_);
    view()->addSubview(itemLabel_);

    ui::Rect tableFrame = view()->bounds();
    tableFrame.origin.y = 50;
    tableFrame.size.height -= 50;
    tableView_ = ui::TableView::create(tableFrame);
    tableView_->setDataSource(self());
    tableView_->setDelegate(self());
    view()->addSubview(tableView_);
}

namespace {

constexpr char kMoreReviewsText[] = "       查看更多评论";
constexpr char kNoMoreReviewsText[] = "没有更多评论";
constexpr char kLoadingReviewsText[] = "       加载中...";
constexpr char kReviewsFailedText[] = "加载评论失败";
constexpr char kLoadMoreArrow[] = "detail_loadmore_greyarrow";

}  // namespace

void DetailController::setReviewSectionOpen(bool open) {
    if (open == reviewSectionOpen_)
        return;
    reviewSectionOpen_ = open;
    reviews_.clear();
    if (open) {
        currentReviewPage_ = 1;
        noReviews_ = false;
        reviews_.push_back({nullptr, kMoreReviewsText});
    }
    if (tableView_)
        tableView_->reloadData();
    if (open)
        loadReviewsWithPage(1);
}

void DetailController::loadReviewsWithPage(int page) {
    if (isReviewLoading_)
        return;
    isReviewLoading_ = true;
    startIndicatorWithText(kLoadingReviewsText);
    GetRatePara query;
    if (itemDetail_ && itemDetail_->item)
        query.itemId = itemDetail_->item->itemID;
    if (itemDetail_ && itemDetail_->seller)
        query.sellerId = itemDetail_->seller->userId;
    query.pageNum = page;
    query.pageSize = kReviewPageSize;
    query.isAppend = false;
    ZDLogicEngine_rate::sharedEngine()->getRatesItem(query, self());
}

void DetailController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>& data) {
    if (!data || data->publicCMDID != ZDLogicEngine_rate::kGetRates)
        return;
    isReviewLoading_ = false;
    auto reply = std::dynamic_pointer_cast<ZDGetRatesResponse>(data);
    if (!reviewSectionOpen_ || reviews_.empty() || !reply || !reply->result)
        return;  // the section was closed meanwhile
    const GetRatesResult& result = *reply->result;
    totalReviewSize_ = result.totalCount;
    currentReviewPage_ = static_cast<int>(result.currPage);
    noReviews_ = result.lastPage == result.currPage;

    const int before = static_cast<int>(reviews_.size());
    reviews_.pop_back();
    for (const auto& review : result.rateList)
        reviews_.push_back({review, {}});
    reviews_.push_back({nullptr, noReviews_ ? kNoMoreReviewsText : kMoreReviewsText});
    if (!result.rateList.empty() && tableView_) {
        std::vector<ui::IndexPath> rows;
        for (int row = before - 1; row <= static_cast<int>(reviews_.size()) - 2; ++row)
            rows.push_back(ui::IndexPath::indexPathForRow(row, kReviewSection));
        tableView_->insertRowsAtIndexPaths(rows, ui::TableViewRowAnimation::None);
    }
    if (noReviews_)
        stopIndicatorWithText(kNoMoreReviewsText, "");
    else
        stopIndicatorWithText(kMoreReviewsText, kLoadMoreArrow);
}

void DetailController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponseError>& data) {
    if (!data || data->publicCMDID != ZDLogicEngine_rate::kGetRates)
        return;
    isReviewLoading_ = false;
    if (reviewSectionOpen_ && !reviews_.empty())
        stopIndicatorWithText(kReviewsFailedText, "");
}

std::shared_ptr<ui::View> DetailController::createLoadMoreView() {
    const double width = ui::Screen::mainScreen()->bounds().width();
    auto row = ui::View::create({0, 0, width, 42});
    row->setBackgroundColor(ui::Color::clear());

    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(row->bounds());
    button->tag = kLoadMoreButtonTag;
    button->setTitle(std::string(kMoreReviewsText), ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(14));
    button->setTitleColor(ui::Color::hex(0x333333), ui::ControlStateNormal);
    button->setBackgroundColor(ui::Color::hex(0xF6F6F6));
    std::weak_ptr<DetailController> weak = self();
    button->addTarget(
        self(),
        [weak](ui::Control& sender, unsigned) {
            if (auto page = weak.lock())
                page->didLoadMoreReviewBtnDown(sender);
        },
        ui::ControlEventTouchDown);
    button->addTarget(
        self(),
        [weak](ui::Control& sender, unsigned) {
            if (auto page = weak.lock())
                page->didLoadMoreReviewBtnClicked(sender);
        },
        ui::ControlEventTouchUpInside);
    row->addSubview(button);

    auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
    spinner->setFrame({106, 11, 19, 19});
    spinner->setHidesWhenStopped(true);
    spinner->tag = kLoadMoreSpinnerTag;
    row->addSubview(spinner);

    auto arrow = ui::ImageView::create();
    arrow->setImage(ZDImage::imageNamed(kLoadMoreArrow));
    arrow->sizeToFit();
    ui::Rect arrowFrame = arrow->frame();
    arrowFrame.origin = {106, 11};
    arrow->setFrame(arrowFrame);
    arrow->tag = kLoadMoreArrowTag;
    row->addSubview(arrow);

    addOnePixelLineAtPoint({0, 42}, row);
    loadMoreView_ = row;
    return row;
}

void DetailController::startIndicatorWithText(const std::string& text) {
    if (!loadMoreView_)
        return;
    if (auto spinner = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(loadMoreView_->viewWithTag(kLoadMoreSpinnerTag)))
        spinner->startAnimating();
    if (auto button = std::dynamic_pointer_cast<ui::Button>(loadMoreView_->viewWithTag(kLoadMoreButtonTag)))
        button->setTitle(text, ui::ControlStateNormal);
    if (auto arrow = std::dynamic_pointer_cast<ui::ImageView>(loadMoreView_->viewWithTag(kLoadMoreArrowTag)))
        arrow->setImage(nullptr);
}

void DetailController::stopIndicatorWithText(const std::string& text, const std::string& image) {
    if (!loadMoreView_)
        return;
    if (auto spinner = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(loadMoreView_->viewWithTag(kLoadMoreSpinnerTag)))
        spinner->stopAnimating();
    if (auto button = std::dynamic_pointer_cast<ui::Button>(loadMoreView_->viewWithTag(kLoadMoreButtonTag)))
        button->setTitle(text, ui::ControlStateNormal);
    if (auto arrow = std::dynamic_pointer_cast<ui::ImageView>(loadMoreView_->viewWithTag(kLoadMoreArrowTag)))
        arrow->setImage(image.empty() ? nullptr : ZDImage::imageNamed(image));
}

void DetailController::resetLoadMoreView() {
    if (noReviews_)
        stopIndicatorWithText(kNoMoreReviewsText, "");
    else
        stopIndicatorWithText(kMoreReviewsText, kLoadMoreArrow);
    if (isReviewLoading_)
        startIndicatorWithText(kLoadingReviewsText);
}

void DetailController::didLoadMoreReviewBtnDown(ui::Control& sender) {
    if (!isReviewLoading_ && !noReviews_)
        sender.setBackgroundColor(ui::Color::hex(0xE2E2E2));
}

void DetailController::didLoadMoreReviewBtnClicked(ui::Control& sender) {
    if (isReviewLoading_)
        return;
    if (!noReviews_)
        loadReviewsWithPage(currentReviewPage_ + 1);
    sender.setBackgroundColor(ui::Color::hex(0xF6F6F6));
}

int DetailController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    return section == kReviewSection && reviewSectionOpen_ ? static_cast<int>(reviews_.size()) : 0;
}

std::shared_ptr<ui::TableViewCell> DetailController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                   const ui::IndexPath& path) {
    const ReviewRow& row = reviews_.at(static_cast<size_t>(path.row));
    if (!row.review) {
        auto cell = table.dequeueReusableCellWithIdentifier(kLoadMoreReviewCellID);
        if (!cell) {
            cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kLoadMoreReviewCellID);
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
            cell->contentView()->addSubview(createLoadMoreView());
        }
        return cell;
    }
    static constexpr char kReviewCellID[] = "DetailReviewCellID";
    auto cell = std::dynamic_pointer_cast<DetailReviewCell>(table.dequeueReusableCellWithIdentifier(kReviewCellID));
    if (!cell)
        cell = DetailReviewCell::create(kReviewCellID);
    cell->configWithReview(row.review);
    return cell;
}

std::optional<double> DetailController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (path.section != kReviewSection || path.row >= static_cast<int>(reviews_.size()))
        return 0.0;
    const ReviewRow& row = reviews_[static_cast<size_t>(path.row)];
    return row.review ? DetailReviewCell::cellHeightWithReview(row.review) : 42.0;
}

void DetailController::tableViewWillDisplayCell(ui::TableView&, ui::TableViewCell& cell, const ui::IndexPath& path) {
    if (path.section == kReviewSection && cell.reuseIdentifier() == kLoadMoreReviewCellID)
        resetLoadMoreView();
}
