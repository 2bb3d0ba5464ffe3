#include "UI/Feed/PersonalFeedCell.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "Assist/NSStringEX.h"
#include "Assist/NSURLEX.h"
#include "Assist/UIColorEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Database/PersonalFeed.h"
#include "UI/Feed/FeedCellConfig.h"
#include "UI/Feed/FeedCellUtility.h"
#include "UI/Feed/FeedsTableLayout.h"
#include "UI/Feed/ImagesWithTextStyleFeedCell.h"
#include "UI/Kit/UIButtonEX.h"
#include "base/Bundle.h"
#include "base/Calendar.h"
#include "base/Date.h"
#include "base/Json.h"
#include "base/OperationQueue.h"
#include "base/RunLoop.h"
#include "ui/Button.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextLayout.h"

namespace {

constexpr uint32_t kFeedFrameTextColour = 0xAFAFAF;
constexpr uint32_t kFeedPictureBackground = 0xDEDEDE;
constexpr uint32_t kFeedTitleColour = 0x333333;
constexpr uint32_t kFeedDescColour = 0x888888;
constexpr double kFeedTextWidth = 167;
constexpr double kFeedTitleLimit = 45;
constexpr double kStripWidth = 300;
constexpr double kStripHeight = 96;
constexpr double kStripShownWidth = 282;
constexpr double kLargePictureShownWidth = 300;

// Relays a render's images to the cell only while it still shows the entry they were made for,
// then tells the screen the row's final height when the render was asked with one.
class FeedCellRenderTarget final : public FeedRenderTarget {
public:
    FeedCellRenderTarget(std::shared_ptr<PersonalFeedCell> cell, std::shared_ptr<PersonalFeed> feed,
                         std::optional<double> refreshHeight)
        : cell_(std::move(cell)), feed_(std::move(feed)), displaySize_(cell_->pictureDisplaySize()),
          refreshHeight_(refreshHeight) {}
    // A render operation may let go of its target on the render thread: the cell, a view, is
    // handed to the main thread to be released there.
    ~FeedCellRenderTarget() override {
        if (cell_ && !base::RunLoop::isMainThread())
            base::RunLoop::main().post([cell = std::move(cell_)] {});
    }
    void imageContentsReady(const FeedImages& images) override {
        if (!cell_ || cell_->data() != feed_)
            return;
        cell_->imageContentsReady(images);
        if (refreshHeight_)
            if (auto listener = cell_->delegate.lock())
                listener->feedCellRefresh(*cell_, *refreshHeight_);
    }
    ui::Size pictureDisplaySize() const override { return displaySize_; }

private:
    std::shared_ptr<PersonalFeedCell> cell_;  // kept until the render has delivered
    std::shared_ptr<PersonalFeed> feed_;
    const ui::Size displaySize_;  // read on the main thread, when the render is asked
    const std::optional<double> refreshHeight_;
};

// A price of the entry's "ext": counted when its integer value is at least 1.
int feedPriceValue(const base::Json& price) {
    if (price.is_number())
        return static_cast<int>(price.get<double>());
    if (price.is_string())
        return std::atoi(price.get<std::string>().c_str());
    return 0;
}

std::string feedPriceText(const base::Json& price) {
    if (price.is_string())
        return price.get<std::string>();
    if (price.is_number_integer())
        return std::to_string(price.get<int64_t>());
    if (price.is_number()) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", price.get<double>());
        return text;
    }
    return {};
}

std::shared_ptr<ui::Label> feedLabel(const ui::Rect& frame, const ui::Font& font, uint32_t colour) {
    auto label = ui::Label::create(frame);
    label->setFont(font);
    label->setTextColor(UIColorEX::colorWithHexValue(colour));
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

}  // namespace

// --- the shared frame ----------------------------------------------------------------------

