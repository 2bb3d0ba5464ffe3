#include "UI/Search/SiftLook.h"

#include <algorithm>

#include "Assist/ZDImage.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "base/Bundle.h"
#include "ui/BarButtonItem.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/StatusBar.h"
#include "ui/ViewController.h"

namespace sift_look {

std::string text(const char* key) { return base::Bundle::localizedString(key); }

std::shared_ptr<ui::Label> label(const ui::Rect& frame, uint32_t colour, double fontSize, ui::TextAlignment alignment) {
    auto made = ui::Label::create(frame);
    made->setTextColor(ui::Color::hex(colour));
    made->setFont(ui::Font::systemFont(fontSize));
    made->setTextAlignment(alignment);
    made->setBackgroundColor(ui::Color::clear());
    return made;
}

std::shared_ptr<ui::View> line(const ui::Rect& frame, uint32_t colour, double alpha) {
    auto made = ui::View::create(frame);
    made->setBackgroundColor(ui::Color::hex(colour, alpha));
    return made;
}

std::shared_ptr<ui::Image> picture(const std::string& name) { return ZDImage::imageNamed(name); }

std::shared_ptr<ui::View> pressedBackground(const ui::Size& size) {
    auto mask = ui::ImageView::create({0, 0, size.width, size.height});
    mask->setImage(picture(kPressMask));
    return mask;
}

void setConfirmButton(ui::ViewController& screen, const std::shared_ptr<void>& target, std::function<void()> action) {
    screen.navigationItem()->setRightBarButtonItem(
        ZDNavigationBar::createBarButtonForMe(text("common_ok"), "", "", target, std::move(action)));
}

double screenHeight() { return ui::Screen::mainScreen()->bounds().size.height; }

double statusBarThickness() {
    const ui::Rect bar = ui::StatusBar::frame();
    return std::min(bar.size.height, bar.size.width);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace sift_look
