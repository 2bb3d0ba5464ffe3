// The cart engine: the logged-in shopper's cart on the app server. The server keeps one
// normal cart and one cart per supermarket shop; a call names a supermarket cart by its id
// ("tpId", sent as a number) and the normal cart by leaving it out. Four calls: query one
// cart (1900), add a line (1901), change a line's quantity (1902), delete lines (1903).
//
// Contract: as ZDLogicEngine (main thread; callers not owned; cancelRequest drops a caller's
// calls). Ids travel as signed 64-bit JSON numbers, quantities as 32-bit ones. A reply with a
// positive "retCod" reaches the caller as a success with its ret fields only.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Logic/Engine/KVBagGroup.h"
#include "Logic/Engine/ZDCartResponses.h"
#include "Logic/Engine/ZDLogicEngine.h"

class ZDLogicEngine_Cart : public ZDLogicEngine {
public:
    static constexpr int32_t kQueryCartList = 1900;
    static constexpr int32_t kAddCart = 1901;
    static constexpr int32_t kUpdateCartCount = 1902;
    static constexpr int32_t kDelCart = 1903;
    // The operate types of the modify calls.
    static constexpr int kOperateQuantity = 1;
    static constexpr int kOperateDeleteOne = 2;
    static constexpr int kOperateDeleteBatch = 3;

    using Text = std::optional<std::string>;

    static std::shared_ptr<ZDLogicEngine_Cart> sharedEngine();

    // The cart of the supermarket `tpId`, or the normal cart without one.
    void queryCartList(const Text& tpId, const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    // Sends nothing at all without an item id or a quantity. Ids and the quantity are read
    // from their texts; division, services and campaign go as the texts they are.
    void addCartItem(const Text& tpId, const Text& itemId, const Text& skuId, const Text& quantity,
                     const Text& divisionId, const Text& serviceId, const Text& campaignId,
                     const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    // `userInfo` is a ZDCartUpdateCountUserInfo; its quantity and item come back in the reply.
    void updateCartCount(const Text& tpId, const base::Json& relationalItemIds, const base::Json& operates,
                         std::any userInfo, const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    // `userInfo` comes back as the reply's deletedItems.
    void deleteCartItem(const Text& tpId, const base::Json& relationalItemIds, const base::Json& operates,
                        int operateType, std::any userInfo, const std::shared_ptr<ZDLogicEngineDelegate>& delegate);

    // {"tpId"?, "relationCartId": [numbers], "operateList": [{"cartId", "itemId", "skuId",
    // "quantity"}], "operateType"}: numbers go as they are, texts are read as numbers, other
    // related ids are skipped, a missing operation member is 0.
    static base::Json buildModifyParameters(const Text& tpId, const base::Json& relationalItemIds,
                                            const base::Json& operates, int operateType);
    // The header's title, id, type and promotion from `source` (a missing member clears the
    // field); a non-empty "groupDesc" replaces the promotion lines, each cleaned: the text of a
    // "<li title=...">...</li>" element, without any white space, "," made "，".
    static void assignBagGroupInfo(KVBagGroupInfo& info, const base::Json& source);

    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request, const base::Json& document) override;
};
