// Records the socket layer hands to the transport core, and the transport's exception.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace messenger {

// Message types of a frame, and the two the transport gives its own event records.
enum EMsgCmdType : uint8_t {
    MSG_TYPE_NORMAL = 0,
    MSG_TYPE_CONN_LOST = 1,
    MSG_TYPE_NOTIFY = 2,
    MSG_TYPE_RECONNECT = 254,
};

// The socket layer's code for a request its deadline passed without a reply.
inline constexpr int kSocketTimedOut = -2;
// The code of a request dropped unanswered: no connection took it in time, or the transport
// stopped with it still waiting.
inline constexpr int kCallDropped = -3;

// A received frame, or an event of the socket layer about a request or the connection.
struct SProtoMsg {
    uint8_t msgType = MSG_TYPE_NORMAL;
    bool encrypted = false;
    bool compressed = false;
    int result = 0;  // 0 for a real message; -2, -3, -5 for failures of the socket layer
    int reserved = -1;
    uint32_t cmdId = 0;
    uint32_t seqId = 0;
    double postedAt = 0;   // when a deferred request was queued (the deadline clock)
    uint32_t timeout = 0;  // of a deferred request, seconds
    std::string userId;
    std::string body;
    uint16_t checksum = 0;
};

class INetException : public std::exception {
public:
    explicit INetException(std::string text) : text_(std::move(text)) {}
    const char* what() const noexcept override { return text_.c_str(); }

private:
    std::string text_;
};

}  // namespace messenger
