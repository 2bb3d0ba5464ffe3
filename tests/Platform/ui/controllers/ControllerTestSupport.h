// Shared pieces of the view controller tests: a controller that logs its life cycle and a
// fixture with a visible window on the virtual clock.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/NavigationController.h"
#include "ui/TouchDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace controllers_test {

using Log = std::vector<std::string>;

// Logs "<name>.<hook>" for the appearance hooks (with "(a)" when animated) into `log`, and the
// containment hooks and memory warnings into `moves`.
struct LoggedController : ui::ViewController {
    static std::shared_ptr<LoggedController> make(std::string name, Log* log, Log* moves = nullptr) {
        auto controller = std::shared_ptr<LoggedController>(new LoggedController());
        controller->name = std::move(name);
        controller->log = log;
        controller->moves = moves;
        controller->init();
        controller->setTitle(controller->name);
        return controller;
    }
    std::string className() const override { return "LoggedController"; }
    void note(const std::string& hook, bool animated) {
        if (log)
            log->push_back(name + "." + hook + (animated ? "(a)" : ""));
    }
    void viewDidLoad() override { ++loads; }
    void viewWillAppear(bool animated) override { note("willAppear", animated); }
    void viewDidAppear(bool animated) override { note("didAppear", animated); }
    void viewWillDisappear(bool animated) override {
        note("willDisappear", animated);
        navigationControllerWhenLeaving = navigationController();
    }
    void viewDidDisappear(bool animated) override { note("didDisappear", animated); }
    void willMoveToParentViewController(ui::ViewController* parent) override {
        if (moves)
            moves->push_back(name + ".willMove(" + (parent ? parentName(*parent) : "nil") + ")");
    }
    void didMoveToParentViewController(ui::ViewController* parent) override {
        if (moves)
            moves->push_back(name + ".didMove(" + (parent ? parentName(*parent) : "nil") + ")");
    }
    void didReceiveMemoryWarning() override {
        if (moves)
            moves->push_back(name + ".memoryWarning");
    }
    static std::string parentName(ui::ViewController& parent) {
        auto logged = dynamic_cast<LoggedController*>(&parent);
        return logged ? logged->name : parent.className();
    }

    std::string name;
    Log* log = nullptr;
    Log* moves = nullptr;
    int loads = 0;
    // Weak, as a child holding its navigation controller would keep both alive.
    std::weak_ptr<ui::NavigationController> navigationControllerWhenLeaving;
};

class ControllerTest : public testing::Test {
protected:
    void SetUp() override { window->makeKeyAndVisible(); }
    void TearDown() override { env.fastForwardUntilNoTasksRemain(60); }

    std::shared_ptr<LoggedController> make(const std::string& name) { return LoggedController::make(name, &log, &moves); }
    // Takes what was logged so far.
    Log take() { return std::exchange(log, {}); }
    Log takeMoves() { return std::exchange(moves, {}); }
    // The centre of a view in screen coordinates (the window lies at the origin).
    static ui::Point centerOf(const ui::View& view) {
        ui::Rect r = view.convertRectToView(view.bounds(), nullptr);
        return {r.x() + r.width() / 2, r.y() + r.height() / 2};
    }
    void tap(const ui::View& view) { driver.tap(centerOf(view)); }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    ui::TouchDriver driver{window};
    Log log;
    Log moves;
};

}  // namespace controllers_test
