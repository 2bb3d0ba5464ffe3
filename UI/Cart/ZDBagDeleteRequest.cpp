#include "UI/Cart/ZDBagDeleteRequest.h"

std::vector<std::shared_ptr<ZDBagDeleteRequest>> ZDBagDeleteRequest::buildBatch(
    const std::vector<std::shared_ptr<BagItemModel>>& lines) {
    for (const auto& line : lines)
        if (auto group = line->bagGroupModel.lock()) group->cartIdsAdded = false;
    std::vector<std::shared_ptr<ZDBagDeleteRequest>> requests;
    std::shared_ptr<ZDBagDeleteRequest> mainCart;
    for (const auto& line : lines) {
        std::shared_ptr<ZDBagDeleteRequest> request;
        if (line->isMarket) {
            for (const auto& made : requests)
                if (made->typeId == line->sellerId) request = made;
        } else {
            request = mainCart;
        }
        if (!request) {
            request = std::make_shared<ZDBagDeleteRequest>();
            if (line->isMarket)
                request->typeId = line->sellerId;
            else
                mainCart = request;
            requests.push_back(request);
        }
        request->deletedItems.push_back(line);
        request->operateList.push_back(line->buildDeleteOperate(-1));
        auto group = line->bagGroupModel.lock();
        if (group && !group->cartIdsAdded) {
            for (const std::string& id : group->getAllItemCartIds()) request->relationIdList.push_back(id);
            group->cartIdsAdded = true;
        }
    }
    return requests;
}
