// The detail page of one day of the daily brand diary: the brand's head picture (opening its
// shop), its categories with their items in pairs (each opening the item) and the shop's
// coupons, two a row, each claimed with a tap (the login box first when logged out). Pulling
// past the top opens the diary's previous brand, past the end its next one; a surprise egg
// floats over the page when the egg store holds one for the brand.
//
// Contract: main thread only; a ZDViewController made with create(), given dbDelegate, block
// and brandId before its view loads. A failed claim shows the server's message and leaves the
// paging alone; a failed detail load keeps the page and its neighbours as they were. Egg
// actions pass the routing of strings from outside the app.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "UI/Campaign/EggAlertView.h"
#include "UI/Campaign/EggLoadImage.h"
#include "UI/Kit/EGORefreshTableHeaderView.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Login/ZDPortableLogin.h"
#include "ui/ScrollView.h"

class DailyBlock;
class DailyBrandController;
class VariableOrderDownloader;
class ZDBrandDetailCoupon;
class ZDBrandDetailResponse;
class ZDLogicModel_Egg;
namespace ui {
class Button;
class Image;
}  // namespace ui

class BrandDetailController : public ZDViewController,
                              public ui::ScrollViewDelegate,
                              public EGORefreshTableHeaderDelegate,
                              public ZDPortableLoginDelegate,
                              public EggLoadImageDelegate,
                              public EggAlertViewDelegate {
public:
    static constexpr int kEggKindBrand = 3;

    static std::shared_ptr<BrandDetailController> create() {
        return ZDViewController::create<BrandDetailController>();
    }
    ~BrandDetailController() override;
    std::string className() const override { return "BrandDetailController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void layoutBrandDetail();
    // Fill their views and answer the heights.
    double layoutCategories();
    double layoutItems();
    void addPullDownRefreshView();
    void addPullUpRefreshView();
    void updatePullBrands();

    void headImgClick() { enterShop(); }
    void enterShop();
    void toItemDetailPage(int tag);
    void getCouponClick(int tag);
    void tryApplyCoupon(const std::shared_ptr<ZDBrandDetailCoupon>& coupon);
    void eggImageButtonClicked();

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;
    void zdPortableLoginSuccess(ZDPortableLogin& box) override;

    void egoRefreshTableHeaderDidTriggerRefresh(EGORefreshTableHeaderView& view) override;
    bool egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView& view) override;
    std::optional<base::Date> egoRefreshTableHeaderDataSourceLastUpdated(EGORefreshTableHeaderView& view) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

    void imageDidDownload() override;
    void imageDidFailed() override;
    void eggAlertClickedButtonAtIndex(EggAlertView& alert, int index) override;

    std::string brandId;
    std::shared_ptr<DailyBlock> block;
    std::weak_ptr<DailyBrandController> dbDelegate;
    std::shared_ptr<DailyBlock> prevBlock, nextBlock;
    struct {
        bool isToNext = false;
        bool isLoadFailed = false;
    } flags;
    bool scrollToPrev = false;
    std::shared_ptr<EGORefreshTableHeaderView> prevLoadView, nextLoadView;
    std::shared_ptr<ZDBrandDetailResponse> brandDetail;
    std::shared_ptr<ui::Image> headImage;
    std::shared_ptr<ui::ScrollView> holderView;
    std::shared_ptr<ui::Button> headImageView;
    std::shared_ptr<ui::View> categoryView, couponView;
    std::shared_ptr<ZDPortableLogin> portableLogin;
    std::shared_ptr<EggLoadImage> eggImageButton;
    std::shared_ptr<ZDLogicModel_Egg> eggValid;
    int64_t eggTagetId = 0;

private:
    std::shared_ptr<BrandDetailController> self();
    void loadDetail();
    // The brand the eggs are looked up for; 0 for none.
    int64_t eggBrandId() const;
    void checkEgg(bool fromLayout);
    std::shared_ptr<EGORefreshTableHeaderView> makePullView(bool down);
    void removePullViews();

    std::shared_ptr<VariableOrderDownloader> varDownloaderBg_, varDownloaderItem_;
    bool eggIconShown_ = false;
};
