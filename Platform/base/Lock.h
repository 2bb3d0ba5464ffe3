// Locks. RecursiveLock may be taken again by the thread that holds it, as the platform's
// recursive locks and synchronized blocks allow. namedLock() gives the process-wide lock of a
// name, for code that synchronizes on a shared name rather than on an object it owns.
#pragma once

#include <mutex>
#include <string>

namespace base {

using RecursiveLock = std::recursive_mutex;

RecursiveLock& namedLock(const std::string& name);

}  // namespace base
