#include "SDK/Scanner/MultipleStateToggleButton.h"

#include <string>

#include "SDK/Scanner/AVCamCaptureManager_LM.h"
#include "SDK/Scanner/bpGlobalFunction.h"
#include "base/Bundle.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "ui/Color.h"

namespace {

// A text of the scanner bundle's default table, in the app's language, else in English; empty
// when neither has it.
std::string scannerLocalizedString(const std::string& key) {
    for (const std::string& language : {base::Bundle::language(), std::string("en")}) {
        auto text = base::readTextFile(lumenoSingleTon::sharedResBundle() + "/" + language + ".lproj/Localizable.json");
        if (!text) continue;
        const auto table = base::Json::parse(*text, nullptr, false);
        if (table.is_object() && table.contains(key) && table[key].is_string()) return table[key].get<std::string>();
    }
    return "";
}

}  // namespace

std::shared_ptr<MultipleStateToggleButton> MultipleStateToggleButton::create(const ui::Rect& frame) {
    auto button = std::make_shared<MultipleStateToggleButton>();
    button->initWithFrame(frame);
    return button;
}

void MultipleStateToggleButton::setStateImages(const std::vector<std::string>& names) {
    stateCount_ = 0;
    fromProgram_ = false;
    stateImagesDict_.clear();
    if (!wired_) {
        wired_ = true;
        std::weak_ptr<MultipleStateToggleButton> weak =
            std::static_pointer_cast<MultipleStateToggleButton>(sharedFromThis());
        addTarget(sharedFromThis(), [weak](ui::Control&, unsigned) {
            if (auto button = weak.lock()) button->checkBoxClicked();
        }, ui::ControlEventTouchUpInside);
    }
    std::string title;
    if (!names.empty()) {
        currentString_ = names.front();
        for (size_t i = 0; i < names.size(); ++i) stateImagesDict_[std::to_string(i)] = names[i];
        stateCount_ = static_cast<int32_t>(stateImagesDict_.size());
        title = scannerLocalizedString(std::to_string(tag));
    } else {
        const std::string normal = titleForState(ui::ControlStateNormal).value_or("");
        const std::string selected = titleForState(ui::ControlStateSelected).value_or("");
        currentString_ = normal;
        stateImagesDict_["0"] = normal;
        stateImagesDict_["1"] = selected;
        stateCount_ = 2;
        if (tag != 0) title = scannerLocalizedString(std::to_string(tag));
    }
    for (unsigned state : {unsigned(ui::ControlStateNormal), unsigned(ui::ControlStateHighlighted),
                           unsigned(ui::ControlStateSelected)})
        setTitle(title, state);
}

void MultipleStateToggleButton::setCurrentStateBroadcast(const std::string& imageName, bool broadcast,
                                                         bool fromProgram) {
    setImage(bpGlobalFunction::bundleImageNamed(imageName), ui::ControlStateNormal);
    currentString_ = imageName;
    fromProgram_ = fromProgram;
    if (broadcast) sendActionsForControlEvents(ui::ControlEventTouchUpInside);
}

void MultipleStateToggleButton::setCurrentState(int32_t state) {
    auto found = stateImagesDict_.find(std::to_string(state));
    setCurrentStateBroadcast(found == stateImagesDict_.end() ? std::string() : found->second, false, false);
    mState = state;
}

void MultipleStateToggleButton::setNormalState() {
    setCurrentState(0);
    setTitleColor(ui::Color::rgba(70 / 255.0, 72 / 255.0, 61 / 255.0, 1), ui::ControlStateNormal);
    setTitleColor(ui::Color::rgba(0, 122 / 255.0, 1, 1), ui::ControlStateHighlighted);
}

void MultipleStateToggleButton::setSelectedState() {
    setCurrentState(1);
    setTitleColor(ui::Color::rgba(185 / 255.0, 191 / 255.0, 164 / 255.0, 1), ui::ControlStateNormal);
}

void MultipleStateToggleButton::checkBoxClicked() {
    if (fromProgram_) {
        fromProgram_ = false;
        return;
    }
    if (stateCount_ <= 0) return;
    // The first state (in key order) holding the current name.
    int32_t current = -1;
    for (const auto& [key, name] : stateImagesDict_)
        if (name == currentString_) {
            current = std::stoi(key);
            break;
        }
    int32_t next = current + 1;
    if (next >= stateCount_) next = 0;
    setCurrentState(next);
}

std::shared_ptr<ToggleButtonGroup> ToggleButtonGroup::toggleButtonGroupWithSubItems(
    const std::vector<std::shared_ptr<MultipleStateToggleButton>>& items) {
    auto group = std::make_shared<ToggleButtonGroup>();
    group->childrenItems = items;
    std::weak_ptr<ToggleButtonGroup> weak = group;
    for (const auto& item : items) {
        item->addTarget(group, [weak](ui::Control& sender, unsigned) {
            auto owner = weak.lock();
            auto* button = dynamic_cast<MultipleStateToggleButton*>(&sender);
            if (owner && button) owner->itemClicked(*button);
        }, ui::ControlEventTouchUpInside);
    }
    return group;
}

void ToggleButtonGroup::itemClicked(MultipleStateToggleButton& tapped) {
    for (const auto& item : childrenItems)
        if (item.get() != &tapped) item->setNormalState();
    tapped.setSelectedState();
}
