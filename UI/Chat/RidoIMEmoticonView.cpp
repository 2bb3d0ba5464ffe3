#include "UI/Chat/RidoIMEmoticonView.h"

#include <cmath>

#include "Assist/UIColorEX.h"
#include "Assist/UIDeviceEX.h"
#include "Assist/ZDImage.h"
#include "UI/Kit/EmoticonFactory.h"
#include "base/Bundle.h"
#include "base/DispatchQueue.h"
#include "base/RunLoop.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/GradientLayer.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/TapGestureRecognizer.h"

namespace {

// Row height of the strip: three rows with 10 points above and 15 between them.
double emoticonRowHeight(double stripHeight) { return (stripHeight - 20 - 30) / 3; }

// The strip: emoticon i at its page, row and column, and the delete key on every page.
std::shared_ptr<ui::Image> drawEmoticonStrip(const std::vector<std::string>& codes, const std::shared_ptr<ui::Image>& del,
                                             ui::Size size, double scale) {
    auto context = ui::GraphicsContext::imageContext(size, ui::Opacity::Transparent, scale);
    if (!context) return nullptr;
    constexpr int perPage = RidoIMEmoticonView::kPerPage;
    constexpr double pageWidth = RidoIMEmoticonView::kPageWidth;
    const double r = emoticonRowHeight(size.height);
    auto emoticons = EmoticonFactory::shareInstance();
    for (size_t i = 0; i < codes.size(); ++i) {
        const int place = static_cast<int>(i % perPage);
        const double x = static_cast<double>(i / perPage) * pageWidth + 9 + (place % 7) * 45;
        const double y = (place / 7) * (r + 15) + 10;
        if (auto picture = emoticons->getImage(codes[i])) context->drawImage(*picture, {x, y, 32, r});
    }
    if (del) {
        const ui::Size d = del->size();
        const int pages = static_cast<int>(size.width / pageWidth);
        for (int p = 0; p < pages; ++p)
            context->drawImage(*del, {p * pageWidth + 9 + 270 + (32 - d.width) / 2, 2 * (r + 15) + 10 + (r - d.height) / 2,
                                      d.width, d.height});
    }
    return context->makeImage();
}

}  // namespace

std::shared_ptr<RidoIMEmoticonView> RidoIMEmoticonView::create(const ui::Rect& frame) {
    auto board = std::shared_ptr<RidoIMEmoticonView>(new RidoIMEmoticonView());
    board->initWithFrame(frame);
    board->build();
    return board;
}

void RidoIMEmoticonView::build() {
    const double w = bounds().size.width, h = bounds().size.height;
    auto gradient = ui::GradientLayer::create();
    gradient->setFrame(bounds());
    gradient->setColors({UIColorEX::colorWithHexValue(0xEEEEEE), UIColorEX::colorWithHexValue(0xD5D5D5)});
    layer()->addSublayer(gradient);

    pageControl_ = ZDPageControl::create();
    pageControl_->hidesForSinglePage = true;
    pageControl_->setStyle(1);
    pageControl_->normalImage = ZDImage::imageNamed("darev_pic_dodered_point_white");
    pageControl_->selectedImage = ZDImage::imageNamed("darev_pic_dodered_point_grey");
    pageControl_->pageWidth = 8;
    pageControl_->pageHeight = 8;
    pageControl_->pageSpacing = 10;
    pageControl_->setNumberOfPages(5);
    pageControl_->sizeToFit();
    pageControl_->setCenter({w / 2, h - 62});
    addSubview(pageControl_);

    scrollView_ = ui::ScrollView::create({0, 0, w, h - 70});
    scrollView_->setContentSize({5 * kPageWidth, h - 70});
    scrollView_->setBackgroundColor(ui::Color::clear());
    scrollView_->pagingEnabled = true;
    scrollView_->showsHorizontalScrollIndicator = false;
    scrollView_->showsVerticalScrollIndicator = false;
    scrollView_->bounces = false;
    scrollView_->setDelegate(std::static_pointer_cast<RidoIMEmoticonView>(sharedFromThis()));
    scrollView_->accessibilityIdentifier = "chatEmoticons";
    addSubview(scrollView_);
    emoticonsView_ = ui::ImageView::create(scrollView_->bounds());
    scrollView_->addSubview(emoticonsView_);

    auto cutLine = ui::ImageView::create({0, h - 48, w, 2});
    cutLine->setImage(ZDImage::imageNamed("darev_pic_dodered_addapp_cutline_nor"));
    addSubview(cutLine);

    sendBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    sendBtn_->setFrame({w - 75, h - 38, 66, 30});
    sendBtn_->setTitle(base::Bundle::localizedString("common_send"), ui::ControlStateNormal);
    sendBtn_->setTitleColor(UIColorEX::colorWithHexValue(0xF8F9FD), ui::ControlStateNormal);
    sendBtn_->setTitleShadowColor(UIColorEX::colorWithHexValue(0x305C78), ui::ControlStateNormal);
    sendBtn_->titleLabel()->shadowOffset = {0, 0.5};
    sendBtn_->titleLabel()->setFont(ui::Font::systemFont(14));
    sendBtn_->setBackgroundImage(ZDImage::imageNamed("darev_btn_dodered_send_nor.png"), ui::ControlStateNormal);
    sendBtn_->setBackgroundImage(ZDImage::imageNamed("darev_btn_dodered_send_press.png"), ui::ControlStateHighlighted);
    std::weak_ptr<RidoIMEmoticonView> weak = std::static_pointer_cast<RidoIMEmoticonView>(sharedFromThis());
    sendBtn_->addTarget(sharedFromThis(), [weak](ui::Control&, unsigned) {
        if (auto self = weak.lock()) self->onClickSend();
    }, ui::ControlEventTouchUpInside);
    sendBtn_->setHidden(true);
    addSubview(sendBtn_);
}

