#include "UI/FrontPage/BigBrandView.h"

#include "UI/Kit/ZDImageView.h"
#include "ui/Button.h"
#include "ui/Label.h"

std::shared_ptr<BigBrandView> BigBrandView::create(const ui::Rect& frame) {
    auto view = std::make_shared<BigBrandView>();
    view->setFrame(frame);
    return view;
}

std::string BigBrandView::title() {
    auto home = del.lock();
    auto feed = home ? home->frontPageItem() : nullptr;
    return feed ? feed->bigBrandTitle.value_or("") : "";
}

void BigBrandView::initView() {
    const double width = frame().size.width;
    setBackgroundColor(ui::Color::clear());
    auto titleLabel = ui::Label::create({10, 17, 300, 15});
    titleLabel->setFont(ui::Font::systemFont(15));
    titleLabel->setTextColor(ui::Color::black());
    titleLabel->setBackgroundColor(ui::Color::clear());
    titleLabel->setText(title());
    addSubview(titleLabel);

    auto showAll = makeShowAllButton({230, 21, 100, 12}, 12, 42);
    std::weak_ptr<BigBrandView> weak = std::static_pointer_cast<BigBrandView>(sharedFromThis());
    showAll->addTarget(sharedFromThis(), [weak](ui::Control&, unsigned) {
        if (auto self = weak.lock()) self->showAllThemeClick();
    }, ui::ControlEventTouchUpInside);
    addSubview(showAll);

    bgView = ui::View::create({0, 42, width, 296});
    bgView->setBackgroundColor(ui::Color::whiteColor());
    addSubview(bgView);
    auto line = ui::View::create({0, 295.5, width, 0.5});
    line->setBackgroundColor(ui::Color::hex(0xCCCCCC));
    bgView->addSubview(line);
    downloader();
}

void BigBrandView::buildViewDetail() {
    initView();
    auto home = del.lock();
    auto feed = home ? home->frontPageItem() : nullptr;
    const double width = frame().size.width;
    auto container = ui::View::create({0, 1, width, 260});
    container->setBackgroundColor(ui::Color::clear());
    bgView->addSubview(container);

    std::weak_ptr<BigBrandView> weak = std::static_pointer_cast<BigBrandView>(sharedFromThis());
    void (BigBrandView::*selectors[])() = {&BigBrandView::cell1Selected, &BigBrandView::cell2Selected,
                                          &BigBrandView::cell3Selected};
    const std::optional<std::string> images[] = {feed ? feed->image1 : std::nullopt, feed ? feed->image2 : std::nullopt,
                                                 feed ? feed->image3 : std::nullopt};
    const ui::Rect areas[] = {{0, 0, 213, 213}, {214, 0, 106, 106}, {214, 107, 106, 106}};
    std::shared_ptr<ui::Button> buttons[3];
    for (size_t at = 0; at < 3; ++at) {
        buttons[at] = ui::Button::buttonWithType(ui::ButtonType::Custom);
        buttons[at]->exclusiveTouch = true;
        auto selector = selectors[at];
        buttons[at]->addTarget(sharedFromThis(), [weak, selector](ui::Control&, unsigned) {
            if (auto self = weak.lock()) (self.get()->*selector)();
        }, ui::ControlEventTouchUpInside);
    }
    for (size_t at = 0; at < 3; ++at) {
        if (!images[at]) continue;
        auto area = ui::View::create(areas[at]);
        area->setBackgroundColor(ui::Color::clear());
        container->addSubview(area);
        showLineDetail(*area, *images[at]);
        buttons[at]->setFrame(areas[at]);
    }
    for (auto& button : buttons) container->addSubview(button);

    const double inner = container->frame().size.width;
    auto name = ui::Label::create({15, 228, inner - 30, 18});
    name->setFont(ui::Font::boldSystemFont(15));
    name->setTextColor(ui::Color::black());
    name->setBackgroundColor(ui::Color::clear());
    name->setTextAlignment(ui::TextAlignment::Center);
    name->setText(feed ? feed->name.value_or("") : "");
    container->addSubview(name);
    auto desc = ui::Label::create({15, 253, inner - 30, 30});
    desc->setFont(ui::Font::systemFont(12));
    desc->setTextColor(ui::Color::hex(0x888888));
    desc->setBackgroundColor(ui::Color::clear());
    desc->setTextAlignment(ui::TextAlignment::Center);
    desc->setNumberOfLines(2);
    desc->setText(feed ? feed->desc.value_or("") : "");
    container->addSubview(desc);
}

void BigBrandView::showLineDetail(ui::View& area, const std::string& image) {
    area.setBackgroundColor(ui::Color::hex(0xDEDEDE));
    auto picture = makePictureView({0, 0, area.frame().size.width, area.frame().size.height}, PictureFit::Fill);
    area.addSubview(picture);
    loadPicture(image, picture);
}

void BigBrandView::cell1Selected() {
    auto home = del.lock();
    auto feed = home ? home->frontPageItem() : nullptr;
    report(title(), "1", feed ? feed->action1 : std::nullopt);
}

void BigBrandView::cell2Selected() {
    auto home = del.lock();
    auto feed = home ? home->frontPageItem() : nullptr;
    report(title(), "2", feed ? feed->action2 : std::nullopt);
}

void BigBrandView::cell3Selected() {
    auto home = del.lock();
    auto feed = home ? home->frontPageItem() : nullptr;
    report(title(), "3", feed ? feed->action3 : std::nullopt);
}

void BigBrandView::showAllThemeClick() {
    auto home = del.lock();
    auto feed = home ? home->frontPageItem() : nullptr;
    report(title(), "All", feed ? feed->bigBrandAction : std::nullopt);
}
