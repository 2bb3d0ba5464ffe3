// The account tab's root page. It shows who is logged in, with a button that logs out, or,
// when nobody is, a button that opens the login screen; it follows the login engine's
// notifications, so a login or logout anywhere in the app shows here at once. Under it, one
// entry for each state of the bought-orders list (awaiting payment, shipment and receipt, and
// finished) opens that list.
//
// Contract: main thread only. Made with create(); the UI layer sets its title.
#pragma once

#include <memory>
#include <vector>

#include "UI/Kit/ZDViewController.h"
#include "UI/Login/MyDarevLoginViewController.h"
#include "ui/Button.h"
#include "ui/Label.h"

class MyDarevViewController : public ZDViewController,
                              public MyDarevLoginViewControllerDelegate {
public:
    static std::shared_ptr<MyDarevViewController> create();
    std::string className() const override { return "MyDarevViewController"; }
    // The page starts below the navigation bar.
    void init() override;

    void viewDidLoad() override;

    void myDarevLoginViewControllerLoginSuccess(MyDarevLoginViewController& screen) override;
    void myDarevLoginViewControllerLoginCancelled(MyDarevLoginViewController& screen) override;

    // The login screen, presented in the app's navigation controller.
    void showLogin();
    // Pushes the bought-orders list of an order type (ZDSplitOrderViewController's).
    void showOrders(int orderType);

    const std::shared_ptr<ui::Label>& accountLabel() const { return accountLabel_; }
    const std::shared_ptr<ui::Button>& accountButton() const { return accountButton_; }
    const std::vector<std::shared_ptr<ui::Button>>& orderButtons() const { return orderButtons_; }

private:
    void refreshAccount();

    std::shared_ptr<ui::Label> accountLabel_;
    std::shared_ptr<ui::Button> accountButton_;
    std::vector<std::shared_ptr<ui::Button>> orderButtons_;
};
