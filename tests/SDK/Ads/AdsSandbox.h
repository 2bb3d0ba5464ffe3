// Fixture pieces for the ad SDK's tests: the sandbox with its gateway and ad roads, and an
// analytics stand-in that records the custom events the SDK commits.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Analytics/UT.h"
#include "SDK/Analytics/UTExecProxy.h"
#include "SDK/Gateway/GatewaySandbox.h"
#include "sandbox/AdRoad.h"

namespace test {

class EventRecorder final : public UTExecProxy {
public:
    struct Event {
        std::string page;
        int32_t id = 0;
        base::Json args;
    };
    void commitEvent(const Text& page, int32_t eventId, const Text&, const Text&, const Text&,
                     const base::Json& args) override {
        std::lock_guard<std::mutex> guard(lock_);
        events_.push_back({page.value_or(""), eventId, args});
    }
    std::vector<Event> events(int32_t id) const {
        std::lock_guard<std::mutex> guard(lock_);
        std::vector<Event> found;
        for (const auto& event : events_)
            if (event.id == id) found.push_back(event);
        return found;
    }
    size_t count() const {
        std::lock_guard<std::mutex> guard(lock_);
        return events_.size();
    }

private:
    mutable std::mutex lock_;
    std::vector<Event> events_;
};

// The sandbox's ad road; throws (a clean test failure) when the sandbox has none.
inline sandbox::AdRoad& adRoad(GatewaySandbox& gateway) {
    auto* road = dynamic_cast<sandbox::AdRoad*>(gateway.server().road("ads"));
    if (!road) throw std::logic_error("the sandbox has no ad road");
    return *road;
}

}  // namespace test
