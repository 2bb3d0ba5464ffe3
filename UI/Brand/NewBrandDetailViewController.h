// A new brand's detail screen, in the form the new-brand list and the home page's new-brand
// block open it: made for a brand (initWithBrand) and titled with its name, it shows the
// brand's featured item picture and name, and its all-brands button opens the full
// new-brand list.
//
// Contract: main thread only; a ZDViewController made with initWithBrand().
#pragma once

#include <memory>
#include <string>

#include "UI/Kit/ZDViewController.h"

class VariableOrderDownloader;
class ZOZEBrandNewBrand;

class NewBrandDetailViewController : public ZDViewController {
public:
    static std::shared_ptr<NewBrandDetailViewController> initWithBrand(const std::shared_ptr<ZOZEBrandNewBrand>& brand);
    std::string className() const override { return "NewBrandDetailViewController"; }

    void viewDidLoad() override;
    // Pushes the full new-brand list (made with a plain init) on this screen's stack.
    void allBrandsClicked();

    std::shared_ptr<ZOZEBrandNewBrand> brandData;

private:
    std::shared_ptr<VariableOrderDownloader> downloader_;
};
