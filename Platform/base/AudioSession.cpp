#include "base/AudioSession.h"

#include "base/Microphone.h"

namespace base {

namespace {

struct AudioSessionRecord {
    std::mutex lock;
    AudioSession::InterruptionListener listener;
    std::string category = kAudioSessionCategoryAmbient;
    bool active = false;
    bool mix = false;
    bool silenced = false;
    int changes = 0;
};

AudioSessionRecord& audioSessionState() {
    static AudioSessionRecord state;
    return state;
}

}  // namespace

bool AudioSession::initialize(InterruptionListener listener) {
    std::lock_guard guard(audioSessionState().lock);
    audioSessionState().listener = std::move(listener);
    return true;
}

bool AudioSession::setCategory(const std::string& category) {
    std::lock_guard guard(audioSessionState().lock);
    audioSessionState().category = category;
    ++audioSessionState().changes;
    return true;
}

std::string AudioSession::category() {
    std::lock_guard guard(audioSessionState().lock);
    return audioSessionState().category;
}

bool AudioSession::setActive(bool active) {
    std::lock_guard guard(audioSessionState().lock);
    audioSessionState().active = active;
    ++audioSessionState().changes;
    return true;
}

bool AudioSession::isActive() {
    std::lock_guard guard(audioSessionState().lock);
    return audioSessionState().active;
}

void AudioSession::setMixWithOthers(bool mix) {
    std::lock_guard guard(audioSessionState().lock);
    audioSessionState().mix = mix;
    ++audioSessionState().changes;
}

bool AudioSession::mixesWithOthers() {
    std::lock_guard guard(audioSessionState().lock);
    return audioSessionState().mix;
}

bool AudioSession::inputIsAvailable() { return Microphone::isAvailable(); }

std::string AudioSession::currentRoute() {
    std::lock_guard guard(audioSessionState().lock);
    return audioSessionState().silenced ? "" : "Speaker";
}

void AudioSession::setSilenced(bool silenced) {
    std::lock_guard guard(audioSessionState().lock);
    audioSessionState().silenced = silenced;
}

void AudioSession::beginInterruption() {
    InterruptionListener listener;
    {
        std::lock_guard guard(audioSessionState().lock);
        listener = audioSessionState().listener;
    }
    if (listener)
        listener(1);
}

int AudioSession::changeCount() {
    std::lock_guard guard(audioSessionState().lock);
    return audioSessionState().changes;
}

void AudioSession::resetForTesting() {
    std::lock_guard guard(audioSessionState().lock);
    AudioSessionRecord& state = audioSessionState();
    state.listener = nullptr;
    state.category = kAudioSessionCategoryAmbient;
    state.active = state.mix = state.silenced = false;
    state.changes = 0;
}

}  // namespace base
