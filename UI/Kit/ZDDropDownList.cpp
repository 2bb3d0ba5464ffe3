#include "UI/Kit/ZDDropDownList.h"

#include "ui/GraphicsContext.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"

namespace {

// Every touch event but the touch-down: repeat touch-down, drags inside and outside, entering
// and leaving, touch-up inside and outside, cancel.
constexpr unsigned kOtherTouchEvents = 0xFFE;

}  // namespace

std::shared_ptr<ZDDropDownList> ZDDropDownList::create(const ui::Rect& frame) {
    std::shared_ptr<ZDDropDownList> view(new ZDDropDownList());
    view->initWithFrame(frame);
    return view;
}

void ZDDropDownList::initWithFrame(const ui::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(ui::Color::clear());
    oldFrame = frame;
    newFrame = {frame.x(), frame.y(), frame.width(), frame.height() * 5};
    drawView();
    _floatLayer = ZDFloatLayer::create(ui::Screen::mainScreen()->bounds());
    _floatLayer->floatLayerDelegate = std::static_pointer_cast<ZDDropDownList>(sharedFromThis());
}

void ZDDropDownList::drawView() {
    double w = oldFrame.width(), h = oldFrame.height();
    textField = ui::TextField::create({0, 0, w, h});
    textField->contentVerticalAlignment = ui::ControlContentVerticalAlignment::Center;
    textField->setBorderStyle(borderStyle);
    addSubview(textField);
    auto self = std::static_pointer_cast<ZDDropDownList>(sharedFromThis());
    std::weak_ptr<ZDDropDownList> weak = self;
    textField->addTarget(self, [weak](ui::Control&, unsigned) {
        if (auto list = weak.lock())
            list->dropdown();
    }, ui::ControlEventTouchDown);
    textField->addTarget(self, [weak](ui::Control&, unsigned) {
        if (auto list = weak.lock())
            list->dropup();
    }, kOtherTouchEvents);

    listView = ui::TableView::create({lineWidth, h + lineWidth, w - 2 * lineWidth, 4 * h - 2 * lineWidth});
    listView->setDataSource(self);
    listView->setDelegate(self);
    listView->setBackgroundColor(listBgColor);
    listView->setSeparatorColor(lineColor);
    listView->setHidden(!showList_);
    addSubview(listView);
}

void ZDDropDownList::dropdown() {
    textField->resignFirstResponder();
    if (showList_) {
        _floatLayer->view()->removeFromSuperview();
        setShowList(false);
        return;
    }
    if (auto parent = superview()) {
        parent->addSubview(_floatLayer->view());
        parent->bringSubviewToFront(this);
    }
    setShowList(true);
}

void ZDDropDownList::dropup() {
    textField->resignFirstResponder();
}

void ZDDropDownList::setShowList(bool show) {
    showList_ = show;
    setFrame(show ? newFrame : oldFrame);
    listView->setHidden(!show);
    setNeedsDisplay();
}

void ZDDropDownList::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
    if (!showList_)
        return;
    context.setStrokeColor(lineColor);
    context.strokeRect(listView->frame());
}

int ZDDropDownList::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(list.size());
}

std::shared_ptr<ui::TableViewCell> ZDDropDownList::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                  const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell)
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
    if (path.row >= 0 && static_cast<size_t>(path.row) < list.size())
        cell->textLabel()->setText(list[static_cast<size_t>(path.row)]);
    cell->textLabel()->setFont(textField->font());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    return cell;
}

std::optional<double> ZDDropDownList::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return oldFrame.height();
}

void ZDDropDownList::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (path.row >= 0 && static_cast<size_t>(path.row) < list.size())
        textField->setText(list[static_cast<size_t>(path.row)]);
    _floatLayer->view()->removeFromSuperview();
    setShowList(false);
}

void ZDDropDownList::onSingleTap(ZDFloatLayer&) {
    dropdown();
}
