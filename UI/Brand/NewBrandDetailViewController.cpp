#include "UI/Brand/NewBrandDetailViewController.h"

#include "Logic/Gateway/ZOZEBrandNewGetBrandList.h"
#include "Assist/VariableOrderDownloader.h"
#include "UI/FrontPage/FrontPageModuleHost.h"
#include "UI/FrontPage/NewBrandListViewController.h"
#include "UI/Kit/ZDImageView.h"
#include "base/Bundle.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

std::shared_ptr<NewBrandDetailViewController> NewBrandDetailViewController::initWithBrand(
    const std::shared_ptr<ZOZEBrandNewBrand>& brand) {
    auto screen = ZDViewController::create<NewBrandDetailViewController>();
    screen->brandData = brand;
    return screen;
}

void NewBrandDetailViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    edgesForExtendedLayout = ui::RectEdgeNone;
    setTitle(brandData ? brandData->brandName.value_or("") : "");
    view()->setBackgroundColor(ui::Color::whiteColor());
    const double width = view()->bounds().size.width;

    auto picture = ZDImageView::create({0, 0, width, width * 0.75});
    picture->setStyle(ZDImageViewStyleAspectFit);
    view()->addSubview(picture);
    if (brandData && brandData->itemImg && !brandData->itemImg->empty()) {
        downloader_ = brandPictureDownloader(sharedFromThis());
        downloader_->addTask(sizedPictureURL(*brandData->itemImg, width, width * 0.75));
        downloader_->startTaskAtIndex(0, std::weak_ptr<ui::View>(picture));
    }

    auto name = ui::Label::create({10, width * 0.75 + 10, width - 20, 24});
    name->setFont(ui::Font::boldSystemFont(18));
    name->setText(brandData ? brandData->brandName.value_or("") : "");
    view()->addSubview(name);

    auto all = ui::Button::buttonWithType(ui::ButtonType::Custom);
    all->setFrame({10, width * 0.75 + 50, width - 20, 40});
    all->setBackgroundColor(ui::Color::hex(0xFF5000));
    all->setTitle(base::Bundle::localizedString("newbrand_all"), ui::ControlStateNormal);
    all->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    all->addTarget(sharedFromThis(), [this](ui::Control&, unsigned) { allBrandsClicked(); },
                   ui::ControlEventTouchUpInside);
    view()->addSubview(all);
}

void NewBrandDetailViewController::allBrandsClicked() {
    auto navigation = navigationController();
    if (!navigation) return;
    navigation->pushViewController(NewBrandListViewController::create(), true);
}