std::string PersonalFeedCell::reuseIdForCellStyle(int templateId) {
    switch (templateId) {
    case 2: return "ImageTextCellId";
    case 3: return "ImageTextPriceCellId";
    case 4: return "ImagesTextCellId";
    case 5: return "ScrollImagesCellId";
    default: return "LargePicCellId";
    }
}

std::shared_ptr<PersonalFeedCell> PersonalFeedCell::createForStyle(int templateId) {
    std::shared_ptr<PersonalFeedCell> cell;
    switch (templateId) {
    case 2: cell.reset(new ImageWithTextStyleFeedCell()); break;
    case 3: cell.reset(new ImageWithTextAndPriceStyleFeedCell()); break;
    case 4: cell.reset(new ImagesWithTextStyleFeedCell()); break;
    case 5: cell.reset(new ScrollableImagesStyleFeedCell()); break;
    default: cell.reset(new LargePictureStyleFeedCell()); break;
    }
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdForCellStyle(templateId));
    return cell;
}

void PersonalFeedCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    setFrame({0, 0, kCellWidth, 167});
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto background = ui::View::create({0, 0, kCellWidth, 167});
    background->setBackgroundColor(ui::Color::whiteColor());
    setBackgroundView(background);
    const auto& content = contentView();

    avatarView_ = ui::ImageView::create({10, 136, 20, 20});
    content->addSubview(avatarView_);
    sourceLabel_ = feedLabel({40, 138.5, 150, 15}, ui::Font::systemFont(11), kFeedFrameTextColour);
    content->addSubview(sourceLabel_);
    timeLabel_ = feedLabel({211, 138.5, 100, 15}, ui::Font::systemFont(11), kFeedFrameTextColour);
    timeLabel_->setTextAlignment(ui::TextAlignment::Right);
    content->addSubview(timeLabel_);
    btn_ = ui::Button::create({19, 126, 200, 40});
    std::weak_ptr<PersonalFeedCell> weak = std::static_pointer_cast<PersonalFeedCell>(sharedFromThis());
    btn_->addTarget(sharedFromThis(), [weak](ui::Control&, unsigned) {
        if (auto self = weak.lock())
            self->onClickAvatar();
    }, ui::ControlEventTouchUpInside);
    content->addSubview(btn_);
    bottomLine_ = ui::View::create({10, 166.5, kCellWidth - 10, 0.5});
    bottomLine_->setBackgroundColor(UIColorEX::colorWithHexValue(0xCCCCCC));
    content->addSubview(bottomLine_);

    imgDownloader_ = VariableOrderDownloader::create(8);
    imgDownloader_->delegate = sharedFromThis();
    imgDownloader_->useMemoryCache = true;
    imgDownloader_->downloadCache = ZDURLCache::permanenceCache();
    // Decoded on the downloader's queue: a picture is never decoded on the main thread, where
    // a row of nine would hold a frame up (the render then draws it as any picture).
    imgDownloader_->convertDataToImage = true;
    imgDownloader_->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& info) {
        if (auto self = weak.lock())
            self->loadImageFinished(object, info);
    };
    // A failed download leaves its placeholder: the render waits for the next configuration.
}

PersonalFeedCell::~PersonalFeedCell() {
    if (imgDownloader_) {
        imgDownloader_->itemFinishedSelector = nullptr;
        imgDownloader_->removeAllTasks();
    }
}

void PersonalFeedCell::configCell(const std::shared_ptr<PersonalFeed>& feed, double height, FeedAdditionParam param) {
    if (!feed)
        return;
    baseConfigCell(feed, height);
    startDownload(*feed);
    subConfig(height - kFrameHeight, param);
}

void PersonalFeedCell::simpleConfigCell(const std::shared_ptr<PersonalFeed>& feed, double height,
                                        FeedAdditionParam param) {
    if (!feed)
        return;
    baseConfigCell(feed, height);
    if (memoryImage(contentImageKey(*feed)))
        subConfig(height - kFrameHeight, param);
    else
        subSimpleConfig(height - kFrameHeight, param);
}

