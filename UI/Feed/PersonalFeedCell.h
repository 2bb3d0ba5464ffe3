// The table cells of the followee feed, one class per visual style. PersonalFeedCell draws the
// frame every style shares (the followed account's avatar and name, the entry's time and a
// separator), downloads the avatar and the entry's pictures through a queue of its own, hands
// the pictures to its style's off-screen render and shows the composed images it gets back.
// The style cells lay out their content between y = 10 and H − 41 (H: the row's height).
//
// Contract: main thread. The delegate is held weakly. A configuration drops the downloads of
// the previous entry; composed images that arrive for an entry the cell no longer shows are
// ignored. The screens create cells with createForStyle and configure each row with configCell.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Feed/FeedCellOffScreenRender.h"
#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

class PersonalFeed;
class PersonalFeedCell;
class VariableOrderDownloader;
class ZDCacheObject;
namespace base {
class Operation;
}
namespace ui {
class Button;
class GraphicsContext;
class Image;
class ImageView;
class Label;
}  // namespace ui

class PersonalFeedCellDelegate {
public:
    virtual ~PersonalFeedCellDelegate() = default;
    // A large-picture row has its final height.
    virtual void feedCellRefresh(PersonalFeedCell& cell, double newHeight) = 0;
    virtual void onClickCellAvatar(PersonalFeedCell&) {}
    // The image deck of style 4.
    virtual void onImagesDragStart(PersonalFeedCell&, const std::shared_ptr<ui::Image>&, ui::Point) {}
    virtual void onImageDragging(ui::Point) {}
    virtual void onImageDragEnd(PersonalFeedCell&, int /*leftImageCount*/, bool /*fade*/) {}
    // Whether the screen flies the pictures back onto an emptied deck (onImagesStartGoBack).
    virtual bool handlesImagesGoBack() const { return false; }
    virtual void onImagesStartGoBack(const std::shared_ptr<ui::Image>&) {}
    virtual void onImagesGoingBack() {}
};

// A row's additional parameter: the picture count for style 4, none for the others.
using FeedAdditionParam = std::optional<int>;

class PersonalFeedCell : public ui::TableViewCell {
public:
    static constexpr double kCellWidth = 320;
    static constexpr double kFrameHeight = 51;

    static std::string reuseIdForCellStyle(int templateId);
    // The cell of a template id (the large-picture cell for any id without a style).
    static std::shared_ptr<PersonalFeedCell> createForStyle(int templateId);

    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    ~PersonalFeedCell() override;

    // The frame, then the downloads, then the style's content.
    void configCell(const std::shared_ptr<PersonalFeed>& feed, double height, FeedAdditionParam param);
    // As configCell without downloads: the content only when the composed image is in memory.
    void simpleConfigCell(const std::shared_ptr<PersonalFeed>& feed, double height, FeedAdditionParam param);

    // The memory-cache key of the entry's composed image.
    virtual std::string contentImageKey(const PersonalFeed& feed) const;
    // The composed images of the entry shown, on the main thread.
    virtual void imageContentsReady(const FeedImages& images);
    // The size in points at which the style shows the entry's picture redrawn by its render
    // (the large picture), for the row's configured height; empty for the other styles.
    virtual ui::Size pictureDisplaySize() const;

    const std::shared_ptr<PersonalFeed>& data() const { return data_; }
    int row = 0;
    std::weak_ptr<PersonalFeedCellDelegate> delegate;

