#include "UI/Brand/NewBrandDetailViewController.h"

#include "Logic/Gateway/ZOZEBrandNewGetBrandList.h"
#include "UI/FrontPage/NewBrandListViewController.h"
#include "ui/NavigationController.h"

std::shared_ptr<NewBrandDetailViewController> NewBrandDetailViewController::initWithBrand(
    const std::shared_ptr<ZOZEBrandNewBrand>& brand) {
    auto screen = ZDViewController::create<NewBrandDetailViewController>();
    screen->brandData = brand;
    return screen;
}

void NewBrandDetailViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    setTitle(brandData ? brandData->brandName.value_or("") : "");
}

void NewBrandDetailViewController::allBrandsClicked() {
    auto navigation = navigationController();
    if (!navigation) return;
    navigation->pushViewController(NewBrandListViewController::create(), true);
}
