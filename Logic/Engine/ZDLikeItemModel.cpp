#include "Logic/Engine/ZDLikeItemModel.h"

#include <cstdio>

#include "Logic/Gateway/KVWapItem.h"
#include "base/JsonRead.h"

DAREV_REGISTER(ZDLikeItemModel, DAREV_PROPERTY(iId), DAREV_PROPERTY(mId), DAREV_PROPERTY(createDate),
               DAREV_PROPERTY(modifyDate), DAREV_PROPERTY(likeTimestamp), DAREV_PROPERTY(itemName),
               DAREV_PROPERTY(itemDesc), DAREV_PROPERTY(previewURL), DAREV_PROPERTY(url), DAREV_PROPERTY(price),
               DAREV_PROPERTY(promPrice), DAREV_PROPERTY(stock), DAREV_PROPERTY(likeCnt),
               DAREV_PROPERTY(vaziriPid));

bool ZDLikeItemModel::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(dictionary);
    char text[64];
    std::snprintf(text, sizeof text, "%0.2f", base::jsonDouble(dictionary, "price") * 100);
    price = text;
    vaziriPid = base::jsonString(dictionary, "pid");
    return true;
}

std::vector<std::string> ZDLikeItemModel::keys() const {
    return {"createDate", "iId",        "mId",   "itemDesc", "itemName", "likeCnt", "likeTimestamp",
            "modifyDate", "previewURL", "price", "promPrice", "stock",   "url",     "vaziriPid"};
}

std::shared_ptr<KVWapItem> ZDLikeItemModel::toWapItem() const {
    auto item = KVModel::model<KVWapItem>();
    item->setNum_iid(iId);
    item->setPic_url(previewURL);
    item->setTitle(itemName);
    item->setPrice(price);
    item->quantity = std::to_string(stock);
    return item;
}

void ZDLikeItemModel::updateWithWapItem(const KVWapItem& item) {
    iId = base::int64Value(item.num_iid());
    previewURL = item.pic_url().value_or("");
    itemName = item.title.value_or("");
    price = item.price().value_or("");
    stock = item.quantity ? base::intValue(base::Json(*item.quantity)) : 0;
}
