// Fuzz target of the messenger's readers of what its server sends: the input is the byte
// stream of a connection, read by the socket layer's connection (ProtoTcpConnect) in small
// reads and cut into frames; each frame's body is read as one of the protocol's records (the
// frame's command picks which), skipped field by field as an unknown record, and inflated when
// the frame says it is compressed. Whatever the bytes: no crash, no read past them, every
// frame the stream holds is taken whole, and a record that reads and writes again reads back.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "SDK/Messenger/ContactPackets.h"
#include "SDK/Messenger/GroupPackets.h"
#include "SDK/Messenger/INetImpl.h"
#include "SDK/Messenger/MessagePackets.h"
#include "SDK/Messenger/MscHead.h"
#include "SDK/Messenger/PackData.h"
#include "SDK/Messenger/RoomPackets.h"
#include "SDK/Messenger/SessionPackets.h"

using namespace messenger;

namespace {

void check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "messenger readers: %s\n", what);
    std::abort();
}

// Reads the body as the record; one that reads and has a writer (the records the client
// sends) writes something that reads back.
template <class Record>
void readRecord(const std::string& body) {
    Record record;
    if (record.UnpackData(body) != PACK_RIGHT) return;
    if constexpr (requires(Record r, std::string out) { r.PackData(out); }) {
        std::string again;
        record.PackData(again);
        if (again.empty()) return;
        Record copy;
        check(copy.UnpackData(again) == PACK_RIGHT, "a record written from one read does not read back");
    }
}

using Reader = void (*)(const std::string&);
const Reader kReaders[] = {
    &readRecord<CCntReqGetContact>,
    &readRecord<CCntRspGetContact>,
    &readRecord<CCntReqAddContact>,
    &readRecord<CCntRspAddContact>,
    &readRecord<CCntReqAckContact>,
    &readRecord<CCntReqChgContact>,
    &readRecord<CCntRspChgContact>,
    &readRecord<CCntReqDelContact>,
    &readRecord<CCntRspDelContact>,
    &readRecord<CCntReqGetGroup>,
    &readRecord<CCntRspGetGroup>,
    &readRecord<CImReqGetContactsFlag>,
    &readRecord<CImRspGetContactsFlag>,
    &readRecord<CImReqSearchLatentContact>,
    &readRecord<CImRspSearchLatentContact>,
    &readRecord<CImReqTribe>,
    &readRecord<CImRspTribe>,
    &readRecord<CImNtfTribe>,
    &readRecord<CImReqSendimmessage>,
    &readRecord<CImNtfImmessage>,
    &readRecord<CImNtfOperationtip>,
    &readRecord<CMpcsRspCreateroom>,
    &readRecord<CMpcsNtfCreateroom>,
    &readRecord<CMpcsReqInviteroom>,
    &readRecord<CMpcsRspInviteroom>,
    &readRecord<CMpcsReqExitroom>,
    &readRecord<CMpcsRspExitroom>,
    &readRecord<CMpcsRspGetroominfo>,
    &readRecord<CMpcsReqSendMsg>,
    &readRecord<CMpcsNtfMessage>,
    &readRecord<CMpcsNtfUsersts>,
    &readRecord<CImReqCheckversion>,
    &readRecord<CImRspCheckversion>,
    &readRecord<CImReqLogin>,
    &readRecord<CImRspLogin>,
    &readRecord<CImReqLogoff>,
    &readRecord<CImNtfForcedisconnect>,
    &readRecord<CImReqOfflinemsg>,
    &readRecord<CImRspOfflinemsg>,
    &readRecord<CImReqGetToken>,
    &readRecord<CImRspGetToken>,
};

void skipFields(const std::string& body) {
    CPackData reader;
    reader.ResetInBuff(body);
    try {
        while (reader.readPosition() < body.size()) {
            const uint32_t before = reader.readPosition();
            reader.PeekField();
            check(reader.readPosition() > before && reader.readPosition() <= body.size(),
                  "skipping a field moved nowhere or past the body");
        }
    } catch (PACKRETCODE) {
    }
}

void readBody(const SProtoMsg& msg) {
    kReaders[msg.cmdId % (sizeof kReaders / sizeof kReaders[0])](msg.body);
    skipFields(msg.body);
    if (msg.compressed) {
        std::string inflated = msg.body;
        if (CPackData::UncompressData2(inflated, 0) == 1) {
            check(inflated.size() <= kMaxBodyLength + 100, "an inflated body past its bound");
            skipFields(inflated);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string stream(reinterpret_cast<const char*>(data), size);
    CMscHead head;
    (void)head.UnpackData(stream);

    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) std::abort();
    ::fcntl(pair[0], F_SETFL, ::fcntl(pair[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(pair[1], F_SETFL, ::fcntl(pair[1], F_GETFL) | O_NONBLOCK);
    INetImpl owner;
    ProtoTcpConnect connection(pair[0]);
    char buffer[61];  // small reads: frames arrive in pieces
    size_t written = 0;
    bool open = true;
    while (open) {
        if (written < size) {
            const ssize_t n = ::write(pair[1], data + written, size - written);
            if (n > 0) written += static_cast<size_t>(n);
            if (written == size) ::shutdown(pair[1], SHUT_WR);
        } else if (size == 0) {
            ::shutdown(pair[1], SHUT_WR);
        }
        open = connection.handleReadEvt(buffer, sizeof buffer, owner);
    }
    ::close(pair[0]);
    ::close(pair[1]);

    size_t framed = 0, frames = 0;
    while (auto msg = owner.GetMsg(0)) {
        ++frames;
        framed += kHeadSize + msg->body.size();
        check(framed <= size, "frames hold more bytes than came");
        readBody(*msg);
    }
    // The stream cut whole gives the frames the connection took in pieces.
    size_t at = 0, cut = 0;
    for (;;) {
        SProtoMsg msg;
        size_t consumed = 0;
        if (cutFrame(stream.data() + at, size - at, msg, consumed) != CutResult::Frame) break;
        check(consumed > 0 && consumed <= size - at, "a frame of no bytes or past the stream");
        at += consumed;
        ++cut;
    }
    check(cut == frames, "the frames taken depend on how the bytes arrived");
    return 0;
}
