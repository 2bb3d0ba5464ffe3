#include "Core/AnimatorsContext.h"

#include <map>
#include <mutex>

namespace {

struct Context {
    std::mutex lock;
    std::map<std::string, std::any> entries;
};

Context& context() {
    static Context instance;
    return instance;
}

}  // namespace

void AnimatorsContext::init() { context(); }

void AnimatorsContext::put(const std::string& key, std::any object) {
    std::lock_guard<std::mutex> guard(context().lock);
    context().entries[key] = std::move(object);
}

std::any AnimatorsContext::get(const std::string& key) {
    std::lock_guard<std::mutex> guard(context().lock);
    auto found = context().entries.find(key);
    return found == context().entries.end() ? std::any() : found->second;
}

void AnimatorsContext::removeContext(const std::string& key) {
    std::lock_guard<std::mutex> guard(context().lock);
    context().entries.erase(key);
}

void AnimatorsContext::releaseContext() {
    std::lock_guard<std::mutex> guard(context().lock);
    context().entries.clear();
}
