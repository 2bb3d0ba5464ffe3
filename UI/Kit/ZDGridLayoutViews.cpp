// The small views of the grid layout's edit mode and what edit mode adds to any view.
#include "UI/Kit/ZDGridLayoutScrollView.h"

#include "Assist/ZDImage.h"
#include "base/Random.h"
#include "ui/Animation.h"
#include "ui/Image.h"
#include "ui/Snapshot.h"

namespace {

// The button rectangle within a cell, shared by every delete button.
ui::Rect& sharedDeleteRect() {
    static ui::Rect rect;
    return rect;
}

constexpr double kButtonPadding = 5;
constexpr double kWobbleDuration = 0.14;

template <class T>
std::shared_ptr<T> firstSubviewOf(const ui::View& view) {
    for (const auto& subview : view.subviews())
        if (auto match = std::dynamic_pointer_cast<T>(subview))
            return match;
    return nullptr;
}

}  // namespace

std::shared_ptr<ZDGridLayoutDeleteButton> ZDGridLayoutDeleteButton::create(ui::Size superviewSize,
                                                                           const ZDGridLayoutScrollView& layoutView) {
    std::shared_ptr<ZDGridLayoutDeleteButton> button(new ZDGridLayoutDeleteButton());
    button->initWithFrame({});
    auto image = ZDImage::imageNamed("close");
    const double w = (image ? image->size().width : 0) + 2 * kButtonPadding;
    const double h = (image ? image->size().height : 0) + 2 * kButtonPadding;
    button->setImage(image, ui::ControlStateNormal);
    button->setImageEdgeInsets({kButtonPadding, kButtonPadding, kButtonPadding, kButtonPadding});
    const double W = layoutView.gridWidth(), H = layoutView.gridHeight();
    double x = -kButtonPadding, y = -kButtonPadding;
    switch (layoutView.deleteButtonPosition) {
    case 1:
        x = W - w + kButtonPadding;
        break;
    case 2:
        y = H - h + kButtonPadding;
        break;
    case 3:
        x = W - w + kButtonPadding;
        y = H - h + kButtonPadding;
        break;
    case 4:
        x = (W - w) / 2;
        y = (H - h) / 2;
        break;
    default:
        break;
    }
    sharedDeleteRect() = {x, y, w, h};
    // The grid view is centred in its cell, so the button lands on the cell's rectangle.
    button->setFrame({x - (W - superviewSize.width) / 2, y - (H - superviewSize.height) / 2, w, h});
    return button;
}

ui::Rect ZDGridLayoutDeleteButton::deleteRectForSuperviewFrame(const ui::Rect& frame, ui::Point modification) {
    const ui::Rect& r = sharedDeleteRect();
    return {frame.x() + r.x() + modification.x, frame.y() + r.y() + modification.y, r.width(), r.height()};
}

std::shared_ptr<ZDGridLayoutTrashIcon> ZDGridLayoutTrashIcon::create(const ui::Rect& frame) {
    std::shared_ptr<ZDGridLayoutTrashIcon> icon(new ZDGridLayoutTrashIcon());
    icon->initWithFrame(frame);
    return icon;
}

void ZDGridLayoutTrashIcon::initWithFrame(const ui::Rect& frame) {
    ui::ImageView::initWithFrame(frame);
    auto image = ZDImage::imageNamed("close");
    setImage(image);
    setFrame({0, 0, image ? image->size().width : 0, image ? image->size().height : 0});
}

std::shared_ptr<ZDGridLayoutDragHoverView> ZDGridLayoutDragHoverView::create(ui::View& view) {
    std::shared_ptr<ZDGridLayoutDragHoverView> hover(new ZDGridLayoutDragHoverView());
    hover->initWithFrame(view.frame());
    auto picture = ui::ImageView::create(hover->bounds());
    picture->setImage(ui::snapshotView(view, 0));
    picture->setAlpha(0.5);
    hover->addSubview(picture);
    hover->setBackgroundColor(ui::Color::clear());
    return hover;
}

std::shared_ptr<ZDGridLayoutSelectionMask> ZDGridLayoutSelectionMask::create(const ui::Rect& frame) {
    std::shared_ptr<ZDGridLayoutSelectionMask> mask(new ZDGridLayoutSelectionMask());
    mask->initWithFrame(frame);
    return mask;
}

namespace UIViewZDGridLayout {

std::shared_ptr<ZDGridLayoutDeleteButton> getDeleteButton(const ui::View& view) {
    return firstSubviewOf<ZDGridLayoutDeleteButton>(view);
}

void addSelectionMask(ui::View& view) {
    auto mask = ZDGridLayoutSelectionMask::create(view.bounds());
    mask->setBackgroundColor(ui::Color::black());
    mask->setAlpha(0.3);
    view.addSubview(mask);
}

void removeSelectionMask(ui::View& view) {
    if (auto mask = firstSubviewOf<ZDGridLayoutSelectionMask>(view))
        mask->removeFromSuperview();
}

void addTrashIcon(ui::View& view) {
    auto icon = ZDGridLayoutTrashIcon::create();
    const ui::Size size = icon->frame().size;
    icon->setCenter({view.bounds().width() - size.width / 2 - 5, size.height / 2 + 5});
    view.addSubview(icon);
}

void removeTrashIcon(ui::View& view) {
    if (auto icon = firstSubviewOf<ZDGridLayoutTrashIcon>(view))
        icon->removeFromSuperview();
}

void addWobbleAnimation(ui::View& view, double angle) {
    // Each view starts its wobble in a random direction.
    const double s = base::Random::next32() % 2 == 1 ? 1 : -1;
    auto wobble = ui::KeyframeAnimation::create("transform.rotation");
    wobble->values = {ui::AnimationValue(-s * angle), ui::AnimationValue(0.0), ui::AnimationValue(s * angle)};
    wobble->autoreverses = true;
    wobble->repeatCount = 4294967296.0;
    wobble->duration = kWobbleDuration;
    view.layer()->addAnimation(wobble, "");
}

void removeWobbleAnimation(ui::View& view) {
    view.layer()->removeAllAnimations();
}

}  // namespace UIViewZDGridLayout
