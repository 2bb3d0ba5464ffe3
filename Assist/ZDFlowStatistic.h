// Traffic counters: bytes of API and picture traffic of the current day, separately over
// WiFi and the mobile network, kept per day of the current month in
// Documents/flow_statistic.txt (a property list: "yyyy-MM-dd" → four decimal texts, API over
// WiFi, API over mobile, picture over WiFi, picture over mobile).
//
// Contract:
// - One instance per process (shareInstance), which reads the file when it is made.
// - Any thread may call: the network thread counts while the developer panel reads. One
//   lock guards the counters and the day's entries.
// - Days follow base::Clock in the local zone. When a call finds that the day changed since
//   the counters were last touched, the counters are saved under their own day and start
//   again from the new day's stored entry (0 when it has none); saving keeps only the days
//   of the current month. Counters reach the file only through save() (and that change of
//   day); the file is written atomically.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "base/Json.h"

class ZDFlowStatistic final : public std::enable_shared_from_this<ZDFlowStatistic> {
public:
    static std::shared_ptr<ZDFlowStatistic> shareInstance();

    ZDFlowStatistic(const ZDFlowStatistic&) = delete;
    ZDFlowStatistic& operator=(const ZDFlowStatistic&) = delete;

    // Add to today's WiFi or mobile counter, as inWIFI says.
    void addApiAccessFlow(int64_t bytes);
    void addPictureAccessFlow(int64_t bytes);

    // Today's API plus picture bytes.
    int64_t getTodayFlowInWIFI();
    int64_t getTodayFlowInWWAN();
    // This month's bytes: the stored days of this month before today, plus today's counters.
    int64_t getThisMonthFlowInWIFI();
    int64_t getThisMonthFlowInWWAN();

    // From now on every HTTP transfer of the process that ends is counted: its bytes sent and
    // received, as picture traffic when the reply is an image and as API traffic otherwise,
    // over the network the phone is on at that moment. Once per process; later calls do
    // nothing. A reply served from the local cache costs nothing.
    void countEveryTransfer();

    // Writes today's counters and the other days of this month to the file.
    void save();
    // Reads the file again and takes today's counters from it (run on creation).
    void loadHistoryData();
    // Removes every key of `data` (an object) that does not begin with `month` ("yyyy-MM").
    static void clearLastMonthData(const std::string& month, base::Json& data);

    // The stored days as last read or saved.
    base::Json flowData();

    bool inWIFI();
    void setInWIFI(bool on);
    int64_t apiAccessFlowInWIFI();
    int64_t apiAccessFlowInWWAN();
    int64_t pictureAccessFlowInWIFI();
    int64_t pictureAccessFlowInWWAN();
    void setApiAccessFlowInWIFI(int64_t bytes);
    void setApiAccessFlowInWWAN(int64_t bytes);
    void setPictureAccessFlowInWIFI(int64_t bytes);
    void setPictureAccessFlowInWWAN(int64_t bytes);

    // Documents/flow_statistic.txt.
    static std::string filePath();

private:
    ZDFlowStatistic();

    struct Counters {
        int64_t apiWifi = 0, apiWwan = 0, pictureWifi = 0, pictureWwan = 0;
    };

    // Called with the lock held.
    void rollOverIfDayChanged();
    void takeCountersOfDay(const std::string& day);
    void saveLocked();
    int64_t monthFlow(bool wifi);

    std::mutex lock_;
    bool counting_ = false;
    base::Json flowData_ = base::Json::object();
    std::string day_;  // the "yyyy-MM-dd" the counters belong to
    Counters counters_;
    bool inWIFI_ = false;
};
