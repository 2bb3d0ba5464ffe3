#include "UI/Scan/PriceQuerier.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "Logic/Engine/ZDLogicEngine_Price.h"
#include "Logic/Engine/ZDPriceItemModel.h"
#include "Logic/Gateway/ZOZEBarcodeRequest.h"
#include "Logic/Gateway/ZOZEBeepoBarcodeRequest.h"
#include "SDK/Gateway/VADODErrorResponse.h"

namespace {

std::atomic<bool>& beepoSwitch() {
    static std::atomic<bool> enabled{true};
    return enabled;
}

// The text as a float number; 0 when it is none.
double priceOf(const std::optional<std::string>& text) {
    if (!text || text->empty())
        return 0;
    char* end = nullptr;
    const double value = std::strtod(text->c_str(), &end);
    return end == text->c_str() ? 0 : value;
}

// The text as a whole decimal number; none when it is not one.
std::optional<int64_t> itemIdOf(const std::optional<std::string>& text) {
    if (!text || text->empty())
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text->c_str(), &end, 10);
    if (errno != 0 || end == text->c_str() || *end != '\0')
        return std::nullopt;
    return value;
}

}  // namespace

PriceQuerier::~PriceQuerier() {
    ZDLogicEngine_Price::sharedEngine()->cancelRequest(this);
    if (beepoRequest_)
        beepoRequest_->cancel();
    if (findoRequest_)
        findoRequest_->cancel();
}

std::optional<std::string> PriceQuerier::zbarType2String(int type) {
    switch (type) {
    case 1: return "EAN13";
    case 2: return "EAN8";
    case 4: return "UPCA";
    case 8: return "UPCE";
    case 16: return "CODE39";
    case 32: return "CODE128";
    default: return std::nullopt;
    }
}

void PriceQuerier::toggleBeepo() { beepoSwitch() = !beepoSwitch(); }
bool PriceQuerier::isBeepoEnabled() { return beepoSwitch(); }

void PriceQuerier::cancel() {
    ZDLogicEngine_Price::sharedEngine()->cancelRequest(this);
    if (beepoRequest_)
        beepoRequest_->cancel();
    if (findoRequest_)
        findoRequest_->cancel();
    beepoRequest_.reset();
    findoRequest_.reset();
}

void PriceQuerier::startQueryPriceForBarcode(const std::string& code, const std::optional<std::string>& codeType) {
    cancel();
    barcode = code;
    type = codeType;
    ZDLogicEngine_Price::sharedEngine()->sendPriceQueryWithGtin(barcode, 1, 10, shared_from_this());
}

void PriceQuerier::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>& data) {
    auto reply = std::dynamic_pointer_cast<ZDPriceQueryResponse>(data);
    if (reply && !reply->items.empty()) {
        report(reply, std::nullopt);
        return;
    }
    fallback();
}

void PriceQuerier::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponseError>&) {
    fallback();
}

void PriceQuerier::fallback() {
    if (isBeepoEnabled())
        queryBeepo(barcode, type);
    else
        queryFindo(barcode);
}

void PriceQuerier::queryBeepo(const std::string& code, const std::optional<std::string>& codeType) {
    if (beepoRequest_)
        beepoRequest_->cancel();
    beepoRequest_ = ZOZEBeepoBarcodeRequest::create();
    beepoRequest_->content = code;
    beepoRequest_->type = codeType;
    beepoRequest_->setDelegate(shared_from_this());
    beepoRequest_->requestDidFinishSelector = VADODServer::selector(&PriceQuerier::beepoRequestSuccess);
    beepoRequest_->requestDidFailedSelector = VADODServer::selector(&PriceQuerier::beepoRequestFailed);
    beepoRequest_->sendRequest();
}

void PriceQuerier::queryFindo(const std::string& code) {
    if (findoRequest_)
        findoRequest_->cancel();
    findoRequest_ = ZOZEBarcodeRequest::create();
    findoRequest_->barCode = code;
    findoRequest_->setDelegate(shared_from_this());
    findoRequest_->requestDidFinishSelector = VADODServer::selector(&PriceQuerier::barCodeRequestSuccess);
    findoRequest_->requestDidFailedSelector = VADODServer::selector(&PriceQuerier::barCodeRequestFail);
    findoRequest_->sendRequest();
}

void PriceQuerier::beepoRequestSuccess(ZOZEBeepoBarcodeRequest& request) {
    if (&request != beepoRequest_.get())
        return;
    auto result = request.buildResult();
    auto reply = std::make_shared<ZDPriceQueryResponse>();
    std::optional<std::string> keyword;
    if (result) {
        keyword = result->keyword;
        reply->title = result->keyword.value_or("");
        for (const auto& card : result->cardList) {
            if (!card)
                continue;
            if (card->pic)
                reply->majorImage = *card->pic;
            for (const auto& entry : card->auctionList) {
                if (!entry || entry->type != "1")
                    continue;
                auto offer = std::make_shared<ZDPriceItemModel>();
                offer->sellerNick = entry->seller;
                offer->price = priceOf(entry->price);
                offer->name = entry->title;
                offer->itemId = itemIdOf(entry->nid);
                reply->items.push_back(offer);
            }
        }
    }
    beepoRequest_.reset();
    report(reply, keyword);
}

void PriceQuerier::beepoRequestFailed(ZOZEBeepoBarcodeRequest& request) {
    if (&request != beepoRequest_.get())
        return;
    auto error = request.responseError();
    beepoRequest_.reset();
    reportFailure(error ? error->errorString() : std::nullopt);
}

void PriceQuerier::barCodeRequestSuccess(ZOZEBarcodeRequest& request) {
    if (&request != findoRequest_.get())
        return;
    auto result = request.buildBarcodeResult();
    findoRequest_.reset();
    if (result && result->found())
        report(nullptr, result->keyword);
    else
        report(nullptr, std::nullopt);
}

void PriceQuerier::barCodeRequestFail(ZOZEBarcodeRequest& request) {
    if (&request != findoRequest_.get())
        return;
    auto error = request.responseError();
    findoRequest_.reset();
    reportFailure(error ? error->errorString() : std::nullopt);
}

void PriceQuerier::report(const std::shared_ptr<ZDPriceQueryResponse>& result, const std::optional<std::string>& keyword) {
    if (auto target = delegate.lock())
        target->priceQuerierDidGetResult(*this, result, keyword, barcode);
}

void PriceQuerier::reportFailure(const std::optional<std::string>& errorString) {
    if (auto target = delegate.lock())
        target->priceQuerierFailedForBarcode(*this, barcode, errorString);
}
