#include "UI/Feed/FolloweeDetailController.h"

#include "Logic/Database/PersonalFeed.h"
#include "Logic/Engine/Followee.h"
#include "Logic/Engine/ZDFeedResponses.h"
#include "Logic/Engine/ZDLogicEngine_Feed.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "base/Bundle.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace followee_detail {

constexpr char kCellId[] = "FeedCell";

}  // namespace followee_detail

void FolloweeDetailController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    const ui::Rect bounds = view()->bounds();
    double top = 0;
    if (isShowHeader) {
        header_ = ui::Label::create({12, 0, bounds.width() - 24, kHeaderHeight});
        header_->setFont(ui::Font::boldSystemFont(16));
        header_->setText(followee && !followee->name.empty() ? followee->name : followeeRawId);
        header_->autoresizingMask = ui::Autoresizing::FlexibleWidth;
        view()->addSubview(header_);
        top = kHeaderHeight;
    }
    table_ = ui::TableView::create({0, top, bounds.width(), bounds.height() - top}, ui::TableViewStyle::Plain);
    table_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    auto me = std::static_pointer_cast<FolloweeDetailController>(sharedFromThis());
    table_->setDataSource(me);
    table_->setDelegate(me);
    view()->addSubview(table_);
    requestFeeds();
}

void FolloweeDetailController::updateListHeight(double height) {
    if (!table_) return;
    ui::Rect frame = table_->frame();
    frame.size.height = height - frame.origin.y;
    table_->setFrame(frame);
}

void FolloweeDetailController::requestFeeds() {
    const int64_t id = followee ? followee->followeeId : 0;
    ZDLogicEngine_Feed::sharedEngine()->getFeedListForFollowee(
        id, followeeType, followeeRawId, 0, kPageSize, 1,
        std::static_pointer_cast<FolloweeDetailController>(sharedFromThis()));
}

void FolloweeDetailController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest& request,
                                                    const std::shared_ptr<ZDResponse>& data) {
    if (request.publicCMDID != ZDLogicEngine_Feed::kFolloweeFeed) return;
    auto reply = std::dynamic_pointer_cast<ZDFeedListResponse>(data);
    loaded_ = true;
    feeds_ = reply ? reply->rows : std::vector<std::shared_ptr<PersonalFeed>>{};
    if (table_) table_->reloadData();
    if (feeds_.empty()) showEmpty(base::Bundle::localizedString("feed_followee_empty"));
}

void FolloweeDetailController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest& request,
                                                 const std::shared_ptr<ZDResponseError>& data) {
    if (request.publicCMDID != ZDLogicEngine_Feed::kFolloweeFeed) return;
    loaded_ = true;
    const std::string text = data && !data->errorString.empty() ? data->errorString
                                                                : base::Bundle::localizedString("common_network_error");
    showEmpty(text);
}

void FolloweeDetailController::showEmpty(const std::string& text) {
    if (!table_) return;
    if (!emptyLabel_) {
        emptyLabel_ = ui::Label::create({0, 40, table_->bounds().width(), 24});
        emptyLabel_->setTextAlignment(ui::TextAlignment::Center);
        emptyLabel_->setTextColor(ui::Color::hex(0x888888));
        emptyLabel_->setFont(ui::Font::systemFont(14));
        emptyLabel_->autoresizingMask = ui::Autoresizing::FlexibleWidth;
        table_->addSubview(emptyLabel_);
    }
    emptyLabel_->setText(text);
}

int FolloweeDetailController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(feeds_.size());
}

std::optional<double> FolloweeDetailController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> FolloweeDetailController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                           const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(followee_detail::kCellId);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, followee_detail::kCellId);
    const auto& feed = feeds_.at(static_cast<size_t>(path.row));
    cell->textLabel()->setFont(ui::Font::boldSystemFont(15));
    cell->textLabel()->setText(feed->title.empty() ? feed->followee_name : feed->title);
    cell->detailTextLabel()->setFont(ui::Font::systemFont(13));
    cell->detailTextLabel()->setTextColor(ui::Color::hex(0x666666));
    cell->detailTextLabel()->setText(feed->content);
    return cell;
}
