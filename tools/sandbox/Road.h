// A road: one of the servers the app talks to, played by the sandbox on its shared HTTP
// server. Each road answers the paths below its base path from its own part of the
// sandbox's data folder, and writes its sample data there when it is missing.
//
// Adding a road: a class deriving from Road (its .cpp includes <httplib.h> and registers its
// handlers in install()), and one line in makeRoads() (Roads.cpp).
//
// Lifetime and threads: the sandbox owns its roads and stops its server before they go, so a
// handler may use its road freely. Handlers run on the server's worker threads, several at
// once: whatever a road keeps between requests needs a lock.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"

namespace httplib {
class Server;
struct Response;
}

namespace sandbox {

class CallRecord;

class Road {
public:
    virtual ~Road() = default;

    // Short name, printed by the command line and listed by /health ("content", "images").
    virtual std::string name() const = 0;
    // The path its routes live under, with leading and trailing slash ("/zds/").
    virtual std::string basePath() const = 0;
    // Writes the road's sample data where it is missing. Called before the server listens;
    // false (a folder or file that could not be written) stops the start.
    virtual bool prepare() { return true; }
    // Registers the road's handlers.
    virtual void install(httplib::Server& server) = 0;
    // The largest request body the road takes; the server refuses a larger one with 413
    // (SandboxServer.h), and none above the sandbox's Limits. Default kFormBodyBytes: the
    // app's form and JSON requests are far smaller (its largest, an analytics batch, is at
    // most 64 KB); a road that takes files raises it.
    virtual size_t maxBodyBytes() const { return kFormBodyBytes; }
    static constexpr size_t kFormBodyBytes = 1024 * 1024;
    // Called when the sandbox stops serving: a road that runs servers of its own (the
    // messenger's TCP server) ends them here. install() starts them again at the next start.
    virtual void stopped() {}
    // Called when the sandbox begins to stop, before it waits for the requests in flight: a
    // road that holds requests open (a long poll) answers them here, so none holds up a stop.
    virtual void stopping() {}
    // Writes a refusal the server makes by itself for a request to this road (a body too
    // large, too slow, ...: SandboxServer.h; the texts are refusalOf(status) in
    // RoadSupport.h) in the road's own error form. Default: refuseAsText.
    virtual void refuse(int status, httplib::Response& response) const {
        refuseAsText(status, response);
    }
    // The refusal's reason as a line of plain text.
    static void refuseAsText(int status, httplib::Response& response);

    // The sandbox's record of recent calls (CallRecord.h), which the road's handlers add
    // their calls to; set before the server starts. Without one nothing is noted.
    void setCallRecord(CallRecord* record) { record_ = record; }

protected:
    // Notes a call in the record under the road's name: its name and its data fields (an
    // object's members, or a form's fields).
    void noteCall(const std::string& api, const base::Json& fields) const;
    void noteCall(const std::string& api, const std::map<std::string, std::string>& fields) const;

private:
    CallRecord* record_ = nullptr;
};

// Every road the sandbox plays, in the order they are printed; `dataFolder` is the sandbox's.
std::vector<std::unique_ptr<Road>> makeRoads(const std::string& dataFolder);

// True for a plain file name: letters, digits, '-', '_' and '.', not starting with '.' and
// holding no "..". Names from request paths are checked with it before they reach a path.
bool isSafeFileName(const std::string& name);

}  // namespace sandbox
