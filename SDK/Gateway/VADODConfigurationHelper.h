// Keeps two values of the gateway configuration up to date without being asked: the server
// clock offset (fetched at launch and on every later activation, not on the first activation
// that follows the launch) and the gateway-issued device id (registered in the background at
// launch and retried after 12, 24, 36, ... seconds until it succeeds).
//
// Contract:
// - Made together with the configuration; registers for the application's did-finish-
//   launching and did-become-active notifications when made.
// - The clock fetch runs on the serial queue "zoze.common.getTimestamp"; registrations run
//   one at a time on a background queue of their own; the retry waits are timers on
//   base::Clock (virtual in tests), never sleeps of a thread.
// - Failures are logged through the library's debug log and change nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>

class VADODConfiguration;
class VADODErrorResponse;

class VADODConfigurationHelper final
    : public std::enable_shared_from_this<VADODConfigurationHelper> {
public:
    static std::shared_ptr<VADODConfigurationHelper> shareInstance();
    // Drops the singleton and its notification registrations.
    static void resetForTesting();

    void setConfiguration(const std::shared_ptr<VADODConfiguration>& configuration);
    std::shared_ptr<VADODConfiguration> configuration() const;

    void appDidFinishLaunching();
    void appBecomeActive();
    // Restores the stored offset at once, then queues the fetch of the server time.
    void fetchServerTimeIntervalAndSetToConfiguration();
    // Uses the stored device id or registers one, in the background; retries with growing
    // waits until an id is stored.
    void getDeviceIDAndSetToConfigurationInBackground();
    // Registers the device synchronously on the calling thread; the new id, or nullopt (with
    // the error through `error` when given).
    std::optional<std::string> getDeviceIDFromServer(std::shared_ptr<VADODErrorResponse>* error);

    // The current retry wait, seconds (0 after a success).
    double incremental() const;

    VADODConfigurationHelper(const VADODConfigurationHelper&) = delete;
    VADODConfigurationHelper& operator=(const VADODConfigurationHelper&) = delete;
    VADODConfigurationHelper();
    ~VADODConfigurationHelper();

private:
    struct State;
    std::unique_ptr<State> state_;
};
