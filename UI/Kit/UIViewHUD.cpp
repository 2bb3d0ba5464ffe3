#include "UI/Kit/UIViewHUD.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#include "Assist/UIColorEX.h"
#include "Assist/ZDImage.h"
#include "UI/TestingReset.h"
#include "base/Bundle.h"
#include "base/Device.h"
#include "base/Plist.h"
#include "base/RunLoop.h"
#include "ui/ImageView.h"
#include "ui/ProgressHUD.h"

namespace UIViewHUD {

namespace {

constexpr double kLoadingDelay = 20;
constexpr uint32_t kTabletTextColor = 0xB7B7B7;

using IconTable = std::map<int, std::shared_ptr<ui::Image>>;

std::optional<IconTable>& iconTable() {
    static std::optional<IconTable> table;
    return table;
}

std::optional<std::vector<std::string>>& forbiddenTips() {
    static std::optional<std::vector<std::string>> tips;
    return tips;
}

// The list of strings in the package's "ZDForbiddenTips.plist"; nullopt when the file is
// missing or is not an array of strings.
std::optional<std::vector<std::string>> loadForbiddenTips() {
    const std::string path = base::Bundle::pathForResource("ZDForbiddenTips", "plist");
    if (path.empty())
        return std::nullopt;
    std::optional<base::Json> list = base::Plist::readFile(path);
    if (!list || !list->is_array())
        return std::nullopt;
    std::vector<std::string> texts;
    for (const base::Json& item : *list) {
        if (!item.is_string())
            return std::nullopt;
        texts.push_back(item.get<std::string>());
    }
    return texts;
}

void showNote(const std::shared_ptr<ui::View>& view, int type, const std::string& text, double delay) {
    auto hud = HUD(view);
    hud->setCustomView(ui::ImageView::withImage(getIconforType(type)));
    hud->setMode(ui::ProgressHUDMode::CustomView);
    hud->setLabelText(text);
    hud->show(true);
    hud->hide(true, delay);
}

}  // namespace

void setIcon(std::shared_ptr<ui::Image> image, int type) {
    auto& table = iconTable();
    if (!table)
        table.emplace();
    if (image)
        (*table)[type] = std::move(image);
    else
        table->erase(type);
}

std::shared_ptr<ui::Image> getIconforType(int type) {
    const auto& table = iconTable();
    if (!table)
        return nullptr;
    auto found = table->find(type);
    return found == table->end() ? nullptr : found->second;
}

std::shared_ptr<ui::ProgressHUD> HUD(const std::shared_ptr<ui::View>& view) {
    if (!iconTable()) {
        setIcon(ZDImage::imageNamed("tipsManager.bundle/darev_notice_info"), kTypeInfo);
        setIcon(ZDImage::imageNamed("tipsManager.bundle/darev_notice_failed"), kTypeError);
        setIcon(ZDImage::imageNamed("tipsManager.bundle/darev_notice_success"), kTypeSuccess);
    }
    auto hud = getExistHUD(view);
    if (!hud) {
        hud = ui::ProgressHUD::create(view);
        hud->animationType = ui::ProgressHUDAnimation::Fade;
        hud->removeFromSuperViewOnHide = false;
        hud->tag = kHUDTag;
        if (base::Device::userInterfaceIdiom() == base::UserInterfaceIdiom::Tablet) {
            hud->setLabelColor(UIColorEX::colorWithHexValue(kTabletTextColor));
            hud->setDetailsLabelColor(UIColorEX::colorWithHexValue(kTabletTextColor));
        }
        view->addSubview(hud);
    }
    view->bringSubviewToFront(hud.get());
    return hud;
}

std::shared_ptr<ui::ProgressHUD> getExistHUD(const std::shared_ptr<ui::View>& view) {
    for (const auto& subview : view->subviews()) {
        if (subview->tag != kHUDTag)
            continue;
        if (auto hud = std::dynamic_pointer_cast<ui::ProgressHUD>(subview))
            return hud;
        auto stranger = subview;  // keeps it alive while it leaves the list we walk
        stranger->removeFromSuperview();
        return nullptr;
    }
    return nullptr;
}

void hudPostMessage(const std::shared_ptr<ui::View>& view, const std::string& text, double delay) {
    if (text.empty() || isForbiddenTip(view, text)) {
        hudCleanUp(view, true);
        return;
    }
    showNote(view, kTypeInfo, text, delay);
}

void hudPostError(const std::shared_ptr<ui::View>& view, const std::string& text, double delay) {
    if (text.empty() || isForbiddenTip(view, text)) {
        hudCleanUp(view, true);
        return;
    }
    showNote(view, kTypeError, text, delay);
}

void hudPostSuccess(const std::shared_ptr<ui::View>& view, const std::string& text, double delay) {
    showNote(view, kTypeSuccess, text, delay);
}

void hudPostLoading(const std::shared_ptr<ui::View>& view, const std::string& text) {
    auto hud = HUD(view);
    hud->setMode(ui::ProgressHUDMode::Indeterminate);
    hud->setLabelText(text);
    hud->show(true);
    hud->hide(true, kLoadingDelay);
}

void hudCleanUp(const std::shared_ptr<ui::View>& view, bool /*animated*/) {
    auto hud = getExistHUD(view);
    if (!hud)
        return;
    base::RunLoop::main().cancelPerforms(hud.get());
    const bool faded = std::fabs(hud->alpha()) < std::numeric_limits<float>::epsilon();
    if (!faded && !hud->isHidden())
        hud->removeFromSuperview();
}

bool isForbiddenTip(const std::shared_ptr<ui::View>& /*view*/, const std::string& text) {
    auto& tips = forbiddenTips();
    if (!tips)
        tips = loadForbiddenTips();
    return tips && std::find(tips->begin(), tips->end(), text) != tips->end();
}

}  // namespace UIViewHUD

void resetUIViewHUDForTesting() {
    UIViewHUD::iconTable().reset();
    UIViewHUD::forbiddenTips().reset();
}
