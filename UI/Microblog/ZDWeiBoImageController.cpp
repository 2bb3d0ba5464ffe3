#include "UI/Microblog/ZDWeiBoImageController.h"

#include <cmath>

#include "Assist/ZDImage.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "base/Bundle.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"

ZDWeiBoImageController::~ZDWeiBoImageController() {
    if (tableView) {
        tableView->setDelegate(nullptr);
        tableView->setDataSource(nullptr);
    }
}

void ZDWeiBoImageController::viewDidLoad() {
    ZDWeiBoPickerController::viewDidLoad();
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    view()->setBackgroundColor(ui::Color::patternImage(ZDImage::imageNamed(theme.imgBgGrayWhite)));
    setTitle(base::Bundle::localizedString("share_sinaweibo_chooseImage"));
    tableView = ui::TableView::create(setUpPicker());
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView->setBackgroundColor(ui::Color::clear());
    auto self = std::static_pointer_cast<ZDWeiBoImageController>(shared_from_this());
    tableView->setDataSource(self);
    tableView->setDelegate(self);
    view()->addSubview(tableView);
}

void ZDWeiBoImageController::weiboImgSelected(ui::Button& button) {
    auto picture = std::dynamic_pointer_cast<ui::ImageView>(
        button.superview() ? button.superview()->viewWithTag(kPictureTag + button.tag - kButtonTag) : nullptr);
    if (!picture || !picture->image()) return;
    selectedImg = picture->image();
    if (auto delegate = weiboDel.lock()) delegate->imageSelected(selectedImg);
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

int ZDWeiBoImageController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>((weiboImages.size() + 1) / 2);
}

std::optional<double> ZDWeiBoImageController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> ZDWeiBoImageController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                         const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(ui::Color::clear());
        const double gap = std::floor((cell->frame().size.width - 2 * kTileSide) / 3);
        std::weak_ptr<ZDWeiBoImageController> weak =
            std::static_pointer_cast<ZDWeiBoImageController>(shared_from_this());
        for (int at = 0; at < 2; ++at) {
            auto tile = ui::View::create({at == 0 ? gap : 2 * gap + kTileSide, 10, kTileSide, kTileSide});
            tile->tag = kTileTag + at;
            auto background = ZDImage::imageNamed("weibo_picturebg.png");
            auto backdrop = ui::ImageView::create({0, 0, kTileSide, kTileSide});
            if (background) backdrop->setImage(background->stretchable(9, 9));
            tile->addSubview(backdrop);
            auto picture = ui::ImageView::create({4, 4, 137, 137});
            picture->setContentMode(ui::ContentMode::ScaleAspectFit);
            picture->tag = kPictureTag + at;
            tile->addSubview(picture);
            auto button = ui::Button::create({4, 4, 137, 137});
            button->tag = kButtonTag + at;
            button->addTarget(shared_from_this(), [weak](ui::Control& sender, unsigned) {
                auto self = weak.lock();
                auto* pressed = dynamic_cast<ui::Button*>(&sender);
                if (self && pressed) self->weiboImgSelected(*pressed);
            }, ui::ControlEventTouchUpInside);
            tile->addSubview(button);
            auto check = ui::ImageView::create({105, 105, 36, 36});
            check->setImage(ZDImage::imageNamed("darev_icon_Detail_weibo_choose"));
            check->tag = kCheckTag + at;
            tile->addSubview(check);
            cell->contentView()->addSubview(tile);
        }
    }
    for (int at = 0; at < 2; ++at) {
        const size_t index = static_cast<size_t>(path.row) * 2 + static_cast<size_t>(at);
        auto tile = cell->contentView()->viewWithTag(kTileTag + at);
        if (!tile) continue;
        const auto image = index < weiboImages.size() ? weiboImages[index] : nullptr;
        tile->setHidden(!image);
        if (auto picture = std::dynamic_pointer_cast<ui::ImageView>(tile->viewWithTag(kPictureTag + at)))
            picture->setImage(image);
        if (auto check = tile->viewWithTag(kCheckTag + at)) check->setHidden(!image || image != selectedImg);
    }
    return cell;
}
