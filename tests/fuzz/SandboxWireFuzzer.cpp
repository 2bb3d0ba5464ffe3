// Fuzz target of the sandbox messenger server's wire reader: the input is the byte stream a
// client sends, taken frame by frame as the server's connection does (in pieces, as reads
// deliver it); each frame's body is deciphered, checked, inflated, matched against its
// command's request shape and read field by field; a compressed body inflates within the
// bound it is given and what it states. Whatever the bytes: no crash, no read past
// them, a broken stream takes nothing more, and a frame written again reads back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sandbox/MessengerRequests.h"
#include "sandbox/MessengerWire.h"

using namespace sandbox::im;

namespace {

void check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "sandbox wire: %s\n", what);
    std::abort();
}

constexpr size_t kLoginSized = 16 * 1024;

// Reads the record's fields in an order the command's bits choose, and its nested records.
void readRecord(const std::string& bytes, uint32_t choice, int depth) {
    Reader reader(bytes);
    for (int i = 0; i < reader.count() && i < 16 && !reader.failed(); ++i) {
        switch ((choice >> (2 * (i % 16))) & 7) {
        case 0: reader.u8(); break;
        case 1: reader.u32(); break;
        case 2: reader.str(); break;
        case 3: reader.strings(); break;
        case 4:
            for (const auto& nested : reader.records())
                if (depth < 3) readRecord(nested, choice >> 3, depth + 1);
            break;
        case 5:
            if (auto nested = reader.record(); depth < 3 && !reader.failed()) readRecord(nested, choice >> 5, depth + 1);
            break;
        case 6: reader.i64(); break;
        default: reader.dbl(); break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string buffer;
    size_t fed = 0;
    bool broken = false;
    while (!broken && (fed < size || !buffer.empty())) {
        const size_t piece = std::min<size_t>(size - fed, 37);
        buffer.append(reinterpret_cast<const char*>(data) + fed, piece);
        fed += piece;
        for (;;) {
            const size_t before = buffer.size();
            auto frame = takeFrame(buffer, broken);
            if (broken) {
                check(!frame && buffer.size() == before, "a broken stream gave a frame or lost bytes");
                break;
            }
            if (!frame) break;
            check(buffer.size() < before, "a frame taken from no bytes");
            // The writer and the reader agree.
            std::string written = writeFrame(*frame);
            bool rewrittenBroken = false;
            auto again = takeFrame(written, rewrittenBroken);
            check(again && !rewrittenBroken && written.empty() && again->body == frame->body &&
                      again->userId == frame->userId && again->cmd == frame->cmd && again->seq == frame->seq,
                  "a frame written again does not read back");
            std::string plain = frame->body;
            if (frame->encrypted) plain = desEcb(false, "fuzz-key", plain);
            (void)byteSum(plain);
            if (frame->compressed) {
                // Before login the server inflates no more than a login needs; after, up to
                // the frame bound. Either way no more than the body states, and the same bytes.
                const size_t stated = inflatedLength(plain);
                auto small = inflateBody(plain, kLoginSized);
                auto inflated = inflateBody(plain);
                check(!small || (small->size() <= kLoginSized && small->size() <= stated + 100 && inflated &&
                                 *inflated == *small),
                      "a body inflated within a login's bound differs or passes it");
                if (!inflated) continue;
                check(inflated->size() <= kMaxFrameLength && inflated->size() <= stated + 100,
                      "an inflated body past its bound");
                plain = *inflated;
            }
            if (isKnownRequest(frame->cmd)) (void)isWellFormedRequest(frame->cmd, plain, frame->encrypted ? 7 : 0);
            readRecord(plain, frame->cmd ^ frame->seq, 0);
        }
        if (fed == size) break;
    }
    return 0;
}
