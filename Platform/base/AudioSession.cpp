#include "base/AudioSession.h"

#include "base/Microphone.h"

namespace base {

namespace {

struct SessionState {
    std::mutex lock;
    AudioSession::InterruptionListener listener;
    std::string category = kAudioSessionCategoryAmbient;
    bool active = false;
    bool mix = false;
    bool silenced = false;
    int changes = 0;
};

SessionState& session() {
    static SessionState state;
    return state;
}

}  // namespace

bool AudioSession::initialize(InterruptionListener listener) {
    std::lock_guard guard(session().lock);
    session().listener = std::move(listener);
    return true;
}

bool AudioSession::setCategory(const std::string& category) {
    std::lock_guard guard(session().lock);
    session().category = category;
    ++session().changes;
    return true;
}

std::string AudioSession::category() {
    std::lock_guard guard(session().lock);
    return session().category;
}

bool AudioSession::setActive(bool active) {
    std::lock_guard guard(session().lock);
    session().active = active;
    ++session().changes;
    return true;
}

bool AudioSession::isActive() {
    std::lock_guard guard(session().lock);
    return session().active;
}

void AudioSession::setMixWithOthers(bool mix) {
    std::lock_guard guard(session().lock);
    session().mix = mix;
    ++session().changes;
}

bool AudioSession::mixesWithOthers() {
    std::lock_guard guard(session().lock);
    return session().mix;
}

bool AudioSession::inputIsAvailable() { return Microphone::isAvailable(); }

std::string AudioSession::currentRoute() {
    std::lock_guard guard(session().lock);
    return session().silenced ? "" : "Speaker";
}

void AudioSession::setSilenced(bool silenced) {
    std::lock_guard guard(session().lock);
    session().silenced = silenced;
}

void AudioSession::beginInterruption() {
    InterruptionListener listener;
    {
        std::lock_guard guard(session().lock);
        listener = session().listener;
    }
    if (listener)
        listener(1);
}

int AudioSession::changeCount() {
    std::lock_guard guard(session().lock);
    return session().changes;
}

void AudioSession::resetForTesting() {
    std::lock_guard guard(session().lock);
    SessionState& state = session();
    state.listener = nullptr;
    state.category = kAudioSessionCategoryAmbient;
    state.active = state.mix = state.silenced = false;
    state.changes = 0;
}

}  // namespace base
