// The member card of each user, cached on the device: a request is answered from the cache
// when there is one, else the app server is asked and a card it reports is cached.
//
// Storage: Library/<digest of the user>zundacard.plist (mode 0600) holds the card without its
// secrets; the pass code and the bound phone number live in the keychain (service
// kKeychainService, account: the same digest). The digest is UserDBHelperDelegate's
// userFolderName, so no user name can reach outside Library.
//
// Contract: main thread. Each server request carries its own user and requester, so
// overlapping requests for different users never mix; the requester is held until its
// answer. A request for the empty user name is answered at once with a failure.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Logic/Engine/ZDLogicEngineDelegate.h"

class ZDCardResponse;

class ZDLocalCardManager final : public ZDLogicEngineDelegate,
                                 public std::enable_shared_from_this<ZDLocalCardManager> {
public:
    static constexpr char kKeychainService[] = "com.darev.membercard";

    static std::shared_ptr<ZDLocalCardManager> sharedManager();

    // Answers the requester's zdLogicEngineSuccess with a card (command 1000) or its
    // zdLogicEngineFail. A cached card is answered before this returns (hasCard 1).
    void getCardForUser(const std::string& user,
                        const std::shared_ptr<ZDLogicEngineDelegate>& requester);
    // Caches the card for the user; false when it could not be stored.
    bool saveCardData(const ZDCardResponse& card, const std::string& user);
    // The cached card; nullopt when there is none.
    std::optional<ZDCardResponse> cachedCard(const std::string& user) const;

    // The app server's answers to the store's own requests.
    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    static std::string cardFilePath(const std::string& user);

    std::string currentUser;  // the user of the last request
};
