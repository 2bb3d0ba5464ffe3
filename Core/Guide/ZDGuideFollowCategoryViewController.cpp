#include "Core/Guide/ZDGuideFollowCategoryViewController.h"

#include <algorithm>

#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Core/Guide/ZDGuideFollowCategoryView.h"
#include "Core/Guide/ZDGuideFollowItemViewController.h"
#include "Core/Guide/ZDNewFeatureGuideController.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "base/NotificationCenter.h"
#include "ui/BarButtonItem.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

namespace {

constexpr char kTitle[] = "选择您的喜好";
constexpr char kNext[] = "下一步";
constexpr char kSkip[] = "跳过";
constexpr char kLoadingText[] = "阿达正在奋力加载中...";
constexpr char kFailText[] = "拉取关注列表失败";
constexpr char kPlaceholderImage[] = "darev_notice_timeline_blank_withouttext.png";

}  // namespace

namespace guide_follow {

void applyBackground(ui::View& view) {
    if (auto pattern = ZDImage::imageNamed(ZDNavigationBar::themeLib().imgBgGrayWhite, true))
        view.setBackgroundColor(ui::Color::patternImage(pattern));
}

double contentHeight(const ui::ViewController& screen) {
    double bar = 44;
    if (auto navigation = screen.navigationController())
        bar = std::max(bar, navigation->navigationBar()->frame().height());
    return ui::Screen::mainScreen()->bounds().height() - 20 - bar;
}

void setRightButton(ui::ViewController& screen, const std::string& title, std::function<void()> action) {
    auto target = std::static_pointer_cast<void>(screen.sharedFromThis());
    screen.navigationItem()->setRightBarButtonItem(
        ZDNavigationBar::createBarButtonForMe(title, "", "", target, std::move(action)));
}

}  // namespace guide_follow

std::shared_ptr<ZDGuideFollowCategoryViewController> ZDGuideFollowCategoryViewController::create() {
    auto screen = std::shared_ptr<ZDGuideFollowCategoryViewController>(new ZDGuideFollowCategoryViewController());
    screen->init();
    // The screen starts below the navigation bar: its height leaves the bar out.
    screen->edgesForExtendedLayout = ui::RectEdgeNone;
    return screen;
}

ZDGuideFollowCategoryViewController::~ZDGuideFollowCategoryViewController() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    if (timeoutTask_) base::RunLoop::main().cancel(timeoutTask_);
    if (request_) request_->cancel();
}

void ZDGuideFollowCategoryViewController::viewDidLoad() {
    setTitle(std::string(kTitle));
    guide_follow::applyBackground(*view());
    scrollView_ = ui::ScrollView::create({0, 0, ui::Screen::mainScreen()->bounds().width(),
                                          guide_follow::contentHeight(*this)});
    scrollView_->setBackgroundColor(ui::Color::clear());
    scrollView_->showsHorizontalScrollIndicator = false;
    scrollView_->showsVerticalScrollIndicator = false;
    scrollView_->setContentInset({11, 11, 11, 11});
    view()->addSubview(scrollView_);
    rightTitle_ = kNext;
    std::weak_ptr<ZDGuideFollowCategoryViewController> weak = self();
    guide_follow::setRightButton(*this, kNext, [weak] {
        if (auto screen = weak.lock()) screen->next();
    });
    if (followRecommendList && !followRecommendList->empty())
        reloadData();
    else
        fetch();
    base::NotificationCenter::defaultCenter().addObserver(
        self(), kZDCategoryViewTappedNotification, nullptr,
        base::bindWeak(weak, [](ZDGuideFollowCategoryViewController& screen, const base::Notification&) {
            screen.retitleRightButton();
        }));
}

