#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>

#include "SDK/Messenger/Commands.h"
#include "SDK/Messenger/DesEncrypt.h"
#include "SDK/Messenger/MscHead.h"
#include "SDK/Messenger/PackData.h"
#include "SDK/Messenger/SessionPackets.h"

using namespace messenger;

namespace {

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

std::string packed(const std::function<void(CPackData&)>& write) {
    std::string out;
    CPackData pack;
    pack.ResetOutBuff(out);
    write(pack);
    return out;
}

}  // namespace

TEST(MessengerCodec, WritesNumbersStringsAndMapsBigEndian) {
    EXPECT_EQ(packed([](CPackData& p) { p << 1.0; }), bytes({0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(packed([](CPackData& p) { p << int64_t(-2); }),
              bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}));
    EXPECT_EQ(packed([](CPackData& p) { p << std::string("ab"); }), bytes({0, 0, 0, 2, 'a', 'b'}));
    std::map<std::string, std::string> map{{"b", "2"}, {"a", "1"}};
    EXPECT_EQ(packed([&](CPackData& p) { p << map; }),
              bytes({0x0A, 0x40, 0x40, 0x02, 0, 0, 0, 1, 'a', 0, 0, 0, 1, '1', 0, 0, 0, 1, 'b', 0,
                     0, 0, 1, '2'}));
    // A map the one-byte count cannot hold is refused rather than written with a wrapped count.
    std::map<std::string, std::string> large;
    for (int i = 0; i < 256; ++i) large[std::to_string(i)] = "v";
    EXPECT_THROW(packed([&](CPackData& p) { p << large; }), PACKRETCODE);
    large.erase(large.begin());
    EXPECT_NO_THROW(packed([&](CPackData& p) { p << large; }));
}

TEST(MessengerCodec, RecordRulesForCountsTypesAndExtraFields) {
    SInputstatus status;
    // A nested record with two extra fields (a 1-byte-length string, a nested record holding a
    // vector and a 2-byte-length string) is read and stays in step for what follows.
    const std::string nested =
        bytes({3, 2, 7, 0x41, 2, 'h', 'i', 9, 2, 0x50, 0x40, 0, 0, 0, 1, 0, 0, 0, 1, 'x', 0x42, 0,
               1, 'y'});
    {
        std::string in = nested + bytes({0xAB});
        CPackData pack;
        pack.ResetInBuff(in);
        pack >> status;
        uint8_t after = 0;
        pack >> after;
        EXPECT_EQ(status.m_status, 7);
        EXPECT_EQ(after, 0xAB);
    }
    struct Case {
        const char* name;
        std::string in;
        int code;
    };
    const Case cases[] = {
        {"too few fields", bytes({0}), PACK_LENGTH_ERROR},
        {"wrong type", bytes({1, 6, 0, 0, 0, 7}), PACK_TYPEMATCH_ERROR},
        {"unknown tag among extras", bytes({2, 2, 7, 0x60, 1}), PACK_CHECK_ERROR},
        {"short value", bytes({1, 2}), PACK_LENGTH_ERROR},
    };
    for (const auto& c : cases) {
        CPackData pack;
        pack.ResetInBuff(c.in);
        int code = 0;
        try {
            pack >> status;
        } catch (PACKRETCODE thrown) {
            code = thrown;
        }
        EXPECT_EQ(code, c.code) << c.name;
    }
    // A login reply needs 14 fields: 13 fail with 3, 14 leave the optional auth URL empty.
    CImRspLogin full;
    full.m_retcode = 0;
    full.m_token = "t";
    full.m_userId = "u";
    std::string fourteen;
    full.PackData(fourteen);
    CImRspLogin read;
    ASSERT_EQ(read.UnpackData(fourteen), 0);
    EXPECT_EQ(read.m_userId, "u");
    EXPECT_EQ(read.m_authCodeUrl, "");
    std::string thirteen = fourteen;
    thirteen[0] = 13;
    EXPECT_EQ(CImRspLogin().UnpackData(thirteen), PACK_LENGTH_ERROR);
}

TEST(MessengerCodec, VectorCountLimit) {
    // Both vectors carry every element they announce: the largest count allowed is read
    // whole, one more is refused at its count, before any element.
    for (uint32_t count : {0xA00000u, 0xA00001u}) {
        std::string in = bytes({0x50, 0x02});
        for (int shift = 24; shift >= 0; shift -= 8) in += char((count >> shift) & 0xFF);
        in.append(count, '\x01');
        CPackData pack;
        pack.ResetInBuff(in);
        int code = 0;
        try {
            pack.PeekField();
        } catch (PACKRETCODE thrown) {
            code = thrown;
        }
        if (count == 0xA00000u) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(pack.readPosition(), in.size());
        } else {
            EXPECT_EQ(code, PACK_LENGTH_ERROR);
            EXPECT_EQ(pack.readPosition(), 6u);
        }
    }
}

