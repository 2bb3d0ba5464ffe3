// The picture picker of the share composer: the item's pictures two to a row, the current one
// marked; a tap hands the picture back and closes the picker.
//
// Contract: main thread only; a ZDViewController made with create(). The composer sets
// weiboImages, selectedImg and weiboDel before the push.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UI/Microblog/ZDWeiBoPickerController.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class Image;
}

class ZDWeiboImageDelegate {
public:
    virtual ~ZDWeiboImageDelegate() = default;
    virtual void imageSelected(const std::shared_ptr<ui::Image>& image) = 0;
};

class ZDWeiBoImageController : public ZDWeiBoPickerController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
public:
    static constexpr double kRowHeight = 155;
    static constexpr double kTileSide = 145;
    static constexpr char kCellIdentifier[] = "WeiboImageCell";
    // Tags of a tile's parts inside its row: tile 0 or 1, plus these.
    static constexpr int kTileTag = 100;
    static constexpr int kPictureTag = 200;
    static constexpr int kButtonTag = 300;
    static constexpr int kCheckTag = 400;

    static std::shared_ptr<ZDWeiBoImageController> create() {
        return ZDViewController::create<ZDWeiBoImageController>();
    }
    ~ZDWeiBoImageController() override;
    std::string className() const override { return "ZDWeiBoImageController"; }

    void viewDidLoad() override;

    // The tapped tile's button: its picture becomes the choice.
    void weiboImgSelected(ui::Button& button);

    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

    std::vector<std::shared_ptr<ui::Image>> weiboImages;
    std::shared_ptr<ui::Image> selectedImg;
    std::weak_ptr<ZDWeiboImageDelegate> weiboDel;
    std::shared_ptr<ui::TableView> tableView;
};
