// The division tree of shipping addresses: provinces, their cities and the cities' districts.
//
// getProvinceList() reads the tree shipped in the app package ("addressManager.data"); the
// address editor and the search screens' location filter browse it. An instance instead
// keeps a tree fetched from the delivery-address service in Documents ("addressManager.data"):
// create() loads it, or fetches it level by level when there is none. Each level's requests
// go out together 0.1 s after their parent's answer (one request per node that is not a
// leaf), and the answers are hung under their parents.
//
// The fetched tree is saved only when it is whole: after a district answer, when every
// request issued so far has been answered, none of them failed and no request is still
// waiting to be sent. A tree with a hole is not kept, so the next instance fetches again.
// A failed answer shows its error text as an error tip.
//
// Contract: main thread only. The manager is the delegate of its requests; releasing it
// cancels its requests in flight and its requests still waiting to be sent.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Logic/Gateway/ZOZEGetDivisionRequestsEX.h"
#include "SDK/Gateway/VADODServerDelegate.h"

class ZDAddressManager final : public VADODServerDelegate,
                               public std::enable_shared_from_this<ZDAddressManager> {
public:
    // The tree shipped with the app; nullopt when the package has none or it does not read.
    static std::optional<KVAreaList> getProvinceList();
    // Where an instance keeps its fetched tree.
    static std::string archivePath();

    // -init: the tree kept in Documents, or a fetch when there is none.
    static std::shared_ptr<ZDAddressManager> create();
    ~ZDAddressManager() override;

    // Archives areaArr to archivePath(), replacing what was there.
    void saveAreaToFile();

    KVAreaList areaArr;
    int totalAreaCount = 0;  // district and city requests sent
    int currentCount = 0;    // ... and answered

    // The steps of the fetch: each sends one request or takes one answer.
    void requestGetProvince();
    void requestGetCity(const std::shared_ptr<KVAreaEX>& province);
    void requestGetCitySection(const std::shared_ptr<KVAreaEX>& city);
    void getProvinceSuccess(ZOZEGetProvinceRequestEX& request);
    void getProvinceFail(ZOZEGetProvinceRequestEX& request);
    void getCitySuccess(ZOZEGetDivisionListRequestEX& request);
    void getCityFailed(ZOZEGetDivisionListRequestEX& request);
    void getCitySectionSuccess(ZOZEGetDivisionListRequestEX& request);
    void getCitySectionFail(ZOZEGetDivisionListRequestEX& request);

    ZDAddressManager(const ZDAddressManager&) = delete;
    ZDAddressManager& operator=(const ZDAddressManager&) = delete;

private:
    ZDAddressManager() = default;
    void init();
    // Runs `step` 0.1 s from now unless the manager has gone by then.
    void scheduleRequest(const char* name, void (ZDAddressManager::*step)(const std::shared_ptr<KVAreaEX>&),
                         std::shared_ptr<KVAreaEX> area);
    // One city or district request: the children of `parent`, answered to `success` / `fail`.
    using DivisionAnswer = void (ZDAddressManager::*)(ZOZEGetDivisionListRequestEX&);
    void requestDivision(const std::shared_ptr<KVAreaEX>& parent, DivisionAnswer success, DivisionAnswer fail);
    // A failed city or district answer: counted, marks the tree as holed, shown.
    void divisionFailed(ZOZEGetDivisionListRequestEX& request);
    void showError(const VADODServer& request) const;
    bool treeIsWhole() const;

    int waitingRequests_ = 0;  // scheduled, not yet sent
    bool anyFailed_ = false;
};
