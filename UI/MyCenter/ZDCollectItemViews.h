// The rows of the liked-items screens: a picture at the left (80 points square with a thin
// frame; the default picture while the real one downloads), the title in up to two lines, the
// price and the popularity, over a cut line.
// - ZDCollectItemView: a like of the app server (ZDLikeItemModel): price in hundredths, the
//   popularity and the stock.
// - ZDCollectWebsiteItemView: a favourite kept on the web site (KVCollectItemData): price in
//   currency units, the popularity.
// - ZDCollectWebSiteHeaderView: the liked-items screen's header row leading to the web site's
//   favourites.
// A picture that arrives after the row has been given another record is not shown.
//
// Contract: main thread only; made with create().
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Logic/Engine/ZDLikeItemModel.h"
#include "Logic/Gateway/KVCollectItemData.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

class VariableOrderDownloader;

class ZDCollectRowView : public ui::View {
public:
    static constexpr double kHeight = 100;
    static constexpr int kTag = 170;

    ~ZDCollectRowView() override;
    bool highlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    // The picture's address; "" for none.
    const std::string& pictureUrl() const { return pictureUrl_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }

    // The texts shown.
    virtual std::string titleText() const = 0;
    virtual std::string priceText() const = 0;
    virtual std::string popularityText() const = 0;
    // Shown beside the popularity; none by default.
    virtual std::string stockText() const { return {}; }
    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

protected:
    ZDCollectRowView() = default;
    void setUp(const ui::Rect& frame);
    // Puts the record's texts in the labels.
    void showTexts();
    // Shows the cached picture of `url`, or the default one while it downloads.
    void showPicture(const std::string& url);

private:
    void pictureArrived(const std::string& url, const std::shared_ptr<ui::Image>& image);

    bool highlighted_ = false;
    std::string pictureUrl_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> titleLabel_, priceLabel_, popularityLabel_, stockLabel_;
    std::shared_ptr<VariableOrderDownloader> downloader_;
};

class ZDCollectItemView : public ZDCollectRowView {
public:
    static std::shared_ptr<ZDCollectItemView> create(const ui::Rect& frame);
    std::string className() const override { return "ZDCollectItemView"; }
    const std::shared_ptr<ZDLikeItemModel>& likeItem() const { return likeItem_; }
    void setLikeItem(std::shared_ptr<ZDLikeItemModel> item);
    std::string titleText() const override;
    std::string priceText() const override;
    std::string popularityText() const override;
    std::string stockText() const override;

protected:
    ZDCollectItemView() = default;

private:
    std::shared_ptr<ZDLikeItemModel> likeItem_;
};

class ZDCollectWebsiteItemView : public ZDCollectRowView {
public:
    // The image server's upload folder the favourites' picture paths are below.
    static std::string pictureBase();
    // The thumbnail address of a favourite's picture; "" when it has no picture path.
    static std::string pictureUrlOf(const KVCollectItemData& record);

    static std::shared_ptr<ZDCollectWebsiteItemView> create(const ui::Rect& frame);
    std::string className() const override { return "ZDCollectWebsiteItemView"; }
    const std::shared_ptr<KVCollectItemData>& collectItemData() const { return collectItemData_; }
    void setCollectItemData(std::shared_ptr<KVCollectItemData> record);
    std::string titleText() const override;
    std::string priceText() const override;
    std::string popularityText() const override;

protected:
    ZDCollectWebsiteItemView() = default;

private:
    std::shared_ptr<KVCollectItemData> collectItemData_;
};

class ZDCollectWebSiteHeaderView : public ui::View {
public:
    static std::shared_ptr<ZDCollectWebSiteHeaderView> create(const ui::Rect& frame);
    std::string className() const override { return "ZDCollectWebSiteHeaderView"; }
    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
    std::optional<std::string> dumpText() const override;

protected:
    ZDCollectWebSiteHeaderView() = default;
};
