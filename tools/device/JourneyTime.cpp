#include "device/JourneyTime.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "base/Calendar.h"
#include "base/Clock.h"
#include "base/DateFormatter.h"
#include "base/DispatchQueue.h"
#include "base/RunLoop.h"
#include "net/HttpEngine.h"
#include "ui/Camera.h"

namespace device {

namespace {

// Virtual time moves at most this far while the loop waits for other threads...
constexpr double kIdleStep = 0.05;
// ...during this much real time: a loopback answer takes milliseconds, so a request's
// timeout of many virtual seconds never runs out before its answer.
constexpr double kIdleRealWait = 0.005;
// Once the process has been quiet for this many steps in a row (nothing came from another
// thread, no transfer under way, no other thread running), the step doubles with every
// further quiet one, up to kLongestIdleStep: a long wait on a still phone then costs a
// fraction of a second instead of a tenth of its length. Anything from another thread, or
// one of them running, brings the step back to kIdleStep.
constexpr int kQuietStepsBeforeLonger = 20;
constexpr double kLongestIdleStep = 2.0;
// Settling goes on while the next task is due within this time.
constexpr double kSettleGap = 1.0;

// How long the clock waits for the app's work in hand at most, in real time.
constexpr auto kWorkPatience = std::chrono::seconds(10);

// Whether the network is busy, the app still works on a camera frame, or a task of its worker
// queues waits or runs, until that has gone on for kWorkPatience without a break. None of
// them takes time on the phone's clock: the network answers at once, the phone's decoder
// keeps up with its camera, and its workers (drawing a board, decoding a picture, writing a
// file) finish as fast however loaded the machine that plays the phone is.
bool workUnderWay() {
    static std::optional<std::chrono::steady_clock::time_point> busySince;
    if (!net::HttpEngine::shared().busy() && !ui::CaptureVideoDataOutput::framesInHand() &&
        !base::DispatchQueue::workersBusy()) {
        busySince.reset();
        return false;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!busySince)
        busySince = now;
    return now - *busySince < kWorkPatience;
}

// Whether a thread of this process other than the calling one is running or ready to run
// (or in an uninterruptible wait): such a thread has work in hand whose result may reach the
// main loop. Read from the threads' states in /proc; true when they cannot be read.
bool otherThreadsRunning() {
    const pid_t self = gettid();
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return true;
    bool running = false;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9' || std::atoi(entry->d_name) == self)
            continue;
        const std::string path = std::string("/proc/self/task/") + entry->d_name + "/stat";
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;  // the thread ended meanwhile
        char stat[512];
        const ssize_t n = read(fd, stat, sizeof stat - 1);
        close(fd);
        if (n <= 0)
            continue;
        stat[n] = 0;
        // "tid (name) S ...": the state follows the name's closing parenthesis (the last one,
        // as a name may hold parentheses itself).
        const char* nameEnd = strrchr(stat, ')');
        const char state = nameEnd && nameEnd[1] == ' ' ? nameEnd[2] : 'R';
        if (state == 'R' || state == 'D') {
            running = true;
            break;
        }
    }
    closedir(tasks);
    return running;
}

constexpr std::string_view kJourneyDatePattern = "yyyy-MM-dd HH:mm";

base::TimeZone chinaTime() { return base::TimeZone::fixed(8 * 3600); }

}  // namespace

std::optional<double> parseJourneyDate(std::string_view text) {
    const auto date = base::parseDate(text, kJourneyDatePattern, chinaTime());
    // The parser rolls "02-30" over into March: only a date that reads back the same counts.
    if (!date || base::formatDate(*date, kJourneyDatePattern, chinaTime()) != text)
        return std::nullopt;
    return date->timeIntervalSince1970();
}

void startJourneyClock(double start) {
    // China has one zone and no summer time; the marketplace's days are China's too.
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    base::Clock::setVirtual(true);
    base::Clock::setWall(start);
}

void JourneyTime::moveClockTo(double target) {
    const double now = base::Clock::monotonic();
    if (target <= now)
        return;
    if (beforeClockMoves_)
        beforeClockMoves_();
    base::Clock::advance(target - now);
}

JourneyTime::JourneyTime() {
    base::RunLoop::main();
    base::Clock::setVirtual(true);
}

JourneyTime::~JourneyTime() { base::Clock::setVirtual(false); }

bool JourneyTime::runFor(double seconds, const std::function<bool()>& until) {
    auto& loop = base::RunLoop::main();
    const auto held = [&] { return until && until(); };
    const double end = base::Clock::monotonic() + seconds;
    const unsigned generation = generation_;
    const auto realStart = std::chrono::steady_clock::now();
    double idleStep = kIdleStep;
    int quietSteps = 0;
    const auto stirred = [&] {
        idleStep = kIdleStep;
        quietSteps = 0;
    };
    for (;;) {
        loop.runUntilIdle();
        if (held())
            return true;
        if (generation != generation_)
            return !until;
        const double now = base::Clock::monotonic();
        if (now >= end) {
            // A condition may wait on other threads (an answer over HTTP on a busy machine):
            // it gets as much real time as virtual, without moving the clock further.
            if (!until || std::chrono::steady_clock::now() - realStart >= std::chrono::duration<double>(seconds))
                return !until;
            loop.waitForWork(kIdleRealWait);
            continue;
        }
        // The network answers, the app reads a camera frame and its workers work in no time
        // on the phone's clock: while any of them is under way the clock stands (for a bounded
        // real time, should one never end).
        if (workUnderWay()) {
            stirred();
            loop.waitForWork(kIdleRealWait);
            continue;
        }
        const auto due = loop.nextTaskDueTime();
        if (due && *due <= std::min(end, now + idleStep)) {
            moveClockTo(*due);
            continue;
        }
        // Nothing due soon: give other threads a moment to post their results. The wait
        // starts no run level, so the quit of a modal level waiting below stays with it.
        loop.waitForWork(kIdleRealWait);
        if (loop.runUntilIdle() > 0 || otherThreadsRunning()) {
            stirred();
        } else if (++quietSteps > kQuietStepsBeforeLonger) {
            idleStep = std::min(2 * idleStep, kLongestIdleStep);
        }
        if (held())
            return true;
        // No further than the next task due: the stride may have just grown past it, or a
        // task been posted meanwhile, and every timer runs at its own time (a gesture's
        // steps stamped late would fling a list on).
        double next = std::min(end, now + idleStep);
        if (const auto due = loop.nextTaskDueTime())
            next = std::min(next, *due);
        moveClockTo(next);
    }
}

void JourneyTime::settle(double gestureSeconds, double limitSeconds) {
    auto& loop = base::RunLoop::main();
    const unsigned generation = generation_;
    runFor(gestureSeconds);
    const double limit = base::Clock::monotonic() + limitSeconds;
    for (;;) {
        loop.runUntilIdle();
        if (generation != generation_)
            return;
        if (workUnderWay()) {
            loop.waitForWork(kIdleRealWait);
            continue;
        }
        const auto due = loop.nextTaskDueTime();
        const double now = base::Clock::monotonic();
        if (!due || *due > now + kSettleGap || *due > limit)
            return;
        moveClockTo(*due);
    }
}

}  // namespace device
