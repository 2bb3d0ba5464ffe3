// What expect-request, expect-no-request and expect-event steps look for in the marketplace
// sandbox's record of recent calls (sandbox/CallRecord.h), and what a failing one says it
// found instead.
//
// A call matches expect-request API [FIELD=VALUE...] when it has that name and every named
// data field holds that value as text (numbers as JSON writes them: 5, true). A field that
// holds JSON is looked into by a path: "list.0.followeeId" is member "followeeId" of the
// first entry of field "list". Records of the
// analytics collector are never calls. An analytics record matches expect-event when it
// has the event id, and the name (if any) is its page ("Home" stands for "Page_Home" too) or
// the control it names (arguments of control events read "<page>_<control>": the control
// alone matches too).
//
// Contract: pure functions, any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "device/JourneyScript.h"
#include "sandbox/CallRecord.h"

namespace device {

bool callMatches(const JourneyStep& step, const sandbox::RecordedCall& call);
bool eventMatches(const JourneyStep& step, const sandbox::RecordedCall& record);
// The step's kind of entry (a call for expect-request and expect-no-request, an analytics
// record for expect-event) that matches it, oldest first, leaving out those in `counted`.
std::optional<uint64_t> firstMatch(const JourneyStep& step, const std::vector<sandbox::RecordedCall>& record,
                                   const std::set<uint64_t>& counted);

// What the step waited for ("a call of API with F=V", "an analytics record of event 2001 on
// Home").
std::string describeExpected(const JourneyStep& step);
// What was received instead, for a failing step's reason: the calls of the step's name with
// the fields it names, else the last calls (or analytics records) received; matching
// entries an earlier step already counted are said to be so. Values of fields that carry
// secrets (passwords, tokens, sessions, signs) are not shown.
std::string describeReceived(const JourneyStep& step, const std::vector<sandbox::RecordedCall>& record,
                             const std::set<uint64_t>& counted);
// For expect-no-request: the calls that should not have come.
std::string describeUnexpected(const JourneyStep& step, const std::vector<sandbox::RecordedCall>& record,
                               const std::set<uint64_t>& counted);
// For expect-no-repeated-request ROAD: the calls of that road in the record that came more
// than once (the same name with the same fields), each as "NAME (N times)", in the order
// they first came; empty when each came once.
std::vector<std::string> repeatedCalls(const std::string& road, const std::vector<sandbox::RecordedCall>& record);

}  // namespace device
