#include "UI/Detail/SKUCascadeView.h"

#include <algorithm>
#include <utility>

#include "Assist/ZDImage.h"
#include "Logic/Gateway/KVCascadeInfo.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDPickerToolbar.h"
#include "base/JsonRead.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TextLayout.h"

namespace sku_cascade {

constexpr double kPanelHeight = 300;

double buttonWidth(const std::string& title) {
    const double width = ui::sizeWithFont(title, ui::Font::systemFont(15)).width + 42;
    return std::max(90.0, std::min(300.0, width));
}

}  // namespace sku_cascade

std::shared_ptr<SKUCascadeView> SKUCascadeView::initWithCascadeProperty(std::shared_ptr<KVCascadeInfo> cascadeInfo,
                                                                        const std::string& rootPropertyID) {
    auto view = std::shared_ptr<SKUCascadeView>(new SKUCascadeView());
    view->initWithFrame({0, 0, 320, 0});
    view->cascadeInfo_ = std::move(cascadeInfo);
    view->rootPropId_ = rootPropertyID;
    view->pickDataSource_.reserve(8);
    view->build();
    return view;
}

int SKUCascadeView::depth() const {
    if (!cascadeInfo_ || !cascadeInfo_->casPropDepthMap.is_object() || !cascadeInfo_->casPropDepthMap.contains(rootPropId_))
        return 0;
    return base::intValue(cascadeInfo_->casPropDepthMap[rootPropId_]);
}

const SKUCascadeView::Nodes* SKUCascadeView::nodesUnder(const std::string& key) const {
    if (!cascadeInfo_) return nullptr;
    const auto found = cascadeInfo_->skuCascadeMap.find(key);
    return found == cascadeInfo_->skuCascadeMap.end() ? nullptr : &found->second;
}

SKUCascadeView::Nodes SKUCascadeView::getShowedCascadeProps() const {
    Nodes shown;
    const Nodes* root = nodesUnder(rootPropId_);
    if (!root || root->empty() || !root->front()) return shown;
    shown.push_back(root->front());
    for (int k = 1; k < depth(); ++k) {
        const Nodes* next = nodesUnder(shown.back()->valueId);
        if (next && !next->empty() && next->front()) shown.push_back(next->front());
    }
    return shown;
}

const SKUCascadeView::Nodes* SKUCascadeView::subNodesOfProperty(const KVCascadePropertyEX& node) const {
    const size_t colon = node.propertyValueId.find(':');
    if (colon == std::string::npos || colon == 0 || node.propertyValueId.find(':', colon + 1) != std::string::npos)
        return nullptr;
    return nodesUnder(node.propertyValueId.substr(0, colon));
}

void SKUCascadeView::build() {
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    const Nodes shown = getShowedCascadeProps();
    levels_ = static_cast<int>(shown.size());
    double y = 0;
    std::weak_ptr<SKUCascadeView> weak = std::static_pointer_cast<SKUCascadeView>(shared_from_this());
    auto background = ZDImage::imageNamed("detail_cascade_button_bg");
    if (background) background = background->stretchable(13, 4);
    for (int k = 0; k < levels_; ++k) {
        const auto& node = shown[static_cast<size_t>(k)];
        auto label = ui::Label::create({8, y, 300, 30});
        label->setBackgroundColor(ui::Color::clear());
        label->setFont(theme.fontDetailTitle.value_or(ui::Font::boldSystemFont(14)));
        label->setTextColor(theme.colorDetailNormal.value_or(ui::Color::hex(0x333333)));
        label->shadowColor = theme.colorDetailShadow.value_or(ui::Color::hex(0xF9F9F9));
        label->shadowOffset = {0, 1};
        label->setText(node->propertyText);
        addSubview(label);
        y += label->frame().height();

        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->tag = kFirstLevelTag + k;
        button->setBackgroundImage(background, ui::ControlStateNormal);
        button->setBackgroundImage(background, ui::ControlStateHighlighted);
        button->adjustsImageWhenHighlighted = false;
        button->setTitleColor(ui::Color::hex(0x555555), ui::ControlStateNormal);
        button->setTitleColor(theme.colorWhite.value_or(ui::Color::whiteColor()), ui::ControlStateSelected);
        button->setTitleColor(ui::Color::hex(0xCCCCCC), ui::ControlStateDisabled);
        button->titleLabel()->setFont(ui::Font::systemFont(15));
        button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
        std::string title = kChooseTitle;
        if (const Nodes* under = subNodesOfProperty(*node); under && under->size() == 1) {
            title = node->actualValueText;
            selectedProp_[k] = node;
        }
        button->setTitle(title, ui::ControlStateNormal);
        button->addTarget(
            shared_from_this(),
            [weak](ui::Control& sender, unsigned) {
                if (auto self = weak.lock()) self->showPicker(static_cast<ui::Button&>(sender));
            },
            ui::ControlEventTouchUpInside);
        button->setFrame({8, y, sku_cascade::buttonWidth(title), 40});
        addSubview(button);
        y += 40;
    }
    checkButtonEnable();
    ui::Rect frame = this->frame();
    frame.size.height = y + 10;
    setFrame(frame);
}

