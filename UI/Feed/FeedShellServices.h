// What the feed screens ask of the app's shell besides ZDShellServices: the logged-in
// shopper's database (the logic layer's) and the state of the shell's bars (the UI layer's),
// which they read before following a tap and restore before a push. The shell installs its
// implementation at launch.
//
// Contract: main thread only. Before an implementation is installed the services answer as
// an app without a shell would: no database, the bars shown, nothing to restore.
#pragma once

#include <cstdint>
#include <memory>

class ZDSQLiteDatabase;

class FeedShellServices {
public:
    // barHiddenState
    static constexpr int32_t kBarsHidden = 0;
    static constexpr int32_t kBarsShown = 1;
    static constexpr int32_t kBarsMoving = 2;

    virtual ~FeedShellServices() = default;

    // The installed services, else the shell-less answers above.
    static FeedShellServices& shared();
    // Replaces the installed services (null: back to the shell-less answers).
    static void install(std::shared_ptr<FeedShellServices> services);

    // The database of the logged-in shopper; none without a shell.
    virtual std::shared_ptr<ZDSQLiteDatabase> userDatabase() { return nullptr; }
    // The state of the shell's bars.
    virtual int32_t barHiddenState() { return kBarsShown; }
    // Brings hidden bars back at once, without animation.
    virtual void showBarsNow() {}
};
