#include "UI/Feed/PersonalCenterViewController.h"

#include "Logic/Engine/ZDFeedResponses.h"
#include "Logic/Engine/ZDLogicEngine_Feed.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Kit/ZDGuideMaskView.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

std::shared_ptr<PersonalCenterViewController> PersonalCenterViewController::create() {
    return ZDViewController::create<PersonalCenterViewController>();
}

void PersonalCenterViewController::init() {
    ZDViewController::init();
    edgesForExtendedLayout = ui::RectEdgeNone;
    setTitle(base::Bundle::localizedString("tabbar_personalcenter_title"));
}

void PersonalCenterViewController::viewDidAppear(bool animated) {
    ZDViewController::viewDidAppear(animated);
    ZDGuideMaskView::presentGuideView(kGuideKey, "guide_mask_personal_center.png", ZDGuideMaskView::kDefaultAlpha);
}

void PersonalCenterViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    table_ = ui::TableView::create(view()->bounds());
    table_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    auto self = std::static_pointer_cast<PersonalCenterViewController>(sharedFromThis());
    table_->setDataSource(self);
    table_->setDelegate(self);
    view()->addSubview(table_);
    checkFeedsForUpdate();
}

void PersonalCenterViewController::checkFeedsForUpdate() {
    if (!table_ || loading_)
        return;
    if (lastRefresh_ && base::Clock::now() - *lastRefresh_ <= kRefreshInterval)
        return;
    auto engine = ZDLogicEngine_Feed::sharedEngine();
    auto self = std::static_pointer_cast<PersonalCenterViewController>(sharedFromThis());
    loading_ = ZAPI::isLoggedIn() ? engine->getFeedListFrom(0, kPageSize, 1, self)
                                  : engine->getFeedListWithoutLoginFrom(0, kPageSize, 1, self);
}

void PersonalCenterViewController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&,
                                                        const std::shared_ptr<ZDResponse>& data) {
    loading_ = false;
    auto page = std::dynamic_pointer_cast<ZDFeedListResponse>(data);
    if (!page)
        return;
    feeds_ = page->rows;
    lastRefresh_ = base::Clock::now();
    table_->reloadData();
}

void PersonalCenterViewController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&,
                                                     const std::shared_ptr<ZDResponseError>&) {
    loading_ = false;
}

int PersonalCenterViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(feeds_.size());
}

std::shared_ptr<ui::TableViewCell> PersonalCenterViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    static const std::string kIdentifier = "FeedCell";
    auto cell = table.dequeueReusableCellWithIdentifier(kIdentifier);
    if (!cell)
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, kIdentifier);
    const auto& feed = feeds_.at(static_cast<size_t>(path.row));
    cell->textLabel()->setText(feed->followee_name);
    cell->detailTextLabel()->setText(feed->title.empty() ? feed->feed_desc : feed->title);
    return cell;
}

std::optional<double> PersonalCenterViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                     const ui::IndexPath&) {
    return 60.0;
}

void PersonalCenterViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
}
