// A developer screen for trying action strings by hand: a text field (starting with
// "item:id=") and a "GO!!!" button that routes the typed text through the action engine on the
// screen's own navigation stack.
//
// Contract: main thread only; a ZDViewController made with create(). Built into debug builds
// only.
#pragma once

#include <memory>
#include <string>

#include "UI/Kit/ZDViewController.h"

namespace ui {
class Button;
class TextField;
}

class TestActionJumpController : public ZDViewController {
public:
    static std::shared_ptr<TestActionJumpController> create() {
        return ZDViewController::create<TestActionJumpController>();
    }
    std::string className() const override { return "TestActionJumpController"; }
    void viewDidLoad() override;

    // The button: a non-empty text ends editing and is routed; an empty one does nothing.
    void go();

    std::shared_ptr<ui::TextField> actionField;
    std::shared_ptr<ui::Button> goButton;
};
