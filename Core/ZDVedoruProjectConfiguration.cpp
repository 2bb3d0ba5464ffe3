#include "Core/ZDVedoruProjectConfiguration.h"

#include <string>

#include "Assist/ZDConfig.h"
#include "Core/StatisticManager.h"
#include "Core/ZDProjectConfigurationExceptionHandler.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "base/Bundle.h"
#include "base/JsonRead.h"
#include "base/Plist.h"

namespace {

void gatewayKeys(const base::Json& keys, const std::string& secret, bool messenger) {
    ZDConfig::setValue("ZP_APP_KEY", base::jsonString(keys, "appKey"));
    ZDConfig::setValue("ZP_APP_SECRET", secret);
    ZDConfig::setBoolValue("ZP_DODERED_ENABLE", messenger);
}

}  // namespace

void ZDVedoruProjectConfiguration::setupUserTrack() { UserTrackManagerV2::setupUserTrack(); }

void ZDVedoruProjectConfiguration::startShellReports() {
    StatisticManager::create()->processStartupStatistic();
    ZDInstallUncaughtExceptionHandler();
}

void ZDVedoruProjectConfiguration::setup() {
    ZDProjectConfiguration::setup();
    switch (env()) {
        case 2: initializePreEnvironment(); break;
        case 1: initializeTestEnvironment(); break;
        case 0: initializeDevEnvironment(); break;
        default: initializeProdEnvironment(); break;
    }
    const base::Json appServer = projectKeys("appServer");
    ZDConfig::setValue("ZP_DAREV_APP_KEY", base::jsonString(appServer, "appKey"));
    ZDConfig::setValue("ZP_DAREV_APP_SECRET", appSecretFromSettings(appServer));
    ZDConfig::setIntegerValue("ZP_CHANNEL_ID", kChannelId);
    ZDConfig::setValue("ZP_TTID", std::to_string(kChannelId) + "@vodor_orirez_3.1.1");
    ZDConfig::setValue("ZP_VURERO_TTID", "10001002@darev_scan_3.1.1");
    ZDConfig::setIntegerValue("ZP_AUTOUPDATE_APP_CODE", 19);
    ZDConfig::setValue("ZP_AUTOUPDATE_APP_NAME", "vedoruDarev");
    ZDConfig::setValue("ZP_ZIVIDOR_APP_VER", "2.1.1_VEDORU_ZD");
    ZDConfig::setIntegerValue("ZP_DB_VERSION", kDatabaseVersion);
    ZDConfig::setIntegerValue("ZP_USER_DB_VERSION", kUserDatabaseVersion);
    ZDConfig::setValue("ZP_URL_DEFAULT_DODERED_AVATAR",
                       "https://img.darev.example/avatar/default_120x120.jpg");
    const std::string mapping = base::Bundle::pathForResource("userTrackMapping", "plist");
    const std::optional<base::Json> map = mapping.empty() ? std::nullopt : base::Plist::readFile(mapping);
    // A missing file leaves the key out (null removes it).
    ZDConfig::setValue("ZC_USER_TRACK_MAPLIST", map ? *map : base::Json());
    ZDConfig::setBoolValue("ZP_VURERO_SDK_ENABLE", true);
    ZDConfig::setBoolValue("ZP_SHAKE_SHAKE_TO_FEEDBACK", false);
    ZDConfig::setIntegerValue("ZP_ITEM_LIST_STYLE", 0);
}

void ZDVedoruProjectConfiguration::initializeDevEnvironment() { initializeProdEnvironment(); }

void ZDVedoruProjectConfiguration::initializeTestEnvironment() {
    const base::Json keys = projectKeys("gatewayTest");
    gatewayKeys(keys, appSecretFromSettings(keys), false);
}

void ZDVedoruProjectConfiguration::initializePreEnvironment() { initializeProdEnvironment(); }

void ZDVedoruProjectConfiguration::initializeProdEnvironment() {
    const base::Json keys = projectKeys("gatewayProduction");
    gatewayKeys(keys, appSecretFromSettings(keys), true);
}
