// The content-document server: GET /zds/<name>.json answers the file <data>/zds/<name>.json
// with the bytes as stored; the documents of ContentDocuments.h are built from the catalogue
// instead. A UTF-8 document is declared as such; one stored in another
// encoding (GB 18030, as some of these servers keep them) goes out with no charset, the way
// those servers send it. A missing document is a 404 and a name that is not a plain file
// name a 400, both with a small JSON body. Every answer closes its connection: documents
// are one-off fetches, and no idle client then holds the sandbox's stop.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "sandbox/RecentList.h"
#include "sandbox/Road.h"

namespace sandbox {

class ContentRoad final : public Road {
public:
    explicit ContentRoad(const std::string& dataFolder);

    std::string name() const override { return "content"; }
    std::string basePath() const override { return "/zds/"; }
    // Writes the sample documents that are missing (see sampleDocumentNames).
    bool prepare() override;
    void install(httplib::Server& server) override;
    void refuse(int status, httplib::Response& response) const override;

    // The sample documents: a home-page module ("title" and "rows" of laid-out cells, UTF-8),
    // the channel entries (GB 18030), the shop covers and the member area's documents (card
    // header, VIP rebates, VIP card switch, cache size; UTF-8).
    static std::vector<std::string> sampleDocumentNames();
    // The document names asked for lately, in arrival order (a bounded record, RecentList.h;
    // safe from any thread).
    std::vector<std::string> requested() const;
    size_t requestCount(const std::string& name) const;

private:
    std::string folder_;  // <data>/zds
    mutable std::mutex requestedMutex_;
    RecentList<std::string> requested_;  // the latest names, bounded
};

}  // namespace sandbox
