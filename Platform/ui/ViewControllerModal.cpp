// Modal presentation of view controllers (see the contract in ViewController.h).
#include <deque>
#include <memory>

#include "base/Device.h"
#include "base/RunLoop.h"
#include "base/TestingReset.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace ui {

namespace {

// One modal transition at a time: requests made while one runs wait in order.
struct ModalQueue {
    bool running = false;
    std::deque<base::OnceClosure> waiting;
};

ModalQueue& modalQueue() {
    static ModalQueue queue;
    return queue;
}

void transitionEnded() {
    auto& queue = modalQueue();
    queue.running = false;
    while (!queue.running && !queue.waiting.empty()) {
        auto next = std::move(queue.waiting.front());
        queue.waiting.pop_front();
        next();
    }
}

// Held by a running transition's completion: a completion thrown away unrun (a run loop
// cleared of its tasks) must not block later transitions.
struct RunningGuard {
    bool finished = false;
    ~RunningGuard() {
        if (!finished)
            modalQueue().running = false;
    }
};

void runCompletion(PresentationCompletion completion, bool later) {
    if (!completion)
        return;
    if (later)
        base::RunLoop::main().post(std::move(completion));
    else
        completion();
}

// Where a presented view lies when the transition is over.
Rect presentedFrame(const Window& window) {
    Rect bounds = window.bounds();
    if (base::Device::systemMajorVersion() >= 7)
        return bounds;
    return {0, ViewController::kStatusBarHeight, bounds.width(), bounds.height() - ViewController::kStatusBarHeight};
}

// Puts a view where a transition of `style` starts (presenting) or ends (dismissing).
void placeOffscreen(View& view, ModalTransitionStyle style, const Rect& frame, double screenHeight) {
    switch (style) {
    case ModalTransitionStyle::CrossDissolve:
    case ModalTransitionStyle::FlipHorizontal:
        view.setFrame(frame);
        view.setAlpha(0);
        break;
    case ModalTransitionStyle::CoverVertical:
    case ModalTransitionStyle::PartialCurl:
        view.setFrame(frame.offsetBy(0, screenHeight));
        break;
    }
}

}  // namespace

bool ViewController::isModalTransitionRunning() {
    return modalQueue().running;
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    for (auto p = std::const_pointer_cast<ViewController>(
             std::static_pointer_cast<const ViewController>(shared_from_this()));
         p; p = p->parentViewController()) {
        if (p->presented_)
            return p->presented_;
    }
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    for (auto p = std::const_pointer_cast<ViewController>(
             std::static_pointer_cast<const ViewController>(shared_from_this()));
         p; p = p->parentViewController()) {
        if (auto presenting = p->presenting_.lock())
            return presenting;
    }
    return nullptr;
}

void ViewController::presentModalViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
    presentViewController(controller, animated);
}

void ViewController::dismissModalViewControllerAnimated(bool animated) {
    dismissViewController(animated);
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           PresentationCompletion completion) {
    if (modalQueue().running) {
        std::weak_ptr<ViewController> weakSelf = sharedFromThis();
        modalQueue().waiting.push_back(
            [weakSelf, controller, animated, completion = std::move(completion)]() mutable {
                if (auto self = weakSelf.lock())
                    self->presentViewController(controller, animated, std::move(completion));
            });
        return;
    }
    rootAncestor()->presentNow(controller, animated, std::move(completion));
}

