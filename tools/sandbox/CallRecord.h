// The sandbox's record of the calls its roads received lately, for whoever drives the app
// against it (a journey checks that a step reached the server): per road, a ring of the
// last kPerRoad calls, each with the name the road gives its calls and the call's data
// fields as text. The analytics collector notes each record it received as a call named by
// its event id.
//
// Bounded by design: bodies, files and pictures are not kept, a field's text is cut at
// kMaxFieldBytes and a call keeps at most kMaxFields fields.
//
// Threads: any thread; the record locks itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/Json.h"

namespace sandbox {

struct RecordedCall {
    uint64_t sequence = 0;  // 1 for the first call the record took, then one more each
    std::string road;       // "gateway", "appserver", "analytics", ...
    // The call's name as its road names its calls: a gateway API ("com.virivo.client.sys.login"),
    // an app-server api or page ("page/itemShare"), an open-platform method, a content
    // document's path, a microblog API path, an analytics record's event id.
    std::string api;
    // The call's data fields, in name order: strings as they are, other JSON values as JSON
    // text.
    std::vector<std::pair<std::string, std::string>> fields;

    // The field's text, nullptr when the call has no such field.
    const std::string* field(const std::string& name) const;
};

class CallRecord final {
public:
    static constexpr size_t kPerRoad = 100;
    static constexpr size_t kMaxFieldBytes = 512;
    static constexpr size_t kMaxFields = 40;

    // Notes a call. `fields` is an object whose members become the call's fields (anything
    // else: no fields).
    void note(const std::string& road, const std::string& api, const base::Json& fields);
    void note(const std::string& road, const std::string& api, const std::map<std::string, std::string>& fields);

    // The calls kept, in the order they arrived.
    std::vector<RecordedCall> calls() const;
    // How many calls were noted so far (kept or not): a cheap test for something new.
    uint64_t count() const;

private:
    void add(RecordedCall call);

    mutable std::mutex mutex_;
    uint64_t count_ = 0;
    std::map<std::string, std::deque<RecordedCall>> roads_;
};

}  // namespace sandbox