// Descriptors and values nested past the bound are a malformed frame, refused with the check
// error in the stack's reach, however deep the frame nests them; the protocol's own depths pass.
TEST(MessengerCodec, NestingPastTheBoundIsRefused) {
    const auto vectors = [](int depth) {
        std::string in(static_cast<size_t>(depth), char(0x51));  // vector, 1-byte count
        return in + bytes({0x02, 0x00});                          // of uint8, no element
    };
    const auto structs = [](int depth) {
        std::string in;
        for (int i = 0; i < depth; ++i) in += bytes({0x09, 0x01});  // a struct of one field
        return in + bytes({0x02, 0x07});                            // the innermost: a uint8
    };
    const struct {
        const char* what;
        std::string in;
        int code;
    } cases[] = {
        {"vectors 31 deep", vectors(31), 0},
        {"vectors 33 deep", vectors(33), PACK_CHECK_ERROR},
        {"vectors 50,000 deep", vectors(50'000), PACK_CHECK_ERROR},
        {"structs 31 deep", structs(31), 0},
        {"structs 33 deep", structs(33), PACK_CHECK_ERROR},
        {"structs 100,000 deep", structs(100'000), PACK_CHECK_ERROR},
    };
    for (const auto& c : cases) {
        CPackData pack;
        pack.ResetInBuff(c.in);
        int code = 0;
        try {
            pack.PeekField();
        } catch (PACKRETCODE thrown) {
            code = thrown;
        }
        EXPECT_EQ(code, c.code) << c.what;
        if (!c.code) {
            EXPECT_EQ(pack.readPosition(), c.in.size()) << c.what;
        }
    }
}

TEST(MessengerCodec, CompressionOnlyWhenItShrinksAndInflationBounded) {
    std::string text(1000, 'a');
    std::string body = text;
    ASSERT_EQ(CPackData::CompressData2(body, 0), 1);
    EXPECT_EQ(body.substr(0, 4), bytes({0, 0, 3, 0xE8}));
    ASSERT_EQ(CPackData::UncompressData2(body, 0), 1);
    EXPECT_EQ(body, text);

    std::string noise;
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) noise += char(random() & 0xFF);
    std::string unchanged = noise;
    EXPECT_EQ(CPackData::CompressData2(unchanged, 0), 0);
    EXPECT_EQ(unchanged, noise);

    // A stated length more than 100 bytes below the real size fails and leaves the body.
    std::string lying = text;
    CPackData::CompressData2(lying, 0);
    lying[2] = 0;
    lying[3] = char(200);
    const std::string before = lying;
    EXPECT_EQ(CPackData::UncompressData2(lying, 0), 0);
    EXPECT_EQ(lying, before);
    // A stated length past the cap is refused without allocating it.
    std::string huge = before;
    huge[0] = char(0xFF);
    EXPECT_EQ(CPackData::UncompressData2(huge, 0), 0);
}

TEST(MessengerFrame, HeaderCheckByteAndCutting) {
    const std::string empty = buildFrame(0, IM_REQ_HELTHCHECK, 1, "", "", false, false, 0);
    ASSERT_EQ(empty.size(), 28u);
    EXPECT_EQ(empty.substr(12, 4), bytes({0, 0, 0, 4}));
    EXPECT_EQ(CPackData::CalcLrc(empty, 24), 0);
    for (size_t i = 0; i < 24; ++i) {
        std::string changed = empty;
        changed[i] = static_cast<char>(changed[i] ^ 0x10);
        CMscHead head;
        EXPECT_EQ(head.UnpackData(changed), PACK_CHECK_ERROR) << "byte " << i;
    }
    // Another magic and version with a good check byte are accepted.
    std::string other = empty;
    other[0] = 0x77;
    other[1] = 9;
    other[7] = static_cast<char>(other[7] ^ 0x88 ^ 0x77 ^ 6 ^ 9);
    CMscHead head;
    EXPECT_EQ(head.UnpackData(other), 0);

    // One and a half frames: one message, the half kept until the rest arrives.
    const std::string first = buildFrame(0, 0x01000021, 5, "me", "body-1", false, false, 7);
    const std::string second = buildFrame(2, 0x01020010, 6, "me", "body-22", true, true, 9);
    std::string stream = first + second.substr(0, 20);
    SProtoMsg msg;
    size_t used = 0;
    ASSERT_EQ(cutFrame(stream.data(), stream.size(), msg, used), CutResult::Frame);
    EXPECT_EQ(msg.body, "body-1");
    EXPECT_EQ(msg.seqId, 5u);
    EXPECT_EQ(msg.userId, "me");
    stream.erase(0, used);
    EXPECT_EQ(cutFrame(stream.data(), stream.size(), msg, used), CutResult::NeedMore);
    stream += second.substr(20);
    ASSERT_EQ(cutFrame(stream.data(), stream.size(), msg, used), CutResult::Frame);
    EXPECT_EQ(msg.body, "body-22");
    EXPECT_TRUE(msg.encrypted);
    EXPECT_TRUE(msg.compressed);
    EXPECT_EQ(msg.checksum, 9);

    // A length past 16 MiB, or shorter than its own extension, is a corrupt stream.
    for (uint32_t length : {(16u << 20) + 1, 3u}) {
        std::string bad = empty;
        for (int i = 0; i < 4; ++i) bad[12 + i] = char(length >> (24 - 8 * i));
        bad[7] = 0;
        bad[7] = static_cast<char>(CPackData::CalcLrc(bad, 24));
        EXPECT_EQ(cutFrame(bad.data(), bad.size(), msg, used), CutResult::Corrupt) << length;
    }
}

TEST(MessengerFrame, Checksums) {
    EXPECT_EQ(bodyChecksum(bytes({0xFF, 0xFF, 0x02})), 512);
    std::string body(274, char(0xFF));
    body += char(70000 - 274 * 255);
    EXPECT_EQ(bodyChecksum(body), 4464);
}

TEST(MessengerCipher, DesEcbWithZeroPadding) {
    DesEncrypt zero;
    zero.SetKey(std::string(8, '\0'));
    // The published DES value for the all-zero key and block.
    EXPECT_EQ(zero.Encrypt(std::string(8, '\0')),
              bytes({0x8C, 0xA6, 0x4D, 0xE9, 0xC1, 0xB1, 0x23, 0xA7}));
    DesEncrypt cipher;
    cipher.SetKey("k3y-for-tests");
    const std::string nine = "123456789";
    const std::string sealed = cipher.Encrypt(nine);
    ASSERT_EQ(sealed.size(), 16u);
    EXPECT_EQ(cipher.Decrypt(sealed), nine + std::string(7, '\0'));
    EXPECT_EQ(cipher.Encrypt("12345678").size(), 8u);
    EXPECT_EQ(cipher.Encrypt(""), "");
    DesEncrypt prefix;
    prefix.SetKey("k3y-for-");
    EXPECT_EQ(prefix.Encrypt(nine), sealed);
    // A trailing partial block is dropped.
    EXPECT_EQ(cipher.Decrypt(sealed + "abc").size(), 16u);
}

TEST(MessengerSessionPackets, FieldsTooLongAreRefusedNotEmptied) {
    CImReqLogin login;
    login.m_password = std::string(48, 'p');
    std::string out;
    login.PackData(out);
    CImReqLogin back;
    ASSERT_EQ(back.UnpackData(out), 0);
    EXPECT_EQ(back.m_password, login.m_password);

    login.m_password = std::string(49, 'p');
    EXPECT_EQ(login.tooLong(), "password");
    login.PackData(out);
    EXPECT_TRUE(out.empty());

    CImReqCheckversion check;
    check.m_version = std::string(129, 'v');
    EXPECT_EQ(check.tooLong(), "client version");
    check.PackData(out);
    EXPECT_TRUE(out.empty());

    std::string health = "x";
    CImHelthCheck().PackData(health);
    EXPECT_TRUE(health.empty());
}

TEST(MessengerCommands, PushesResendsAndTimeouts) {
    EXPECT_TRUE(isPushCommand(IM_NTF_IMMESSAGE));
    EXPECT_TRUE(isPushCommand(0x01000021, 2));
    EXPECT_FALSE(isPushCommand(IM_REQ_SENDIMMESSAGE));
    for (uint32_t id : {0x01000021u, 0x01000022u, 0x01000080u}) EXPECT_TRUE(isResentAfterLoss(id));
    EXPECT_FALSE(isResentAfterLoss(IM_REQ_OFFLINEMSG));
    for (uint32_t id : {0x01000053u, 0x02000006u, 0x0D000004u}) EXPECT_EQ(requestTimeout(id), 30u);
    EXPECT_EQ(requestTimeout(IM_REQ_SENDIMMESSAGE), 5u);
}
