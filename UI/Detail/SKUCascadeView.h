// A SKU chosen level by level when its properties depend on each other: one labelled button
// per level; a tap slides up a one-column picker with a done/cancel bar listing the values
// offered under the level above; confirming records the value, refreshes every level's title
// and unlocks the next level. A new choice at a level clears the deeper levels, whose values
// may not belong under it, so a complete choice always names one cascade path.
//
// Contract: main thread only. Level k's button carries the tag 47875 + k. The cascade
// delegate and the parent view are held weakly; the picker panel exists only while shown.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Kit/ZDMaskView.h"
#include "ui/PickerView.h"
#include "ui/View.h"

namespace ui {
class Button;
class ScrollView;
}  // namespace ui
class KVCascadeInfo;
class KVCascadePropertyEX;
class SKUCascadeView;
class ZDPickerToolbar;

class SKUCascadeViewDelegate {
public:
    virtual ~SKUCascadeViewDelegate() = default;
    // nullopt: not answered.
    virtual std::optional<bool> shouldChangeSkuCascadeView(SKUCascadeView&) { return std::nullopt; }
    virtual void didChangeSelectedSkuCascadeView(SKUCascadeView&) {}
};

class SKUCascadeView : public ui::View,
                       public ui::PickerViewDataSource,
                       public ui::PickerViewDelegate,
                       public ZDMaskViewDelegate {
public:
    static constexpr int kFirstLevelTag = 47875;
    static constexpr char kChooseTitle[] = "请选择";

    static std::shared_ptr<SKUCascadeView> initWithCascadeProperty(std::shared_ptr<KVCascadeInfo> cascadeInfo,
                                                                   const std::string& rootPropertyID);
    std::string className() const override { return "SKUCascadeView"; }

    // The chosen nodes' "<property>:<value>" pairs joined by ";"; nullopt until every level
    // holds a choice.
    std::optional<std::string> getPath() const;
    bool isAllSelected() const;
    int depth() const;
    int currentSelectLevel() const { return currentSelectLevel_; }
    std::shared_ptr<ui::Button> levelButton(int level);
    const std::shared_ptr<ZDMaskView>& maskView() const { return maskView_; }
    const std::shared_ptr<ui::PickerView>& pickerSkuView() const { return pickerSkuView_; }
    const std::shared_ptr<ZDPickerToolbar>& pickerToolbar() const { return pickerToolbar_; }

    std::weak_ptr<SKUCascadeViewDelegate> cascadeDelegate;
    std::weak_ptr<ui::ScrollView> parentView;

    void showPicker(ui::Button& levelButton);
    void hiddenPicker();
    void handleConfirmButtonPressed();
    void cancelSelectProperties();
    void didTouchMask(ZDMaskView&) override { hiddenPicker(); }

    int numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    int pickerViewNumberOfRowsInComponent(ui::PickerView&, int) override {
        return static_cast<int>(pickDataSource_.size());
    }
    std::shared_ptr<ui::View> pickerViewViewForRow(ui::PickerView&, int row, int component,
                                                   const std::shared_ptr<ui::View>& reusingView) override;

protected:
    SKUCascadeView() = default;

private:
    using Nodes = std::vector<std::shared_ptr<KVCascadePropertyEX>>;
    const Nodes* nodesUnder(const std::string& key) const;
    Nodes getShowedCascadeProps() const;
    const Nodes* subNodesOfProperty(const KVCascadePropertyEX& node) const;
    void buildPickDataSource();
    void checkButtonEnable();
    void setPropLabelAtLevel(int level);
    void build();

    std::shared_ptr<KVCascadeInfo> cascadeInfo_;
    std::string rootPropId_;
    Nodes pickDataSource_;
    std::map<int, std::shared_ptr<KVCascadePropertyEX>> selectedProp_;
    int currentSelectLevel_ = -1;
    int levels_ = 0;
    std::shared_ptr<ZDMaskView> maskView_;
    std::shared_ptr<ui::PickerView> pickerSkuView_;
    std::shared_ptr<ZDPickerToolbar> pickerToolbar_;
};
