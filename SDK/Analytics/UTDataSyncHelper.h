// Takes over the device identifiers that an older version of the analytics SDK kept in a
// configuration file of its own under Documents, in one of two folder layouts
// (".UTSystemConfig"/"UTConfig1.dat" first, then "UserTrack"/"UTConfig.dat"). A layout is
// read once: reading removes its files (the whole "UserTrack" folder in the second layout).
//
// File: "UTCONFIG" (any letter case), 4 unused bytes, then L1 (32-bit little-endian), the
// device id (L1 bytes), L2, the durable device id text (L2 bytes). A length larger than what
// remains of the file ends the reading there, keeping what was read.
//
// Contract: any thread; the values found are cached for the process under a lock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/Data.h"

struct UT_SYNC_1_2_3_RESULT {
    std::optional<std::string> deviceId;
    std::optional<std::string> utdid;
};

class UTDataSyncHelper final {
public:
    UTDataSyncHelper() = delete;

    static std::optional<UT_SYNC_1_2_3_RESULT> syncDeviceInfo();
    static std::optional<UT_SYNC_1_2_3_RESULT> sync_from_1_2_3_1();
    static std::optional<UT_SYNC_1_2_3_RESULT> sync_from_1_2_3_2();
    // An empty file name stands for the base folder itself.
    static std::optional<UT_SYNC_1_2_3_RESULT> sync_from_1_2_3(const std::string& folder,
                                                               const std::string& configFile1,
                                                               const std::string& configFile2,
                                                               const std::string& indexFile,
                                                               const std::string& dataDir);
    static std::optional<UT_SYNC_1_2_3_RESULT> syncDeviceInfoResult(const std::string& path);

    // The UTF-8 text of the bytes; nullopt when they are not valid UTF-8.
    static std::optional<std::string> NSData2NSString(const base::Data& bytes);
    // Little-endian; 0 for fewer than 4 bytes.
    static uint32_t NSData2UInt32(const base::Data& bytes);
};
