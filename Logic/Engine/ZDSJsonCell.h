// A content-document model: a titled group of rows, each a JsonCellData tree laid out from
// the document's "rows" at origin (0, 0).
//
// Contract: made with KVModel::modelWithJSON<ZDSJsonCell>(document). A null document gives
// a cell with no title and no rows; a "rows" that is not a list gives no rows; entries of
// "rows" that are not objects are skipped.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Logic/Gateway/JsonCellData.h"
#include "SDK/Gateway/KVModel.h"

class ZDSJsonCell : public KVModel {
    DAREV_OBJECT(ZDSJsonCell, KVModel);

    std::vector<std::shared_ptr<JsonCellData>> array;  // the rows, in document order
    std::string title;

    // Reads "title" and "rows" itself; the base pass is given nothing to fill.
    bool initWithDictionary(const base::Json& dictionary) override;
};