std::shared_ptr<ui::Button> SKUCascadeView::levelButton(int level) {
    return std::dynamic_pointer_cast<ui::Button>(viewWithTag(kFirstLevelTag + level));
}

void SKUCascadeView::checkButtonEnable() {
    const int chosen = static_cast<int>(selectedProp_.size());
    for (int i = 0; i < depth(); ++i)
        if (auto button = levelButton(i)) button->setEnabled(i <= chosen);
}

void SKUCascadeView::setPropLabelAtLevel(int level) {
    auto button = levelButton(level);
    if (!button) return;
    const auto found = selectedProp_.find(level);
    const std::string title = found != selectedProp_.end() && found->second ? found->second->actualValueText : kChooseTitle;
    button->setTitle(title, ui::ControlStateNormal);
    ui::Rect frame = button->frame();
    frame.size.width = sku_cascade::buttonWidth(title);
    button->setFrame(frame);
}

void SKUCascadeView::buildPickDataSource() {
    pickDataSource_.clear();
    const Nodes* list = nullptr;
    if (currentSelectLevel_ == 0) {
        list = nodesUnder(rootPropId_);
    } else if (currentSelectLevel_ > 0) {
        const auto above = selectedProp_.find(currentSelectLevel_ - 1);
        if (above != selectedProp_.end() && above->second) list = nodesUnder(above->second->valueId);
    }
    if (list) pickDataSource_ = *list;
}

std::shared_ptr<ui::View> SKUCascadeView::pickerViewViewForRow(ui::PickerView&, int row, int,
                                                              const std::shared_ptr<ui::View>& reusingView) {
    auto label = std::dynamic_pointer_cast<ui::Label>(reusingView);
    if (!label) {
        label = ui::Label::create({0, 0, 300, 44});
        label->setFont(ui::Font::systemFont(14));
        label->setTextColor(ui::Color::black());
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setBackgroundColor(ui::Color::clear());
        label->setAdjustsFontSizeToFitWidth(true);
    }
    const bool inRange = row >= 0 && static_cast<size_t>(row) < pickDataSource_.size() && pickDataSource_[static_cast<size_t>(row)];
    label->setText(inRange ? pickDataSource_[static_cast<size_t>(row)]->actualValueText : "");
    return label;
}

