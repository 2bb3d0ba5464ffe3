#include "UI/Kit/ZDViewController.h"

#include <cstdint>
#include <typeinfo>
#include <vector>

#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/ZDLogicEngine.h"
#include "SDK/Gateway/ZapiRequestQueue.h"
#include "UI/Kit/OpenSchemeServices.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "base/Device.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "ui/NavigationController.h"

// --- ZDViewController ------------------------------------------------------------------------

void ZDViewController::init() {
    ui::ViewController::init();
    userTrackRecordV2 = std::make_shared<UserTrackRecordV2>();
    enableKeepOne = false;
    // Extended layout exists from system version 7: content runs under the bars on phones,
    // stays between them on tablets.
    if (base::Device::systemMajorVersion() >= 7) {
        edgesForExtendedLayout = base::Device::userInterfaceIdiom() == base::UserInterfaceIdiom::Tablet
                                     ? ui::RectEdgeNone
                                     : ui::RectEdgeTop | ui::RectEdgeBottom;
    }
}

void ZDViewController::initWithParam(const std::shared_ptr<void>& /*param*/) {
    ui::ViewController::init();
    userTrackRecordV2 = std::make_shared<UserTrackRecordV2>();
}

ZDViewController::~ZDViewController() {
    // Whatever screen posted it, a tip or loading indicator does not outlive a screen.
    ZDTipsManager::sharedManager()->cleanUp(true);

    auto schemes = OpenSchemeServices::sharedInstance();
    if (schemes->isOpenedController(this))
        schemes->clearOpenedController();

    // The centre knows an observer by the address its owner pointer had; a screen registers
    // through its controller or its own type, which normally share one address.
    auto& center = base::NotificationCenter::defaultCenter();
    const void* asController = static_cast<const ui::ViewController*>(this);
    const void* asScreen = static_cast<const ZDViewController*>(this);
    center.removeObserver(asController);
    if (asScreen != asController)
        center.removeObserver(asScreen);

    ZapiRequestQueue::removeRequestWithDelegate(static_cast<const VADODServerDelegate*>(this));
    ZDLogicEngine::sharedEngine()->cancelRequest(static_cast<const ZDLogicEngineDelegate*>(this));
}

void ZDViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    if (!enableKeepOne)
        return;
    // On a later turn, once the push that loaded the view has returned and the stack holds
    // this screen; nothing happens when the screen has gone by then.
    std::weak_ptr<ZDViewController> weakSelf =
        std::static_pointer_cast<ZDViewController>(sharedFromThis());
    base::RunLoop::main().post(weakSelf, [weakSelf] {
        if (auto self = weakSelf.lock())
            self->keepOneShopInTheNavigation();
    });
}

bool ZDViewController::isOfKind(const ui::ViewController& controller) const {
    if (isOfKind_)
        return isOfKind_(controller);
    return typeid(controller) == typeid(*this);
}

// Removes the oldest instance of this screen's class and every screen above it, up to but not
// including the newest instance, and tells the shell's navigation container with the removed
// range ("keys": first, last) and this screen ("target": its address as an unsigned number,
// the identity the notification centre gives senders; the notification's object is the
// screen itself).
void ZDViewController::keepOneShopInTheNavigation() {
    auto navigation = navigationController();
    if (!navigation)
        return;
    std::vector<std::shared_ptr<ui::ViewController>> controllers = navigation->viewControllers();

    size_t first = 0;
    for (size_t i = 0; i < controllers.size(); ++i) {
        if (controllers[i] && isOfKind(*controllers[i])) {
            first = i;
            break;
        }
    }
    size_t last = 0;
    for (size_t i = controllers.size(); i-- > 0;) {
        if (controllers[i] && isOfKind(*controllers[i])) {
            last = i;
            break;
        }
    }
    if (first >= last)
        return;

    auto self = sharedFromThis();
    controllers.erase(controllers.begin() + static_cast<std::ptrdiff_t>(first),
                      controllers.begin() + static_cast<std::ptrdiff_t>(last));
    navigation->setViewControllers(std::move(controllers), false);
    const base::Json userInfo = {
        {"keys", base::Json::array({first, last})},
        {"target", reinterpret_cast<uintptr_t>(static_cast<const ui::ViewController*>(self.get()))},
    };
    base::NotificationCenter::defaultCenter().postNotificationName(
        ZDNavigationViewControllersRemoveNotification, self, userInfo);
}

// --- ZDView ----------------------------------------------------------------------------------

std::shared_ptr<ZDView> ZDView::create(const ui::Rect& frame) {
    auto view = std::make_shared<ZDView>();
    view->initWithFrame(frame);
    return view;
}

ZDView::~ZDView() {
    ZDLogicEngine::sharedEngine()->cancelRequest(static_cast<const ZDLogicEngineDelegate*>(this));
    ZapiRequestQueue::removeRequestWithDelegate(static_cast<const VADODServerDelegate*>(this));
}

// --- UIViewFindViewController ----------------------------------------------------------------

namespace UIViewFindViewController {

std::shared_ptr<ui::ViewController> viewController(const ui::View& view) {
    for (auto responder = view.nextResponder(); responder; responder = responder->nextResponder()) {
        auto controller = std::dynamic_pointer_cast<ui::ViewController>(responder);
        if (controller && controller->navigationController())
            return controller;
    }
    return nullptr;
}

}  // namespace UIViewFindViewController
