#include "UI/Kit/ZDScrollGroup.h"

#include <algorithm>
#include <vector>

#include "Assist/UIColorEX.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

// ZDScrollItem

std::shared_ptr<ZDScrollItem> ZDScrollItem::create(int style, const std::string& identifier) {
    std::shared_ptr<ZDScrollItem> item(new ZDScrollItem());
    item->initWithStyle(style, identifier);
    return item;
}

void ZDScrollItem::initWithStyle(int itemStyle, const std::string& itemIdentifier) {
    ui::View::initWithFrame({});
    style = itemStyle;
    identifier = itemIdentifier;
    textLabel = ui::Label::create();
    textLabel->setBackgroundColor(ui::Color::clear());
    textLabel->setTextAlignment(ui::TextAlignment::Center);
    textLabel->setTextColor(UIColorEX::colorWithHexValue(0xCCCCCC));
    textLabel->setFont(ui::Font::systemFont(12));
    textLabel->shadowColor = UIColorEX::colorWithHexValue(0x000000);
    textLabel->shadowOffset = {0, 1};
    addSubview(textLabel);
    imageView = ui::ImageView::create();
    imageView->setBackgroundColor(ui::Color::clear());
    addSubview(imageView);
}

void ZDScrollItem::setTarget(const std::shared_ptr<void>& target, Action action) {
    target_ = target;
    hasTarget_ = target != nullptr;
    action_ = std::move(action);
}

void ZDScrollItem::layoutSubviews() {
    ui::Size size = bounds().size;
    ui::Size picture = imageView && imageView->image() ? imageView->image()->size() : ui::Size{};
    if (imageView)
        imageView->setFrame({(size.width - picture.width / 2) / 2, 0, picture.width / 2, picture.height / 2});
    if (textLabel)
        textLabel->setFrame({0, picture.height / 2, size.width, size.height - picture.height / 2});
}

void ZDScrollItem::touchesEnded(const ui::TouchSet& touches, ui::Event& event) {
    ui::View::touchesEnded(touches, event);
    auto target = target_.lock();
    if (!hasTarget_ || !target || !action_)
        return;
    // Keeps the item alive while its target handles it.
    auto self = std::static_pointer_cast<ZDScrollItem>(sharedFromThis());
    action_(*self);
}

std::shared_ptr<ZDScrollItem> ZDScrollItem::mutableCopy() const {
    auto copy = create(style, identifier);
    copy->setFrame(frame());
    copy->setBackgroundColor(backgroundColor());
    copy->setAlpha(alpha());
    copy->setHidden(isHidden());
    copy->setClipsToBounds(clipsToBounds());
    copy->setContentMode(contentMode());
    copy->tag = tag;
    copy->userInteractionEnabled = userInteractionEnabled;
    copy->autoresizingMask = autoresizingMask;
    copy->indexPath = indexPath;
    copy->target_ = target_;
    copy->hasTarget_ = hasTarget_;
    copy->action_ = action_;
    if (textLabel) {
        auto& label = copy->textLabel;
        label->setFrame(textLabel->frame());
        label->setText(textLabel->text());
        label->setFont(textLabel->font());
        label->setTextColor(textLabel->textColor());
        label->setHighlightedTextColor(textLabel->highlightedTextColor());
        label->setTextAlignment(textLabel->textAlignment());
        label->setNumberOfLines(textLabel->numberOfLines());
        label->setLineBreakMode(textLabel->lineBreakMode());
        label->setBackgroundColor(textLabel->backgroundColor());
        label->shadowColor = textLabel->shadowColor;
        label->shadowOffset = textLabel->shadowOffset;
        label->setHidden(textLabel->isHidden());
        label->setAlpha(textLabel->alpha());
    } else {
        copy->textLabel->removeFromSuperview();
        copy->textLabel = nullptr;
    }
    if (imageView) {
        auto& picture = copy->imageView;
        picture->setFrame(imageView->frame());
        picture->setImage(imageView->image());
        picture->setHighlightedImage(imageView->highlightedImage());
        picture->setContentMode(imageView->contentMode());
        picture->setBackgroundColor(imageView->backgroundColor());
        picture->setHidden(imageView->isHidden());
        picture->setAlpha(imageView->alpha());
    } else {
        copy->imageView->removeFromSuperview();
        copy->imageView = nullptr;
    }
    return copy;
}

// ZDScrollGroup

std::shared_ptr<ZDScrollGroup> ZDScrollGroup::create(const ui::Rect& frame) {
    std::shared_ptr<ZDScrollGroup> group(new ZDScrollGroup());
    group->initWithFrame(frame);
    return group;
}

std::shared_ptr<ZDScrollGroupDelegate> ZDScrollGroup::scrollGroupDelegate() const {
    return std::dynamic_pointer_cast<ZDScrollGroupDelegate>(delegate());
}

void ZDScrollGroup::install(std::shared_ptr<ui::View>& slot, const std::shared_ptr<ui::View>& view) {
    if (slot && slot->superview().get() == this)
        slot->removeFromSuperview();
    slot = view;
    if (view && view->superview().get() != this)
        addSubview(view);
    reloadData();
}

void ZDScrollGroup::setFolderGroupHeader(const std::shared_ptr<ui::View>& view) {
    install(scrollGroupHeader, view);
}

