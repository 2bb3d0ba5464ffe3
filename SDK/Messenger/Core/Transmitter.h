// The messenger's sender of outgoing traffic. So far: the confirmation of a received message.
//
// Contract: sendConfirmMessage_raw sends, through the messenger core's transport, a message
// request of kind 2 to the sender whose body is the state (2: received); any thread.
#pragma once

#include <cstdint>
#include <string>

namespace messenger {

class Transmitter final {
public:
    static constexpr unsigned kSendTimeout = 5;
    static Transmitter& shareInstance();
    // The request's sequence id, 0 when it could not be sent.
    uint32_t sendConfirmMessage_raw(int64_t messageId, const std::string& receiverId, uint32_t status);
};

}  // namespace messenger
