// A list of objects held weakly, in the order they were added: an object that has gone is
// left out of what the list answers and dropped from it on the next add.
//
// Contract: not locked; each list belongs to one thread (the UI's lists to the main thread).
#pragma once

#include <memory>
#include <vector>

namespace base {

template <class T>
class WeakList final {
public:
    void add(const std::shared_ptr<T>& object) {
        std::erase_if(items_, [](const std::weak_ptr<T>& item) { return item.expired(); });
        items_.push_back(object);
    }

    // The objects still alive, oldest first.
    std::vector<std::shared_ptr<T>> live() const {
        std::vector<std::shared_ptr<T>> objects;
        for (const auto& item : items_)
            if (auto object = item.lock())
                objects.push_back(std::move(object));
        return objects;
    }

private:
    std::vector<std::weak_ptr<T>> items_;
};

}  // namespace base
