#include "Logic/Engine/ZDSJsonCell.h"

#include "base/JsonRead.h"

DAREV_REGISTER(ZDSJsonCell, DAREV_PROPERTY(title));

bool ZDSJsonCell::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(base::Json::object());
    if (dictionary.is_null())
        return true;
    if (base::hasKey(dictionary, "title"))
        title = base::jsonString(dictionary, "title");
    array.clear();
    for (const auto& row : base::jsonArray(dictionary, "rows"))
        if (row.is_object())
            array.push_back(JsonCellData::jsonCellFromJSONObject(row, 0, 0));
    return true;
}
