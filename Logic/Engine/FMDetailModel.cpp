#include "Logic/Engine/FMDetailModel.h"

#include "Assist/UIColorEX.h"

FMDetailModel::FMDetailModel()
    : textFont(ui::Font::systemFont(12)), textColor(UIColorEX::colorWithHexValue(0x555555)) {}
