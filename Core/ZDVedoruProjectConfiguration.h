// The phone client's project configuration: the base tables, then the phone's own keys: the
// gateway app key and secret of the environment (test: its own key and plain secret; staging,
// production and development: the production key and the enciphered secret), the app-server
// key and secret, the channel and client ids, update, messenger and database identifiers, the
// tracking map of the "userTrackMapping" property list and the phone's switches.
//
// Contract: as ZDProjectConfiguration. Keys and secrets come from the package settings
// ("projectKeys": "gatewayTest", "gatewayProduction", "appServer").
#pragma once

#include "Assist/ZDProjectConfiguration.h"

class ZDVedoruProjectConfiguration : public ZDProjectConfiguration {
public:
    static constexpr char kEntry[] = "ZDIPADTabBarController";

    void setup() override;
    // UserTrackManagerV2's set-up.
    void setupUserTrack() override;
    // StatisticManager's start-up statistic, then the uncaught-exception handler.
    void startShellReports() override;
    virtual void initializeDevEnvironment();
    virtual void initializeTestEnvironment();
    virtual void initializePreEnvironment();
    virtual void initializeProdEnvironment();
};
