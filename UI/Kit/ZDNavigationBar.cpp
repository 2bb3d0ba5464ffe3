#include "UI/Kit/ZDNavigationBar.h"

#include <algorithm>
#include <mutex>

#include "Assist/UIDeviceEX.h"
#include "Assist/ZDImage.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationButton.h"
#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "ui/BarButtonItem.h"
#include "ui/ViewController.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/TextLayout.h"

namespace {

constexpr char kBackArrowImage[] = "darev_nav_button_arrow";
constexpr ui::Rect kBackArrowFrame{3, 5, 11, 20};
constexpr double kBackTitleInset = 19;
constexpr double kBarButtonFontSize = 17;
constexpr char kBarButtonFontFamily[] = "Helvetica Neue";
constexpr double kHighlightedTitleAlpha = 0.5;
constexpr size_t kExtraLayerIndex = 1;

std::shared_ptr<const ThemeLib>& installedTheme() {
    static std::shared_ptr<const ThemeLib> theme;
    return theme;
}

}  // namespace

std::shared_ptr<ZDNavigationBar> ZDNavigationBar::create(const ui::Rect& frame) {
    auto bar = std::shared_ptr<ZDNavigationBar>(new ZDNavigationBar());
    bar->initWithFrame(frame);
    return bar;
}

void ZDNavigationBar::setThemeLib(std::shared_ptr<const ThemeLib> theme) { installedTheme() = std::move(theme); }

const ThemeLib& ZDNavigationBar::themeLib() {
    if (const auto& theme = installedTheme())
        return *theme;
    static const ThemeLib fallback = [] {
        ThemeLib theme;
        theme.LoadThemeLib(0);
        return theme;
    }();
    return fallback;
}

std::shared_ptr<ZDNavigationButton> ZDNavigationBar::createBarButton(const std::string& title,
                                                                     const std::string& bgNor,
                                                                     const std::string& bgDown,
                                                                     const std::string& iconNor,
                                                                     const std::string& iconDown,
                                                                     const std::shared_ptr<void>& target,
                                                                     Action action) {
    const ThemeLib& theme = themeLib();
    const bool backStyle = bgNor == theme.imgNavBackBtnNormal || bgDown == theme.imgNavBackBtnDown;

    auto button = ZDNavigationButton::create();
    button->setContentMode(ui::ContentMode::Center);
    button->setTitle(title, ui::ControlStateNormal);

    // Measured in the title label's font as it is before the bar-button font below.
    double width = backStyle ? kBackButtonWidth : kButtonWidth;
    width = std::max(width, ui::sizeWithFont(title, button->titleLabel()->font()).width);
    button->setFrame({0, 0, width, kButtonHeight});

    if (backStyle) {
        button->setTitleEdgeInsets({0, kBackTitleInset, 0, 0});
        auto arrow = ui::ImageView::create(kBackArrowFrame);
        arrow->setImage(ZDImage::imageNamed(kBackArrowImage));
        button->addSubview(arrow);
    }
    if (action)
        button->addTarget(
            target, [action = std::move(action)](ui::Control&, unsigned) { action(); },
            ui::ControlEventTouchUpInside);
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    button->setTitleColor(ui::Color::white(1, kHighlightedTitleAlpha), ui::ControlStateHighlighted);
    button->titleLabel()->setFont(ui::Font::named(kBarButtonFontFamily, kBarButtonFontSize));
    if (!iconNor.empty())
        button->setImage(ZDImage::imageNamed(iconNor), ui::ControlStateNormal);
    if (!iconDown.empty())
        button->setImage(ZDImage::imageNamed(iconDown), ui::ControlStateHighlighted);
    return button;
}

std::shared_ptr<ui::BarButtonItem> ZDNavigationBar::createBarButtonForMe(
    const std::string& title, const std::string& bgNor, const std::string& bgDown, const std::string& iconNor,
    const std::string& iconDown, const std::shared_ptr<void>& target, Action action) {
    if (DeviceSystemMajorVersion() < 7 || bgNor == themeLib().imgNavBackBtnNormal)
        return ui::BarButtonItem::withCustomView(
            createBarButton(title, bgNor, bgDown, iconNor, iconDown, target, std::move(action)));

    ui::BarButtonItem::Action itemAction;
    if (action)
        itemAction = [action = std::move(action)](ui::BarButtonItem&) { action(); };
    if (!title.empty())
        return ui::BarButtonItem::withTitle(title, ui::BarButtonItemStyle::Plain, target, std::move(itemAction));
    return ui::BarButtonItem::withImage(ZDImage::imageNamed(!iconNor.empty() ? iconNor : bgNor),
                                        ui::BarButtonItemStyle::Plain, target, std::move(itemAction));
}

std::shared_ptr<ui::BarButtonItem> ZDNavigationBar::createBarButtonForMe(const std::string& title,
                                                                         const std::string& iconNor,
                                                                         const std::string& iconDown,
                                                                         const std::shared_ptr<void>& target,
                                                                         Action action) {
    return createBarButtonForMe(title, iconNor, iconDown, "", "", target, std::move(action));
}

bool ZDNavigationBar::usesExtraColorLayer() {
    const int major = DeviceSystemMajorVersion();
    return major >= 7 && !(major == 7 && DeviceSystemMinorVersion() == 3);
}

const std::shared_ptr<ui::Layer>& ZDNavigationBar::extraColorLayer() {
    if (!extraColorLayer_) {
        extraColorLayer_ = ui::Layer::create();
        extraColorLayer_->setOpacity(kExtraLayerOpacity);
        layer()->addSublayer(extraColorLayer_);
    }
    return extraColorLayer_;
}

void ZDNavigationBar::setBarTintColor(std::optional<ui::Color> color) {
    NavigationBar::setBarTintColor(color);
    if (usesExtraColorLayer())
        extraColorLayer()->setBackgroundColor(color.value_or(ui::Color::clear()));
}

void ZDNavigationBar::layoutSubviews() {
    NavigationBar::layoutSubviews();
    if (!usesExtraColorLayer())
        return;
    const std::shared_ptr<ui::Layer>& extra = extraColorLayer();
    const ui::Rect area = bounds();
    extra->setFrame({0, -kStatusBarHeight, area.width(), area.height() + kStatusBarHeight});
    extra->removeAnimation("bounds");
    extra->removeAnimation("position");
    // Back above the bar's own background whatever the layout added since. Only when it is
    // elsewhere: moving a sublayer asks for another layout pass.
    const auto& sublayers = layer()->sublayers();
    const size_t index = std::min(kExtraLayerIndex, sublayers.size() - 1);
    if (sublayers[index] != extra) {
        extra->removeFromSuperlayer();
        layer()->insertSublayerAtIndex(extra, std::min(kExtraLayerIndex, layer()->sublayers().size()));
    }
}

void ZDNavigationBar::setBackButtonOnNextTurn(const std::shared_ptr<ui::ViewController>& page, Action action) {
    std::weak_ptr<ui::ViewController> weak = page;
    base::RunLoop::main().post(weak, [weak, action = std::move(action)]() mutable {
        auto shown = weak.lock();
        if (!shown)
            return;
        const ThemeLib& theme = themeLib();
        shown->navigationItem()->setLeftBarButtonItem(createBarButtonForMe(
            base::Bundle::localizedString("common_back"), theme.imgNavBackBtnNormal, theme.imgNavBackBtnDown, shown,
            std::move(action)));
    });
}
