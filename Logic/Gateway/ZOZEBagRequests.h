// The gateway's cart calls: add a line, delete one, delete several at once, change a line's
// quantity, list the cart and count its lines. Each request names its API when made, is
// signed with the shopper's session (an expired one logs in again once and resends), adds
// its business parameters when sent and builds its result from the reply's "data". The
// logged-in cart screen goes through the app server's cart engine instead.
//
// Contract: as ZOZERequest (create, set the fields, delegate and selectors, send, on the main
// thread; build the result in the success handler). A text field left unset is not sent.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Engine/KVBagGroup.h"
#include "SDK/Gateway/KVModel.h"
#include "SDK/Gateway/ZOZERequest.h"
#include "base/Json.h"

using ZOZEText = std::optional<std::string>;

class ZOZEAddBagRequest : public ZOZERequest {
public:
    static constexpr char kApiName[] = "zoze.trade.addBag";
    static std::shared_ptr<ZOZEAddBagRequest> create();
    void sendRequest() override;

    ZOZEText itemNumId, quantity = "1", skuId = "0", divisionId, serviceId, campaignId, sellerId, appKey, pid,
                        unionId, strPid;

protected:
    ZOZEAddBagRequest() = default;
};

class ZOZEDeleteBagRequest : public ZOZERequest {
public:
    static constexpr char kApiName[] = "zoze.trade.deleteBag";
    static std::shared_ptr<ZOZEDeleteBagRequest> create();
    void sendRequest() override;

    ZOZEText groupId, cartId, relatedCartIds;

protected:
    ZOZEDeleteBagRequest() = default;
};

class ZOZEQueryBagListResult {
public:
    explicit ZOZEQueryBagListResult(const base::Json& data);
    std::vector<std::shared_ptr<KVBagGroup>> validGroupList;  // empty groups included
    std::shared_ptr<KVBagGroup> invalidGroup;                 // null when the reply has none
};

class ZOZEQueryBagListRequest : public ZOZERequest {
public:
    static constexpr char kApiName[] = "zoze.trade.queryBagList";
    static std::shared_ptr<ZOZEQueryBagListRequest> create();
    void sendRequest() override;  // "filterCItem" "true" or "false", always
    std::shared_ptr<ZOZEQueryBagListResult> buildQueryBagListResult() const;

    bool filterCItem = false;

protected:
    ZOZEQueryBagListRequest() = default;
};

class ZOZEQueryBagQuantityResult {
public:
    explicit ZOZEQueryBagQuantityResult(const base::Json& data);
    int32_t vaild = 0;  // the server's spelling
    int32_t invalid = 0;
};

class ZOZEQueryBagQuantityRequest : public ZOZERequest {
public:
    static constexpr char kApiName[] = "zoze.trade.queryBagQuantity";
    static std::shared_ptr<ZOZEQueryBagQuantityRequest> create();
    void sendRequest() override;
    std::shared_ptr<ZOZEQueryBagQuantityResult> buildQueryBagQuantityResult() const;

    bool filterCItem = false;

protected:
    ZOZEQueryBagQuantityRequest() = default;
};

class ZOZEUpdateBagCountResult {
public:
    explicit ZOZEUpdateBagCountResult(const base::Json& data);
    std::shared_ptr<KVUpdateBagGroup> relatedGroup;  // an empty group when the reply has none
};

class ZOZEUpdateBagCountRequest : public ZOZERequest {
public:
    static constexpr char kApiName[] = "zoze.trade.updateBagCount";
    static std::shared_ptr<ZOZEUpdateBagCountRequest> create();
    void sendRequest() override;
    std::shared_ptr<ZOZEUpdateBagCountResult> buildUpdateBagCountResult() const;

    ZOZEText groupId, cartId, quantity, relatedCartIds;

protected:
    ZOZEUpdateBagCountRequest() = default;
};

// One line of a batch delete; its JSON form has exactly its three members ("" for unset).
class ZOZEBatchDelRequestModel {
public:
    ZOZEText groupId, cartId, relatedCartIds;
    base::Json proxyForJson() const;
};

class ZOZEBatchDelBagResult {
public:
    explicit ZOZEBatchDelBagResult(const base::Json& data);
    std::vector<std::shared_ptr<KVUpdateBagGroup>> relatedGroupList;
};

class ZOZEBatchDelBagRequest : public ZOZERequest {
public:
    static constexpr char kApiName[] = "zoze.trade.batchDelBag";
    static std::shared_ptr<ZOZEBatchDelBagRequest> create();
    // "v" "1.0"; "delList" as the JSON text of the lines, only when there are some.
    void sendRequest() override;
    std::shared_ptr<ZOZEBatchDelBagResult> buildBatchDelBagResult() const;

    std::vector<ZOZEBatchDelRequestModel> delList;

protected:
    ZOZEBatchDelBagRequest() = default;
};

class KVDeleteBagItem : public KVModel {
    DAREV_OBJECT(KVDeleteBagItem, KVModel);

    std::string originalPrice;
    std::string unitPrice;
    std::string descendPrice;
    std::string tprice;
};

class KVDeleteBagCartItem : public KVModel {
    DAREV_OBJECT(KVDeleteBagCartItem, KVModel);

    std::string cartId;
    // Each member of the line's object that is itself an object, as prices; other members
    // (the cart id among them) are not prices and are left out.
    std::map<std::string, std::shared_ptr<KVDeleteBagItem>> itemInfoDic;

    bool initWithDictionary(const base::Json& dictionary) override;
};

class ZOZEDeleteBagResult {
public:
    explicit ZOZEDeleteBagResult(const base::Json& data);
    std::map<std::string, std::shared_ptr<KVDeleteBagCartItem>> cartInfoDic;  // from "cart"
};
