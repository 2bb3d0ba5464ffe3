#include "sandbox/CallRecord.h"

#include <algorithm>

namespace sandbox {

namespace {

// `text` cut to at most CallRecord::kMaxFieldBytes, at a character's start.
std::string bounded(std::string text) {
    if (text.size() <= CallRecord::kMaxFieldBytes)
        return text;
    size_t cut = CallRecord::kMaxFieldBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    text.resize(cut);
    return text;
}

}  // namespace

const std::string* RecordedCall::field(const std::string& name) const {
    for (const auto& [key, value] : fields)
        if (key == name)
            return &value;
    return nullptr;
}

void CallRecord::note(const std::string& road, const std::string& api, const base::Json& fields) {
    RecordedCall call{0, road, api, {}};
    if (fields.is_object()) {
        for (auto member = fields.begin(); member != fields.end() && call.fields.size() < kMaxFields; ++member) {
            const base::Json& value = member.value();
            call.fields.emplace_back(member.key(),
                                     bounded(value.is_string() ? value.get<std::string>() : base::dumpJson(value)));
        }
    }
    add(std::move(call));
}

void CallRecord::note(const std::string& road, const std::string& api,
                      const std::map<std::string, std::string>& fields) {
    RecordedCall call{0, road, api, {}};
    for (const auto& [key, value] : fields) {
        if (call.fields.size() >= kMaxFields)
            break;
        call.fields.emplace_back(key, bounded(value));
    }
    add(std::move(call));
}

void CallRecord::add(RecordedCall call) {
    std::lock_guard guard(mutex_);
    call.sequence = ++count_;
    auto& ring = roads_[call.road];
    ring.push_back(std::move(call));
    if (ring.size() > kPerRoad)
        ring.pop_front();
}

std::vector<RecordedCall> CallRecord::calls() const {
    std::vector<RecordedCall> all;
    {
        std::lock_guard guard(mutex_);
        for (const auto& [road, ring] : roads_)
            all.insert(all.end(), ring.begin(), ring.end());
    }
    std::sort(all.begin(), all.end(),
              [](const RecordedCall& a, const RecordedCall& b) { return a.sequence < b.sequence; });
    return all;
}

uint64_t CallRecord::count() const {
    std::lock_guard guard(mutex_);
    return count_;
}

}  // namespace sandbox
