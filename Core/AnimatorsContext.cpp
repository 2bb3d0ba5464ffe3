#include "Core/AnimatorsContext.h"

#include <map>
#include <mutex>

namespace {

struct AnimatorsMap {
    std::mutex lock;
    std::map<std::string, std::any> entries;
};

AnimatorsMap& animatorsContext() {
    static AnimatorsMap instance;
    return instance;
}

}  // namespace

void AnimatorsContext::init() { animatorsContext(); }

void AnimatorsContext::put(const std::string& key, std::any object) {
    std::lock_guard<std::mutex> guard(animatorsContext().lock);
    animatorsContext().entries[key] = std::move(object);
}

std::any AnimatorsContext::get(const std::string& key) {
    std::lock_guard<std::mutex> guard(animatorsContext().lock);
    auto found = animatorsContext().entries.find(key);
    return found == animatorsContext().entries.end() ? std::any() : found->second;
}

void AnimatorsContext::removeContext(const std::string& key) {
    std::lock_guard<std::mutex> guard(animatorsContext().lock);
    animatorsContext().entries.erase(key);
}

void AnimatorsContext::releaseContext() {
    std::lock_guard<std::mutex> guard(animatorsContext().lock);
    animatorsContext().entries.clear();
}
