// A button that steps through a list of image states on each tap (images from the scanner's
// resource bundle), and a group that makes several of them behave as radio buttons: the tapped
// one selected, the others back to state 0.
//
// Contract: main thread. A group is kept by its creator for as long as its buttons are used
// (the buttons do not keep their action targets).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/Button.h"

class MultipleStateToggleButton : public ui::Button {
public:
    static std::shared_ptr<MultipleStateToggleButton> create(const ui::Rect& frame = {});
    std::string className() const override { return "MultipleStateToggleButton"; }

    // The states' image names in order; an empty list takes the normal and selected titles.
    void setStateImages(const std::vector<std::string>& names);
    // Shows that image; with `broadcast` the button's touch-up-inside actions run, and with
    // `fromProgram` the button itself does not step on the event this causes.
    void setCurrentStateBroadcast(const std::string& imageName, bool broadcast, bool fromProgram);
    void setCurrentState(int32_t state);
    void setNormalState();
    void setSelectedState();
    // The button's own tap: the next state, wrapping to 0.
    void checkBoxClicked();

    const std::string& currentString() const { return currentString_; }
    void setCurrentString(const std::string& name) { currentString_ = name; }
    int32_t mState = 0;
    int32_t stateCount() const { return stateCount_; }

private:
    std::string currentString_;
    std::map<std::string, std::string> stateImagesDict_;
    int32_t stateCount_ = 0;
    bool fromProgram_ = false;
    bool wired_ = false;
};

class ToggleButtonGroup final : public std::enable_shared_from_this<ToggleButtonGroup> {
public:
    static std::shared_ptr<ToggleButtonGroup> toggleButtonGroupWithSubItems(
        const std::vector<std::shared_ptr<MultipleStateToggleButton>>& items);
    void itemClicked(MultipleStateToggleButton& tapped);

    std::vector<std::shared_ptr<MultipleStateToggleButton>> childrenItems;
};
