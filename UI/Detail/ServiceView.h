// One extra service offered with the chosen SKU on the purchase sheet: one button per option
// (or one for the service itself when it has none), one per row, titled with the names and,
// for a paid option, its price. A free option is chosen from the start and cannot be tapped;
// a tap chooses an option, moves the choice, or clears it when the option was chosen.
//
// Contract: main thread only. Made with initWithService(); built once. Option i carries the
// tag 100 + i. The delegate is held weakly and told of every tap.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {
class Button;
}  // namespace ui
class ServiceView;
class ZDDetailService;
class ZDDetailServiceItemPrice;

class ServiceViewDelegate {
public:
    virtual ~ServiceViewDelegate() = default;
    virtual void serviceViewDidChangeSelectedProperty(ServiceView&, int /*selectedIndex*/) {}
};

class ServiceView : public ui::View {
public:
    static std::shared_ptr<ServiceView> initWithService(std::shared_ptr<ZDDetailServiceItemPrice> serviceItemPrice,
                                                        std::shared_ptr<ZDDetailService> serviceInfo, int64_t skuId);
    std::string className() const override { return "ServiceView"; }

    // "<service>|<option>" of each chosen option, joined by "-"; empty when none is chosen.
    std::string getSelectedService();
    // "<name><option name>:<sign><price>" of each chosen option, run together.
    std::string getSelectedServiceDesc();
    // The chosen options' prices per piece, in currency units.
    float getSelectedServicePrice();
    // Clears every choice without telling the delegate.
    void unselectAllService();

    std::shared_ptr<ZDDetailServiceItemPrice> serviceItemPrice;
    std::weak_ptr<ServiceViewDelegate> delegate;
    int selectedIndex() const { return selectedIndex_; }
    int64_t skuId() const { return skuId_; }
    std::shared_ptr<ui::Button> optionButton(int index);

    void serviceTapped(ui::Button& sender);

protected:
    ServiceView() = default;

private:
    struct Option {
        int64_t serviceId = 0;
        int64_t serviceSKUId = 0;
        bool isFree = false;
    };
    std::shared_ptr<ui::Button> serviceButton(const std::string& title);
    void build();
    std::vector<Option> options() const;
    std::string priceText(const Option& option) const;

    std::shared_ptr<ZDDetailService> serviceInfo_;
    int64_t skuId_ = 0;
    int tagSeq_ = 100;
    int selectedIndex_ = -1;
};
