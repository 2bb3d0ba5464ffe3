#include "device/JourneyRecord.h"

#include <algorithm>
#include <cctype>

#include "base/Json.h"
#include "base/StringUtil.h"

namespace device {

namespace {

// The collector's road: its entries are analytics records, not calls.
constexpr char kAnalyticsRoad[] = "analytics";
// A failing step lists this many entries at most, each field's value cut to kShownBytes.
constexpr size_t kShownEntries = 8;
constexpr size_t kShownFields = 4;
constexpr size_t kShownBytes = 40;

bool isEvent(const sandbox::RecordedCall& entry) { return entry.road == kAnalyticsRoad; }

bool hasPagePrefix(const std::string& page) { return page.starts_with("Page_"); }

std::string lowercase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Fields whose values are not shown in a journey's output.
bool isSecret(const std::string& name) {
    const std::string lower = lowercase(name);
    for (const char* word : {"password", "token", "secret", "sid", "session", "sign", "ecode"})
        if (lower.find(word) != std::string::npos)
            return true;
    return false;
}

std::string shown(const std::string& name, const std::string& value) {
    if (isSecret(name))
        return "(hidden)";
    if (value.size() <= kShownBytes)
        return value;
    size_t cut = kShownBytes;
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80)
        --cut;
    return value.substr(0, cut) + "…";
}

// The text of a field, or of a value inside a field that holds JSON when the name goes on
// with a path ("list.0.followeeId": member "followeeId" of the first entry of field "list");
// nullopt when there is none.
std::optional<std::string> fieldText(const sandbox::RecordedCall& call, const std::string& name) {
    if (const std::string* value = call.field(name))
        return *value;
    const size_t dot = name.find('.');
    if (dot == std::string::npos)
        return std::nullopt;
    const std::string* top = call.field(name.substr(0, dot));
    std::optional<base::Json> document = top ? base::parseJson(*top) : std::nullopt;
    if (!document)
        return std::nullopt;
    const base::Json* at = &*document;
    for (const std::string& key : base::split(name.substr(dot + 1), ".")) {
        if (at->is_object() && at->contains(key)) {
            at = &(*at)[key];
        } else if (at->is_array() && !key.empty() && key.find_first_not_of("0123456789") == std::string::npos &&
                   key.size() < 6 && std::stoul(key) < at->size()) {
            at = &(*at)[std::stoul(key)];
        } else {
            return std::nullopt;
        }
    }
    return at->is_string() ? at->get<std::string>() : base::dumpJson(*at);
}

// "{a=1, b=2}": the fields the step names (those missing as "(none)"), else the first few.
std::string fieldsOf(const JourneyStep& step, const sandbox::RecordedCall& call) {
    std::vector<std::string> parts;
    if (!step.fields.empty()) {
        for (const auto& [name, expected] : step.fields) {
            const std::optional<std::string> value = fieldText(call, name);
            parts.push_back(name + "=" + (value ? shown(name, *value) : "(none)"));
        }
    } else {
        for (size_t i = 0; i < call.fields.size() && i < kShownFields; ++i)
            parts.push_back(call.fields[i].first + "=" + shown(call.fields[i].first, call.fields[i].second));
        if (call.fields.size() > kShownFields)
            parts.push_back("…");
    }
    if (parts.empty())
        return "";
    std::string text = " {";
    for (size_t i = 0; i < parts.size(); ++i)
        text += (i ? ", " : "") + parts[i];
    return text + "}";
}

// "2001 on Page_Home", "2101 on Page_Home (Page_Home_Search)".
std::string eventOf(const sandbox::RecordedCall& record) {
    const std::string* page = record.field("page");
    const std::string* control = record.field("arg1");
    std::string text = record.api + " on " + (page && !page->empty() ? *page : "-");
    if ((record.api == "2101" || record.api == "2102") && control && !control->empty() && *control != "-")
        text += " (" + shown("arg1", *control) + ")";
    return text;
}

std::string joined(const std::vector<std::string>& entries) {
    std::string text;
    for (size_t i = 0; i < entries.size(); ++i)
        text += (i ? "; " : "") + entries[i];
    return text;
}

// The last kShownEntries of `entries`, with how many came before them.
std::vector<std::string> lastOf(std::vector<std::string> entries) {
    if (entries.size() <= kShownEntries)
        return entries;
    const size_t earlier = entries.size() - kShownEntries;
    entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(earlier));
    entries.insert(entries.begin(), std::to_string(earlier) + " earlier");
    return entries;
}

}  // namespace

