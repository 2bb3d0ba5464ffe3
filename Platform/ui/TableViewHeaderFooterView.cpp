#include "ui/TableViewHeaderFooterView.h"

#include <cmath>

#include "ui/Label.h"

namespace ui {

namespace {
constexpr double kMargin = 15;
constexpr double kGroupedGap = 6;  // between a grouped caption and its section
}  // namespace

std::shared_ptr<TableViewHeaderFooterView> TableViewHeaderFooterView::create(const std::string& title, bool grouped,
                                                                             bool footer) {
    auto view = std::shared_ptr<TableViewHeaderFooterView>(new TableViewHeaderFooterView());
    view->grouped_ = grouped;
    view->footer_ = footer;
    view->initWithFrame({0, 0, 320, 22});
    view->textLabel_ = Label::create();
    view->textLabel_->setText(title);
    if (grouped) {
        view->textLabel_->setFont(Font::systemFont(footer ? 13 : 14));
        view->textLabel_->setTextColor(Color::white(0.43));
    } else {
        view->setBackgroundColor(Color::white(0.97));
        view->textLabel_->setFont(Font::boldSystemFont(footer ? 13 : 14));
    }
    view->addSubview(view->textLabel_);
    return view;
}

void TableViewHeaderFooterView::layoutSubviews() {
    View::layoutSubviews();
    Size size = bounds().size;
    double width = std::max(0.0, size.width - 2 * kMargin);
    if (!grouped_) {
        textLabel_->setFrame({kMargin, 0, width, size.height});
        return;
    }
    double line = std::ceil(textLabel_->font().lineHeight());
    double y = footer_ ? kGroupedGap : size.height - kGroupedGap - line;
    textLabel_->setFrame({kMargin, std::max(0.0, y), width, line});
}

}  // namespace ui