std::string PersonalFeedCell::contentImageKey(const PersonalFeed& feed) const {
    return FeedCellOffScreenRender::feedKey(feed.feed_id);
}

void PersonalFeedCell::imageContentsReady(const FeedImages&) {}
ui::Size PersonalFeedCell::pictureDisplaySize() const { return {}; }
void PersonalFeedCell::subConfig(double, FeedAdditionParam) {}
void PersonalFeedCell::subSimpleConfig(double, FeedAdditionParam) {}

std::shared_ptr<ui::Image> PersonalFeedCell::memoryImage(const std::string& key) const {
    return ZDURLCache::sharedCache()->imageWithUrl(key, true, false);
}

void PersonalFeedCell::baseConfigCell(const std::shared_ptr<PersonalFeed>& feed, double height) {
    sourceLabel_->setText(feed->followee_name.empty() ? " " : feed->followee_name);
    data_ = feed;
    contentHeight_ = std::max(height - kFrameHeight, 0.0);
    imgDownloader_->removeAllTasks();  // a reused cell drops its previous entry's downloads

    if (feed->followee_avatar.empty()) {
        avatarView_->setImage(ZDImage::imageNamed("darev_icon_t"));
    } else if (std::string packaged = base::Bundle::pathForResource(feed->followee_avatar, "png");
               !packaged.empty()) {
        avatarView_->setImage(ui::Image::withContentsOfFile(packaged));
    } else if (auto cached = ZDURLCache::sharedCache()->imageWithUrl(feed->followee_avatar)) {
        assignImage2Avatar(cached);
    } else {
        avatarView_->setImage(nullptr);
        if (auto url = NSURLEX::URLWithStringAddingPercentEscapes(NSStringEX::trim(feed->followee_avatar))) {
            imgDownloader_->addTask(*url);
            imgDownloader_->startTaskAtIndex(imgDownloader_->count() - 1, std::any(avatarView_));
        }
    }
    timeLabel_->setText(timeDesc(feed->timestamp / 1000));

    avatarView_->setFrame({10, height - 31, 20, 20});
    sourceLabel_->setFrame({40, height - 28.5, 150, 15});
    timeLabel_->setFrame({211, height - 28.5, 100, 15});
    btn_->setFrame({19, height - 41, 200, 40});
    bottomLine_->setFrame({10, height - 0.5, frame().size.width - 10, 0.5});
}

void PersonalFeedCell::startDownload(const PersonalFeed& feed) {
    images_.clear();
    const FeedCellConfig* config = FeedCellConfigFactory::defaultFactory().getCellConfigWithFeedStyle(feed.template_id);
    if (memoryImage(contentImageKey(feed)))
        return;  // the style shows the composed image from memory
    if (feed.pics.empty()) {
        startRender2OffScreen();
        return;
    }
    if (!config)
        return;  // no style, no addresses: only the frame shows
    auto cache = ZDURLCache::sharedCache();
    bool allInMemory = true;
    for (size_t i = 0; i < feed.pics.size(); ++i) {
        const std::string url = config->normalizedURL(feed.pics[i] ? feed.pics[i]->content : std::string(), static_cast<int>(i));
        if (auto picture = cache->imageWithUrl(url, true, false)) {
            images_.push_back(picture);
            cache->removeMemoryCacheWithUrl(url);
            continue;
        }
        allInMemory = false;
        images_.push_back(nullptr);
        if (auto escaped = NSURLEX::URLWithStringAddingPercentEscapes(url)) {
            imgDownloader_->addTask(*escaped);
            imgDownloader_->startTaskAtIndex(imgDownloader_->count() - 1, std::any(static_cast<int>(i)));
        }
    }
    if (allInMemory)
        startRender2OffScreen();
}

