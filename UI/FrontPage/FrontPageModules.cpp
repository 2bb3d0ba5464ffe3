#include "UI/FrontPage/FrontPageModules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Assist/NSURLEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "UI/Kit/UIButtonEX.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/ZDImageView.h"
#include "base/Clock.h"
#include "base/DateFormatter.h"
#include "base/Timer.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

constexpr int kRowTags[] = {100, 200, 300};

std::string formatted(const char* pattern, long long value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

std::shared_ptr<ui::Label> label(const ui::Rect& frame, double fontSize, const ui::Color& color,
                                 const std::string& text) {
    auto made = ui::Label::create(frame);
    made->setFont(ui::Font::systemFont(fontSize));
    made->setTextColor(color);
    made->setBackgroundColor(ui::Color::clear());
    made->setText(text);
    return made;
}

std::shared_ptr<ui::View> line(const ui::Rect& frame, uint32_t rgb) {
    auto made = ui::View::create(frame);
    made->setBackgroundColor(ui::Color::hex(rgb));
    return made;
}

std::shared_ptr<ui::Button> clearButton(const ui::Rect& frame, int tag) {
    auto button = ui::Button::create(frame);
    button->setBackgroundColor(ui::Color::clear());
    button->tag = tag;
    return button;
}

}  // namespace

std::string getCountDownStringByMinutes(const std::string& time) {
    const std::optional<base::Date> end = base::parseDate(time, "yyyy-MM-dd HH:mm");
    if (!end) return "已结束";
    const long long minutes = static_cast<long long>(std::trunc((end->seconds - base::Clock::now()) / 60));
    if (minutes < 1) return "已结束";
    if (minutes >= 1440) return formatted("剩余%lld天", minutes / 1440);
    if (minutes >= 60) return formatted("剩余%lld小时", minutes / 60);
    return formatted("剩余%lld分钟", minutes);
}

std::shared_ptr<ZDImageView> makePictureView(const ui::Rect& frame, PictureFit fit) {
    auto picture = ZDImageView::create(frame);
    picture->setBackgroundColor(ui::Color::clear());
    if (fit == PictureFit::Whole) {
        picture->setStyle(ZDImageViewStyleAspectFit);
    } else {
        picture->innerImageView()->setContentMode(ui::ContentMode::ScaleAspectFill);
        picture->setClipsToBounds(true);
    }
    return picture;
}

void fillButtonImage(ui::Button& button) {
    button.imageView()->setContentMode(ui::ContentMode::ScaleAspectFill);
    button.setClipsToBounds(true);
}

// --- FrontPageModuleView ---------------------------------------------------------------------

void FrontPageModuleView::setInSight(bool inSight) {
    if (inSight_ == inSight) return;
    inSight_ = inSight;
    for (const auto& loader : pictureDownloaders())
        if (loader) loader->setQueuePriority(picturePriority());
}

int FrontPageModuleView::picturePriority() const {
    return inSight_ ? net::QueuePriorityLow : net::QueuePriorityVeryLow;
}

std::vector<std::shared_ptr<VariableOrderDownloader>> FrontPageModuleView::pictureDownloaders() const {
    return {varDownloaderPreview_};
}

std::shared_ptr<VariableOrderDownloader> FrontPageModuleView::downloader() {
    if (!varDownloaderPreview_) {
        varDownloaderPreview_ = VariableOrderDownloader::create(20);
        // The module's pictures show together: each goes out as it is started (in the
        // module's order still), rather than after the round trip of the one before.
        varDownloaderPreview_->maxConcurrentTaskCount = kPicturesAtOnce;
        varDownloaderPreview_->setQueuePriority(picturePriority());
        // Pictures are decoded on the downloader's queue, not on the main thread.
        varDownloaderPreview_->convertDataToImage = true;
        varDownloaderPreview_->useMemoryCache = true;
        varDownloaderPreview_->downloadCache = ZDURLCache::permanenceCache();
        varDownloaderPreview_->delegate = sharedFromThis();
        varDownloaderPreview_->itemFinishedSelector = [](const ZDCacheObject& object, const std::any& userInfo) {
            const auto* target = std::any_cast<std::weak_ptr<ZDImageView>>(&userInfo);
            auto view = target ? target->lock() : nullptr;
            if (!view) return;
            if (object.isImage())
                view->setImage(object.image());
            else if (object.data())
                view->setImage(ui::Image::withData(*object.data()));
        };
    }
    return varDownloaderPreview_;
}

void FrontPageModuleView::loadPicture(const std::optional<std::string>& url,
                                      const std::shared_ptr<ZDImageView>& target) {
    if (!url) return;
    const std::optional<std::string> escaped = NSURLEX::URLWithStringAddingPercentEscapes(*url);
    if (!escaped) return;
    auto loader = downloader();
    loader->addTask(*escaped);
    loader->startTaskAtIndex(loader->count() - 1, std::weak_ptr<ZDImageView>(target));
}

