#include "UI/FrontPage/BannerListController.h"

#include <cstdlib>

#include "Logic/Engine/ZDBannerResponses.h"
#include "Logic/Engine/ZDLogicEngine_Banner.h"
#include "UI/Kit/ZDTipsManager.h"
#include "ui/Color.h"
#include "ui/Label.h"

std::shared_ptr<BannerListController> BannerListController::init(const std::string& activityId) {
    auto page = create();
    page->activityId = activityId;
    return page;
}

void BannerListController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    activityLabel_ = ui::Label::create(ui::Rect(10, 74, view()->bounds().size.width - 20, 30));
    activityLabel_->setText(activityId);
    view()->addSubview(activityLabel_);
    const long long id = std::strtoll(activityId.c_str(), nullptr, 10);
    if (id > 0)
        ZDLogicEngine_Banner::sharedEngine()->getBannerItem(
            id, std::dynamic_pointer_cast<ZDLogicEngineDelegate>(sharedFromThis()));
}

void BannerListController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&,
                                                const std::shared_ptr<ZDResponse>& data) {
    auto reply = std::dynamic_pointer_cast<ZDBannerItemResponse>(data);
    if (reply && !reply->title.empty())
        setTitle(reply->title);
}

void BannerListController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&,
                                             const std::shared_ptr<ZDResponseError>& data) {
    if (data && !data->errorString.empty())
        ZDTipsManager::sharedManager()->postError(data->errorString);
}
