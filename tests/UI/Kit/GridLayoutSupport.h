// A grid layout of 100 × 100 cells in three columns, 300 × 400 at the window's origin, with
// 80 × 80 views and a 20 × 20 "close.png" in a test package; a delegate that records.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UI/Kit/ZDGridLayoutScrollView.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace gridtest {

// A package folder of the test's own holding the badge picture "close.png", the app's package
// while it lives.
class ClosePicturePackage {
public:
    ClosePicturePackage() : saved_(base::Sandbox::bundle()) {
        const std::string package = base::Sandbox::root() + "/package";
        std::filesystem::create_directories(package);
        base::Sandbox::setBundle(package);
        auto png = ui::Image::filled({20, 20}, ui::Color::rgba(1, 0, 0))->pngData();
        ready = png && base::writeFileAtomically(package + "/close.png", *png);
    }
    ~ClosePicturePackage() { base::Sandbox::setBundle(saved_); }
    ClosePicturePackage(const ClosePicturePackage&) = delete;
    ClosePicturePackage& operator=(const ClosePicturePackage&) = delete;

    bool ready = false;

private:
    std::string saved_;
};

class Recorder : public ZDGridLayoutScrollViewDelegate {
public:
    std::vector<std::string> events;
    std::map<const ui::View*, bool> deletable;
    std::map<const ui::View*, bool> dragable;
    int layouts = 0;
    void onLayoutAnimationFinished(ZDGridLayoutScrollView&) override { ++layouts; }
    void onEditBegin(ZDGridLayoutScrollView&) override { events.push_back("begin"); }
    void onEditEnd(ZDGridLayoutScrollView&) override { events.push_back("end"); }
    std::optional<bool> isSubviewDeletable(ZDGridLayoutScrollView&, ui::View& v) override {
        auto it = deletable.find(&v);
        return it == deletable.end() ? std::optional<bool>() : it->second;
    }
    std::optional<bool> isSubviewDragable(ZDGridLayoutScrollView&, ui::View& v) override {
        auto it = dragable.find(&v);
        return it == dragable.end() ? std::optional<bool>() : it->second;
    }
    void onSubviewDeleted(ZDGridLayoutScrollView&, ui::View& v) override { events.push_back("deleted " + std::to_string(v.tag)); }
    void onSubviewDragBegin(ZDGridLayoutScrollView&, ui::View& v, int index) override {
        events.push_back("drag " + std::to_string(v.tag) + " at " + std::to_string(index));
    }
    void onSubviewDragEnd(ZDGridLayoutScrollView&, ui::View& v, bool deleted, int from, int to) override {
        events.push_back("dragEnd " + std::to_string(v.tag) + (deleted ? " deleted " : " ") + std::to_string(from) +
                         "->" + std::to_string(to));
    }
};

class GridLayoutTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(package.ready);
        window->makeKeyAndVisible();
        window->addSubview(grid);
        grid->dataSource = recorder;
    }

    // Views tagged 1..n.
    void addViews(int n) {
        for (int i = 1; i <= n; ++i) {
            auto v = ui::View::create({0, 0, 80, 80});
            v->tag = i;
            views.push_back(v);
            grid->addGridView(v);
        }
        env.runUntilIdle();
    }
    std::string order() const {
        std::string s;
        for (const auto& v : grid->gridViews())
            s += std::to_string(v->tag);
        return s;
    }
    // The middle of cell i.
    static ui::Point cell(int i) { return {(i % 3) * 100.0 + 50, (i / 3) * 100.0 + 50}; }
    void settle() { env.fastForwardBy(1); }

    test::TestEnvironment env;
    ClosePicturePackage package;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ZDGridLayoutScrollView> grid = ZDGridLayoutScrollView::create({0, 0, 300, 400}, 0, 3, 100, 100);
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::vector<std::shared_ptr<ui::View>> views;
    ui::TouchDriver touch{window};
};

}  // namespace gridtest
