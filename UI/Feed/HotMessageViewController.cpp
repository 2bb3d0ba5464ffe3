#include "UI/Feed/HotMessageViewController.h"

#include "Assist/UIViewEX.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/ZDFeedResponses.h"
#include "Logic/Engine/ZDLogicEngine_Feed.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "UI/Feed/FolloweeHomeController.h"
#include "UI/FrontPage/BannerListController.h"
#include "base/Bundle.h"
#include "ui/Color.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"

std::shared_ptr<HotMessageViewController> HotMessageViewController::create() {
    return ZDViewController::create<HotMessageViewController>();
}

void HotMessageViewController::init() {
    ZDViewController::init();
    hidesBottomBarWhenPushed = true;
}

HotMessageViewController::~HotMessageViewController() {
    if (tableViewlayout_)
        tableViewlayout_->delegate.reset();
    if (listView_) {
        listView_->setTableDelegate(nullptr);
        listView_->setDelegate(nullptr);
        listView_->setDataSource(nullptr);
    }
    ZDLogicEngine_Feed::sharedEngine()->cancelRequest(this);
}

void HotMessageViewController::loadView() {
    ZDViewController::loadView();
    view()->setBackgroundColor(ui::Color::patternImage(ZDImage::imageNamed("darev_bg_main.png")));
    const ui::Rect bounds = view()->bounds();
    // The feed fills the page as the page is laid out (under the bars, to the screen's bottom,
    // the bottom bar being hidden), not only as big as the view was when it was made.
    listView_ = ZDTableView::create({0, 0, bounds.size.width, bounds.size.height});
    listView_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    listView_->setIsPaging(false);
    listView_->setTableDelegate(self());
    listView_->setRefreshHeader(true, "");
    view()->addSubview(listView_);
    dragHost_.attach(listView_, view());
}

void HotMessageViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    setTitle(base::Bundle::localizedString("channel_hot_title"));
    // Under see-through bars the first post starts below them.
    if (const double top = UIViewEX::topBarsInset(edgesForExtendedLayout, navigationController()); top > 0) {
        listView_->setContentInset({top, 0, 0, 0});
        listView_->scrollIndicatorInsets = {top, 0, 0, 0};
    }
    tableViewlayout_ = std::make_shared<FeedsTableLayout>();
    tableViewlayout_->delegate = self();
    requestFeeds();
}

void HotMessageViewController::requestFeeds() {
    isLoading_ = true;
    ZDLogicEngine_Feed::sharedEngine()->getFeedListWithoutLoginFrom(0, kPageSize, -1, self());
}

void HotMessageViewController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest& request,
                                                    const std::shared_ptr<ZDResponse>& data) {
    if (request.publicCMDID != ZDLogicEngine_Feed::kFeedList)
        return;
    // A reply without entries keeps the ones held.
    if (auto page = std::dynamic_pointer_cast<ZDFeedListResponse>(data); page && !page->rows.empty())
        feeds_ = page->rows;
    if (tableViewlayout_)
        tableViewlayout_->startLayouting(feeds_);
}

void HotMessageViewController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&,
                                                 const std::shared_ptr<ZDResponseError>& data) {
    ZDTipsManager::sharedManager()->postMessage(data ? data->errorString : std::string());
    isLoading_ = false;
    if (listView_)
        listView_->reloadData();
}

void HotMessageViewController::onPrepareFinished(FeedsTableLayout& layout) {
    isLoading_ = false;
    showFeeds_ = feeds_;
    showFeedHeights_ = layout.feedHeights();
    cellAdditionParams_.clear();
    for (const auto& feed : showFeeds_)
        cellAdditionParams_.push_back(feed && feed->template_id == 4 ? FeedAdditionParam(static_cast<int>(feed->pics.size()))
                                                                     : std::nullopt);
    if (listView_)
        listView_->reloadData();
}

