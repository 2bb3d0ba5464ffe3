// The module kinds of the home page's stack and the views that make them.
#include "UI/FrontPage/FrontPageController.h"
#include "UI/FrontPage/BigBrandView.h"
#include "UI/FrontPage/BoutiqueView.h"
#include "UI/FrontPage/FrontPageModules.h"
#include "UI/FrontPage/NewBrandView.h"
#include "UI/FrontPage/PartyView.h"
#include "UI/FrontPage/PortalView.h"

namespace {

template <class Module>
FrontPageModuleFactory factoryOf() {
    FrontPageModuleFactory factory;
    factory.create = [](const ui::Rect& frame, const std::shared_ptr<FrontPageController>& page) {
        auto module = Module::create(frame);
        module->del = page;
        return module;
    };
    factory.buildViewDetail = [](ui::View& module) {
        if (auto* view = dynamic_cast<Module*>(&module))
            view->buildViewDetail();
    };
    return factory;
}

}  // namespace

void FrontPageController::registerDefaultModules() {
    registerModule(FrontPageModule::Portal, factoryOf<PortalView>());
    registerModule(FrontPageModule::NewBrand, factoryOf<NewBrandView>());
    registerModule(FrontPageModule::BedTime, factoryOf<BedTimeView>());
    FrontPageModuleFactory boutique = factoryOf<BoutiqueView>();
    boutique.buildViewDetailByZDSData = [](ui::View& module) {
        if (auto* view = dynamic_cast<BoutiqueView*>(&module))
            view->buildViewDetailByZDSData();
    };
    registerModule(FrontPageModule::Boutique, boutique);
    registerModule(FrontPageModule::BigBrand, factoryOf<BigBrandView>());
    registerModule(FrontPageModule::SaleBrand, factoryOf<SaleBrandView>());
    registerModule(FrontPageModule::Party, factoryOf<PartyView>());
}