void PersonalFeedCell::startRender2OffScreen(std::optional<double> refreshHeight) {
    if (!data_)
        return;
    auto self = std::static_pointer_cast<PersonalFeedCell>(sharedFromThis());
    auto target = std::make_shared<FeedCellRenderTarget>(self, data_, refreshHeight);
    renderOperation_ = FeedCellOffScreenRenderFactory::defaultFactory().startRender(data_, images_, target,
                                                                                    renderOperation_.lock());
}

void PersonalFeedCell::loadImageFinished(const ZDCacheObject& object, const std::any& info) {
    std::shared_ptr<ui::Image> picture = object.image();
    if (!picture && object.data())
        picture = ui::Image::withData(*object.data());
    if (!picture)
        return;
    if (const auto* view = std::any_cast<std::shared_ptr<ui::ImageView>>(&info)) {
        if (*view == avatarView_)
            assignImage2Avatar(picture);
        return;
    }
    const auto* index = std::any_cast<int>(&info);
    if (!index || !data_ || *index < 0 || static_cast<size_t>(*index) >= images_.size())
        return;
    images_[*index] = picture;
    const FeedCellConfig* config = FeedCellConfigFactory::defaultFactory().getCellConfigWithFeedStyle(data_->template_id);
    if (config && static_cast<size_t>(*index) < data_->pics.size() && data_->pics[*index])
        ZDURLCache::sharedCache()->removeMemoryCacheWithUrl(config->normalizedURL(data_->pics[*index]->content, *index));
    if (std::any_of(images_.begin(), images_.end(), [](const auto& image) { return !image; }))
        return;
    // A row whose height follows its picture is corrected once the render has delivered, so the
    // screen's reload of the row finds the picture in memory instead of fetching it again.
    std::optional<double> refreshHeight;
    if (config && config->isHeightVariable())
        refreshHeight = FeedCellUtility::calculateImageShowSize(
                            images_.front().get(),
                            {FeedsTableLayout::kLargePictureWidth, FeedsTableLayout::kLargePictureHeight})
                            .height +
                        kFrameHeight;
    startRender2OffScreen(refreshHeight);
    images_.clear();
}

void PersonalFeedCell::assignImage2Avatar(const std::shared_ptr<ui::Image>& image) {
    avatarView_->setImage(FeedCellUtility::imageForDisplay(cropAvatar(image), {20, 20}));
}

std::shared_ptr<ui::Image> PersonalFeedCell::cropAvatar(const std::shared_ptr<ui::Image>& image) {
    if (!image || image->size().width == image->size().height)
        return image;
    return FeedCellUtility::cropImage2Square(image);
}

std::string PersonalFeedCell::timeDesc(int64_t seconds) {
    const base::DateFields now = base::calendarFields(base::Date::now());
    const base::DateFields then = base::calendarFields(base::Date(static_cast<double>(seconds)));
    char text[32];
    if (now.year != then.year) {
        std::snprintf(text, sizeof text, "%d年", then.year);
    } else if (now.month != then.month) {
        std::snprintf(text, sizeof text, "%d月%d日", then.month, then.day);
    } else if (now.day == then.day) {
        std::snprintf(text, sizeof text, "%02d:%02d", then.hour, then.minute);
    } else if (now.day - then.day == 1) {
        return "昨天";
    } else if (now.day - then.day == 2) {
        return "前天";
    } else {
        std::snprintf(text, sizeof text, "%d月%d日", then.month, then.day);
    }
    return text;
}

void PersonalFeedCell::onClickAvatar() {
    if (auto listener = delegate.lock())
        listener->onClickCellAvatar(*this);
}

// --- style 1: one large picture --------------------------------------------------------------

void LargePictureStyleFeedCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    PersonalFeedCell::initWithStyle(style, reuseIdentifier);
    contentImageView_ = ui::ImageView::create({10, 10, 300, 100});
    contentImageView_->setBackgroundColor(UIColorEX::colorWithHexValue(kFeedPictureBackground));
    contentView()->addSubview(contentImageView_);
}

ui::Size LargePictureStyleFeedCell::pictureDisplaySize() const { return {kLargePictureShownWidth, contentHeight()}; }

