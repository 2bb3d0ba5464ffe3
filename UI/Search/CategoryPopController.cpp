#include "UI/Search/CategoryPopController.h"

#include "base/Bundle.h"
#include "ui/BarButtonItem.h"
#include "ui/Color.h"
#include "ui/NavigationItem.h"

void CategoryPopController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    setTitle(base::Bundle::localizedString("category_all_title"));
    std::weak_ptr<CategoryPopController> weak = std::static_pointer_cast<CategoryPopController>(sharedFromThis());
    navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::withTitle(
        base::Bundle::localizedString("common_close"), ui::BarButtonItemStyle::Plain, nullptr,
        [weak](ui::BarButtonItem&) {
            if (auto page = weak.lock())
                page->dismissViewController(true);
        }));
}