bool callMatches(const JourneyStep& step, const sandbox::RecordedCall& call) {
    if (isEvent(call) || call.api != step.api)
        return false;
    return std::all_of(step.fields.begin(), step.fields.end(), [&](const auto& condition) {
        const std::optional<std::string> value = fieldText(call, condition.first);
        return value && *value == condition.second;
    });
}

bool eventMatches(const JourneyStep& step, const sandbox::RecordedCall& record) {
    if (!isEvent(record))
        return false;
    if (!step.eventId.empty() && record.api != step.eventId)
        return false;
    if (step.eventName.empty())
        return true;
    const std::string& name = step.eventName;
    const std::string* page = record.field("page");
    if (page && (*page == name || (!hasPagePrefix(name) && *page == "Page_" + name)))
        return true;
    const std::string* control = record.field("arg1");
    if ((record.api == "2101" || record.api == "2102") && control)
        return *control == name || control->ends_with("_" + name);
    return false;
}

std::optional<uint64_t> firstMatch(const JourneyStep& step, const std::vector<sandbox::RecordedCall>& record,
                                   const std::set<uint64_t>& counted) {
    const bool event = step.kind == StepKind::ExpectEvent;
    for (const auto& entry : record)
        if (!counted.count(entry.sequence) && (event ? eventMatches(step, entry) : callMatches(step, entry)))
            return entry.sequence;
    return std::nullopt;
}

std::string describeExpected(const JourneyStep& step) {
    if (step.kind == StepKind::ExpectEvent) {
        std::string text = "an analytics record";
        if (!step.eventId.empty())
            text += " of event " + step.eventId;
        if (!step.eventName.empty())
            text += " on " + step.eventName;
        return text;
    }
    std::string text = "a call of " + step.api;
    for (size_t i = 0; i < step.fields.size(); ++i)
        text += (i ? ", " : " with ") + step.fields[i].first + "=" + step.fields[i].second;
    return text;
}

std::string describeReceived(const JourneyStep& step, const std::vector<sandbox::RecordedCall>& record,
                             const std::set<uint64_t>& counted) {
    const bool event = step.kind == StepKind::ExpectEvent;
    size_t countedMatches = 0;
    std::vector<std::string> sameName, last;
    for (const auto& entry : record) {
        if (isEvent(entry) != event)
            continue;
        if (counted.count(entry.sequence) && (event ? eventMatches(step, entry) : callMatches(step, entry)))
            ++countedMatches;
        if (event) {
            last.push_back(eventOf(entry));
        } else {
            last.push_back(entry.road + " " + entry.api);
            if (entry.api == step.api)
                sameName.push_back(entry.api + fieldsOf(step, entry));
        }
    }
    std::string text;
    if (!sameName.empty())
        text = "calls of " + step.api + " received: " + joined(lastOf(sameName));
    else if (last.empty())
        text = event ? "the collector received no analytics record" : "the sandbox received no call";
    else
        text = (event ? "the last analytics records received: " : "the last calls received: ") + joined(lastOf(last));
    if (countedMatches)
        text += " (" + std::to_string(countedMatches) + (countedMatches == 1 ? " match was" : " matches were") +
                " counted by earlier steps)";
    return text;
}

std::string describeUnexpected(const JourneyStep& step, const std::vector<sandbox::RecordedCall>& record,
                               const std::set<uint64_t>& counted) {
    std::vector<std::string> found;
    for (const auto& entry : record)
        if (!counted.count(entry.sequence) && callMatches(step, entry))
            found.push_back(entry.road + " " + entry.api + fieldsOf(step, entry));
    return joined(lastOf(found));
}

std::vector<std::string> repeatedCalls(const std::string& road, const std::vector<sandbox::RecordedCall>& record) {
    std::vector<std::pair<std::vector<std::string>, size_t>> seen;  // name and fields, times
    for (const auto& entry : record) {
        if (entry.road != road || isEvent(entry))
            continue;
        std::vector<std::string> key{entry.api};
        for (const auto& [name, value] : entry.fields)
            key.push_back(name + "=" + value);
        auto found = std::find_if(seen.begin(), seen.end(), [&](const auto& other) { return other.first == key; });
        if (found == seen.end())
            seen.emplace_back(std::move(key), 1);
        else
            ++found->second;
    }
    std::vector<std::string> repeated;
    for (const auto& [key, times] : seen)
        if (times > 1)
            repeated.push_back(key.front() + " (" + std::to_string(times) + " times)");
    return repeated;
}

}  // namespace device
