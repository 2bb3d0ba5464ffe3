#include "UI/FrontPage/PortalView.h"

#include "Assist/ZDImage.h"
#include "SDK/Analytics/UT.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/ZDImageView.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace portal_view {

std::shared_ptr<ui::View> separator(const ui::Rect& frame) {
    auto made = ui::View::create(frame);
    made->setBackgroundColor(ui::Color::hex(0xCCCCCC));
    return made;
}

}  // namespace portal_view

std::shared_ptr<PortalView> PortalView::create(const ui::Rect& frame) {
    auto view = std::make_shared<PortalView>();
    view->setFrame(frame);
    return view;
}

void PortalView::initView() { downloader(); }

void PortalView::buildViewDetail() {
    initView();
    auto home = del.lock();
    auto document = home ? home->frontPageItem() : nullptr;
    items_ = document ? document->portalItems : std::vector<ZDSPortalItem>{};
    setBackgroundColor(ui::Color::whiteColor());
    const double height = frame().size.height;
    const double xs[] = {0, 106, 212};
    for (size_t at = 0; at < 3; ++at) {
        if (at < items_.size())
            addPortal(items_[at].name.value_or(""), xs[at], items_[at].image.value_or(""), static_cast<int>(at));
        if (at == 0) addSubview(portal_view::separator({107, 0, 0.5, height}));
        if (at == 1) addSubview(portal_view::separator({214, 0, 0.5, height}));
    }
    addSubview(portal_view::separator({0, height, frame().size.width, 0.5}));
}

void PortalView::addPortal(const std::string& name, double margin, const std::string& img, int tag) {
    auto tile = ui::View::create({margin, 0, 106, 106});
    tile->setBackgroundColor(ui::Color::clear());
    addSubview(tile);

    auto picture = makePictureView({9, 10, 88, 55}, PictureFit::Whole);
    tile->addSubview(picture);
    if (auto packaged = img.empty() ? nullptr : ZDImage::imageNamed(img))
        picture->setImage(packaged);
    else
        loadPicture(img, picture);

    auto label = ui::Label::create({0, 73, 106, 15});
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(ui::Font::systemFont(15));
    label->setTextColor(ui::Color::black());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(name);
    tile->addSubview(label);

    auto button = ui::Button::create({0, 0, 106, 106});
    button->setBackgroundColor(ui::Color::clear());
    button->tag = tag;
    button->exclusiveTouch = true;
    std::weak_ptr<PortalView> weak = std::static_pointer_cast<PortalView>(sharedFromThis());
    button->addTarget(sharedFromThis(), [weak](ui::Control& sender, unsigned) {
        if (auto self = weak.lock()) self->portalBtnClick(sender.tag);
    }, ui::ControlEventTouchUpInside);
    tile->addSubview(button);
}

void PortalView::portalBtnClick(int tag) {
    if (tag < 0 || static_cast<size_t>(tag) >= items_.size()) return;
    const ZDSPortalItem& entry = items_[static_cast<size_t>(tag)];
    UserTrackManagerV2::ctrlClicked("Homepage-" + entry.name.value_or(""), UTPage(*this));
    auto home = del.lock();
    if (home && entry.action) home->handleSubviewAction(*entry.action, *this);
}
