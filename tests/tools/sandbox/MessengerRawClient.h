// A client of raw frames for the sandbox's messenger server, for tests that meet the server
// as a client does without the app's transport: one TCP connection that sends requests
// (enciphered once a key is known) and reads frames, with the few requests tests send.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "sandbox/MessengerWire.h"
#include "support/TcpServer.h"

// Named, not anonymous: the tests build in unity batches with their neighbours.
namespace messenger_raw {

namespace im = sandbox::im;

// One TCP connection to the messenger server, writing and reading frames as a client does.
class RawClient {
public:
    explicit RawClient(int port) : fd_(test::connectToLoopback(port)), connected_(fd_ >= 0) {}
    ~RawClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool connected() const { return connected_; }
    std::string key;  // enciphers what is sent once set
    std::string loginId;
    bool sendPlain = false;  // sends in plain even with a key
    bool sendCompressed = false;  // flags the body compressed (it is sent as it is)

    // Sends a request; `checksumDelta` spoils the checksum, `checksumOfCipher` sums the
    // enciphered bytes instead of those before enciphering.
    bool send(uint32_t cmd, const std::string& body, int checksumDelta = 0, bool checksumOfCipher = false) {
        im::Frame frame;
        frame.cmd = cmd;
        frame.seq = ++seq_;
        frame.userId = loginId;
        frame.body = body;
        frame.compressed = sendCompressed;
        frame.checksum = uint16_t(im::byteSum(body) + checksumDelta);
        if (!key.empty() && !sendPlain) {
            frame.body = im::desEcb(true, key, body);
            frame.encrypted = true;
            if (checksumOfCipher) frame.checksum = im::byteSum(frame.body);
        }
        const std::string bytes = im::writeFrame(frame);
        return sendBytes(bytes);
    }
    bool sendBytes(const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += size_t(n);
        }
        return true;
    }
    // The next frame, its body deciphered with the key current when it is read; nullopt when
    // the server closed the connection or sent nothing within the bound.
    std::optional<im::Frame> receive(double seconds = 10) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            bool broken = false;
            if (auto frame = im::takeFrame(buffer_, broken)) {
                if (frame->encrypted) frame->body = im::desEcb(false, key, frame->body);
                return frame;
            }
            if (broken || closed_) return std::nullopt;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, int(left.count())) <= 0) continue;
            char chunk[4096];
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n <= 0) closed_ = true;
            else buffer_.append(chunk, size_t(n));
        }
    }
    // Whether the server closed the connection (within the bound).
    bool closedByServer(double seconds = 10) {
        // Whatever still comes is read past (frames or not) until the end of the stream.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!closed_) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, int(left.count())) <= 0) continue;
            char chunk[4096];
            closed_ = ::read(fd_, chunk, sizeof chunk) <= 0;
        }
        return true;
    }
    // The version check, keeping the key it hands out.
    bool checkVersion() {
        if (!send(0x01000002, im::Record().str("1.0").bytes())) return false;
        auto reply = receive();
        if (!reply) return false;
        im::Reader reader(reply->body);
        const uint32_t result = reader.u32();
        reader.str();
        key = reader.str();
        return !reader.failed() && result == 0 && !key.empty();
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
    uint32_t seq_ = 0;
    std::string buffer_;
};

// A login request's twelve fields, as a client sends them.
inline im::Record loginFields(const std::string& password) {
    return im::Record().u8(0).str(password).str("1.0").u32(0).str("").str("device-1").u8(1).str("VEDORU_17.0")
        .dbl(0).dbl(0).str("").u32(8);
}

// A chat message's body with one text item.
inline std::string textPayload(const std::string& text) {
    return im::Record().records({im::Record().u8(0).str(text).str("").u32(0).u32(0)}).bytes();
}

// A one-to-one text message to `to`.
inline std::string chatMessage(const std::string& to, const std::string& text, int64_t id) {
    return im::Record().str(to).u8(1).u8(0).i64(id).str("").str(textPayload(text)).u32(8).bytes();
}

// The text of a pushed message (its sender and words), nullopt for any other frame.
inline std::optional<std::pair<std::string, std::string>> pushedText(const im::Frame& frame) {
    if (frame.cmd != 0x01020010) return std::nullopt;
    im::Reader push(frame.body);
    const std::string from = push.str();
    push.u32();
    push.u8();
    push.i64();
    im::Reader body(push.str());
    std::string text;
    for (const auto& item : body.records()) {
        im::Reader fields(item);
        if (fields.u8() == 0) text += fields.str();
    }
    if (push.failed() || body.failed()) return std::nullopt;
    return std::make_pair(from, text);
}

inline uint32_t resultOf(const im::Frame& reply, bool byte = false) {
    im::Reader reader(reply.body);
    return byte ? reader.u8() : reader.u32();
}

// Checks the version and logs `nick` in with its password, keeping the login's key for what
// follows; false when any step fails.
inline bool logIn(RawClient& client, const std::string& nick, const std::string& password) {
    if (!client.connected() || !client.checkVersion()) return false;
    client.loginId = nick;
    if (!client.send(0x01000003, loginFields(password).bytes())) return false;
    auto reply = client.receive();
    if (!reply || resultOf(*reply) != 0) return false;
    im::Reader login(reply->body);
    login.u32();
    login.u32();
    login.u32();
    client.key = login.str();
    return !login.failed();
}

}  // namespace messenger_raw
