// The project configuration: fills the process-wide store ZDConfig for one server environment
// (0 "Dev", 1 "Test", 2 "Stage", 3 "Prod"), sets the usage-analytics SDK and the gateway
// client up from it and starts the analytics SDK, brings the last user's gateway login back,
// sends a start-up statistic, installs the uncaught-exception handler and empties the cookie
// jar. It also answers the folders of the app's sandbox.
//
// Contract:
// - Main thread. Made with create<T>(entry, env, debug), which runs initWithEntry; the same
//   object may be sent initWithEntry again to switch environment: the store is cleared and
//   refilled.
// - Set-up order: ZDConfig::clear, ZC_ENVIRONMENT and ZC_DEBUG, setupStaticConfiguration (the
//   package's "application" property list, the entries of the environment's name), setup
//   (the environment tables; a subclass adds its own keys after the base's), the host's
//   endpoints (below), then initialize.
// - A host that runs the app against its own servers sets "sandboxEndpoints" in the package
//   settings (base::AppSettings): its app server, content server, gateway endpoints and the
//   app keys and secrets those servers know then replace the tables' values, whatever the
//   environment, so every road the app uses reaches the host's servers. The addresses those
//   servers had at earlier launches ("formerOrigins") are sent to where they are now
//   (net::setMovedOrigins), so that what the app kept from them keeps loading; a
//   chat partner without an avatar shows the picture road's "avatar.jpg".
// - Folder operations may be called from any thread and answer the same path on every call
//   (the first lookup wins); a reference handed out stays valid for the process.
// - No secret lives in this program: app keys and secrets come from the package settings
//   ("projectKeys"); the enciphered ones are opened by ZDCrypto.
#pragma once

#include <memory>
#include <string>

#include "base/Json.h"

class ZDProjectConfiguration {
public:
    // The schema versions the code brings the main and the per-user databases to.
    static constexpr int kDatabaseVersion = 2;
    static constexpr int kUserDatabaseVersion = 2;
    static constexpr int kChannelId = 201200;

    template <class T = ZDProjectConfiguration>
    static std::shared_ptr<T> create(const std::string& entry, int env, bool debug) {
        auto configuration = std::make_shared<T>();
        configuration->initWithEntry(entry, env, debug);
        return configuration;
    }

    ZDProjectConfiguration() = default;
    virtual ~ZDProjectConfiguration() = default;

    // The whole set-up (see the contract); may be sent again to switch environment.
    void initWithEntry(const std::string& entry, int env, bool debug);

    const std::string& entry() const { return entry_; }
    int env() const { return env_; }
    bool debug() const { return debug_; }

    // Entries of the "application" property list for this environment's name.
    virtual void setupStaticConfiguration();
    // The environment tables, then the keys every environment shares.
    virtual void setup();
    // User tracking (the analytics SDK set up and started), gateway, last user's login, a
    // start-up statistic, the exception handler, the cookie jar. The tracking, the statistic
    // and the handler belong to the screens and the shell, above this layer: the app's own
    // configuration (ZDVedoruProjectConfiguration) does them through the two steps below.
    virtual void initialize();
    // The analytics SDK set up and started for user tracking; nothing here.
    virtual void setupUserTrack() {}
    // The start-up statistic, then the uncaught-exception handler; nothing here.
    virtual void startShellReports() {}
    virtual void initializeProjectDevEnvironment();
    virtual void initializeProjectTestEnvironment();
    virtual void initializeProjectPreEnvironment();
    virtual void initializeProjectProdEnvironment();

    // "Dev", "Test", "Stage", "Prod"; "Unknow" for any other number.
    static std::string environmentString(int env);
    // 0 for "Dev"/"dev", 1 for "Test"/"test", 2 for "Stage"/"stage", 3 for anything else.
    static int environmentNumber(const std::string& name);

    static const std::string& homeDir();
    static const std::string& tempDir();
    static const std::string& docDir();
    static const std::string& libDir();
    static const std::string& cacheDir();
    // "<home>/<executable>.app"
    static const std::string& appDir();
    // "<libDir>/Data"
    static const std::string& databaseDir();

    // Switches the gateway client's debug log from "ZC_DEBUG", then sets the gateway up with
    // "ZC_VADOD_ENVIRONMENT", "ZP_APP_KEY", "ZP_APP_SECRET" and "ZP_TTID" of ZDConfig.
    virtual void setZOZEEnv();
    // Environment, app key and secret (throws base::Exception "InvalidAppSecret" when the secret
    // is not 32 characters long, as the gateway's setter does), then the ttid.
    virtual void setupVADOD(int environment, const std::string& appKey,
                            const std::string& appSecret, const std::string& ttid);

    // One entry of the package settings' "projectKeys" ({} when missing).
    static base::Json projectKeys(const std::string& name);

protected:
    // The secret of a "projectKeys" entry: its "appSecret" when plain, else its enciphered
    // "appSecretBlock" (Base64) opened by ZDCrypto; "" when it has neither.
    static std::string appSecretFromSettings(const base::Json& keys);

private:
    // The host's servers and keys over the tables' values (ZDConfig keys).
    void useHostEndpoints();
    // The host's gateway endpoints over those of the environment (after the gateway set-up).
    void useHostGatewayEndpoints();

    std::string entry_;
    int env_ = 3;
    bool debug_ = false;
};
