// The analytics records' corrected clock: local time plus the offset to the server's time,
// formatted "yyyy-MM-dd HH:mm:ss" eight hours east of UTC ("GMT +8").
//
// Contract: any thread (the offset and the last time are atomic). The offset is a 64-bit
// millisecond count, so any difference between the clocks is kept exactly.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

class UTNetworkTimeHelper final {
public:
    // The local wall time in milliseconds since 1970 (base::Clock).
    static int64_t localMillis();
    // Seconds since 1970 as "yyyy-MM-dd HH:mm:ss" at UTC+8.
    static std::string formatGmt8(int64_t seconds);

    // The offset becomes server time minus the current local time.
    void setServerTimestamp(int64_t serverMillis);
    // The local time plus the offset; it is kept for fullTime().
    int64_t longTime(int64_t localMillis);
    // The last corrected time, whole seconds (cut, not rounded), formatted.
    std::string fullTime() const;
    // Appends fullTime() to `out`. The text of the last second formatted on this thread is
    // kept, so records of one second format their date once.
    void appendFullTime(std::string& out) const;

    int64_t mistiming() const { return mMistiming.load(); }

private:
    std::atomic<int64_t> mMistiming{0};
    std::atomic<int64_t> mCurrentLongTime{0};
};
