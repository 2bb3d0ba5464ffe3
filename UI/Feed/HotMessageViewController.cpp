#include "UI/Feed/HotMessageViewController.h"

#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/ZDFeedResponses.h"
#include "Logic/Engine/ZDLogicEngine_Feed.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "UI/FrontPage/BannerListController.h"
#include "base/Bundle.h"
#include "ui/Color.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace {

constexpr char kHotFeedCellId[] = "HotFeedCell";

}  // namespace

std::shared_ptr<HotMessageViewController> HotMessageViewController::create() {
    return ZDViewController::create<HotMessageViewController>();
}

void HotMessageViewController::init() {
    ZDViewController::init();
    hidesBottomBarWhenPushed = true;
}

HotMessageViewController::~HotMessageViewController() {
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
    listView_ = ZDTableView::create({0, 0, bounds.size.width, bounds.size.height - kBottomBarHeight});
    listView_->setIsPaging(false);
    listView_->setTableDelegate(self());
    listView_->setRefreshHeader(true, "");
    view()->addSubview(listView_);
}

void HotMessageViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    setTitle(base::Bundle::localizedString("channel_hot_title"));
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
    showHeldFeeds();
}

void HotMessageViewController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&,
                                                 const std::shared_ptr<ZDResponseError>& data) {
    ZDTipsManager::sharedManager()->postMessage(data ? data->errorString : std::string());
    isLoading_ = false;
    if (listView_)
        listView_->reloadData();
}

void HotMessageViewController::showHeldFeeds() {
    isLoading_ = false;
    showFeeds_ = feeds_;
    showFeedHeights_.assign(showFeeds_.size(), kRowHeight);
    if (listView_)
        listView_->reloadData();
}

std::shared_ptr<ui::TableViewCell> HotMessageViewController::tableViewCellForRowAtIndexPath(
    ZDTableView& table, const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kHotFeedCellId);
    if (!cell)
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, kHotFeedCellId);
    const size_t row = static_cast<size_t>(path.row);
    if (path.row < 0 || row >= showFeeds_.size() || !showFeeds_[row])
        return cell;
    const PersonalFeed& feed = *showFeeds_[row];
    cell->textLabel()->setText(feed.followee_name);
    cell->detailTextLabel()->setText(feed.title.empty() ? feed.feed_desc : feed.title);
    return cell;
}

double HotMessageViewController::tableViewHeightForRowAtIndexPath(ZDTableView&, const ui::IndexPath& path) {
    const size_t row = static_cast<size_t>(path.row);
    return path.row >= 0 && row < showFeedHeights_.size() ? showFeedHeights_[row] : kRowHeight;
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
