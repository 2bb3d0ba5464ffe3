#include "SDK/Gateway/KVSDKEX.h"

#include <atomic>

#include "SDK/TestingReset.h"

namespace {
std::atomic<bool> highResolutionMode{true};
}

bool KVSDKEX::isHighResolutionMode() { return highResolutionMode.load(); }

void KVSDKEX::setHighResolutionMode(bool on) { highResolutionMode.store(on); }

void resetKVSDKEXForTesting() { highResolutionMode.store(true); }
