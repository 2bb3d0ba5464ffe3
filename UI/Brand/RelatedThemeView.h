// The strip of recommended themes that closes a theme's waterfall: up to three square cards
// (the first three of the recommended themes) with each theme's item and like counts over a
// shadow. A tapped card hands its theme back to the screen, which opens it.
//
// Contract: main thread only; made with create(frame); set recommendThemes and del, then
// loadThemeView(). The screen is held weakly; a card's picture lands only on the card of the
// theme it was fetched for.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

class VariableOrderDownloader;
class ZDCacheObject;
class ZDLogicModel_Channel;

namespace ui {
class Button;
}

class RelatedThemeViewDelegate {
public:
    virtual ~RelatedThemeViewDelegate() = default;
    virtual void recommendThemeSelected(const std::shared_ptr<ZDLogicModel_Channel>& theme) = 0;
};

class RelatedThemeView : public ui::View {
public:
    static constexpr double kHeight = 136;
    static constexpr double kCardSize = 97;
    static constexpr double kCardY = 31;
    static constexpr double kCardX[3] = {8, 111.5, 215};

    static std::shared_ptr<RelatedThemeView> create(const ui::Rect& frame);
    ~RelatedThemeView() override;
    std::string className() const override { return "RelatedThemeView"; }

    void loadThemeView();
    void showLineDetail(ui::View& overlay, const ZDLogicModel_Channel& theme);
    void themeSelected(size_t index);
    void loadPreviewImageFinished(const ZDCacheObject& object, const std::shared_ptr<ZDLogicModel_Channel>& theme);

    std::vector<std::shared_ptr<ZDLogicModel_Channel>> recommendThemes;
    std::weak_ptr<RelatedThemeViewDelegate> del;
    std::shared_ptr<VariableOrderDownloader> varDownloaderPreview;
    std::shared_ptr<ui::Button> btnImgLeft;
    std::shared_ptr<ui::Button> btnImgMiddle;
    std::shared_ptr<ui::Button> btnImgRight;

private:
    std::shared_ptr<ui::Button>& cardAt(size_t index);
};
