// The home page's party block: a title over a column of full-width picture banners, one per
// feed entry. One entry may be the supermarket entry: when the feed has one, the block asks
// the app server whether it is offered and builds only after the answer; an entry not offered
// is removed from the feed item's own list, so later builds from that item skip it.
//
// Contract: main thread only. Made with create(frame) at height 0; the home page sets `del`
// and calls buildViewDetail(). The block grows by 97 n + 50 and grows the home page's
// content by 103 n + 20 when it shows n banners. On release it cancels its request.
#pragma once

#include <memory>
#include <string>

#include "Logic/Engine/ZDLogicEngineDelegate.h"
#include "UI/FrontPage/FrontPageModules.h"

class PartyView : public FrontPageModuleView, public ZDLogicEngineDelegate {
public:
    static std::shared_ptr<PartyView> create(const ui::Rect& frame);
    ~PartyView() override;
    std::string className() const override { return "PartyView"; }

    void buildViewDetail();
    void initView();
    void buildViewDetailByItems();
    // A banner's button: records "Homepage-<title>-<index + 1>" and routes the entry's action.
    void portalBtnClick(int tag);

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    // The feed item whose `partyItems` list the block shows (its own list, not a copy).
    std::shared_ptr<ZDSFrontPageItem> feed;
    std::shared_ptr<ui::View> bgView;

private:
    std::shared_ptr<VariableOrderDownloader> bannerDownloader();
    std::vector<std::shared_ptr<VariableOrderDownloader>> pictureDownloaders() const override {
        return {bannerDownloader_};
    }
    std::shared_ptr<VariableOrderDownloader> bannerDownloader_;
};