void ZDScrollGroup::setFolderGroupFooter(const std::shared_ptr<ui::View>& view) {
    install(scrollGroupFooter, view);
}

void ZDScrollGroup::setBackgroundView(const std::shared_ptr<ui::View>& view) {
    if (backgroundView_ && backgroundView_->superview().get() == this)
        backgroundView_->removeFromSuperview();
    backgroundView_ = view;
    if (view) {
        if (view->superview().get() != this)
            addSubview(view);
        sendSubviewToBack(view.get());
    }
    reloadData();
}

void ZDScrollGroup::reloadData() {
    setNeedsLayout();
}

std::shared_ptr<ZDScrollItem> ZDScrollGroup::dequeueReusableItemWithIdentifier(const std::string& identifier) const {
    if (!reusableItemDictionary)
        return nullptr;
    auto it = reusableItemDictionary->find(identifier);
    return it != reusableItemDictionary->end() && it->second ? it->second->mutableCopy() : nullptr;
}

std::shared_ptr<ZDScrollItem> ZDScrollGroup::itemForColumnAtIndexPath(const ZDScrollIndexPath& path) const {
    for (const auto& subview : subviews())
        if (auto item = std::dynamic_pointer_cast<ZDScrollItem>(subview); item && item->indexPath == path)
            return item;
    return nullptr;
}

void ZDScrollGroup::removeAllItems() {
    std::vector<std::shared_ptr<ui::View>> items;
    for (const auto& subview : subviews())
        if (std::dynamic_pointer_cast<ZDScrollItem>(subview))
            items.push_back(subview);
    for (const auto& item : items)
        item->removeFromSuperview();
}

void ZDScrollGroup::itemDidSelected(ZDScrollItem& item) {
    auto d = scrollGroupDelegate();
    if (d && item.indexPath)
        d->scrollGroupDidSelectedItemAtIndexPath(*this, *item.indexPath);
}

void ZDScrollGroup::layoutSubviews() {
    // The pass below marks the group for layout itself (it takes items out and puts items
    // in); laying out again at its end meets this and consumes that mark, so the group comes
    // to rest and every later pass is one that something else asked for.
    if (inPass_)
        return;
    inPass_ = true;
    placeItems();
    layoutIfNeeded();
    inPass_ = false;
}

void ZDScrollGroup::placeItems() {
    ui::ScrollView::layoutSubviews();
    ui::Size f = frame().size;
    ui::Point o = contentOffset();
    if (backgroundView_)
        backgroundView_->setFrame({0, 0, f.width, f.height});
    double y = (scrollGroupHeader ? scrollGroupHeader->frame().height() : 0) + paddingEdge.top;
    removeAllItems();

    auto source = dataSource.lock();
    int rows = source ? source->numberOfRowAtScrollGroup(*this).value_or(0) : 0;
    double widestRow = 0;
    int columns = 0;
    auto self = std::static_pointer_cast<ZDScrollGroup>(sharedFromThis());
    std::weak_ptr<ZDScrollGroup> weak = self;
    for (int i = 0; i < rows; ++i) {
        columns = source->scrollGroupNumberOfColumnInRow(*this, i).value_or(columns);
        double x = paddingEdge.left, rowHeight = 0, rowWidth = 0;
        for (int j = 0; j < columns; ++j) {
            ZDScrollIndexPath path = ZDScrollIndexPath::indexPathForColIndex(j, i);
            double w = source->scrollGroupWidthOfItemAtIndexPath(*this, path).value_or(kDefaultItemSide);
            double h = source->scrollGroupHeightOfItemAtIndexPath(*this, path).value_or(kDefaultItemSide);
            rowHeight = std::max(rowHeight, h);
            rowWidth = std::max(rowWidth, w);
            bool near = !(y < o.y - rowHeight - rowSpace - paddingEdge.top || y > o.y + f.height + rowHeight ||
                          x < o.x - rowWidth - columnSpace - paddingEdge.left || x > o.x + f.width + rowWidth);
            if (near) {
                if (auto item = source->scrollGroupItemFroColumnAtIndexPath(*this, path)) {
                    if (reusableItemDictionary && !item->identifier.empty() &&
                        !reusableItemDictionary->contains(item->identifier))
                        (*reusableItemDictionary)[item->identifier] = item;
                    item->setFrame({x, y, w, h});
                    item->setTarget(self, [weak](ZDScrollItem& tapped) {
                        if (auto group = weak.lock())
                            group->itemDidSelected(tapped);
                    });
                    item->indexPath = path;
                    addSubview(item);
                }
            }
            x += w;
            if (j < columns - 1)
                x += columnSpace;
        }
        y += rowHeight;
        if (i < rows - 1)
            y += rowSpace;
        widestRow = std::max(widestRow, x + paddingEdge.right);
    }

    double contentWidth = std::max(f.width, widestRow);
    if (scrollGroupHeader)
        scrollGroupHeader->setFrame({0, 0, contentWidth, scrollGroupHeader->frame().height()});
    if (scrollGroupFooter) {
        double footerHeight = scrollGroupFooter->frame().height();
        scrollGroupFooter->setFrame({0, y, contentWidth, footerHeight});
        y += footerHeight;
    }
    setContentSize({contentWidth, std::max(f.height, y + paddingEdge.bottom)});
}
