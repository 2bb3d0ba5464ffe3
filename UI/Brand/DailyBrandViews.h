// The pieces the daily brand diary is built from: a month of the list (BrandMonth), a brand card
// of the list (BrandShow, three a row), a day cell of the grid (BlockView: its pictures, its
// selection and the follow requests of its brand), the dark mask over the grid that turns
// touches into selection and opening (MaskView), and the first-run guide picture (GuideView).
//
// Contract: main thread only. Cards and cells refer to their screen weakly (parentCtrl); the
// screen owns them. A cell or card without a record shows nothing and takes no touch.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Logic/Engine/ZDLogicEngineDelegate.h"
#include "base/Date.h"
#include "ui/View.h"

class DailyBlock;
class DailyBrandController;
class VariableOrderDownloader;

inline constexpr char kAppearedFeatureTabbarChannel150[] = "AppearedFeatureTabbarChannel150";

// One month of the list: its date (the first of the month, from the first record) and its
// records in reply order.
class BrandMonth {
public:
    base::Date month;
    int year = 0;
    int monthOfTheYear = 0;
    std::vector<std::shared_ptr<DailyBlock>> brands;
};

class BrandShow : public ui::View {
public:
    static constexpr int kBackgroundTag = 187, kPictureTag = 188, kStripTag = 189, kLogoTag = 190,
                         kNameTag = 191;
    static std::shared_ptr<BrandShow> create(const ui::Rect& frame);
    std::string className() const override { return "BrandShow"; }

    void initBrandShow();
    // Fills the five subviews from the record (made when missing); hidden without a record.
    void updateBrandShow();
    void touchesEnded(const ui::TouchSet& touches, ui::Event& event) override;

    std::shared_ptr<DailyBlock> dailyBlock;
    std::weak_ptr<DailyBrandController> parentCtrl;
};

class BlockView : public ui::View, public ZDLogicEngineDelegate {
public:
    static constexpr int kDayTag = 2721, kFrameTag = 2722, kCouponTag = 2723, kMonthTag = 2724,
                         kTodayTag = 2725;
    static std::shared_ptr<BlockView> create(const ui::Rect& frame);
    ~BlockView() override;
    std::string className() const override { return "BlockView"; }

    void initBlockView();
    // The preview and the logo (web URLs only).
    void fetchBrandImages();
    // The full-size picture.
    void fetchBigBrandImage();
    void setAsSelected();
    // Only a flash: the selected flag stays.
    void setAsDeSelected();
    // Follows or unfollows the record's brand (nothing for a closed day).
    void toggleFocusStatus();
    void touchesBegan(const ui::TouchSet& touches, ui::Event& event) override;

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    std::shared_ptr<DailyBlock> dailyBlock;
    bool selected = false;
    std::weak_ptr<DailyBrandController> parentCtrl;

private:
    std::shared_ptr<VariableOrderDownloader> makeDownloader(int which);
    void startTask(VariableOrderDownloader& downloader, const std::string& url);
    void pictureArrived(int which, const std::shared_ptr<DailyBlock>& block, const std::shared_ptr<ui::Image>& image);

    std::shared_ptr<VariableOrderDownloader> previewDownloader_, logoDownloader_, bgDownloader_;
};

class MaskView : public ui::View {
public:
    static std::shared_ptr<MaskView> create(const ui::Rect& frame);
    std::string className() const override { return "MaskView"; }

    void touchesBegan(const ui::TouchSet& touches, ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, ui::Event& event) override;

    std::vector<std::shared_ptr<BlockView>> gridArray;
};

class GuideView : public ui::View {
public:
    static std::shared_ptr<GuideView> create(const ui::Rect& frame);
    std::string className() const override { return "GuideView"; }

    void initFirstGuide();
    // The first touch removes the picture for good (the user default is set).
    void touchesBegan(const ui::TouchSet& touches, ui::Event& event) override;

    std::shared_ptr<ui::View> guideImageView;
};
