#include "Assist/ZDFlowStatistic.h"

#include <array>

#include "Assist/TestingReset.h"
#include "Assist/ZDProjectConfiguration.h"
#include "base/Date.h"
#include "base/DateFormatter.h"
#include "base/JsonRead.h"
#include "base/Plist.h"
#include "base/SharedInstance.h"
#include "base/StringUtil.h"
#include "net/HttpRequest.h"
#include "net/Reachability.h"

namespace {

std::string today() {
    static const base::DateFormatter formatter("yyyy-MM-dd");
    return formatter.format(base::Date::now());
}

std::string monthOf(const std::string& day) { return day.substr(0, 7); }

// The four stored values of a day in file order; zeros unless there are exactly four.
std::array<int64_t, 4> storedValues(const base::Json& entry) {
    std::array<int64_t, 4> values{};
    if (!entry.is_array() || entry.size() != values.size())
        return values;
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = base::int64Value(entry[i]);
    return values;
}

}  // namespace

namespace {
base::SharedInstance<ZDFlowStatistic>& sharedZDFlowStatistic() {
    static auto* slot = new base::SharedInstance<ZDFlowStatistic>();
    return *slot;
}
}  // namespace

std::shared_ptr<ZDFlowStatistic> ZDFlowStatistic::shareInstance() {
    return sharedZDFlowStatistic().get([] { return std::shared_ptr<ZDFlowStatistic>(new ZDFlowStatistic); });
}

void resetZDFlowStatisticForTesting() { sharedZDFlowStatistic().resetForTesting(); }

ZDFlowStatistic::ZDFlowStatistic() { loadHistoryData(); }

std::string ZDFlowStatistic::filePath() { return ZDProjectConfiguration::docDir() + "/flow_statistic.txt"; }

void ZDFlowStatistic::loadHistoryData() {
    std::optional<base::Json> file = base::Plist::readFile(filePath());
    std::lock_guard guard(lock_);
    flowData_ = file && file->is_object() ? std::move(*file) : base::Json::object();
    day_ = today();
    takeCountersOfDay(day_);
}

void ZDFlowStatistic::takeCountersOfDay(const std::string& day) {
    auto found = flowData_.find(day);
    std::array<int64_t, 4> values = storedValues(found == flowData_.end() ? base::Json() : *found);
    counters_ = {values[0], values[1], values[2], values[3]};
}

void ZDFlowStatistic::rollOverIfDayChanged() {
    std::string now = today();
    if (now == day_)
        return;
    // The counters hold the bytes of day_ only: store them there, then start the new day.
    saveLocked();
    day_ = now;
    takeCountersOfDay(day_);
}

void ZDFlowStatistic::saveLocked() {
    base::Json data = flowData_;
    data[day_] = base::Json::array({std::to_string(counters_.apiWifi), std::to_string(counters_.apiWwan),
                                    std::to_string(counters_.pictureWifi), std::to_string(counters_.pictureWwan)});
    clearLastMonthData(monthOf(today()), data);
    base::Plist::writeFile(filePath(), data);  // a failed write is not reported
    flowData_ = std::move(data);
}

void ZDFlowStatistic::countEveryTransfer() {
    std::lock_guard guard(lock_);
    if (counting_)
        return;
    counting_ = true;
    std::weak_ptr<ZDFlowStatistic> weak = shared_from_this();
    auto network = net::Reachability::reachabilityForInternetConnection();
    net::HttpRequest::addCompletionObserver([weak, network](const net::HttpRequest& request, bool) {
        auto self = weak.lock();
        if (!self || request.didUseCachedResponse())
            return;
        const int64_t bytes = request.totalBytesRead() + request.totalBytesSent();
        if (bytes <= 0)
            return;
        self->setInWIFI(network->currentReachabilityStatus() == net::NetworkStatus::ReachableViaWiFi);
        const std::string type = base::asciiLowercase(request.responseHeaders().get("Content-Type"));
        if (type.rfind("image/", 0) == 0)
            self->addPictureAccessFlow(bytes);
        else
            self->addApiAccessFlow(bytes);
    });
}

