#include "UI/FrontPage/StyleCellContainer.h"

#include "Logic/Gateway/JsonCellData.h"

std::shared_ptr<StyleCellContainer> StyleCellContainer::create() {
    return std::make_shared<StyleCellContainer>();
}
