#include "ui/TextCaret.h"

#include "base/Timer.h"
#include "ui/Layer.h"
#include "ui/View.h"

namespace ui {

TextCaret::~TextCaret() { remove(); }

void TextCaret::place(View& host, const Rect& rect, bool restart) {
    if (!layer_) {
        layer_ = Layer::create();
        layer_->setBackgroundColor(color());
    }
    if (layer_->superlayer().get() != host.layer().get()) {
        layer_->removeFromSuperlayer();
        host.layer()->addSublayer(layer_);
        restart = true;
    }
    // Centred on the caret's edge, as tall as the line.
    const Rect frame(rect.x() - kWidth / 2, rect.y(), kWidth, rect.height());
    if (frame != layer_->frame())
        restart = true;
    if (!restart && timer_)
        return;
    layer_->setFrame(frame);
    layer_->setHidden(false);
    if (timer_)
        timer_->invalidate();
    std::weak_ptr<Layer> weak = layer_;
    timer_ = base::Timer::scheduled(kBlinkInterval, true, [weak](base::Timer&) {
        if (auto layer = weak.lock())
            layer->setHidden(!layer->isHidden());
    }, weak);
}

void TextCaret::remove() {
    if (timer_)
        timer_->invalidate();
    timer_.reset();
    if (layer_)
        layer_->removeFromSuperlayer();
}

}  // namespace ui