std::shared_ptr<ui::Button> FrontPageModuleView::makeShowAllButton(const ui::Rect& frame, double fontSize,
                                                               double panelTop) {
    auto button = ui::Button::create(frame);
    button->setBackgroundColor(ui::Color::clear());
    button->setTitle("显示全部 >", ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(fontSize));
    button->setTitleColor(ui::Color::hex(0x888888), ui::ControlStateNormal);
    button->exclusiveTouch = true;
    // The title row's right end, from the module's top to its panel (and a little to the left
    // of the title), is the button's.
    UIButtonEX::setHitEdgeInsets(*button, {-frame.y(), -10, -std::max(0.0, panelTop - frame.maxY()), 0});
    return button;
}

void FrontPageModuleView::report(const std::string& title, const std::string& control,
                                 const std::optional<std::string>& action) {
    UserTrackManagerV2::ctrlClicked("Homepage-" + title + "-" + control, UTPage(*this));
    auto home = del.lock();
    if (home && action) home->handleSubviewAction(*action, *this);
}

// --- SaleBrandView ---------------------------------------------------------------------------

std::shared_ptr<SaleBrandView> SaleBrandView::create(const ui::Rect& frame) {
    auto view = std::make_shared<SaleBrandView>();
    view->setFrame(frame);
    return view;
}

SaleBrandView::~SaleBrandView() { stopTimer(); }

void SaleBrandView::stopTimer() {
    if (countTimer) countTimer->invalidate();
    countTimer.reset();
}

void SaleBrandView::didMoveToSuperview() {
    FrontPageModuleView::didMoveToSuperview();
    if (!superview()) stopTimer();
}

void SaleBrandView::buildViewDetail() {
    auto home = del.lock();
    auto document = home ? home->frontPageItem() : nullptr;
    if (!document) return;
    title_ = document->brandTitle;
    showAllAction_ = document->brandAction;
    items = document->brandItems;
    const double width = frame().size.width;
    setBackgroundColor(ui::Color::clear());

    auto titleLabel = label({10, 17, 300, 15}, 15, ui::Color::black(), title_.value_or(""));
    addSubview(titleLabel);
    auto showAll = makeShowAllButton({230, 21, 100, 12}, 12, titleLabel->frame().maxY() + 10);
    std::weak_ptr<SaleBrandView> weak = std::static_pointer_cast<SaleBrandView>(sharedFromThis());
    showAll->addTarget(sharedFromThis(), [weak](ui::Control&, unsigned) {
        if (auto self = weak.lock()) self->showAllClick();
    }, ui::ControlEventTouchUpInside);
    addSubview(showAll);

    bgView = ui::View::create({0, titleLabel->frame().maxY() + 10, width, 133});
    bgView->setBackgroundColor(ui::Color::whiteColor());
    bgView->addSubview(line({0, 133 - 0.5, width, 0.5}, 0xCCCCCC));
    addSubview(bgView);
    holderView = ui::View::create({0, 0, width, 150});
    holderView->setBackgroundColor(ui::Color::clear());
    bgView->addSubview(holderView);

    timeArray.clear();
    for (size_t at = 0; at < items.size() && at < 3; ++at)
        addCell(items[at], 10, 44.0 * static_cast<double>(at), kRowTags[at], at > 0);

    stopTimer();
    countTimer = base::Timer::scheduled(1, true, [weak](base::Timer& timer) {
        if (auto self = weak.lock()) self->countDown();
        else timer.invalidate();
    }, weak);
}

void SaleBrandView::addCell(const ZDSSaleBrandItem& item, double left, double top, int tag, bool topLine) {
    auto row = ui::View::create({left, top, 320, 44});
    holderView->addSubview(row);
    auto button = clearButton({left, top, 320, 44}, tag);
    std::weak_ptr<SaleBrandView> weak = std::static_pointer_cast<SaleBrandView>(sharedFromThis());
    button->addTarget(sharedFromThis(), [weak](ui::Control& sender, unsigned) {
        if (auto self = weak.lock()) self->cellBtnClick(sender.tag);
    }, ui::ControlEventTouchUpInside);
    holderView->addSubview(button);

    auto picture = makePictureView({0, 7.5, 50, 30}, PictureFit::Whole);
    row->addSubview(picture);
    loadPicture(item.image, picture);

    auto name = label({70, 15, 138, 14}, 14, ui::Color::black(), item.name.value_or("") + "/");
    name->setTextAlignment(ui::TextAlignment::Left);
    name->sizeToFit();
    row->addSubview(name);
    if (topLine) row->addSubview(line({70, 0, 250, 0.5}, 0xC8C8C8));
    auto discount = label({70 + std::trunc(name->frame().size.width), 15, 0, 0}, 14,
                          ui::Color::hex(0xB00000), item.discount.value_or(""));
    discount->sizeToFit();
    row->addSubview(discount);

    auto time = label({0, 19, 200, 0}, 11, ui::Color::gray(), getCountDownStringByMinutes(item.time.value_or("")));
    time->setTextAlignment(ui::TextAlignment::Left);
    time->sizeToFit();
    ui::Rect frame = time->frame();
    frame.origin.x = row->frame().size.width - frame.size.width - 35;
    time->setFrame(frame);
    row->addSubview(time);
    timeArray.push_back(time);

    auto arrow = ZDImageView::create({row->frame().size.width - 27, 20, 8, 11});
    arrow->setImage(ZDImage::imageNamed("darev_icon_profile_arrowright"));
    row->addSubview(arrow);
}

