// The project configuration: the folders of the app's sandbox, looked up once and kept for
// the life of the process.
//
// Contract: the folder operations may be called from any thread, never fail, and answer the
// same path on every call (the first lookup wins, under a once-only guard). The gateway
// set-up runs once at start-up on the main thread, after ZDConfig is filled and before any
// request is made. The environment tables and the set-up that fills ZDConfig join this class
// when the application shell is built; subclasses then override the set-up steps.
#pragma once

#include <string>

class ZDProjectConfiguration {
public:
    // The schema versions the code brings the main and the per-user databases to.
    static constexpr int kDatabaseVersion = 2;
    static constexpr int kUserDatabaseVersion = 2;

    virtual ~ZDProjectConfiguration() = default;

    // The app's Documents folder.
    static const std::string& docDir();
    // The app's Library folder (its "/Caches" sub-folder holds the disk caches).
    static const std::string& libDir();

    // Switches the gateway client's debug log from "ZC_DEBUG", then sets the gateway up with
    // "ZC_VADOD_ENVIRONMENT", "ZP_APP_KEY", "ZP_APP_SECRET" and "ZP_TTID" of ZDConfig.
    virtual void setZOZEEnv();
    // Environment, app key and secret (throws base::Exception "InvalidAppSecret" when the secret
    // is not 32 characters long, as the gateway's setter does), then the ttid. The first call
    // creates the gateway configuration with its clock and device-registration helper.
    virtual void setupVADOD(int environment, const std::string& appKey,
                            const std::string& appSecret, const std::string& ttid);
    // Stores the database schema versions in ZDConfig, the same for every environment:
    // "ZP_DB_VERSION" (main database) and "ZP_USER_DB_VERSION" (per-user database).
    virtual void setupDatabaseVersions();
    // Stores the app-server signing secret under "ZP_DAREV_APP_SECRET" of ZDConfig, from the
    // package settings ("appServer"."signingSecret"); nothing when the settings lack it.
    virtual void setupDarevAppSecret();
};