    const std::shared_ptr<ui::ImageView>& avatarView() const { return avatarView_; }
    const std::shared_ptr<ui::Label>& sourceLabel() const { return sourceLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::Button>& avatarButton() const { return btn_; }
    const std::shared_ptr<ui::View>& bottomLine() const { return bottomLine_; }
    const std::shared_ptr<VariableOrderDownloader>& downloader() const { return imgDownloader_; }

    // The entry's time as the feed shows it, against now, in the local calendar.
    static std::string timeDesc(int64_t seconds);
    // The picture, or its centred square when it is not exactly square.
    static std::shared_ptr<ui::Image> cropAvatar(const std::shared_ptr<ui::Image>& image);

protected:
    PersonalFeedCell() = default;
    virtual void subConfig(double contentHeight, FeedAdditionParam param);
    virtual void subSimpleConfig(double contentHeight, FeedAdditionParam param);
    std::shared_ptr<ui::Image> memoryImage(const std::string& key) const;
    // The configured row's height less the shared frame's, at least 0.
    double contentHeight() const { return contentHeight_; }

private:
    void baseConfigCell(const std::shared_ptr<PersonalFeed>& feed, double height);
    void startDownload(const PersonalFeed& feed);
    // With a height, the delegate is told it once the render has delivered.
    void startRender2OffScreen(std::optional<double> refreshHeight = std::nullopt);
    void loadImageFinished(const ZDCacheObject& object, const std::any& info);
    void assignImage2Avatar(const std::shared_ptr<ui::Image>& image);
    void onClickAvatar();

    std::shared_ptr<ui::ImageView> avatarView_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Label> sourceLabel_;
    std::shared_ptr<ui::Button> btn_;
    std::shared_ptr<VariableOrderDownloader> imgDownloader_;
    FeedImages images_;
    std::shared_ptr<ui::View> bottomLine_;
    std::weak_ptr<base::Operation> renderOperation_;
    std::shared_ptr<PersonalFeed> data_;
    double contentHeight_ = 0;
};

class LargePictureStyleFeedCell : public PersonalFeedCell {
public:
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    void imageContentsReady(const FeedImages& images) override;
    ui::Size pictureDisplaySize() const override;
    const std::shared_ptr<ui::ImageView>& contentImageView() const { return contentImageView_; }

protected:
    void subConfig(double contentHeight, FeedAdditionParam param) override;
    void subSimpleConfig(double contentHeight, FeedAdditionParam param) override;

private:
    std::shared_ptr<ui::ImageView> contentImageView_;
};

// The struck-through old price of style 3: "￥<price>" drawn in its colour and font, truncated
// at the tail, with a rising diagonal across the text when deleteLine is set.
class PriceView : public ui::View {
public:
    static std::shared_ptr<PriceView> create(const ui::Rect& frame);
    std::string className() const override { return "PriceView"; }
    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

    bool deleteLine = false;
    std::string price;
    uint32_t textColor = 0;
    ui::Font font = ui::Font::systemFont(12);

protected:
    PriceView() = default;
};

// Styles 2 and 3: title and description beside a framed square picture; style 3 adds prices.
class ImageWithTextStyleFeedCell : public PersonalFeedCell {
public:
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    void imageContentsReady(const FeedImages& images) override;
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& descLabel() const { return descLabel_; }
    const std::shared_ptr<ui::ImageView>& itemView() const { return itemView_; }

protected:
    // The picture's top and the content height the texts share.
    virtual double contentTop() const { return 17; }
    virtual double textHeightLimit() const { return 120; }
    void subConfig(double contentHeight, FeedAdditionParam param) override;
    void subSimpleConfig(double contentHeight, FeedAdditionParam param) override;

    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> descLabel_;
    std::shared_ptr<ui::ImageView> itemView_;
    ui::Font titleFont_ = ui::Font::boldSystemFont(14);
    ui::Font descFont_ = ui::Font::systemFont(12);
};

class ImageWithTextAndPriceStyleFeedCell : public ImageWithTextStyleFeedCell {
public:
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    const std::shared_ptr<ui::Label>& proPriceLabel() const { return proPriceLabel_; }
    const std::shared_ptr<PriceView>& priceLabel() const { return priceLabel_; }

protected:
    double contentTop() const override { return 10; }
    double textHeightLimit() const override { return 141; }
    void subConfig(double contentHeight, FeedAdditionParam param) override;
    void subSimpleConfig(double contentHeight, FeedAdditionParam param) override;

private:
    std::shared_ptr<PriceView> priceLabel_;
    std::shared_ptr<ui::Label> proPriceLabel_;
};

class ScrollableImagesStyleFeedCell : public PersonalFeedCell, public ui::ScrollViewDelegate {
public:
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    ~ScrollableImagesStyleFeedCell() override;
    void imageContentsReady(const FeedImages& images) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    // The right arrow scrolls to the strip's end, the left one to its start.
    void onClickSideBtn(const ui::Button& button);

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Button>& leftIcon() const { return leftIcon_; }
    const std::shared_ptr<ui::Button>& rightIcon() const { return rightIcon_; }
    const std::shared_ptr<ui::ImageView>& contentImageView() const { return contentImageView_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }

protected:
    void subConfig(double contentHeight, FeedAdditionParam param) override;
    void subSimpleConfig(double contentHeight, FeedAdditionParam param) override;

private:
    void onTapStrip();

    ui::Font titleFont_ = ui::Font::boldSystemFont(14);
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> leftIcon_;
    std::shared_ptr<ui::Button> rightIcon_;
    std::shared_ptr<ui::ImageView> contentImageView_;
    std::shared_ptr<ui::ScrollView> scrollView_;
};
