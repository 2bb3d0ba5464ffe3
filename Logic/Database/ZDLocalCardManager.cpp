#include "Logic/Database/ZDLocalCardManager.h"

#include <sys/stat.h>

#include "Assist/ZDProjectConfiguration.h"
#include "Logic/Database/UserDBHelperDelegate.h"
#include "Logic/Engine/ZDCardResponse.h"
#include "Logic/Engine/ZDLogicEngine_Card.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "Logic/TestingReset.h"
#include "base/Bundle.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/Keychain.h"
#include "base/Plist.h"
#include "base/SharedInstance.h"

namespace {

constexpr char kFileSuffix[] = "zundacard.plist";

// What travels with each server request.
struct CardRequest {
    std::string user;
    std::shared_ptr<ZDLogicEngineDelegate> requester;
};

std::string digestOf(const std::string& user) {
    return UserDBHelperDelegate::userFolderName(user).value_or("");
}

void answerFailure(const std::shared_ptr<ZDLogicEngineDelegate>& requester) {
    if (!requester) return;
    auto error = std::make_shared<ZDResponseError>();
    error->publicCMDID = ZDLogicEngine_Card::kGetCard;
    error->errorCode = ZDResponseError::kUnknownErrorCode;
    error->errorString = base::Bundle::localizedString("ZDURL_UNKNOWN_ERROR");
    auto request = ZDURLRequest::create("");
    request->publicCMDID = ZDLogicEngine_Card::kGetCard;
    requester->zdLogicEngineFail(*ZDLogicEngine_Card::sharedEngine(), *request, error);
}

}  // namespace

namespace {
base::SharedInstance<ZDLocalCardManager>& sharedZDLocalCardManager() {
    static auto* slot = new base::SharedInstance<ZDLocalCardManager>();
    return *slot;
}
}  // namespace

std::shared_ptr<ZDLocalCardManager> ZDLocalCardManager::sharedManager() {
    return sharedZDLocalCardManager().get([] { return std::make_shared<ZDLocalCardManager>(); });
}

void resetZDLocalCardManagerForTesting() { sharedZDLocalCardManager().resetForTesting(); }

std::string ZDLocalCardManager::cardFilePath(const std::string& user) {
    return base::appendPath(ZDProjectConfiguration::libDir(), digestOf(user) + kFileSuffix);
}

void ZDLocalCardManager::getCardForUser(const std::string& user,
                                        const std::shared_ptr<ZDLogicEngineDelegate>& requester) {
    if (user.empty()) {
        answerFailure(requester);
        return;
    }
    currentUser = user;
    const std::string folder = base::appendPath(ZDProjectConfiguration::libDir(), digestOf(user));
    if (!base::isDirectory(folder)) base::createDirectories(folder);

    if (std::optional<ZDCardResponse> card = cachedCard(user)) {
        if (!requester) return;
        auto reply = std::make_shared<ZDCardResponse>(*card);
        auto request = ZDURLRequest::create("");
        request->publicCMDID = ZDLogicEngine_Card::kGetCard;
        requester->zdLogicEngineSuccess(*ZDLogicEngine_Card::sharedEngine(), *request, reply);
        return;
    }
    if (!ZDLogicEngine_Card::sharedEngine()->getCardWithDelegate(shared_from_this(),
                                                                 CardRequest{user, requester}))
        answerFailure(requester);
}

std::optional<ZDCardResponse> ZDLocalCardManager::cachedCard(const std::string& user) const {
    if (user.empty()) return std::nullopt;
    std::optional<base::Json> stored = base::Plist::readFile(cardFilePath(user));
    if (!stored || !stored->is_object() || stored->empty()) return std::nullopt;
    ZDCardResponse card;
    card.publicCMDID = ZDLogicEngine_Card::kGetCard;
    card.hasCard = 1;
    card.cardId = base::jsonInt64(*stored, "id");
    card.cardCode = base::jsonString(*stored, "cardCode");
    card.qrCodeUrl = base::jsonString(*stored, "qrCodeUrl");
    card.userId = base::jsonInt64(*stored, "userId");
    card.owner = base::jsonString(*stored, "owner");
    card.activeStatus = base::jsonInt(*stored, "activeStatus");
    if (std::optional<base::Data> secrets =
            base::Keychain::shared()->get(kKeychainService, digestOf(user))) {
        const base::Json values =
            base::parseJson(std::string(secrets->begin(), secrets->end())).value_or(base::Json());
        card.cardPass = base::jsonString(values, "cardPass");
        card.cellPhone = base::jsonString(values, "cellPhone");
    }
    return card;
}

bool ZDLocalCardManager::saveCardData(const ZDCardResponse& card, const std::string& user) {
    if (user.empty()) return false;
    const std::string library = ZDProjectConfiguration::libDir();
    if (!base::isDirectory(library) && !base::createDirectories(library)) return false;

    base::Json secrets = base::Json::object();
    secrets["cardPass"] = card.cardPass;
    secrets["cellPhone"] = card.cellPhone;
    const std::string text = base::dumpJson(secrets);
    if (!base::Keychain::shared()->set(kKeychainService, digestOf(user),
                                       base::Data(text.begin(), text.end())))
        return false;

    base::Json stored = base::Json::object();
    stored["id"] = card.cardId;
    stored["cardCode"] = card.cardCode;
    stored["qrCodeUrl"] = card.qrCodeUrl;
    stored["userId"] = card.userId;
    stored["owner"] = card.owner;
    stored["activeStatus"] = card.activeStatus;
    const std::string path = cardFilePath(user);
    if (!base::Plist::writeFile(path, stored)) return false;
    return ::chmod(path.c_str(), S_IRUSR | S_IWUSR) == 0;
}

void ZDLocalCardManager::zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                                              const std::shared_ptr<ZDResponse>& data) {
    const auto* context = std::any_cast<CardRequest>(&request.userInfo);
    if (!context) return;
    const CardRequest asked = *context;
    if (asked.requester) asked.requester->zdLogicEngineSuccess(engine, request, data);
    auto card = std::dynamic_pointer_cast<ZDCardResponse>(data);
    if (card && card->hasCard == 1) saveCardData(*card, asked.user);
}

void ZDLocalCardManager::zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                                           const std::shared_ptr<ZDResponseError>& data) {
    const auto* context = std::any_cast<CardRequest>(&request.userInfo);
    if (context && context->requester) context->requester->zdLogicEngineFail(engine, request, data);
}