void ZDFlowStatistic::save() {
    std::lock_guard guard(lock_);
    rollOverIfDayChanged();
    saveLocked();
}

void ZDFlowStatistic::clearLastMonthData(const std::string& month, base::Json& data) {
    if (!data.is_object())
        return;
    for (auto it = data.begin(); it != data.end();) {
        if (it.key().starts_with(month))
            ++it;
        else
            it = data.erase(it);
    }
}

void ZDFlowStatistic::addApiAccessFlow(int64_t bytes) {
    std::lock_guard guard(lock_);
    rollOverIfDayChanged();
    (inWIFI_ ? counters_.apiWifi : counters_.apiWwan) += bytes;
}

void ZDFlowStatistic::addPictureAccessFlow(int64_t bytes) {
    std::lock_guard guard(lock_);
    rollOverIfDayChanged();
    (inWIFI_ ? counters_.pictureWifi : counters_.pictureWwan) += bytes;
}

int64_t ZDFlowStatistic::getTodayFlowInWIFI() {
    std::lock_guard guard(lock_);
    rollOverIfDayChanged();
    return counters_.apiWifi + counters_.pictureWifi;
}

int64_t ZDFlowStatistic::getTodayFlowInWWAN() {
    std::lock_guard guard(lock_);
    rollOverIfDayChanged();
    return counters_.apiWwan + counters_.pictureWwan;
}

int64_t ZDFlowStatistic::monthFlow(bool wifi) {
    rollOverIfDayChanged();
    const std::string month = monthOf(day_);
    int64_t total = 0;
    for (const auto& [day, entry] : flowData_.items()) {
        if (!day.starts_with(month) || day == day_)
            continue;  // today's bytes come from the counters only
        std::array<int64_t, 4> values = storedValues(entry);
        total += wifi ? values[0] + values[2] : values[1] + values[3];
    }
    return total + (wifi ? counters_.apiWifi + counters_.pictureWifi : counters_.apiWwan + counters_.pictureWwan);
}

int64_t ZDFlowStatistic::getThisMonthFlowInWIFI() {
    std::lock_guard guard(lock_);
    return monthFlow(true);
}

int64_t ZDFlowStatistic::getThisMonthFlowInWWAN() {
    std::lock_guard guard(lock_);
    return monthFlow(false);
}

base::Json ZDFlowStatistic::flowData() {
    std::lock_guard guard(lock_);
    return flowData_;
}

bool ZDFlowStatistic::inWIFI() {
    std::lock_guard guard(lock_);
    return inWIFI_;
}

void ZDFlowStatistic::setInWIFI(bool on) {
    std::lock_guard guard(lock_);
    inWIFI_ = on;
}

#define ZD_FLOW_COUNTER_ACCESSORS(getter, setter, field) \
    int64_t ZDFlowStatistic::getter() {                   \
        std::lock_guard guard(lock_);                     \
        rollOverIfDayChanged();                           \
        return counters_.field;                           \
    }                                                     \
    void ZDFlowStatistic::setter(int64_t bytes) {         \
        std::lock_guard guard(lock_);                     \
        rollOverIfDayChanged();                           \
        counters_.field = bytes;                          \
    }

ZD_FLOW_COUNTER_ACCESSORS(apiAccessFlowInWIFI, setApiAccessFlowInWIFI, apiWifi)
ZD_FLOW_COUNTER_ACCESSORS(apiAccessFlowInWWAN, setApiAccessFlowInWWAN, apiWwan)
ZD_FLOW_COUNTER_ACCESSORS(pictureAccessFlowInWIFI, setPictureAccessFlowInWIFI, pictureWifi)
ZD_FLOW_COUNTER_ACCESSORS(pictureAccessFlowInWWAN, setPictureAccessFlowInWWAN, pictureWwan)

#undef ZD_FLOW_COUNTER_ACCESSORS
