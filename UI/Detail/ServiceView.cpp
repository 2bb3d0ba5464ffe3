#include "UI/Detail/ServiceView.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "Logic/Engine/ZDDetailService.h"
#include "UI/Detail/SKUView.h"
#include "base/Bundle.h"
#include "ui/Button.h"

std::shared_ptr<ServiceView> ServiceView::initWithService(std::shared_ptr<ZDDetailServiceItemPrice> serviceItemPrice,
                                                          std::shared_ptr<ZDDetailService> serviceInfo, int64_t skuId) {
    auto view = std::shared_ptr<ServiceView>(new ServiceView());
    view->initWithFrame({0, 0, 320, 0});
    view->serviceItemPrice = std::move(serviceItemPrice);
    view->serviceInfo_ = std::move(serviceInfo);
    view->skuId_ = skuId;
    view->build();
    return view;
}

std::vector<ServiceView::Option> ServiceView::options() const {
    std::vector<Option> out;
    if (!serviceItemPrice) return out;
    const auto list = serviceItemPrice->getServiceSkuPriceList();
    if (list.empty()) {
        out.push_back({serviceItemPrice->serviceId, 0, serviceItemPrice->isFree});
        return out;
    }
    for (const auto& entry : list)
        if (entry) out.push_back({entry->serviceId, entry->serviceSKUId, entry->isFree});
    return out;
}

std::string ServiceView::priceText(const Option& option) const {
    const double price = serviceInfo_ ? serviceInfo_->getServicePriceByServiceId(option.serviceId, option.serviceSKUId, skuId_) : 0;
    char number[64];
    std::snprintf(number, sizeof number, "%0.2f", price);
    return base::Bundle::localizedString("common_coin_type") + number;
}

std::shared_ptr<ui::Button> ServiceView::serviceButton(const std::string& title) {
    auto button = sku_value_button::make(tagSeq_++, title, false);
    std::weak_ptr<ServiceView> weak = std::static_pointer_cast<ServiceView>(shared_from_this());
    button->addTarget(
        shared_from_this(),
        [weak](ui::Control& sender, unsigned) {
            if (auto view = weak.lock()) view->serviceTapped(static_cast<ui::Button&>(sender));
        },
        ui::ControlEventTouchUpInside);
    return button;
}

void ServiceView::build() {
    const std::vector<Option> all = options();
    double bottom = 0;
    for (size_t k = 0; k < all.size(); ++k) {
        const Option& option = all[k];
        const std::string name = serviceInfo_ ? serviceInfo_->getServiceNameByServiceId(option.serviceId).value_or("") : "";
        const std::string optionName =
            serviceInfo_ ? serviceInfo_->getServiceSKUNameByServiceId(option.serviceId, option.serviceSKUId).value_or("") : "";
        const std::string title = option.isFree ? name + " " + optionName : name + " " + optionName + " " + priceText(option);
        auto button = serviceButton(title);
        if (option.isFree) {
            button->setSelected(true);
            button->userInteractionEnabled = false;
            selectedIndex_ = static_cast<int>(k);
        }
        button->setFrame({10, 50.0 * static_cast<double>(k), sku_value_button::widthFor(title), 40});
        bottom = button->frame().maxY();
        addSubview(button);
    }
    ui::Rect frame = this->frame();
    frame.size.height = bottom;
    setFrame(frame);
}

std::shared_ptr<ui::Button> ServiceView::optionButton(int index) {
    return std::dynamic_pointer_cast<ui::Button>(viewWithTag(100 + index));
}

void ServiceView::serviceTapped(ui::Button& sender) {
    sender.setSelected(!sender.isSelected());
    if (sender.tag == selectedIndex_ + 100) {
        selectedIndex_ = -1;
    } else {
        if (auto previous = optionButton(selectedIndex_)) previous->setSelected(false);
        selectedIndex_ = sender.tag - 100;
    }
    if (auto listener = delegate.lock()) listener->serviceViewDidChangeSelectedProperty(*this, selectedIndex_);
}

void ServiceView::unselectAllService() {
    for (int tag = 100; tag < tagSeq_; ++tag)
        if (auto button = std::dynamic_pointer_cast<ui::Button>(viewWithTag(tag))) button->setSelected(false);
    selectedIndex_ = -1;
}

std::string ServiceView::getSelectedService() {
    std::string text;
    const std::vector<Option> all = options();
    for (size_t i = 0; i < all.size(); ++i) {
        auto button = optionButton(static_cast<int>(i));
        if (!button || !button->isSelected()) continue;
        if (!text.empty()) text += "-";
        text += std::to_string(all[i].serviceId) + "|" + std::to_string(all[i].serviceSKUId);
    }
    return text;
}

std::string ServiceView::getSelectedServiceDesc() {
    std::string text;
    const std::vector<Option> all = options();
    for (size_t i = 0; i < all.size(); ++i) {
        auto button = optionButton(static_cast<int>(i));
        if (!button || !button->isSelected()) continue;
        const Option& option = all[i];
        text += serviceInfo_ ? serviceInfo_->getServiceNameByServiceId(option.serviceId).value_or("") : "";
        text += serviceInfo_ ? serviceInfo_->getServiceSKUNameByServiceId(option.serviceId, option.serviceSKUId).value_or("")
                             : "";
        text += ':';
        text += priceText(option);
    }
    return text;
}

float ServiceView::getSelectedServicePrice() {
    if (!serviceItemPrice) return 0;
    if (serviceItemPrice->getServiceSkuPriceList().empty()) {
        auto button = optionButton(0);
        return button && button->isSelected() ? static_cast<float>(std::strtod(serviceItemPrice->price.c_str(), nullptr)) : 0.0f;
    }
    float sum = 0;
    const std::vector<Option> all = options();
    for (size_t i = 0; i < all.size(); ++i) {
        auto button = optionButton(static_cast<int>(i));
        if (button && button->isSelected() && serviceInfo_)
            sum += static_cast<float>(serviceInfo_->getServicePriceByServiceId(all[i].serviceId, all[i].serviceSKUId, skuId_));
    }
    return sum;
}
