#include "ui/TableViewCell.h"

#include <algorithm>
#include <cmath>

#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/ViewSupport.h"

namespace ui {

namespace {

constexpr double kMargin = 15;           // left and right margins of the content
constexpr double kAccessoryGap = 10;     // between the content and the accessory
constexpr double kEditingInset = 38;     // room of the editing control
constexpr double kEditControlSize = 22;
constexpr double kValue2TextWidth = 67;  // the title column of the Value2 style
constexpr double kValue2Gap = 6;
constexpr double kDeleteButtonPadding = 15;
constexpr double kDeleteButtonMinWidth = 64;
constexpr double kSelectionFade = 0.3;
constexpr double kEditingAnimation = 0.3;

const Color kBlueSelection = Color::rgba(0.02, 0.55, 0.96);
const Color kGraySelection = Color::white(0.85);
const Color kDeleteRed = Color::rgba(1, 0.23, 0.19);

// The built-in accessories: a chevron or a check mark, drawn in gray / blue.
class AccessoryGlyph final : public View {
public:
    static std::shared_ptr<AccessoryGlyph> make(TableViewCellAccessoryType type) {
        auto view = std::shared_ptr<AccessoryGlyph>(new AccessoryGlyph());
        view->type_ = type;
        bool check = type == TableViewCellAccessoryType::Checkmark;
        view->initWithFrame(check ? Rect(0, 0, 14, 11) : Rect(0, 0, 8, 13));
        view->userInteractionEnabled = false;
        return view;
    }
    std::string className() const override {
        return type_ == TableViewCellAccessoryType::Checkmark ? "TableViewCellCheckmark"
                                                               : "TableViewCellDisclosureIndicator";
    }
    void drawRect(GraphicsContext& c, const Rect&) override {
        Rect b = bounds();
        c.setLineWidth(2);
        c.beginPath();
        if (type_ == TableViewCellAccessoryType::Checkmark) {
            c.setStrokeColor(kBlueSelection);
            c.moveTo({b.minX() + 1, b.midY()});
            c.addLineTo({b.minX() + b.width() * 0.38, b.maxY() - 1});
            c.addLineTo({b.maxX() - 1, b.minY() + 1});
        } else {
            c.setStrokeColor(Color::white(0.78));
            c.moveTo({b.minX() + 1, b.minY() + 1});
            c.addLineTo({b.maxX() - 1, b.midY()});
            c.addLineTo({b.minX() + 1, b.maxY() - 1});
        }
        c.strokePath();
    }

private:
    AccessoryGlyph() = default;
    TableViewCellAccessoryType type_ = TableViewCellAccessoryType::None;
};

// The round control left of an editing row: a red minus (delete) or a green plus (insert).
class EditControl final : public Control {
public:
    static std::shared_ptr<EditControl> make(TableViewCellEditingStyle style) {
        auto control = std::shared_ptr<EditControl>(new EditControl());
        control->style_ = style;
        control->initWithFrame({0, 0, kEditControlSize, kEditControlSize});
        return control;
    }
    std::string className() const override { return "TableViewCellEditControl"; }
    void drawRect(GraphicsContext& c, const Rect&) override {
        Rect b = bounds().insetBy(1, 1);
        bool insert = style_ == TableViewCellEditingStyle::Insert;
        c.setFillColor(insert ? Color::rgba(0.3, 0.85, 0.39) : kDeleteRed);
        c.fillEllipseInRect(b);
        c.setFillColor(Color::whiteColor());
        c.fillRect({b.minX() + 5, b.midY() - 1, b.width() - 10, 2});
        if (insert)
            c.fillRect({b.midX() - 1, b.minY() + 5, 2, b.height() - 10});
    }

private:
    EditControl() = default;
    TableViewCellEditingStyle style_ = TableViewCellEditingStyle::Delete;
};

// A label of the cell's content: white when highlighted, in `font`, with the colour and the
// alignment given (the label's own otherwise).
std::shared_ptr<Label> makeContentLabel(const Font& font, std::optional<Color> color = std::nullopt,
                                        std::optional<TextAlignment> alignment = std::nullopt) {
    auto label = Label::create();
    label->setHighlightedTextColor(Color::whiteColor());
    label->setFont(font);
    if (color)
        label->setTextColor(*color);
    if (alignment)
        label->setTextAlignment(*alignment);
    return label;
}

// Lays the cell out now, or in the editing animation.
void layoutCell(View& cell, bool animated) {
    if (!animated) {
        cell.layoutIfNeeded();
        return;
    }
    std::weak_ptr<View> weak = cell.sharedFromThis();
    View::animateWithDuration(kEditingAnimation, [weak] {
        if (auto self = weak.lock())
            self->layoutIfNeeded();
    });
}

}  // namespace

void TableViewCell::forwardTapsToTable(Control& control, void (TableView::*action)(TableViewCell&)) {
    std::weak_ptr<TableViewCell> weak = std::static_pointer_cast<TableViewCell>(sharedFromThis());
    control.addTarget(nullptr, [weak, action](Control&, unsigned) {
        auto self = weak.lock();
        if (auto table = self ? self->table() : nullptr)
            (table.get()->*action)(*self);
    }, ControlEventTouchUpInside);
}

std::shared_ptr<TableViewCell> TableViewCell::create(TableViewCellStyle style, const std::string& reuseIdentifier) {
    auto cell = std::shared_ptr<TableViewCell>(new TableViewCell());
    cell->initWithStyle(style, reuseIdentifier);
    return cell;
}

void TableViewCell::initWithStyle(TableViewCellStyle style, const std::string& reuseIdentifier) {
    style_ = style;
    reuseIdentifier_ = reuseIdentifier;
    View::initWithFrame({0, 0, 320, 44});
    setBackgroundColor(Color::whiteColor());
    contentView_ = View::create(bounds());
    contentView_->autoresizingMask = Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight;
    addSubview(contentView_);
}

void TableViewCell::initWithFrame(const Rect& frame) {
    initWithStyle(TableViewCellStyle::Default, "");
    setFrame(frame);
}

const std::shared_ptr<Label>& TableViewCell::textLabel() {
    if (!textLabel_) {
        if (style_ == TableViewCellStyle::Value2)
            textLabel_ = makeContentLabel(Font::boldSystemFont(12), Color::rgba(0.32, 0.4, 0.57), TextAlignment::Right);
        else
            textLabel_ = makeContentLabel(Font::systemFont(18));
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

const std::shared_ptr<Label>& TableViewCell::detailTextLabel() {
    if (!detailTextLabel_ && style_ != TableViewCellStyle::Default) {
        switch (style_) {
        case TableViewCellStyle::Value1:
            detailTextLabel_ = makeContentLabel(Font::systemFont(18), Color::white(0.56), TextAlignment::Right);
            break;
        case TableViewCellStyle::Value2:
            detailTextLabel_ = makeContentLabel(Font::boldSystemFont(15));
            break;
        default:
            detailTextLabel_ = makeContentLabel(Font::systemFont(12));
            break;
        }
        contentView_->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

const std::shared_ptr<ImageView>& TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = ImageView::create();
        contentView_->insertSubviewAtIndex(imageView_, 0);
        setNeedsLayout();
    }
    return imageView_;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    if (type == accessoryType_)
        return;
    accessoryType_ = type;
    if (builtAccessory_) {
        builtAccessory_->removeFromSuperview();
        builtAccessory_ = nullptr;
    }
    if (type == TableViewCellAccessoryType::DetailDisclosureButton) {
        auto button = Button::buttonWithType(ButtonType::DetailDisclosure);
        button->setFrame({0, 0, 22, 22});
        forwardTapsToTable(*button, &TableView::cellAccessoryTapped);
        builtAccessory_ = button;
    } else if (type != TableViewCellAccessoryType::None) {
        builtAccessory_ = AccessoryGlyph::make(type);
    }
    updateAccessory();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    if (view == accessoryView_)
        return;
    if (accessoryView_)
        accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    updateAccessory();
}

std::shared_ptr<View> TableViewCell::currentAccessoryView() const {
    if (editing_ || deleteButton_)
        return nullptr;
    return accessoryView_ ? accessoryView_ : builtAccessory_;
}

void TableViewCell::updateAccessory() {
    auto shown = currentAccessoryView();
    for (const auto& view : {accessoryView_, builtAccessory_}) {
        if (view && view != shown && view->superview().get() == this)
            view->removeFromSuperview();
    }
    if (shown && shown->superview().get() != this)
        addSubview(shown);
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    view_support::replaceBackgroundView(*this, backgroundView_, std::move(view));
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    bool shown = shownSelectedBackground_ != nullptr;
    if (shown) {
        shownSelectedBackground_->removeFromSuperview();
        shownSelectedBackground_ = nullptr;
    }
    selectedBackgroundView_ = std::move(view);
    if (shown)
        updateSelectionDisplay(false);
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
    selectionStyle_ = style;
    if (shownSelectedBackground_ && !selectedBackgroundView_) {
        shownSelectedBackground_->removeFromSuperview();
        shownSelectedBackground_ = nullptr;
    }
    updateSelectionDisplay(false);
}

void TableViewCell::setSelected(bool selected, bool animated) {
    if (selected == selected_)
        return;
    selected_ = selected;
    updateSelectionDisplay(animated);
}

void TableViewCell::setHighlighted(bool highlighted, bool animated) {
    if (highlighted == highlighted_)
        return;
    highlighted_ = highlighted;
    updateSelectionDisplay(animated);
}

void TableViewCell::updateSelectionDisplay(bool animated) {
    bool show = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    if (textLabel_)
        textLabel_->setHighlighted(show);
    if (detailTextLabel_)
        detailTextLabel_->setHighlighted(show);
    if (imageView_)
        imageView_->setHighlighted(show);
    if (show) {
        if (!shownSelectedBackground_) {
            shownSelectedBackground_ = selectedBackgroundView_;
            if (!shownSelectedBackground_) {
                shownSelectedBackground_ = View::create();
                shownSelectedBackground_->setBackgroundColor(
                    selectionStyle_ == TableViewCellSelectionStyle::Gray ||
                            selectionStyle_ == TableViewCellSelectionStyle::Default
                        ? kGraySelection
                        : kBlueSelection);
            }
            shownSelectedBackground_->setFrame(bounds());
            insertSubviewAtIndex(shownSelectedBackground_, backgroundView_ ? 1 : 0);
            shownSelectedBackground_->setAlpha(animated ? 0 : 1);
        }
        if (animated) {
            auto view = shownSelectedBackground_;
            View::animateWithDuration(kSelectionFade, [view] { view->setAlpha(1); });
        } else {
            shownSelectedBackground_->setAlpha(1);
        }
        return;
    }
    if (!shownSelectedBackground_)
        return;
    auto view = shownSelectedBackground_;
    shownSelectedBackground_ = nullptr;
    if (!animated) {
        view->removeFromSuperview();
        return;
    }
    // Fades out, then leaves the tree unless it was shown again meanwhile.
    std::weak_ptr<TableViewCell> weak = std::static_pointer_cast<TableViewCell>(sharedFromThis());
    View::animateWithDuration(kSelectionFade, [view] { view->setAlpha(0); }, [weak, view](bool) {
        auto self = weak.lock();
        if (!self || self->shownSelectedBackground_ != view)
            view->removeFromSuperview();
    });
}

void TableViewCell::setEditingStyle(TableViewCellEditingStyle style) {
    if (style == editingStyle_)
        return;
    editingStyle_ = style;
    if (editingControl_) {
        editingControl_->removeFromSuperview();
        editingControl_ = nullptr;
    }
    if (editing_) {
        setEditing(false, false);
        setEditing(true, false);
    }
}

void TableViewCell::setEditing(bool editing, bool animated) {
    if (editing == editing_)
        return;
    editing_ = editing;
    if (editing && editingStyle_ != TableViewCellEditingStyle::None && !editingControl_) {
        auto control = EditControl::make(editingStyle_);
        forwardTapsToTable(*control, &TableView::cellEditingControlTapped);
        editingControl_ = control;
        // Starts where the content starts, so it slides in with it.
        editingControl_->setFrame({-kEditingInset, (bounds().height() - kEditControlSize) / 2, kEditControlSize,
                                   kEditControlSize});
        addSubview(editingControl_);
    }
    if (!editing) {
        hideDeleteConfirmation(false);
        if (editingControl_) {
            editingControl_->removeFromSuperview();
            editingControl_ = nullptr;
        }
    }
    updateAccessory();
    layoutCell(*this, animated);
}

void TableViewCell::showDeleteConfirmation(const std::string& title, bool animated) {
    if (!deleteButton_) {
        deleteButton_ = Button::buttonWithType(ButtonType::Custom);
        deleteButton_->setBackgroundColor(kDeleteRed);
        deleteButton_->setTitleColor(Color::whiteColor(), ControlStateNormal);
        forwardTapsToTable(*deleteButton_, &TableView::cellDeleteTapped);
        // Starts collapsed at the right edge and opens.
        deleteButton_->setFrame({bounds().width(), 0, 0, bounds().height()});
        addSubview(deleteButton_);
    }
    deleteButton_->setTitle(title, ControlStateNormal);
    updateAccessory();
    layoutCell(*this, animated);
}

void TableViewCell::hideDeleteConfirmation(bool animated) {
    if (!deleteButton_)
        return;
    auto button = deleteButton_;
    deleteButton_ = nullptr;
    updateAccessory();
    if (!animated) {
        button->removeFromSuperview();
        layoutIfNeeded();
        return;
    }
    std::weak_ptr<TableViewCell> weak = std::static_pointer_cast<TableViewCell>(sharedFromThis());
    Rect b = bounds();
    View::animateWithDuration(kEditingAnimation, [weak, button, b] {
        button->setFrame({b.width(), 0, 0, button->frame().height()});
        if (auto self = weak.lock())
            self->layoutIfNeeded();
    }, [button](bool) { button->removeFromSuperview(); });
}

void TableViewCell::setSeparator(TableViewCellSeparatorStyle style, const Color& color, const EdgeInsets& inset) {
    separatorStyle_ = style;
    separatorInset_ = inset;
    if (style == TableViewCellSeparatorStyle::None) {
        if (separatorView_) {
            separatorView_->removeFromSuperview();
            separatorView_ = nullptr;
            setNeedsLayout();
        }
        return;
    }
    if (!separatorView_) {
        separatorView_ = View::create();
        separatorView_->userInteractionEnabled = false;
        addSubview(separatorView_);
        setNeedsLayout();
    }
    if (separatorView_->backgroundColor() != color)
        separatorView_->setBackgroundColor(color);
}

void TableViewCell::prepareForReuse() {
    setHighlighted(false, false);
    setSelected(false, false);
    hideDeleteConfirmation(false);
    if (alpha() != 1)
        setAlpha(1);
}

void TableViewCell::layoutSubviews() {
    View::layoutSubviews();
    Size size = bounds().size;
    double separator = separatorView_ ? 1 : 0;
    double height = size.height - separator;
    if (backgroundView_)
        backgroundView_->setFrame(bounds());
    if (shownSelectedBackground_)
        shownSelectedBackground_->setFrame(bounds());

    double left = 0;
    if (editingControl_) {
        left = kEditingInset;
        editingControl_->setFrame({(kEditingInset - kEditControlSize) / 2, std::round((height - kEditControlSize) / 2),
                                   kEditControlSize, kEditControlSize});
    }
    double right = size.width;
    if (deleteButton_) {
        double width = kDeleteButtonMinWidth;
        if (auto title = deleteButton_->currentTitle(); title && !title->empty())
            width = std::max(width, deleteButton_->titleLabel()->sizeThatFits({0, 0}).width + 2 * kDeleteButtonPadding);
        deleteButton_->setFrame({size.width - width, 0, width, height});
        right = size.width - width;
    } else if (auto accessory = currentAccessoryView()) {
        Size a = accessory->frame().size;
        double x = size.width - kMargin - a.width;
        accessory->setFrame({x, std::round((height - a.height) / 2), a.width, a.height});
        right = x - kAccessoryGap;
    }
    contentView_->setFrame({left, 0, std::max(0.0, right - left), height});
    if (separatorView_)
        separatorView_->setFrame({separatorInset_.left, height,
                                  std::max(0.0, size.width - separatorInset_.left - separatorInset_.right), separator});
    layoutContent(contentView_->bounds().size);
}

void TableViewCell::layoutContent(Size size) {
    double x = kMargin;
    if (imageView_) {
        if (auto image = imageView_->image(); image && style_ != TableViewCellStyle::Value2) {
            Size s = image->size();
            if (s.height > size.height && s.height > 0) {  // shrunk to the row, keeping its shape
                s.width = s.width * size.height / s.height;
                s.height = size.height;
            }
            imageView_->setFrame({kMargin, std::round((size.height - s.height) / 2), s.width, s.height});
            x = kMargin + s.width + kMargin;
        } else {
            imageView_->setFrame(Rect::zero());
        }
    }
    double available = std::max(0.0, size.width - x - kMargin);
    auto lineHeight = [](const std::shared_ptr<Label>& label) {
        return label && !label->text().empty() ? std::ceil(label->font().lineHeight()) : 0.0;
    };
    switch (style_) {
    case TableViewCellStyle::Default:
        if (textLabel_)
            textLabel_->setFrame({x, 0, available, size.height});
        break;
    case TableViewCellStyle::Subtitle: {
        double th = lineHeight(textLabel_), dh = lineHeight(detailTextLabel_);
        double top = std::round((size.height - th - dh) / 2);
        if (textLabel_)
            textLabel_->setFrame({x, top, available, th});
        if (detailTextLabel_)
            detailTextLabel_->setFrame({x, top + th, available, dh});
        break;
    }
    case TableViewCellStyle::Value1: {
        double detailLeft = size.width - kMargin;
        if (detailTextLabel_) {
            Size d = detailTextLabel_->sizeThatFits({available, size.height});
            d.width = std::min(std::ceil(d.width), available);
            d.height = std::ceil(d.height);
            detailLeft -= d.width;
            detailTextLabel_->setFrame({detailLeft, std::round((size.height - d.height) / 2), d.width, d.height});
        }
        if (textLabel_) {
            Size t = textLabel_->sizeThatFits({available, size.height});
            double limit = detailLeft - x - (detailLeft < size.width - kMargin ? kAccessoryGap : 0);
            t.width = std::max(0.0, std::min(std::ceil(t.width), limit));
            t.height = std::ceil(t.height);
            textLabel_->setFrame({x, std::round((size.height - t.height) / 2), t.width, t.height});
        }
        break;
    }
    case TableViewCellStyle::Value2: {
        double th = lineHeight(textLabel_), dh = lineHeight(detailTextLabel_);
        if (textLabel_)
            textLabel_->setFrame({kMargin, std::round((size.height - th) / 2), kValue2TextWidth, th});
        double dx = kMargin + kValue2TextWidth + kValue2Gap;
        if (detailTextLabel_)
            detailTextLabel_->setFrame(
                {dx, std::round((size.height - dh) / 2), std::max(0.0, size.width - dx - kMargin), dh});
        break;
    }
    }
}

}  // namespace ui
