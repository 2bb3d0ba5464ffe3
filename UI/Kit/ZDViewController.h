// The base of the client's screens and of the views that make requests themselves.
//
// A screen carries the page-tracking record it hands on to the screens it opens and the
// affiliate identifiers, can keep only one instance of its class in its navigation stack, and
// when it goes away clears the tips, forgets itself as the screen opened for an outside app,
// stops observing notifications and cancels every gateway and app-server request that still
// reports to it. It is the delegate type of both request roads (their methods do nothing
// unless a screen overrides them).
//
// Contract: main thread only. Made with create<T>() like every controller (construct, then
// init()); init() overrides call the base first.
#pragma once

#include <memory>
#include <string>

#include "Logic/Engine/ZDLogicEngineDelegate.h"
#include "SDK/Gateway/VADODServerDelegate.h"
#include "ui/View.h"
#include "ui/ViewController.h"

class UserTrackRecordV2;

// Posted by the keep-one pass with the screen as object and the user info {"keys": [first,
// last] (the removed range), "target": the screen's ui::ViewController address as an unsigned
// number (user info holds values only; the object is the screen itself)}.
inline constexpr char ZDNavigationViewControllersRemoveNotification[] =
    "ZDNavigationViewControllersRemoveNotification";

// The contract between a screen and the internal-link navigator; both methods optional.
class ZDViewControllerCreateDelegate {
public:
    virtual ~ZDViewControllerCreateDelegate() = default;
    // True when the screen took the value of a link parameter itself; false (the default)
    // lets the navigator assign the property.
    virtual bool onSetProperty(const std::string& /*property*/, const std::string& /*value*/) {
        return false;
    }
    // A screen to show instead of this one, asked after all parameters are applied.
    virtual std::shared_ptr<ui::ViewController> redirectToNewPage() { return nullptr; }
};

class ZDViewController : public ui::ViewController,
                         public ZDViewControllerCreateDelegate,
                         public VADODServerDelegate,
                         public ZDLogicEngineDelegate {
public:
    template <class T = ZDViewController>
    static std::shared_ptr<T> create() {
        auto controller = std::make_shared<T>();
        controller->isOfKind_ = &isKindOf<T>;
        controller->init();
        return controller;
    }
    // The platform's init plus the screen's own: an empty tracking record, keep-one off, and
    // the extended-layout edges (none on a tablet, top and bottom elsewhere).
    void init() override;
    // The lighter initialiser: the tracking record only (the parameter is not used).
    void initWithParam(const std::shared_ptr<void>& param);
    ~ZDViewController() override;
    std::string className() const override { return "ZDViewController"; }

    void viewDidLoad() override;
    // Drops older instances of this screen's class from its navigation stack (see the .cpp).
    void keepOneShopInTheNavigation();

    std::shared_ptr<UserTrackRecordV2> userTrackRecordV2;
    bool enableKeepOne = false;
    std::string unionId;     // empty until set
    std::string vaziriName;  // empty until set

private:
    template <class T>
    static bool isKindOf(const ui::ViewController& controller) {
        return dynamic_cast<const T*>(&controller) != nullptr;
    }
    // Whether a controller is of this screen's class, subclasses included; recorded by
    // create<T>() (a screen made otherwise matches its exact class only).
    bool isOfKind(const ui::ViewController& controller) const;
    bool (*isOfKind_)(const ui::ViewController&) = nullptr;
};

// A view that makes requests itself; it cancels them when it goes away.
class ZDView : public ui::View, public VADODServerDelegate, public ZDLogicEngineDelegate {
public:
    static std::shared_ptr<ZDView> create(const ui::Rect& frame = {});
    ~ZDView() override;
    std::string className() const override { return "ZDView"; }

    std::shared_ptr<UserTrackRecordV2> userTrackRecordV2;  // null until set
    std::string unionId;
};

namespace UIViewFindViewController {
// The first controller up the responder chain (from the view's next responder) that sits in
// a navigation controller; nullptr when there is none.
std::shared_ptr<ui::ViewController> viewController(const ui::View& view);
}  // namespace UIViewFindViewController
