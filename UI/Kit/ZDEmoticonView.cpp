#include "UI/Kit/ZDEmoticonView.h"

#include <cmath>

#include "Assist/UIColorEX.h"
#include "ui/GradientLayer.h"
#include "ui/Image.h"
#include "ui/TextLayer.h"

namespace {

constexpr double kSideInsets = 16;   // 8 points on either side
constexpr double kColumnGap = 4;
constexpr double kVerticalInsets = 10;
constexpr double kRowGap = 2;

}  // namespace

// ZDEmoticonViewCell

std::shared_ptr<ZDEmoticonViewCell> ZDEmoticonViewCell::create(const ui::Rect& frame) {
    std::shared_ptr<ZDEmoticonViewCell> cell(new ZDEmoticonViewCell());
    cell->initWithFrame(frame);
    return cell;
}

void ZDEmoticonViewCell::initWithFrame(const ui::Rect& frame) {
    ui::View::initWithFrame(frame);
    double w = frame.width(), h = frame.height();
    imageLayer_ = ui::Layer::create();
    imageLayer_->setBounds({0, 0, 32, 32});
    imageLayer_->setPosition({w / 2 - 16, 0});
    textLayer_ = ui::TextLayer::create();
    textLayer_->setBounds({0, 0, w, h - 34});
    textLayer_->setPosition({w / 2 - 16, 34});
    textLayer_->setForegroundColor(ui::Color::black());
    textLayer_->setAlignmentMode(ui::TextLayer::AlignmentCenter);
    textLayer_->setFontSize(12);
    layer()->addSublayer(imageLayer_);
    layer()->addSublayer(textLayer_);
}

void ZDEmoticonViewCell::setImage(std::shared_ptr<ui::Image> image, const std::string& text) {
    imageLayer_->setContents(std::move(image));
    textLayer_->setString(text);
    setNeedsDisplay();
}

// ZDEmoticonView

std::shared_ptr<ZDEmoticonView> ZDEmoticonView::create(const ui::Rect& frame) {
    std::shared_ptr<ZDEmoticonView> view(new ZDEmoticonView());
    view->initWithFrame(frame);
    return view;
}

ZDEmoticonView::~ZDEmoticonView() {
    if (scrollView_)
        scrollView_->setDelegate(nullptr);
}

void ZDEmoticonView::initWithFrame(const ui::Rect& frame) {
    ui::View::initWithFrame(frame);
    double w = frame.width(), h = frame.height();
    gradient_ = ui::GradientLayer::create();
    gradient_->setFrame({0, 0, w, h});
    gradient_->setColors({UIColorEX::colorWithHexValue(0xD5D5D5), UIColorEX::colorWithHexValue(0xEEEEEE)});
    gradient_->setStartPoint({0, 1});
    gradient_->setEndPoint({0, 0});
    layer()->insertSublayerAtIndex(gradient_, 0);

    pageView_ = ui::PageControl::create({0, h - kPageDotsHeight, w, kPageDotsHeight});
    pageView_->setBackgroundColor(ui::Color::clear());
    pageView_->setNumberOfPages(1);
    addSubview(pageView_);

    scrollView_ = ui::ScrollView::create({0, 0, w, h - kPageDotsHeight});
    scrollView_->setContentSize({w * pageView_->numberOfPages(), scrollView_->frame().height()});
    scrollView_->setBackgroundColor(ui::Color::clear());
    scrollView_->pagingEnabled = true;
    scrollView_->showsHorizontalScrollIndicator = false;
    scrollView_->showsVerticalScrollIndicator = false;
    scrollView_->bounces = false;
    scrollView_->setDelegate(std::static_pointer_cast<ZDEmoticonView>(sharedFromThis()));
    // The keys the owner places go into the scroll view, so it is shown above the backdrop.
    addSubview(scrollView_);
}

void ZDEmoticonView::reloadData() {
    auto d = delegate.lock();
    if (!d)
        return;
    int count = d->numberOfEmoticons();
    rowsPerPage_ = d->numberofRowsPerPage();
    columnsPerRow_ = d->numberOfColumnsPerRow();
    int perPage = rowsPerPage_ > 0 && columnsPerRow_ > 0 ? rowsPerPage_ * columnsPerRow_ : 0;
    int pages = 1;
    if (perPage > 0 && count > 0)
        pages = (count + perPage - 1) / perPage;
    pageView_->setNumberOfPages(pages);
    ui::Size visible = scrollView_->frame().size;
    scrollView_->setContentSize({frame().width() * pages, visible.height});
    if (perPage > 0) {
        cellWidth = (visible.width - kSideInsets - (kColumnGap * columnsPerRow_ - kColumnGap)) / columnsPerRow_;
        cellHeight = (visible.height - kVerticalInsets - (kRowGap * rowsPerPage_ - kRowGap)) / rowsPerPage_;
    } else {
        cellWidth = cellHeight = 0;
    }
    refreshMainScrollView();
}

void ZDEmoticonView::refreshMainScrollView() {
    calculateVisibleScope();
    gatherCanBeUseCells();
}

void ZDEmoticonView::calculateVisibleScope() {
    double x = scrollView_->contentOffset().x;
    double width = scrollView_->frame().width();
    startVisibleColumn = static_cast<int>(x / (cellWidth + kColumnGap));
    endVisibleColumn = static_cast<int>((x + width) / (cellWidth + kColumnGap));
}

int ZDEmoticonView::columnOfEmoticon(int index) const {
    int perPage = rowsPerPage_ * columnsPerRow_;
    if (perPage <= 0 || index < 0)
        return 0;
    int page = index / perPage;
    return (index % perPage) % columnsPerRow_ + columnsPerRow_ * page;
}

void ZDEmoticonView::gatherCanBeUseCells() {
    for (auto it = usingCells.begin(); it != usingCells.end();) {
        int column = columnOfEmoticon(it->first);
        if (column < startVisibleColumn || column > endVisibleColumn) {
            if (it->second) {
                it->second->inUse = false;
                canBeUseCells.push_back(it->second);
            }
            it = usingCells.erase(it);
        } else {
            ++it;
        }
    }
}

void ZDEmoticonView::scrollViewDidScroll(ui::ScrollView& view) {
    double width = view.frame().width();
    if (width <= 0)
        return;
    int page = static_cast<int>(std::floor((view.contentOffset().x - width / 2) / width)) + 1;
    pageView_->setCurrentPage(page);
}
