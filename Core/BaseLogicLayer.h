// The base of the shell's logic layer: the list of the marketplace's own supermarket shops
// with their free-shipping steps. The list is read from "darevMarketList.plist" in the Library
// folder (the two regional default shops when there is none or it is empty), refreshed from
// the app server ("oss.config" with "id" 2, command 1914) and stored again after a refresh.
// Pages that show shipping hints ask through the class operations.
//
// Contract:
// - Main thread only. The list is one for the process; the class operations read whatever it
//   holds at the time (empty before the first logic layer was made).
// - Made with create<T>() (construct, then init(), which loads the list and sends the refresh
//   with the layer as the request's caller, not owned).
// - A refresh reply whose "data"."elements" is not a non-empty array changes nothing; a failed
//   refresh changes nothing; an unreadable stored file counts as missing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Engine/ZDLogicEngineDelegate.h"
#include "Logic/Engine/ZDLogicModel_SuperMarket.h"
#include "base/Json.h"

class BaseLogicLayer : public ZDLogicEngineDelegate, public std::enable_shared_from_this<BaseLogicLayer> {
public:
    static constexpr int32_t kSupermarketListCommand = 1914;
    static constexpr char kSupermarketListFile[] = "darevMarketList.plist";
    static constexpr char kDefaultSteps[] = "88,10;200,20;300,30;400,40;500,50;";

    template <class Layer>
    static std::shared_ptr<Layer> create() {
        std::shared_ptr<Layer> layer(new Layer());
        layer->init();
        return layer;
    }
    ~BaseLogicLayer() override = default;

    // Loads (and defaults and stores) the list, then starts the refresh.
    void initializeSupermarketList();
    void fetchDarevSupermarketList();
    // A 1914 reply document ({"data": {"elements": [...]}}).
    void handleUpdateSupermarketList(const base::Json& reply);

    static const std::vector<std::shared_ptr<ZDLogicModel_SuperMarket>>& getSupermarketList();
    static std::shared_ptr<ZDLogicModel_SuperMarket> getSupermarketShop(const std::string& shopId);
    static bool isSupermarket(const std::string& shopId);
    // The plain free-shipping hint for a weight (kg) and a price (yuan); "" when none applies.
    static std::string getSupermarketLogisticHintForShop(const std::string& shopId, double weight, double price);

    // Where the list is stored.
    static std::string supermarketListPath();

protected:
    BaseLogicLayer() = default;
    virtual void init();

    // The step of a shop that a weight falls under: the first whose weight limit reaches it.
    static std::optional<ZDSuperMarketLogisticStep> stepForShop(const std::string& shopId, double weight, double price);
    // printf of a hint pattern with one or two numbers.
    static std::string formatHint(const char* pattern, double first, double second = 0);

private:
    static void storeSupermarketList();
};
