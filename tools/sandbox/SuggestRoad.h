// The keyword-suggestion service: GET <base>/sug?code=utf-8&callback=&area=b2c|shopsearch&q=KEY
// answers {"result": [[keyword, count], ...]}: for "b2c" the words of the catalogue's item
// titles that hold the key, with how many items' titles hold them, most first; for
// "shopsearch" the shop titles that hold it, with their item counts. At most ten; an empty
// key gets an empty list. A request without the "utf-8" code or with another area is
// refused with 400 and {"error": "..."}. Every call is noted in the sandbox's call record as
// "sug" with its query fields.
//
// Threads: handlers run on the server's threads; the road keeps no state.
#pragma once

#include <string>

#include "sandbox/Road.h"

namespace sandbox {

class SuggestRoad final : public Road {
public:
    static constexpr char kSuggestPath[] = "/sug";

    std::string name() const override { return "suggest"; }
    std::string basePath() const override { return "/sug/"; }
    void install(httplib::Server& server) override;
    void refuse(int status, httplib::Response& response) const override;
};

}  // namespace sandbox
