#include "UI/Feed/FollowingViewController.h"

#include "base/Bundle.h"

void FollowingViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    setTitle(base::Bundle::localizedString("ZD_AddFollowee"));
}