std::shared_ptr<ui::TableViewCell> HotMessageViewController::tableViewCellForRowAtIndexPath(
    ZDTableView& table, const ui::IndexPath& path) {
    const size_t row = static_cast<size_t>(path.row);
    if (path.row < 0 || row >= showFeeds_.size() || !showFeeds_[row])
        return ui::TableViewCell::create(ui::TableViewCellStyle::Default, "");
    const auto& feed = showFeeds_[row];
    const std::string reuseId = PersonalFeedCell::reuseIdForCellStyle(feed->template_id);
    auto cell = std::dynamic_pointer_cast<PersonalFeedCell>(table.dequeueReusableCellWithIdentifier(reuseId));
    if (!cell) {
        cell = PersonalFeedCell::createForStyle(feed->template_id);
        cell->delegate = self();
    }
    cell->row = path.row;
    cell->configCell(feed, row < showFeedHeights_.size() ? showFeedHeights_[row] : 0,
                     row < cellAdditionParams_.size() ? cellAdditionParams_[row] : std::nullopt);
    return cell;
}

double HotMessageViewController::tableViewHeightForRowAtIndexPath(ZDTableView&, const ui::IndexPath& path) {
    const size_t row = static_cast<size_t>(path.row);
    return path.row >= 0 && row < showFeedHeights_.size() ? showFeedHeights_[row] : 0;
}

std::optional<size_t> HotMessageViewController::rowOfCell(PersonalFeedCell& cell) const {
    if (!listView_)
        return std::nullopt;
    auto path = listView_->indexPathForCell(cell);
    if (!path || path->row < 0)
        return std::nullopt;
    return static_cast<size_t>(path->row);
}

void HotMessageViewController::feedCellRefresh(PersonalFeedCell& cell, double newHeight) {
    auto row = rowOfCell(cell);
    if (!row || *row >= feeds_.size() || *row >= showFeedHeights_.size())
        return;
    showFeedHeights_[*row] = newHeight;
    if (tableViewlayout_ && *row < tableViewlayout_->feedHeights().size())
        tableViewlayout_->feedHeights()[*row] = newHeight;
    listView_->reloadRowsAtIndexPaths({ui::IndexPath::indexPathForRow(static_cast<int>(*row), 0)},
                                      ui::TableViewRowAnimation::None);
}

void HotMessageViewController::onClickCellAvatar(PersonalFeedCell& cell) {
    auto row = rowOfCell(cell);
    if (!row || *row >= showFeeds_.size())
        return;
    auto home = FolloweeHomeController::create();
    home->followeeId = showFeeds_[*row]->followee_id;
    home->hidesBottomBarWhenPushed = true;
    if (auto navigation = navigationController())
        navigation->pushViewController(home, true);
}

void HotMessageViewController::onImagesDragStart(PersonalFeedCell& cell, const std::shared_ptr<ui::Image>& image,
                                                 ui::Point) {
    dragHost_.onImagesDragStart(cell, image);
}

void HotMessageViewController::onImageDragEnd(PersonalFeedCell& cell, int leftImageCount, bool fade) {
    dragHost_.onImageDragEnd(cell, fade);
    if (auto row = rowOfCell(cell); row && *row < cellAdditionParams_.size())
        cellAdditionParams_[*row] = leftImageCount;
}

void HotMessageViewController::tableViewDidSelectRowAtIndexPath(ZDTableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    const size_t row = static_cast<size_t>(path.row);
    if (path.row < 0 || row >= feeds_.size() || !feeds_[row])
        return;
    ZDShellServices::shared().doAction(self(), feeds_[row]->action, navigationController(), base::Json());
}

bool HotMessageViewController::trigRefresh(ZDTableView&) {
    requestFeeds();
    return true;
}

void HotMessageViewController::processBeforePush(const std::shared_ptr<ui::ViewController>& screen,
                                                 const base::Json&) {
    if (auto banner = std::dynamic_pointer_cast<BannerListController>(screen))
        banner->notNeededRefresh = true;
}
