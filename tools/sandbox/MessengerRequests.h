// What the messenger server takes as a well-formed request: for every command a client sends,
// the count and type of each field of its body, and of the records it carries packed in its
// strings (a chat message's body by its kind, a room message's body, a group operation's JSON
// parameters). The server answers a request that does not match with a result of its own
// (MessengerRoad::kBadRequest) and acts on nothing in it.
#pragma once

#include <cstdint>
#include <string>

namespace sandbox::im {

// Whether the command is one this server knows as a request (or a notification) of a client.
bool isKnownRequest(uint32_t cmd);
// Whether the deciphered and inflated body of a known request is well formed; `padding` is how
// many trailing zero bytes the cipher may have left.
bool isWellFormedRequest(uint32_t cmd, const std::string& body, size_t padding);

}  // namespace sandbox::im
