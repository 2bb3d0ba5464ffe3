#include "UI/Kit/ZDLeastFormViewController.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"

void ZDLeastFormViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    edgesForExtendedLayout = ui::RectEdgeNone;  // the page starts below the navigation bar
    view()->setBackgroundColor(ui::Color::whiteColor());
    if (!title())
        setTitle(leastFormTitle());
    lineLabels_.clear();
    const double width = view()->bounds().size.width - 20;
    double y = 10;
    for (const std::string& line : leastFormLines()) {
        if (line.empty())
            continue;
        auto label = ui::Label::create(ui::Rect(10, y, width, kLineHeight));
        label->setFont(ui::Font::systemFont(15));
        label->setTextColor(ui::Color::hex(0x333333));
        label->setText(line);
        view()->addSubview(label);
        lineLabels_.push_back(label);
        y += kLineHeight;
    }
}