void LargePictureStyleFeedCell::subConfig(double, FeedAdditionParam) {
    contentImageView_->setFrame({{10, 10}, pictureDisplaySize()});
    contentImageView_->setImage(FeedCellUtility::imageForDisplay(
        data() ? memoryImage(contentImageKey(*data())) : nullptr, contentImageView_->bounds().size));
}

void LargePictureStyleFeedCell::subSimpleConfig(double, FeedAdditionParam) {
    contentImageView_->setFrame({{10, 10}, pictureDisplaySize()});
    contentImageView_->setImage(nullptr);
}

void LargePictureStyleFeedCell::imageContentsReady(const FeedImages& images) {
    if (images.empty())
        return;
    contentImageView_->setImage(FeedCellUtility::imageForDisplay(images.front(), contentImageView_->bounds().size));
    FeedCellUtility::addFadeAnimation(*contentImageView_);
}

// --- styles 2 and 3: texts beside a square picture ---------------------------------------------

void ImageWithTextStyleFeedCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    PersonalFeedCell::initWithStyle(style, reuseIdentifier);
    titleLabel_ = feedLabel({10, contentTop(), kFeedTextWidth, 20}, titleFont_, kFeedTitleColour);
    titleLabel_->setNumberOfLines(0);
    contentView()->addSubview(titleLabel_);
    descLabel_ = feedLabel({10, contentTop() + 30, kFeedTextWidth, 66}, descFont_, kFeedDescColour);
    descLabel_->setNumberOfLines(0);
    contentView()->addSubview(descLabel_);
    itemView_ = ui::ImageView::create({191, contentTop(), 120, 120});
    itemView_->setBackgroundColor(UIColorEX::colorWithHexValue(kFeedPictureBackground));
    contentView()->addSubview(itemView_);
}

void ImageWithTextStyleFeedCell::subConfig(double, FeedAdditionParam) {
    if (!data())
        return;
    const PersonalFeed& feed = *data();
    const double titleHeight =
        feed.title.empty() ? 0 : ui::sizeWithFont(feed.title, titleFont_, {kFeedTextWidth, kFeedTitleLimit}).height;
    const double descLimit = textHeightLimit() - titleHeight - 10;
    const double descHeight = feed.content.empty() || descLimit <= 0
                                  ? 0
                                  : ui::sizeWithFont(feed.content, descFont_, {kFeedTextWidth, descLimit}).height;
    titleLabel_->setFrame({10, contentTop(), kFeedTextWidth, titleHeight});
    titleLabel_->setText(feed.title);
    descLabel_->setFrame({10, contentTop() + titleHeight + 10, kFeedTextWidth, descHeight});
    descLabel_->setText(feed.content);
    itemView_->setImage(memoryImage(contentImageKey(feed)));
}

void ImageWithTextStyleFeedCell::subSimpleConfig(double, FeedAdditionParam) {
    titleLabel_->setText("");
    descLabel_->setText("");
    itemView_->setImage(nullptr);
}

void ImageWithTextStyleFeedCell::imageContentsReady(const FeedImages& images) {
    if (images.empty())
        return;
    itemView_->setImage(images.front());
    FeedCellUtility::addFadeAnimation(*itemView_);
}

std::shared_ptr<PriceView> PriceView::create(const ui::Rect& frame) {
    auto view = std::shared_ptr<PriceView>(new PriceView());
    view->initWithFrame(frame);
    view->setBackgroundColor(ui::Color::clear());
    return view;
}

