// A product barcode looked up in the shopping-search service ("zoze.findo.barcode.search",
// version "1.0"): the product's id and the keyword to search the catalogue with.
//
// Contract: as ZOZERequest (create, configure and send on the main thread). Not session
// signed. The result reads only its own keys; a key that is missing or null stays unset.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "SDK/Gateway/KVModel.h"
#include "SDK/Gateway/ZOZERequest.h"

class ZOZEBarcodeResult : public KVModel {
    DAREV_OBJECT(ZOZEBarcodeResult, KVModel);

    std::optional<std::string> resultCode;  // "0" when the product was found
    std::optional<std::string> resultMessage;
    std::optional<std::string> epid;     // product id
    std::optional<std::string> keyword;  // what to search the catalogue with
    std::optional<std::string> dataSource;

    bool initWithDictionary(const base::Json& dictionary) override;
    // The integer value of resultCode is 0 and keyword is not empty.
    bool found() const;
};

class ZOZEBarcodeRequest : public ZOZERequest {
public:
    static constexpr char kApiName[] = "zoze.findo.barcode.search";

    static std::shared_ptr<ZOZEBarcodeRequest> create();
    // Data "barcode" ("" when unset); protocol "v" = "1.0".
    void sendRequest() override;
    // The reply data's "result" (a result with nothing set when there is none); null when
    // the reply has no data.
    std::shared_ptr<ZOZEBarcodeResult> buildBarcodeResult() const;

    std::optional<std::string> barCode;

protected:
    ZOZEBarcodeRequest() = default;
};
