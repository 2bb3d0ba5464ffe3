#include "UI/Kit/ZDMarqueeText.h"

#include "base/RunLoop.h"

namespace {
const std::string kStepName = "scrollText";
}  // namespace

std::shared_ptr<ZDMarqueeText> ZDMarqueeText::create(const ui::Rect& frame) {
    std::shared_ptr<ZDMarqueeText> view(new ZDMarqueeText);
    view->initWithFrame(frame);
    return view;
}

ZDMarqueeText::~ZDMarqueeText() {
    cancelStep();
}

void ZDMarqueeText::initWithFrame(const ui::Rect& frame) {
    View::initWithFrame(frame);
    setClipsToBounds(true);
    interval = 3.0;
    duration = 0.6;
    propertyLabel_ = ui::Label::create(bounds());
    propertyLabel_->setHidden(true);
}

void ZDMarqueeText::updateLabels() {
    const ui::Rect area = bounds();
    const ui::Label& t = *propertyLabel_;
    for (auto& slot : labels_) {
        if (slot)
            slot->removeFromSuperview();
        auto label = ui::Label::create({0, 0, area.width(), area.height()});
        label->setClipsToBounds(t.clipsToBounds());
        label->setBackgroundColor(t.backgroundColor());
        label->setAlpha(t.alpha());
        label->setContentMode(t.contentMode());
        label->setFont(t.font());
        label->setTextColor(t.textColor());
        label->shadowColor = t.shadowColor;
        label->shadowOffset = t.shadowOffset;
        label->setTextAlignment(t.textAlignment());
        label->setLineBreakMode(t.lineBreakMode());
        label->setEnabled(t.isEnabled());
        label->setNumberOfLines(t.numberOfLines());
        label->setAdjustsFontSizeToFitWidth(t.adjustsFontSizeToFitWidth());
        label->setMinimumFontSize(t.minimumFontSize());
        label->baselineAdjustment = t.baselineAdjustment;
        addSubview(label);
        slot = std::move(label);
    }
}

void ZDMarqueeText::setTexts(const std::vector<std::string>& texts) {
    if (locked_)
        return;
    texts_ = texts;
    ++generation_;
    if (texts_.empty()) {
        for (auto& label : labels_)
            if (label)
                label->setText("");
        cancelStep();
        return;
    }
    updateLabels();
    currentText_ = 0;
    currentLabel_ = 0;
    const ui::Size size = bounds().size;
    labels_[0]->setFrame({0, 0, size.width, size.height});
    labels_[0]->setText(texts_[0]);
    labels_[1]->setFrame({0, size.height, size.width, size.height});
    // A chain still pending from earlier texts would run beside the new one.
    cancelStep();
    if (texts_.size() >= 2)
        scheduleStep();
}

void ZDMarqueeText::stop() {
    locked_ = false;
    ++generation_;
    cancelStep();
}

void ZDMarqueeText::scheduleStep() {
    std::weak_ptr<ZDMarqueeText> weak = std::static_pointer_cast<ZDMarqueeText>(sharedFromThis());
    base::RunLoop::main().perform(this, weak, kStepName, interval, [weak] {
        if (auto view = weak.lock())
            view->scrollText();
    });
}

void ZDMarqueeText::cancelStep() {
    base::RunLoop::main().cancelPerforms(this, &kStepName);
}

void ZDMarqueeText::scrollText() {
    if (texts_.empty() || !labels_[0])
        return;
    locked_ = true;
    const int next = currentText_ + 1 >= static_cast<int>(texts_.size()) ? 0 : currentText_ + 1;
    const int leaving = currentLabel_;
    const int coming = 1 - currentLabel_;
    auto out = labels_[leaving];
    auto in = labels_[coming];
    in->setText(texts_[next]);

    const ui::Rect area = bounds();
    const double w = area.width();
    const double h = area.height();
    const uint64_t generation = generation_;
    std::weak_ptr<ZDMarqueeText> weak = std::static_pointer_cast<ZDMarqueeText>(sharedFromThis());
    View::animateWithDuration(
        duration,
        [out, in, area, w, h] {
            out->setFrame({0, -h, w, h});
            in->setFrame(area);
        },
        [weak, out, in, next, coming, w, h, generation](bool) {
            auto view = weak.lock();
            if (!view)
                return;
            // Labels rebuilt meanwhile (new texts): this slide's state is gone.
            if (view->labels_[0] != (coming == 0 ? in : out) || view->labels_[1] != (coming == 1 ? in : out))
                return;
            out->setFrame({0, h, w, h});
            view->currentLabel_ = coming;
            view->currentText_ = next;
            if (generation != view->generation_)
                return;  // stopped during the slide: the chain ends here
            view->locked_ = false;
            view->scheduleStep();
        });
}
