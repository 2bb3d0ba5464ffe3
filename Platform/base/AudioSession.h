// Stand-in for the platform's audio session: one per process, with a category, an active
// flag, the mix-with-others override, the output route and an interruption listener.
//
// Contract: any thread. Every change is counted for tests; beginInterruption() (tests, the
// device page) calls the listener with state 1 on the calling thread.
#pragma once

#include <functional>
#include <mutex>
#include <string>

namespace base {

inline constexpr char kAudioSessionCategoryPlayAndRecord[] = "playAndRecord";
inline constexpr char kAudioSessionCategoryPlayback[] = "playback";
inline constexpr char kAudioSessionCategoryRecord[] = "record";
inline constexpr char kAudioSessionCategoryAmbient[] = "ambient";

class AudioSession final {
public:
    AudioSession() = delete;

    using InterruptionListener = std::function<void(int state)>;  // 1 begins, 0 ends
    static bool initialize(InterruptionListener listener);
    static bool setCategory(const std::string& category);
    static std::string category();
    static bool setActive(bool active);
    static bool isActive();
    static void setMixWithOthers(bool mix);
    static bool mixesWithOthers();
    static bool inputIsAvailable();
    // "Speaker", or "" when the phone is silenced.
    static std::string currentRoute();
    static void setSilenced(bool silenced);
    static void beginInterruption();

    static int changeCount();  // category, activation and override changes so far
    static void resetForTesting();
};

}  // namespace base