void SKUCascadeView::showPicker(ui::Button& levelButton) {
    currentSelectLevel_ = levelButton.tag - kFirstLevelTag;
    buildPickDataSource();
    auto parent = parentView.lock();
    if (parent) parent->scrollEnabled = false;
    const ui::Rect screen = ui::Screen::mainScreen()->bounds();
    auto self = std::static_pointer_cast<SKUCascadeView>(shared_from_this());
    if (!maskView_) {
        maskView_ = ZDMaskView::create({0, screen.height(), screen.width(), sku_cascade::kPanelHeight});
        maskView_->delegate = self;
        std::shared_ptr<ui::View> host = parent ? parent->superview() : nullptr;
        if (!host) host = parent;
        if (!host) host = superview();
        if (host) host->addSubview(maskView_);
        pickerSkuView_ = ui::PickerView::create({0, 44, maskView_->frame().width(), sku_cascade::kPanelHeight});
        pickerSkuView_->setDataSource(self);
        pickerSkuView_->setDelegate(self);
        pickerSkuView_->setShowsSelectionIndicator(true);
        pickerToolbar_ = ZDPickerToolbar::create({0, 0, maskView_->frame().width(), 44});
        std::weak_ptr<SKUCascadeView> weak = self;
        pickerToolbar_->enterButton->addTarget(
            self,
            [weak](ui::Control&, unsigned) {
                if (auto view = weak.lock()) view->handleConfirmButtonPressed();
            },
            ui::ControlEventTouchUpInside);
        pickerToolbar_->cancelButton->setHidden(false);
        pickerToolbar_->cancelButton->addTarget(
            self,
            [weak](ui::Control&, unsigned) {
                if (auto view = weak.lock()) view->cancelSelectProperties();
            },
            ui::ControlEventTouchUpInside);
        maskView_->addSubview(pickerSkuView_);
        maskView_->addSubview(pickerToolbar_);
    }
    pickerSkuView_->reloadAllComponents();
    const std::string title = levelButton.currentTitle().value_or("");
    for (size_t row = 0; !title.empty() && row < pickDataSource_.size(); ++row)
        if (pickDataSource_[row] && pickDataSource_[row]->actualValueText == title) {
            pickerSkuView_->selectRow(static_cast<int>(row), 0, false);
            break;
        }
    std::weak_ptr<ZDMaskView> panel = maskView_;
    ui::View::animateWithDuration(0.3, [panel, screen] {
        if (auto view = panel.lock())
            view->setFrame({0, screen.height() - sku_cascade::kPanelHeight, screen.width(), sku_cascade::kPanelHeight});
    });
}

void SKUCascadeView::hiddenPicker() {
    if (auto parent = parentView.lock()) parent->scrollEnabled = true;
    if (!maskView_) return;
    const ui::Rect screen = ui::Screen::mainScreen()->bounds();
    std::weak_ptr<ZDMaskView> panel = maskView_;
    std::weak_ptr<SKUCascadeView> weak = std::static_pointer_cast<SKUCascadeView>(shared_from_this());
    ui::View::animateWithDuration(
        0.3,
        [panel, screen] {
            if (auto view = panel.lock())
                view->setFrame({0, screen.height(), screen.width(), sku_cascade::kPanelHeight});
        },
        [weak, panel](bool) {
            auto self = weak.lock();
            if (!self || self->maskView_ != panel.lock()) return;
            self->maskView_->removeFromSuperview();
            self->maskView_.reset();
            self->pickerSkuView_.reset();
            self->pickerToolbar_.reset();
            self->currentSelectLevel_ = -1;
        });
}

void SKUCascadeView::cancelSelectProperties() { hiddenPicker(); }

void SKUCascadeView::handleConfirmButtonPressed() {
    const int level = currentSelectLevel_;
    const int row = pickerSkuView_ ? pickerSkuView_->selectedRowInComponent(0) : -1;
    hiddenPicker();
    if (level < 0 || row < 0 || static_cast<size_t>(row) >= pickDataSource_.size()) return;
    const auto node = pickDataSource_[static_cast<size_t>(row)];
    const auto before = selectedProp_.find(level);
    const bool changed = before == selectedProp_.end() || before->second != node;
    selectedProp_[level] = node;
    // The deeper levels were chosen under the old value: they no longer apply.
    if (changed) std::erase_if(selectedProp_, [level](const auto& entry) { return entry.first > level; });
    checkButtonEnable();
    for (int k = 0; k < levels_; ++k) setPropLabelAtLevel(k);
    if (static_cast<int>(selectedProp_.size()) != depth()) return;
    auto listener = cascadeDelegate.lock();
    if (!listener) return;
    const std::optional<bool> allowed = listener->shouldChangeSkuCascadeView(*this);
    if (allowed && !*allowed) return;
    listener->didChangeSelectedSkuCascadeView(*this);
}

bool SKUCascadeView::isAllSelected() const { return static_cast<int>(selectedProp_.size()) == depth(); }

std::optional<std::string> SKUCascadeView::getPath() const {
    if (static_cast<int>(selectedProp_.size()) != depth()) return std::nullopt;
    std::string path;
    for (int k = 0; k < depth(); ++k) {
        const auto found = selectedProp_.find(k);
        if (found == selectedProp_.end() || !found->second) return std::nullopt;
        path += (k ? ";" : "") + found->second->propertyValueId;
    }
    if (path.empty()) return std::nullopt;
    return path;
}