void ZDGuideFollowCategoryViewController::fetch() {
    loading_ = true;
    reloadData();
    request_ = ZDSFollowRecommendRequest::create();
    request_->delegate = self();
    request_->requestDidFinishSelector =
        ZDSRequest::selector(&ZDGuideFollowCategoryViewController::loadFollowRecommendFinish);
    // A failure calls nothing: the time-out ends the guide.
    request_->requestDidFailedSelector = [](ZDSRequestDelegate&, ZDSRequest&) {};
    request_->sendRequest();
    std::weak_ptr<ZDGuideFollowCategoryViewController> weak = self();
    timeoutTask_ = base::RunLoop::main().postDelayed(kTimeout, weak, [weak] {
        if (auto screen = weak.lock()) {
            screen->timeoutTask_ = 0;
            screen->timeout();
        }
    });
}

void ZDGuideFollowCategoryViewController::loadFollowRecommendFinish(ZDSRequest&) {
    loading_ = false;
    cancelTimeout();
    if (request_) followRecommendList = request_->getFollowRecommendList();
    request_.reset();
    reloadData();
}

void ZDGuideFollowCategoryViewController::timeout() {
    ZDTipsManager::sharedManager()->postError(kFailText);
    endGuide();
}

void ZDGuideFollowCategoryViewController::cancelTimeout() {
    if (timeoutTask_) base::RunLoop::main().cancel(timeoutTask_);
    timeoutTask_ = 0;
}

void ZDGuideFollowCategoryViewController::endGuide() {
    if (auto guide = mainGuideController.lock()) guide->scrollOut();
}

void ZDGuideFollowCategoryViewController::reloadData() {
    if (!scrollView_) return;
    for (auto subview : std::vector(scrollView_->subviews())) subview->removeFromSuperview();
    tiles_.clear();
    const double width = view()->bounds().width();
    if (loading_) {
        auto picture = ZDImage::imageNamed(kPlaceholderImage, true);
        const ui::Size size = picture ? picture->size() : ui::Size{};
        auto image = ui::ImageView::create({(width - size.width) / 2, 105, size.width, size.height});
        image->setImage(picture);
        scrollView_->addSubview(image);
        auto label = ui::Label::create({0, 105 + size.height + 16, width, 25});
        label->setBackgroundColor(ui::Color::clear());
        label->setTextColor(ui::Color::gray());
        label->setFont(ui::Font::systemFont(13));
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setText(kLoadingText);
        scrollView_->addSubview(label);
    } else if (followRecommendList) {
        double bottom = 0;
        for (size_t i = 0; i < followRecommendList->size(); ++i) {
            auto tile = ZDGuideFollowCategoryView::initWithCategoryModel((*followRecommendList)[i]);
            ui::Rect frame = tile->frame();
            frame.origin = {static_cast<double>(i % 3) * kTileStep, static_cast<double>(i / 3) * kTileStep};
            tile->setFrame(frame);
            scrollView_->addSubview(tile);
            tiles_.push_back(tile);
            bottom = frame.origin.y + frame.height();
        }
        scrollView_->setContentSize({scrollView_->frame().width() - 22, bottom});
    }
    retitleRightButton();
}

std::string ZDGuideFollowCategoryViewController::rightButtonTitle() const { return rightTitle_; }

void ZDGuideFollowCategoryViewController::retitleRightButton() {
    const bool any = std::any_of(tiles_.begin(), tiles_.end(), [](const auto& tile) { return tile->selected(); });
    const std::string title = any ? kNext : kSkip;
    if (title == rightTitle_) return;
    rightTitle_ = title;
    std::weak_ptr<ZDGuideFollowCategoryViewController> weak = self();
    guide_follow::setRightButton(*this, title, [weak] {
        if (auto screen = weak.lock()) screen->next();
    });
}

void ZDGuideFollowCategoryViewController::next() {
    FollowRecommendList chosen;
    for (const auto& tile : tiles_)
        if (tile->selected()) chosen.push_back(tile->model());
    if (chosen.empty()) {
        cancelTimeout();
        endGuide();
        return;
    }
    itemViewController = ZDGuideFollowItemViewController::create(chosen, mainGuideController);
    if (auto navigation = navigationController()) navigation->pushViewController(itemViewController, true);
}