void PriceView::drawRect(ui::GraphicsContext& context, const ui::Rect& rect) {
    const ui::Color colour{((textColor >> 16) & 0xFF) / 255.0, ((textColor >> 8) & 0xFF) / 255.0,
                           (textColor & 0xFF) / 255.0, 1, nullptr};
    const std::string text = "￥" + price;
    const ui::Rect box{rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
    const ui::Size drawn = ui::drawText(context, text, box, font, colour, ui::LineBreakMode::TruncateTail);
    if (!deleteLine)
        return;
    context.setStrokeColor(colour);
    context.setLineWidth(1);
    context.beginPath();
    context.moveTo({rect.origin.x, rect.origin.y + rect.size.height - 2});
    context.addLineTo({rect.origin.x + drawn.width, rect.origin.y + 2});
    context.strokePath();
}

void ImageWithTextAndPriceStyleFeedCell::initWithStyle(ui::TableViewCellStyle style,
                                                       const std::string& reuseIdentifier) {
    ImageWithTextStyleFeedCell::initWithStyle(style, reuseIdentifier);
    proPriceLabel_ = feedLabel({191, 136, 60, 15}, ui::Font::systemFont(12), 0xB00000);
    contentView()->addSubview(proPriceLabel_);
    priceLabel_ = PriceView::create({241, 136, 60, 15});
    priceLabel_->textColor = 0x666666;
    contentView()->addSubview(priceLabel_);
}

void ImageWithTextAndPriceStyleFeedCell::subConfig(double contentHeight, FeedAdditionParam param) {
    ImageWithTextStyleFeedCell::subConfig(contentHeight, param);
    proPriceLabel_->setText("");
    priceLabel_->setHidden(true);
    if (!data() || data()->ext.empty())
        return;
    auto ext = base::parseJson(data()->ext);
    if (!ext || !ext->is_object())
        return;
    const base::Json none;
    const base::Json& price = ext->contains("price") ? (*ext)["price"] : none;
    const base::Json& proPrice = ext->contains("proPrice") ? (*ext)["proPrice"] : none;
    const bool priceCounts = feedPriceValue(price) >= 1;
    const bool proPriceCounts = feedPriceValue(proPrice) >= 1;
    if (proPriceCounts)
        proPriceLabel_->setText("￥" + feedPriceText(proPrice));
    else if (priceCounts)
        proPriceLabel_->setText("￥" + feedPriceText(price));
    if (priceCounts && proPriceCounts) {
        // The struck price starts after the promotional one when that is wider than its column,
        // so the two never overlap.
        const double promoWidth = proPriceLabel_->sizeThatFits({320, 15}).width;
        priceLabel_->setFrame({std::max(241.0, 191 + promoWidth + 4), 136, 60, 15});
        priceLabel_->price = feedPriceText(price);
        priceLabel_->deleteLine = true;
        priceLabel_->setHidden(false);
        priceLabel_->setNeedsDisplay();
    }
}

void ImageWithTextAndPriceStyleFeedCell::subSimpleConfig(double contentHeight, FeedAdditionParam param) {
    ImageWithTextStyleFeedCell::subSimpleConfig(contentHeight, param);
    proPriceLabel_->setText("");
    priceLabel_->price.clear();
    priceLabel_->deleteLine = false;
}

// --- style 5: a strip of pictures that scrolls ------------------------------------------------

void ScrollableImagesStyleFeedCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    PersonalFeedCell::initWithStyle(style, reuseIdentifier);
    titleLabel_ = feedLabel({10, 15, kStripShownWidth, 20}, titleFont_, kFeedTitleColour);
    titleLabel_->setNumberOfLines(0);
    contentView()->addSubview(titleLabel_);

    scrollView_ = ui::ScrollView::create({10, 46, kStripWidth, kStripHeight});
    scrollView_->showsHorizontalScrollIndicator = false;
    scrollView_->bounces = false;
    scrollView_->setDelegate(std::shared_ptr<ui::ScrollViewDelegate>(sharedFromThis(), this));
    contentView()->addSubview(scrollView_);
    contentImageView_ = ui::ImageView::create({0, 0, kStripWidth, kStripHeight});
    contentImageView_->userInteractionEnabled = true;
    std::weak_ptr<ScrollableImagesStyleFeedCell> weak =
        std::static_pointer_cast<ScrollableImagesStyleFeedCell>(sharedFromThis());
    contentImageView_->addGestureRecognizer(ui::TapGestureRecognizer::create(
        [weak](ui::GestureRecognizer&) {
            if (auto self = weak.lock())
                self->onTapStrip();
        },
        weak));
    scrollView_->addSubview(contentImageView_);

    auto arrow = [&](double x, const char* normal, const char* pressed) {
        auto button = ui::Button::create({x, 76, 24, 30});
        button->setImage(ZDImage::imageNamed(normal), ui::ControlStateNormal);
        button->setImage(ZDImage::imageNamed(pressed), ui::ControlStateHighlighted);
        UIButtonEX::setHitEdgeInsets(*button, {-2, -2, -2, -2});
        button->addTarget(sharedFromThis(), [weak](ui::Control& sender, unsigned) {
            if (auto self = weak.lock())
                self->onClickSideBtn(static_cast<ui::Button&>(sender));
        }, ui::ControlEventTouchUpInside);
        contentView()->addSubview(button);
        return button;
    };
    leftIcon_ = arrow(8, "darev_button_feeds_arrowL", "darev_button_feeds_arrowL_pressed");
    leftIcon_->setHidden(true);
    rightIcon_ = arrow(288, "darev_button_feeds_arrowR", "darev_button_feeds_arrowR_pressed");
}