void RidoIMEmoticonView::setShowSendBtn(bool show) {
    showSendBtn_ = show;
    sendBtn_->setHidden(!show);
}

void RidoIMEmoticonView::prepareForUse() {
    if (prepared_) return;
    prepared_ = true;
    emoticonsView_->userInteractionEnabled = true;
    std::weak_ptr<RidoIMEmoticonView> weak = std::static_pointer_cast<RidoIMEmoticonView>(sharedFromThis());
    emoticonsView_->addGestureRecognizer(ui::TapGestureRecognizer::create(
        [weak](ui::GestureRecognizer& tap) {
            auto self = weak.lock();
            if (self) self->onTapEmoticons(tap.locationInView(self->emoticonsView_.get()));
        },
        weak));
}

void RidoIMEmoticonView::loadEmoticons(ui::Size size) {
    auto self = std::static_pointer_cast<RidoIMEmoticonView>(sharedFromThis());
    auto del = ZDImage::imageNamed("darev_btn_dodered_del_nor");  // the package's pictures load on the main thread
    const double scale = UIDeviceEX::screenScale();
    base::DispatchQueue::global()->async([self, size, del, scale] {
        std::vector<std::string> codes = EmoticonFactory::shareInstance()->getAllEmoticonCodeSymbol();
        const int pages = pagesForCount(static_cast<int>(codes.size()));
        const ui::Size strip{kPageWidth * pages, size.height};
        auto picture = drawEmoticonStrip(codes, del, strip, scale);
        base::dispatchMain([self, codes = std::move(codes), pages, strip, picture] {
            self->codes_ = codes;
            self->pageControl_->setNumberOfPages(pages);
            self->pageControl_->sizeToFit();
            self->pageControl_->setCenter({self->bounds().size.width / 2, self->bounds().size.height - 62});
            self->scrollView_->setContentSize(strip);
            self->emoticonsView_->setFrame({0, 0, strip.width, strip.height});
            self->emoticonsView_->setImage(picture);
        });
    });
}

std::shared_ptr<ui::Image> RidoIMEmoticonView::renderEmoticonsToCache(ui::Size size) const {
    return drawEmoticonStrip(codes_, ZDImage::imageNamed("darev_btn_dodered_del_nor"), size, UIDeviceEX::screenScale());
}

std::optional<RidoIMEmoticonView::TapTarget> RidoIMEmoticonView::tapTarget(ui::Point point, size_t count) {
    const int page = std::max(0, static_cast<int>(std::floor(point.x / kPageWidth)));
    const int column = std::max(0, static_cast<int>(std::floor((point.x - page * kPageWidth - 9 + 6.5) / 45)));
    const int row = std::max(0, static_cast<int>(std::floor((point.y - 10 + 7.5) / 47)));
    // Only the grid's places count: beside the seventh column or below the third row is none.
    if (column > 6 || row > 2) return std::nullopt;
    if (column == 6 && row == 2) return TapTarget{true, 0};
    const size_t index = static_cast<size_t>(column + row * 7 + page * kPerPage);
    if (index >= count) return std::nullopt;  // an empty place of the last page
    return TapTarget{false, static_cast<int>(index)};
}

void RidoIMEmoticonView::onTapEmoticons(ui::Point point) {
    auto target = delegate.lock();
    const auto tapped = tapTarget(point, codes_.size());
    if (!target || !tapped) return;
    if (tapped->isDelete)
        target->onDeleteEmoticon();
    else
        target->onSelectEmoticon(codes_[static_cast<size_t>(tapped->index)]);
}

void RidoIMEmoticonView::onClickSend() {
    if (auto target = delegate.lock()) target->emoticonSelectionDone(*this);
}

void RidoIMEmoticonView::scrollViewDidScroll(ui::ScrollView& scrollView) {
    const double w = bounds().size.width;
    pageControl_->setCurrentPage(static_cast<int>(std::floor((scrollView.contentOffset().x - w / 2) / w)) + 1);
}