void SaleBrandView::countDown() {
    for (size_t at = 0; at < timeArray.size() && at < items.size(); ++at) {
        auto& time = timeArray[at];
        time->setText(getCountDownStringByMinutes(items[at].time.value_or("")));
        ui::Rect frame = time->frame();
        frame.size.width = 200;
        time->setFrame(frame);
        time->sizeToFit();
    }
}

void SaleBrandView::cellBtnClick(int tag) {
    for (size_t at = 0; at < 3; ++at) {
        if (kRowTags[at] != tag) continue;
        if (at < items.size()) report(title_.value_or(""), std::to_string(at + 1), items[at].action);
        return;
    }
}

void SaleBrandView::showAllClick() { report(title_.value_or(""), "All", showAllAction_); }

// --- BedTimeView -----------------------------------------------------------------------------

std::shared_ptr<BedTimeView> BedTimeView::create(const ui::Rect& frame) {
    auto view = std::make_shared<BedTimeView>();
    view->setFrame(frame);
    return view;
}

void BedTimeView::buildViewDetail() {
    auto home = del.lock();
    auto document = home ? home->frontPageItem() : nullptr;
    if (!document) return;
    title_ = document->bedtimeTitle;
    items_ = document->bedtimeItems;
    const double width = frame().size.width;
    setBackgroundColor(ui::Color::clear());

    auto titleLabel = label({10, 17, 300, 15}, 15, ui::Color::black(), title_.value_or(""));
    titleLabel->sizeToFit();
    addSubview(titleLabel);
    auto subtitle = label({titleLabel->frame().size.width + 24, 20, 300, 15}, 12, ui::Color::hex(0x888888),
                          document->bedtimeSubtitle.value_or(""));
    subtitle->sizeToFit();
    addSubview(subtitle);

    bgView = ui::View::create({0, titleLabel->frame().maxY() + 10, width, 162});
    bgView->setBackgroundColor(ui::Color::whiteColor());
    addSubview(bgView);
    std::weak_ptr<BedTimeView> weak = std::static_pointer_cast<BedTimeView>(sharedFromThis());
    const double columns[] = {0, 107, 214};
    constexpr double kTextInset = 10;
    for (size_t at = 0; at < items_.size() && at < 3; ++at) {
        const ZDSBedtimeItem& item = items_[at];
        auto column = ui::View::create({columns[at], 1, 106, 161});
        bgView->addSubview(column);
        auto picture = makePictureView({0, 0, 106, 106}, PictureFit::Fill);
        column->addSubview(picture);
        loadPicture(item.image, picture);
        // The texts keep the 10-point margin of the app's lists: a long name ends in "…" short
        // of the screen's and the column's edges.
        auto name = label({kTextInset, 116, 106 - 2 * kTextInset, 12}, 12, ui::Color::black(), item.name.value_or(""));
        name->setTextAlignment(ui::TextAlignment::Center);
        column->addSubview(name);
        auto discount = label({kTextInset, 134, 106 - 2 * kTextInset, 12}, 12, ui::Color::hex(0xB00000),
                              item.discount.value_or(""));
        discount->setTextAlignment(ui::TextAlignment::Center);
        column->addSubview(discount);
        auto button = clearButton({0, 0, 106, 120}, static_cast<int>(at));
        button->addTarget(sharedFromThis(), [weak](ui::Control& sender, unsigned) {
            if (auto self = weak.lock()) self->touchBtnClick(sender.tag);
        }, ui::ControlEventTouchUpInside);
        column->addSubview(button);
    }
    bgView->addSubview(line({0, 162 - 0.5, width, 0.5}, 0xCCCCCC));
}

void BedTimeView::touchBtnClick(int index) {
    if (index < 0 || static_cast<size_t>(index) >= items_.size()) return;
    report(title_.value_or(""), std::to_string(index + 1), items_[static_cast<size_t>(index)].action);
}