ScrollableImagesStyleFeedCell::~ScrollableImagesStyleFeedCell() {
    if (scrollView_)
        scrollView_->setDelegate(nullptr);
}

void ScrollableImagesStyleFeedCell::subConfig(double contentHeight, FeedAdditionParam) {
    if (!data())
        return;
    const PersonalFeed& feed = *data();
    titleLabel_->setFrame({10, 15, kStripShownWidth, contentHeight - 120});
    titleLabel_->setText(feed.title);
    const double stripWidth = 102.0 * static_cast<double>(feed.pics.size()) - 6;
    contentImageView_->setFrame({0, 0, stripWidth, kStripHeight});
    scrollView_->setContentSize({stripWidth, kStripHeight});
    const double stripTop = titleLabel_->frame().maxY() + 11;
    scrollView_->setFrame({10, stripTop, kStripWidth, kStripHeight});
    leftIcon_->setFrame({8, stripTop + 30, 24, 30});
    rightIcon_->setFrame({288, stripTop + 30, 24, 30});
    if (auto strip = memoryImage(contentImageKey(feed)))
        contentImageView_->setImage(strip);
}

void ScrollableImagesStyleFeedCell::subSimpleConfig(double, FeedAdditionParam) {
    titleLabel_->setText("");
    contentImageView_->setImage(nullptr);
}

void ScrollableImagesStyleFeedCell::imageContentsReady(const FeedImages& images) {
    if (images.empty())
        return;
    contentImageView_->setImage(images.front());
    FeedCellUtility::addFadeAnimation(*contentImageView_);
}

void ScrollableImagesStyleFeedCell::onClickSideBtn(const ui::Button& button) {
    const double end = scrollView_->contentSize().width - kStripShownWidth;
    scrollView_->setContentOffset({&button == rightIcon_.get() ? end : 0, 0}, true);
}

void ScrollableImagesStyleFeedCell::scrollViewDidScroll(ui::ScrollView& scrollView) {
    const double x = scrollView.contentOffset().x;
    leftIcon_->setHidden(x < 0.0001);
    rightIcon_->setHidden(x >= scrollView.contentSize().width - kStripShownWidth);
}

void ScrollableImagesStyleFeedCell::onTapStrip() {
    for (auto view = superview(); view; view = view->superview()) {
        auto table = std::dynamic_pointer_cast<ui::TableView>(view);
        if (!table)
            continue;
        if (auto path = table->indexPathForCell(*this); path && table->delegate())
            table->delegate()->tableViewDidSelectRowAtIndexPath(*table, *path);
        return;
    }
}
