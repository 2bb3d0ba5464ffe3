#include "Logic/Gateway/OrderFormModel.h"

std::optional<std::string> FormSectionElement::getShopPostageId() const {
    for (auto row = rowElementList.rbegin(); row != rowElementList.rend(); ++row)
        if (*row && (*row)->cellType == FormRowElement::kPostageCell)
            if (auto postage = std::dynamic_pointer_cast<RowElementPostage>((*row)->elementData))
                return postage->postageId;
    return std::nullopt;
}
