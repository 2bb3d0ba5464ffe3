// The module kinds of the home page's stack and the views that make them.
#include "UI/FrontPage/FrontPageController.h"
#include "UI/FrontPage/FrontPageModules.h"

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
    registerModule(FrontPageModule::BedTime, factoryOf<BedTimeView>());
    registerModule(FrontPageModule::SaleBrand, factoryOf<SaleBrandView>());
}
