// A process-wide keyed store through which screens share objects, such as the item-detail
// transition animator under kDetailTransitionAnimatorKey.
//
// Contract: class operations only, any thread; one lock guards the map. An entry stays until
// removed; putting under a used key replaces the earlier object. Entries are held strongly.
#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>

class AnimatorsContext final {
public:
    AnimatorsContext() = delete;

    static constexpr char kDetailTransitionAnimatorKey[] = "ZDDetailTransitionAnimatorKey";

    // Creates the map once (it is also created on the first put).
    static void init();
    // Stores the object under the key; a missing key or a null object is ignored.
    template <class T>
    static void putContext(const std::optional<std::string>& key, std::shared_ptr<T> object) {
        if (key && object)
            put(*key, std::any(std::move(object)));
    }
    // The object under the key when there is one and it is a T; null otherwise.
    template <class T>
    static std::shared_ptr<T> getContextValue(const std::string& key) {
        const std::any value = get(key);
        if (const auto* object = std::any_cast<std::shared_ptr<T>>(&value))
            return *object;
        return nullptr;
    }
    static bool hasContext(const std::string& key) { return get(key).has_value(); }
    static void removeContext(const std::string& key);
    static void releaseContext();

private:
    static void put(const std::string& key, std::any object);
    static std::any get(const std::string& key);
};
