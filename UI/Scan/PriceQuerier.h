// Turns a product barcode into price offers: the app server's price engine first (page 1, 10
// offers); when it answers no offer, or fails, the shopping-search service's barcode app (the
// default fallback) or its barcode search. One outcome per lookup reaches the delegate.
//
// A new lookup cancels the one still pending, so only the latest barcode's outcome is
// reported, and always with the barcode it was asked for.
//
// Contract: main thread only; made with create(); the delegate is not owned (a gone delegate
// hears nothing). Destroying the querier cancels its requests.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Logic/Engine/ZDLogicEngineDelegate.h"
#include "SDK/Gateway/VADODServerDelegate.h"

class PriceQuerier;
class ZDPriceQueryResponse;
class ZOZEBarcodeRequest;
class ZOZEBeepoBarcodeRequest;

class PriceQueryDelegate {
public:
    virtual ~PriceQueryDelegate() = default;
    // A reply (offers from the app server, or the barcode app's product with its offers) or
    // none, and the keyword the gateway named the product by, or none.
    virtual void priceQuerierDidGetResult(PriceQuerier& querier, const std::shared_ptr<ZDPriceQueryResponse>& result,
                                          const std::optional<std::string>& keyword,
                                          const std::string& barcode) = 0;
    // The gateway failed; the error text may be absent.
    virtual void priceQuerierFailedForBarcode(PriceQuerier& querier, const std::string& barcode,
                                              const std::optional<std::string>& errorString) = 0;
};

class PriceQuerier : public ZDLogicEngineDelegate,
                     public VADODServerDelegate,
                     public std::enable_shared_from_this<PriceQuerier> {
public:
    static std::shared_ptr<PriceQuerier> create() { return std::shared_ptr<PriceQuerier>(new PriceQuerier()); }
    ~PriceQuerier() override;

    void startQueryPriceForBarcode(const std::string& barcode, const std::optional<std::string>& type);
    // The decoder's 1-D type bit as the barcode app names it; none for ITF and anything else.
    static std::optional<std::string> zbarType2String(int type);
    static void toggleBeepo();
    static bool isBeepoEnabled();

    void queryBeepo(const std::string& barcode, const std::optional<std::string>& type);
    void queryFindo(const std::string& barcode);

    // Drops whatever lookup is pending; its outcome is never reported.
    void cancel();

    std::string barcode;
    std::optional<std::string> type;
    std::weak_ptr<PriceQueryDelegate> delegate;

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;
    void beepoRequestSuccess(ZOZEBeepoBarcodeRequest& request);
    void beepoRequestFailed(ZOZEBeepoBarcodeRequest& request);
    void barCodeRequestSuccess(ZOZEBarcodeRequest& request);
    void barCodeRequestFail(ZOZEBarcodeRequest& request);

private:
    PriceQuerier() = default;
    void fallback();
    void report(const std::shared_ptr<ZDPriceQueryResponse>& result, const std::optional<std::string>& keyword);
    void reportFailure(const std::optional<std::string>& errorString);

    std::shared_ptr<ZOZEBeepoBarcodeRequest> beepoRequest_;
    std::shared_ptr<ZOZEBarcodeRequest> findoRequest_;
};