void ViewController::presentNow(const std::shared_ptr<ViewController>& controller, bool animated,
                                PresentationCompletion completion) {
    // One presentation per presenter; a controller is presented once and is no child.
    if (!controller || controller.get() == this || presented_ || !controller->presenting_.expired() ||
        controller->parentViewController() || controller->presented_)
        return;
    auto host = sharedFromThis();
    presented_ = controller;
    controller->presenting_ = host;

    std::shared_ptr<Window> window = view_ ? view_->window() : nullptr;
    bool onScreen = isVisible();
    const auto& presentedView = controller->view();
    Rect frame = window ? presentedFrame(*window) : applicationFrame();
    presentedView->autoresizingMask = Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight;
    animated = animated && window && onScreen && View::areAnimationsEnabled();
    if (animated)
        placeOffscreen(*presentedView, controller->modalTransitionStyle, frame, window->bounds().height());
    else
        presentedView->setFrame(frame);
    if (window)
        window->addSubview(presentedView);

    if (onScreen) {
        beginAppearanceTransition(false, animated);
        controller->beginAppearanceTransition(true, animated);
    }
    auto finish = [host, controller, onScreen, window, animated, completion = std::move(completion)]() mutable {
        if (onScreen) {
            controller->endAppearanceTransition();
            host->endAppearanceTransition();
        }
        // Full screen: the presenter's view leaves the window until the dismissal.
        if (window && host->view_ && host->view_->superview() == window && host->presented_ == controller)
            host->view_->removeFromSuperview();
        runCompletion(std::move(completion), !animated);
        if (animated)
            transitionEnded();
    };
    if (!animated) {
        finish();
        return;
    }
    modalQueue().running = true;
    View::animateWithDuration(kModalTransitionDuration, [presentedView, frame] {
        presentedView->setFrame(frame);
        presentedView->setAlpha(1);
    }, [finish = std::move(finish), guard = std::make_shared<RunningGuard>()](bool) mutable {
        guard->finished = true;
        finish();
    });
}

void ViewController::dismissViewController(bool animated, PresentationCompletion completion) {
    if (modalQueue().running) {
        std::weak_ptr<ViewController> weakSelf = sharedFromThis();
        modalQueue().waiting.push_back([weakSelf, animated, completion = std::move(completion)]() mutable {
            if (auto self = weakSelf.lock())
                self->dismissViewController(animated, std::move(completion));
        });
        return;
    }
    // What this controller (or an ancestor) presents; else the presentation it is part of.
    for (auto p = sharedFromThis(); p; p = p->parentViewController()) {
        if (p->presented_) {
            p->dismissPresentedNow(animated, std::move(completion));
            return;
        }
    }
    if (auto presenting = presentingViewController())
        presenting->dismissPresentedNow(animated, std::move(completion));
}

void ViewController::dismissPresentedNow(bool animated, PresentationCompletion completion) {
    auto host = sharedFromThis();
    auto top = topPresented();
    auto first = presented_;
    if (!first)
        return;
    const auto& topView = top->view();
    std::shared_ptr<Window> window = topView->window();
    bool onScreen = top->isVisible();

    // The presenter's view comes back below the leaving one; those in between go at once.
    if (window) {
        const auto& hostView = view();
        if (hostView->superview() != window)
            window->insertSubviewBelowSubview(hostView, topView.get());
    }
    for (auto p = first; p && p != top; p = p->presented_) {
        if (p->view_ && p->view_ != topView)
            p->view_->removeFromSuperview();
    }

    animated = animated && window && onScreen && View::areAnimationsEnabled();
    if (onScreen) {
        top->beginAppearanceTransition(false, animated);
        beginAppearanceTransition(true, animated);
    }
    auto finish = [host, first, top, onScreen, animated, completion = std::move(completion)]() mutable {
        if (top->view_) {
            top->view_->removeFromSuperview();
            top->view_->setAlpha(1);
        }
        // The chain is over: every controller in it forgets its presenter.
        for (auto p = first; p;) {
            auto next = std::move(p->presented_);
            p->presenting_.reset();
            p = next;
        }
        host->presented_.reset();
        if (onScreen) {
            host->endAppearanceTransition();
            top->endAppearanceTransition();
        }
        runCompletion(std::move(completion), !animated);
        if (animated)
            transitionEnded();
    };
    if (!animated) {
        finish();
        return;
    }
    modalQueue().running = true;
    Rect frame = topView->frame();
    double height = window->bounds().height();
    ModalTransitionStyle style = top->modalTransitionStyle;
    View::animateWithDuration(kModalTransitionDuration, [topView, style, frame, height] {
        placeOffscreen(*topView, style, frame, height);
    }, [finish = std::move(finish), guard = std::make_shared<RunningGuard>()](bool) mutable {
        guard->finished = true;
        finish();
    });
}

void resetModalTransitionsForTesting() {
    ModalQueue old = std::exchange(modalQueue(), ModalQueue{});
}

}  // namespace ui
