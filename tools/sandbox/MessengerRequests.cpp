#include "sandbox/MessengerRequests.h"

#include "base/Json.h"
#include "sandbox/MessengerWire.h"

#include <map>

namespace sandbox::im {

namespace {

constexpr uint8_t kU8 = 2, kU32 = 6, kI64 = 7, kDouble = 13, kString = 0x40, kRecord = 9, kVector = 0x50;

using F = Shape::Field;

Shape all(std::vector<F> fields) {
    const size_t n = fields.size();
    return Shape{std::move(fields), n};
}
Shape atLeast(size_t required, std::vector<F> fields) { return Shape{std::move(fields), required}; }

F strings() { return F{kVector, kString}; }
F recordsOf(const Shape& shape) { return F{kVector, kRecord, &shape}; }

// Nested records the requests carry.
const Shape kContactInfo = all({{kString}, {kString}, {kString}, {kString}, {kI64}});
const Shape kContactChange = all({{kI64}, {kString}, {kString}, {kString}, {kI64}});
const Shape kRoomUser = all({{kString}, {kString}});
// A message item: type, content, preview address, file size, voice length, and an optional number.
const Shape kMessageItem = atLeast(5, {{kU8}, {kString}, {kString}, {kU32}, {kU32}, {kU32}});
const Shape kMessageBody = all({recordsOf(kMessageItem)});
const Shape kInputStatus = all({{kU8}});
const Shape kMessageStatus = all({{kU32}});

const Shape kSendMessage = atLeast(6, {{kString}, {kU8}, {kU8}, {kI64}, {kString}, {kString}, {kU32}});
const Shape kRoomSend = all({{kString}, {kU8}, {kString}, {kString}, {kI64}});
const Shape kTribe = all({{kString}, {kString}, {kString}});

const std::map<uint32_t, Shape>& shapes() {
    static const std::map<uint32_t, Shape> table{
        {0x01000002, all({{kString}})},  // version check
        // Login: password type, secret, version, 0, check code, device, device type, system,
        // two doubles, auth-code address, application id.
        {0x01000003, all({{kU8}, {kString}, {kString}, {kU32}, {kString}, {kString}, {kU8}, {kString},
                          {kDouble}, {kDouble}, {kString}, {kU32}})},
        {0x01000006, all({{kU8}, {kString}})},                                   // token
        {0x01000007, all({{kString}, {kU32}})},                                  // log-off
        {0x0100001C, all({{kU8}, {kU8}})},                                       // status change
        {0x0100001D, all({{kString}, {kString}})},                               // offline messages
        {0x0100001F, all({{kU32}, {kU32}})},                                     // delete offline messages
        {0x01000021, kSendMessage},
        {0x01000053, all({strings(), {kU32}})},                                  // contact flags
        {0x01000061, atLeast(1, {{kU32}, {kDouble}, {kDouble}})},                // nearby search
        {0x01000101, kTribe},
        {0x02000001, all({{kU32}, {kU32}})},                                     // contact list
        {0x02000002, atLeast(3, {{kRecord, 0, &kContactInfo}, {kU8}, {kString}, {kU32}})},  // add
        {0x02000003, all({recordsOf(kContactChange)})},                          // rename
        {0x02000004, all({strings()})},                                          // delete
        {0x02000005, all({{kU8}, {kString}, {kI64}, {kString}, {kString}})},     // answer an add
        {0x02000006, all({{kU32}})},                                             // contact groups
        {0x0D000001, all({{kString}, recordsOf(kRoomUser)})},                    // create a room
        {0x0D000003, all({{kString}})},                                          // leave a room
        {0x0D000004, all({{kString}, {kI64}, {kI64}})},                          // room state
        {0x0D000005, kRoomSend},
        {0x0D000007, all({{kString}, recordsOf(kRoomUser), {kString}})},         // invite
    };
    return table;
}

}  // namespace

bool isKnownRequest(uint32_t cmd) { return cmd == 0x01000001 || shapes().count(cmd); }

bool isWellFormedRequest(uint32_t cmd, const std::string& body, size_t padding) {
    // The keep-alive has an empty body: not even a field count.
    if (cmd == 0x01000001) return body.find_first_not_of('\0') == std::string::npos && body.size() <= padding;
    auto it = shapes().find(cmd);
    if (it == shapes().end() || !hasShape(body, it->second, padding)) return false;
    Reader reader(body);
    switch (cmd) {
    case 0x01000021: {
        // The packed body must be the record of the message's kind.
        reader.str();
        reader.u8();
        const uint8_t kind = reader.u8();
        reader.i64();
        reader.str();
        const std::string payload = reader.str();
        if (kind == 0) return hasShape(payload, kMessageBody);
        if (kind == 1) return hasShape(payload, kInputStatus);
        if (kind == 2) return hasShape(payload, kMessageStatus);
        return false;
    }
    case 0x0D000005: {
        reader.str();
        reader.u8();
        return hasShape(reader.str(), kMessageBody);
    }
    case 0x01000101: {
        reader.str();
        const auto params = base::parseJson(reader.str());
        return params && params->is_object();
    }
    default:
        return true;
    }
}

}  // namespace sandbox::im
