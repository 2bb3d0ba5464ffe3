#include "UI/Campaign/VIPHomeViewController.h"

void VIPHomeViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    hidesBottomBarWhenPushed = true;
    view()->setBackgroundColor(ui::Color::whiteColor());
    setTitle("会员俱乐部");
}
