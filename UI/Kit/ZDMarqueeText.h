// A view that rotates a list of short texts in place: every `interval` seconds the line on
// show slides up out of view over `duration` seconds while the next one slides up into it.
//
// Contract: main thread only. Steps run from delayed performs and animation completions on
// the main run loop, bound weakly to the view. While a slide runs (`locked`), setTexts is
// ignored. stop() ends the chain: the slide that is running still finishes, but it schedules
// no further step (each chain carries a generation that stop and setTexts move on).
// propertyLabel is a hidden template the caller styles; updateLabels copies it to the two
// labels that are shown.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/Label.h"
#include "ui/View.h"

class ZDMarqueeText : public ui::View {
public:
    static std::shared_ptr<ZDMarqueeText> create(const ui::Rect& frame = {});
    ~ZDMarqueeText() override;
    std::string className() const override { return "ZDMarqueeText"; }

    double interval = 3.0;  // the pause between two steps
    double duration = 0.6;  // the length of one slide

    const std::vector<std::string>& texts() const { return texts_; }
    // Shows the first text and starts the rotation when there are two or more; an empty list
    // clears both labels and cancels the pending step. Ignored while a slide runs.
    void setTexts(const std::vector<std::string>& texts);
    // Cancels the pending step and ends the chain.
    void stop();
    // Rebuilds both labels from the template.
    void updateLabels();
    // One step: slides the next text in.
    void scrollText();

    const std::shared_ptr<ui::Label>& propertyLabel() const { return propertyLabel_; }
    bool locked() const { return locked_; }
    int currentText() const { return currentText_; }
    int currentLabel() const { return currentLabel_; }
    const std::shared_ptr<ui::Label>& label(int index) const { return labels_.at(index); }

    void initWithFrame(const ui::Rect& frame) override;

protected:
    ZDMarqueeText() = default;

private:
    void scheduleStep();
    void cancelStep();

    std::vector<std::string> texts_;
    bool locked_ = false;
    int currentText_ = 0;
    int currentLabel_ = 0;
    std::array<std::shared_ptr<ui::Label>, 2> labels_;
    std::shared_ptr<ui::Label> propertyLabel_;
    uint64_t generation_ = 0;  // moves on with stop and setTexts; a stale completion stops there
};
