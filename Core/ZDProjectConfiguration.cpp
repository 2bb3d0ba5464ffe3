#include "Core/ZDProjectConfiguration.h"

#include "base/AppSettings.h"
#include "Core/ZDConfig.h"
#include "SDK/Gateway/KVAPISetup.h"
#include "SDK/Gateway/VADODDebugLog.h"
#include "SDK/Gateway/ZAPI.h"
#include "base/JsonRead.h"
#include "base/Sandbox.h"

const std::string& ZDProjectConfiguration::docDir() {
    static const std::string path = base::Sandbox::documents();
    return path;
}

const std::string& ZDProjectConfiguration::libDir() {
    static const std::string path = base::Sandbox::library();
    return path;
}

void ZDProjectConfiguration::setZOZEEnv() {
    openSDKSwitchLog(ZDConfig::boolValue("ZC_DEBUG"));
    setupVADOD(static_cast<int>(ZDConfig::integerValue("ZC_VADOD_ENVIRONMENT")),
               ZDConfig::stringValue("ZP_APP_KEY").value_or(""),
               ZDConfig::stringValue("ZP_APP_SECRET").value_or(""),
               ZDConfig::stringValue("ZP_TTID").value_or(""));
}

void ZDProjectConfiguration::setupVADOD(int environment, const std::string& appKey,
                                        const std::string& appSecret, const std::string& ttid) {
    KVSetAPIEnvironment(environment);
    KVSetZAPIAppKeyAndAppSecret(appKey, appSecret);
    ZAPI::setWapTTID(ttid);
}

void ZDProjectConfiguration::setupDatabaseVersions() {
    ZDConfig::setIntegerValue("ZP_DB_VERSION", kDatabaseVersion);
    ZDConfig::setIntegerValue("ZP_USER_DB_VERSION", kUserDatabaseVersion);
}

void ZDProjectConfiguration::setupDarevAppSecret() {
    std::string secret = base::jsonString(base::AppSettings::value("appServer"), "signingSecret");
    if (!secret.empty()) ZDConfig::setValue("ZP_DAREV_APP_SECRET", secret);
}
