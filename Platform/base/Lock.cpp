#include "base/Lock.h"

#include <map>
#include <memory>

namespace base {

RecursiveLock& namedLock(const std::string& name) {
    static std::mutex mutex;
    static auto* locks = new std::map<std::string, std::unique_ptr<RecursiveLock>>();
    std::lock_guard guard(mutex);
    auto& slot = (*locks)[name];
    if (!slot)
        slot = std::make_unique<RecursiveLock>();
    return *slot;
}

}  // namespace base
