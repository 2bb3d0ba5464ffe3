#include "Logic/Gateway/ZDAddressManager.h"

#include "Assist/ZDProjectConfiguration.h"
#include "Assist/ZDTipsManager.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "SDK/Gateway/ZapiRequestQueue.h"
#include "base/Bundle.h"
#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "base/RunLoop.h"

namespace address_manager {

constexpr char kArchiveName[] = "addressManager";
constexpr char kArchiveType[] = "data";
constexpr double kLevelDelay = 0.1;

std::optional<KVAreaList> readTree(const std::string& path) {
    if (path.empty())
        return std::nullopt;
    return base::KeyedArchive::unarchiveObjectsFromFile<KVAreaEX>(path, base::ClassList{"KVAreaEX"});
}

}  // namespace address_manager

std::optional<KVAreaList> ZDAddressManager::getProvinceList() {
    return address_manager::readTree(base::Bundle::pathForResource(address_manager::kArchiveName, address_manager::kArchiveType));
}

std::string ZDAddressManager::archivePath() {
    return base::appendPath(ZDProjectConfiguration::docDir(),
                            std::string(address_manager::kArchiveName) + "." + address_manager::kArchiveType);
}

std::shared_ptr<ZDAddressManager> ZDAddressManager::create() {
    std::shared_ptr<ZDAddressManager> manager(new ZDAddressManager);
    manager->init();
    return manager;
}

void ZDAddressManager::init() {
    if (auto kept = address_manager::readTree(archivePath())) {
        areaArr = std::move(*kept);
        return;
    }
    requestGetProvince();
}

ZDAddressManager::~ZDAddressManager() {
    ZapiRequestQueue::removeRequestWithDelegate(this);
    base::RunLoop::main().cancelPerforms(this);
}

void ZDAddressManager::saveAreaToFile() {
    base::KeyedArchive::archiveObjectsToFile(archivePath(), areaArr);
}

void ZDAddressManager::scheduleRequest(const char* name,
                                       void (ZDAddressManager::*step)(const std::shared_ptr<KVAreaEX>&),
                                       std::shared_ptr<KVAreaEX> area) {
    ++waitingRequests_;
    // Bound to the manager: the call is dropped if the manager has gone, and the destructor
    // cancels it as well.
    base::RunLoop::main().perform(this, weak_from_this(), name, address_manager::kLevelDelay,
                                  [this, step, area = std::move(area)] {
                                      --waitingRequests_;
                                      (this->*step)(area);
                                  });
}

void ZDAddressManager::requestGetProvince() {
    auto request = ZOZEGetProvinceRequestEX::create();
    request->setDelegate(shared_from_this());
    request->requestDidFinishSelector = VADODServer::selector(&ZDAddressManager::getProvinceSuccess);
    request->requestDidFailedSelector = VADODServer::selector(&ZDAddressManager::getProvinceFail);
    request->sendRequest();
}

void ZDAddressManager::getProvinceSuccess(ZOZEGetProvinceRequestEX& request) {
    areaArr = request.buildProvinceList().value_or(KVAreaList{});
    for (const auto& province : areaArr)
        if (!province->isLeaf)
            scheduleRequest("requestGetCity", &ZDAddressManager::requestGetCity, province);
}

void ZDAddressManager::getProvinceFail(ZOZEGetProvinceRequestEX& request) {
    showError(request);
}

void ZDAddressManager::requestDivision(const std::shared_ptr<KVAreaEX>& parent, DivisionAnswer success,
                                       DivisionAnswer fail) {
    ++totalAreaCount;
    auto request = ZOZEGetDivisionListRequestEX::create();
    request->divisionCode = parent->divisionCode;
    request->setDelegate(shared_from_this());
    request->requestDidFinishSelector = VADODServer::selector(success);
    request->requestDidFailedSelector = VADODServer::selector(fail);
    request->sendRequest();
}

void ZDAddressManager::divisionFailed(ZOZEGetDivisionListRequestEX& request) {
    ++currentCount;
    anyFailed_ = true;
    showError(request);
}

void ZDAddressManager::requestGetCity(const std::shared_ptr<KVAreaEX>& province) {
    requestDivision(province, &ZDAddressManager::getCitySuccess, &ZDAddressManager::getCityFailed);
}

void ZDAddressManager::getCitySuccess(ZOZEGetDivisionListRequestEX& request) {
    KVAreaList cities = request.buildDivisionList().value_or(KVAreaList{});
    const std::string code = request.divisionCode.value_or("");
    for (const auto& province : areaArr) {
        if (province->divisionCode == code) {
            province->children = cities;
            break;
        }
    }
    ++currentCount;
    for (const auto& city : cities)
        if (!city->isLeaf)
            scheduleRequest("requestGetCitySection", &ZDAddressManager::requestGetCitySection, city);
}

void ZDAddressManager::getCityFailed(ZOZEGetDivisionListRequestEX& request) {
    divisionFailed(request);
}

void ZDAddressManager::requestGetCitySection(const std::shared_ptr<KVAreaEX>& city) {
    requestDivision(city, &ZDAddressManager::getCitySectionSuccess, &ZDAddressManager::getCitySectionFail);
}

void ZDAddressManager::getCitySectionSuccess(ZOZEGetDivisionListRequestEX& request) {
    KVAreaList districts = request.buildDivisionList().value_or(KVAreaList{});
    const std::string code = request.divisionCode.value_or("");
    // A code may name a city under more than one province: each such city gets the list.
    for (const auto& province : areaArr) {
        for (const auto& city : province->children) {
            if (city->divisionCode == code) {
                city->children = districts;
                break;
            }
        }
    }
    ++currentCount;
    if (treeIsWhole())
        saveAreaToFile();
}

void ZDAddressManager::getCitySectionFail(ZOZEGetDivisionListRequestEX& request) {
    divisionFailed(request);
}

bool ZDAddressManager::treeIsWhole() const {
    return !anyFailed_ && waitingRequests_ == 0 && currentCount >= totalAreaCount;
}

void ZDAddressManager::showError(const VADODServer& request) const {
    auto error = request.responseError();
    std::optional<std::string> text = error ? error->errorString() : std::nullopt;
    ZDTipsManager::sharedManager()->postError(text.value_or(""));
}
