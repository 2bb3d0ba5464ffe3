// The slot of an optional component that an app installs at run time (the outside secret
// manager, the login component): one per component type, read and replaced under a lock.
#pragma once

#include <memory>
#include <mutex>

template <class Component>
class VADODInstalledComponent final {
public:
    VADODInstalledComponent() = delete;

    // The installed component, or null.
    static std::shared_ptr<Component> get() {
        std::lock_guard guard(lock());
        return slot();
    }
    // Installs (or, with null, removes) the component.
    static void set(std::shared_ptr<Component> component) {
        std::lock_guard guard(lock());
        slot() = std::move(component);
    }

private:
    static std::mutex& lock() {
        static std::mutex mutex;
        return mutex;
    }
    static std::shared_ptr<Component>& slot() {
        static std::shared_ptr<Component> installed;
        return installed;
    }
};
