// Two of the stacked modules of the home tab: the special offers (SaleBrandView: up to three
// rows, each counting down to its offer's end) and the night buys (BedTimeView: up to three
// picture columns). The home page creates a module, sets its `del`, places it full width and
// calls buildViewDetail(); every tap goes back to the home page as an action string.
//
// Contract: main thread (timer ticks and picture callbacks included). `del` is not owned. The
// special-offer module's one-second timer holds the module weakly and stops when the module
// leaves its superview or goes away, so modules of replaced documents do not pile up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Logic/Engine/ZDSFrontPageItem.h"
#include "ui/View.h"

namespace base {
class Timer;
}
namespace ui {
class Button;
class Label;
}
class VariableOrderDownloader;
class ZDImageView;

// What a home-page module asks of the home page.
class FrontPageModuleDelegate {
public:
    virtual ~FrontPageModuleDelegate() = default;
    // The home page's current document; null before the first one.
    virtual std::shared_ptr<ZDSFrontPageItem> frontPageItem() = 0;
    // Routes the action string of a tap made in the module view.
    virtual void handleSubviewAction(const std::string& action, ui::View& subview) = 0;
};

// The countdown text of an offer ending at `time` ("yyyy-MM-dd HH:mm", device zone), from the
// device clock: "已结束" under a minute (or for an unreadable time), else the days, hours or
// minutes left.
std::string getCountDownStringByMinutes(const std::string& time);

// How a module's picture keeps its aspect in the place the module gives it: Whole shows it
// all, centred (logos); Fill covers the place, cropping what overflows (goods and banners).
enum class PictureFit { Whole, Fill };
// A picture view at `frame` that places its picture so.
std::shared_ptr<ZDImageView> makePictureView(const ui::Rect& frame, PictureFit fit);
// A button whose image covers it, cropped, in its own aspect.
void fillButtonImage(ui::Button& button);

class FrontPageModuleView : public ui::View {
public:
    std::weak_ptr<FrontPageModuleDelegate> del;

    // Whether the module lies in the visible part of the home page (yes until told). The
    // pictures of a module out of sight wait in the network queue behind those in sight.
    void setInSight(bool inSight);
    bool inSight() const { return inSight_; }

protected:
    // The network queue priority for the module's picture downloads; a module gives it to
    // each downloader it makes.
    int picturePriority() const;
    // The module's picture downloaders made so far (the base's own one by default).
    virtual std::vector<std::shared_ptr<VariableOrderDownloader>> pictureDownloaders() const;
    // Adds the picture's URL (escaped) as a task and starts it for `target`.
    void loadPicture(const std::optional<std::string>& url, const std::shared_ptr<ZDImageView>& target);
    // Reports the tap and hands the action to the home page.
    void report(const std::string& title, const std::string& control,
                const std::optional<std::string>& action);
    // The module's picture downloader, made on first use: it decodes off the main thread and
    // fetches up to kPicturesAtOnce pictures side by side.
    std::shared_ptr<VariableOrderDownloader> downloader();
    // The most pictures a module using downloader() shows (three), all in view at once.
    static constexpr uint32_t kPicturesAtOnce = 3;
    // The "显示全部 >" button of the module's title row: clear, the title in the system font of
    // `fontSize` and colour 0x888888, exclusive touch, at `frame`. A finger anywhere on the
    // row's right end hits it: its touch area reaches up to the module's top and down to
    // `panelTop`, where the module's panel starts.
    static std::shared_ptr<ui::Button> makeShowAllButton(const ui::Rect& frame, double fontSize, double panelTop);

private:
    std::shared_ptr<VariableOrderDownloader> varDownloaderPreview_;
    bool inSight_ = true;
};

class SaleBrandView : public FrontPageModuleView {
public:
    static std::shared_ptr<SaleBrandView> create(const ui::Rect& frame);
    ~SaleBrandView() override;
    std::string className() const override { return "SaleBrandView"; }

    void buildViewDetail();
    // One tick: every countdown label shows its entry's time left.
    void countDown();
    // Row buttons carry the tags 100, 200 and 300; any other tag does nothing.
    void cellBtnClick(int tag);
    void showAllClick();

    std::vector<ZDSSaleBrandItem> items;
    std::vector<std::shared_ptr<ui::Label>> timeArray;
    std::shared_ptr<base::Timer> countTimer;
    std::shared_ptr<ui::View> bgView;
    std::shared_ptr<ui::View> holderView;

    void didMoveToSuperview() override;

private:
    void addCell(const ZDSSaleBrandItem& item, double left, double top, int tag, bool topLine);
    void stopTimer();
    std::optional<std::string> title_;
    std::optional<std::string> showAllAction_;
};

class BedTimeView : public FrontPageModuleView {
public:
    static std::shared_ptr<BedTimeView> create(const ui::Rect& frame);
    std::string className() const override { return "BedTimeView"; }

    void buildViewDetail();
    // A column's button carries its index; one not below the entry count does nothing.
    void touchBtnClick(int index);

    std::shared_ptr<ui::View> bgView;

private:
    std::vector<ZDSBedtimeItem> items_;
    std::optional<std::string> title_;
};
