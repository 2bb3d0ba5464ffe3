// The loopback marketplace sandbox: one HTTP server that plays every server the app talks to,
// each as a road (Road.h) under its own base path, answering from files in a data folder.
//
// Tests start it in-process on an ephemeral port; the darev-sandbox program runs it until it
// is told to stop. start() writes the roads' sample data where it is missing, then serves on
// threads of its own, keeping connections alive between requests within the Limits below;
// stop() (or destruction) closes the listening socket, ends the connections idle clients keep
// open, and waits for those threads (a reply being written is finished first). Start, stop and the accessors
// belong to the thread that owns the object. Several sandboxes may run at once on different
// ports.
//
// Its addresses outlive the process: the base addresses it had over a data folder are kept
// there ("origins.json", the latest first), a start without a port of its own takes the last
// one again when it is free, and formerOrigins() names the others, so that a host can point
// the addresses an app kept from them at the sandbox's address now.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace sandbox {

class CallRecord;
class Road;

// What one client may ask of the server, so that a client that misbehaves holds up no other
// and cannot fill the memory (SandboxServer.h says how each is enforced).
struct Limits {
    // A request line and its headers, and a body as sent (a chunked body's framing counts).
    // Each road takes bodies up to its own limit (Road::maxBodyBytes), and none above this.
    size_t maxHeadBytes = 64 * 1024;
    size_t maxBodyBytes = 16 * 1024 * 1024;
    // A kept-alive connection with no next request is closed after this.
    std::chrono::milliseconds idleTimeout{2000};
    // A request must arrive whole within this of its first byte, and no single wait for the
    // client's bytes (or for room to write to it) may take longer than the read or write time.
    std::chrono::milliseconds requestTimeout{20000};
    std::chrono::milliseconds readTimeout{5000};
    std::chrono::milliseconds writeTimeout{5000};
    // Connections served at once, each on a thread of its own; more wait their turn.
    size_t maxConnections = 256;
};

struct Options {
    std::string host = "127.0.0.1";  // loopback only, unless told otherwise
    // 0: the port the sandbox had last over this data folder when it is free (and
    // keepLastPort), else an ephemeral one, chosen at start.
    int port = 0;
    bool keepLastPort = true;
    std::string dataFolder;          // empty: defaultDataFolder()
    Limits limits;
};

struct RoadAddress {
    std::string name;  // "content", "images", ...
    std::string url;   // base address, "http://127.0.0.1:40411/zds/"
};

class MarketplaceSandbox final {
public:
    explicit MarketplaceSandbox(Options options = {});
    ~MarketplaceSandbox();
    MarketplaceSandbox(const MarketplaceSandbox&) = delete;
    MarketplaceSandbox& operator=(const MarketplaceSandbox&) = delete;

    // Prepares the data folder and starts serving. False when the sample data cannot be
    // written or the address cannot be bound; error() then says why. True when running.
    bool start();
    // Stops serving; a no-op when not running. start() may be called again afterwards.
    void stop();
    bool running() const;

    int port() const;             // the bound port while running, else 0
    std::string baseURL() const;  // "http://<host>:<port>", "" when not running
    // Every road with its base address, in the order they were registered; the health
    // address (GET /health, a JSON "ok" naming the roads) is baseURL() + "/health".
    std::vector<RoadAddress> roads() const;
    const std::string& dataFolder() const;
    // The base addresses the sandbox had at earlier starts over its data folder, other than
    // baseURL(), the latest first (at most kKeptOrigins - 1); empty when not running.
    std::vector<std::string> formerOrigins() const;
    static constexpr size_t kKeptOrigins = 8;
    const std::string& error() const;
    // The road of that name ("gateway", ...), nullptr when there is none; callers cast it to
    // its class to script it. It lives as long as the sandbox.
    Road* road(const std::string& name);
    // The calls the roads received lately, and the analytics records the collector took
    // (CallRecord.h); it lives as long as the sandbox, across stops and starts.
    const CallRecord& callRecord() const;

    // <sandbox root>/sandbox: $DAREV_HOME/sandbox, else ~/.darev/sandbox.
    static std::string defaultDataFolder();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sandbox
