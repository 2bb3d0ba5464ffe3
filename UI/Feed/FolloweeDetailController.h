// The feed of one followee (a shop or a brand): its newest posts from the app server, one row
// each with the post's title and text, under an optional header naming the followee. Other
// screens embed it: the shop page lays its view over the shop's home.
//
// Contract: main thread only; a ZDViewController made with create(). Set the followee type,
// raw id (and the followee record, when known) before the view loads; the first page is asked
// when it loads. The navigation it pushes on is held weakly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "UI/Kit/ZDViewController.h"
#include "ui/TableView.h"

class Followee;
class PersonalFeed;
namespace ui {
class Label;
class NavigationController;
}  // namespace ui

class FolloweeDetailController : public ZDViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
public:
    static constexpr int32_t kPageSize = 20;
    static constexpr double kHeaderHeight = 44;
    static constexpr double kRowHeight = 64;

    static std::shared_ptr<FolloweeDetailController> create() {
        return ZDViewController::create<FolloweeDetailController>();
    }
    std::string className() const override { return "FolloweeDetailController"; }

    int32_t followeeType = 0;  // 2 a shop, 3 a brand
    std::string followeeRawId;
    bool isShowHeader = false;
    std::shared_ptr<Followee> followee;
    std::weak_ptr<ui::NavigationController> navCtrl;

    // Resizes the list, keeping its origin and width.
    void updateListHeight(double height);

    const std::vector<std::shared_ptr<PersonalFeed>>& feeds() const { return feeds_; }
    bool loaded() const { return loaded_; }
    const std::shared_ptr<ui::TableView>& listView() const { return table_; }
    const std::shared_ptr<ui::Label>& headerLabel() const { return header_; }

    void viewDidLoad() override;
    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    // ui::TableViewDataSource / ui::TableViewDelegate
    int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

private:
    void requestFeeds();
    void showEmpty(const std::string& text);

    std::vector<std::shared_ptr<PersonalFeed>> feeds_;
    bool loaded_ = false;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::Label> header_;
    std::shared_ptr<ui::Label> emptyLabel_;
};
