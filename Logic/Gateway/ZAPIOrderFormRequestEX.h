// The trades the logged-in user has bought, over the open platform ("virivo.trades.bought.get"),
// filtered by state and paged; the reply becomes KVOrderFormResultEX (the number of matching
// trades and one page of KVTrade), which can be archived as the order-list caches keep it.
//
// Contract: as ZAPIRequest (create, configure and send on the main thread). Every parameter
// is a form field; unset texts and dates travel empty.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Gateway/KVTrade.h"
#include "SDK/Gateway/ZAPIRequest.h"
#include "base/Date.h"

class KVOrderFormResultEX : public KVModel {
    DAREV_OBJECT(KVOrderFormResultEX, KVModel);

    uint32_t total_results = 0;
    std::vector<std::shared_ptr<KVTrade>> trades;  // read only when total_results is not 0

    bool initWithDictionary(const base::Json& dictionary) override;
    std::vector<std::string> keys() const override { return {"total_results", "trades"}; }
};

class ZAPIOrderFormRequestEX : public ZAPIRequest {
public:
    static constexpr char kMethod[] = "virivo.trades.bought.get";
    static const char* const kDefaultFields;

    static std::shared_ptr<ZAPIOrderFormRequestEX> create();
    // The status text sent for a status number (0 and unknown numbers: "").
    static std::string statusText(int32_t status);

    void sendRequest() override;
    std::shared_ptr<KVOrderFormResultEX> buildOrderFormResult() const;

    std::optional<std::string> fields;
    std::optional<base::Date> start_created, end_created;
    int32_t status = 0;
    std::optional<std::string> seller_nick;
    std::optional<std::string> type = "guarantee_trade,auto_delivery,ec,cod,super_market_trade,eticket,step";
    std::optional<std::string> ext_type;
    uint32_t page_no = 1;
    uint32_t page_size = 10;
    std::optional<std::string> rate_status;
    bool show_deleted = false;

protected:
    ZAPIOrderFormRequestEX() = default;
};

// The profile of a user ("virivo.user.get"; the logged-in user when no nick is set).
class ZAPIGetUserInfoRequestEX : public ZAPIRequest {
public:
    static constexpr char kMethod[] = "virivo.user.get";
    static std::shared_ptr<ZAPIGetUserInfoRequestEX> create();
    void sendRequest() override;
    // The reply's "user" as a KVUser; null without one.
    std::shared_ptr<class KVUser> buildUserInfo() const;

    std::optional<std::string> fields =
        "user_id,uid,nick,sex,buyer_credit,seller_credit,location,created,last_visit,birthday,type,status,"
        "vurero_no,vurero_account,vurero_account,email,consumer_protection,vurero_bind,avatar";
    std::optional<std::string> nick;

protected:
    ZAPIGetUserInfoRequestEX() = default;
};

// One item's HTML description ("virivo.item.get" with the fields "num_iid,desc").
class ZAPIQueryItemDescRequestEX : public ZAPIRequest {
public:
    static constexpr char kMethod[] = "virivo.item.get";
    static std::shared_ptr<ZAPIQueryItemDescRequestEX> create();
    void sendRequest() override;
    // The reply's item.desc; nullopt when either is missing.
    std::optional<std::string> getDescription() const;

    std::optional<std::string> itemNumId;

protected:
    ZAPIQueryItemDescRequestEX() = default;
};
