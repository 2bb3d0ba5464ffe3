#include "SDK/Gateway/VADODAdaptationEngine.h"

#include <map>
#include <mutex>
#include <utility>

#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODDebugLog.h"

namespace {

constexpr char kEngineClass[] = "VADODAdaptationEngine";
constexpr char kSwizzleSelector[] = "ZozeDeviceIdRequest_getDeviceId_swizzle";

struct Registry {
    std::mutex lock;
    // class name -> selector -> operation
    std::map<std::string, std::map<std::string, VADODAdaptationEngine::ClassOperation>> classes;
};

Registry& registry() {
    static Registry* instance = [] {
        auto* r = new Registry;
        r->classes[kEngineClass][kSwizzleSelector] = [] {
            return VADODAdaptationEngine::ZozeDeviceIdRequest_getDeviceId_swizzle();
        };
        return r;
    }();
    return *instance;
}

}  // namespace

void VADODAdaptationEngine::adaptation() {
    for (const char* component : {"ZOZEDeviceIdEngine", "ZozeDeviceIdRequest"})
        if (classExists(component))
            swizzleClassMethod(component, "getDeviceId", kEngineClass, kSwizzleSelector);
}

bool VADODAdaptationEngine::swizzleClassMethod(const std::string& className,
                                               const std::string& selector,
                                               const std::string& swizzleClassName,
                                               const std::string& swizzleSelector) {
    if (className.empty() || selector.empty() || swizzleClassName.empty() ||
        swizzleSelector.empty())
        return false;
    {
        auto& r = registry();
        std::lock_guard guard(r.lock);
        auto original = r.classes.find(className);
        auto replacement = r.classes.find(swizzleClassName);
        if (original == r.classes.end() || replacement == r.classes.end()) return false;
        auto first = original->second.find(selector);
        auto second = replacement->second.find(swizzleSelector);
        if (first == original->second.end() || second == replacement->second.end()) return false;
        std::swap(first->second, second->second);
    }
    openSDKNSLog("%s %d: 适配成功", __func__, __LINE__);
    return true;
}

std::optional<std::string> VADODAdaptationEngine::ZozeDeviceIdRequest_getDeviceId_swizzle() {
    openSDKNSLog("%s %d: 适配deviceId", __func__, __LINE__);
    return VADODConfiguration::shareInstance()->deviceID();
}

void VADODAdaptationEngine::registerClassOperation(const std::string& className,
                                                   const std::string& selector,
                                                   ClassOperation operation) {
    if (className.empty() || selector.empty() || !operation) return;
    auto& r = registry();
    std::lock_guard guard(r.lock);
    r.classes[className][selector] = std::move(operation);
}

bool VADODAdaptationEngine::classExists(const std::string& className) {
    auto& r = registry();
    std::lock_guard guard(r.lock);
    return r.classes.count(className) > 0;
}

std::optional<std::string> VADODAdaptationEngine::performClassOperation(
    const std::string& className, const std::string& selector) {
    ClassOperation operation;
    {
        auto& r = registry();
        std::lock_guard guard(r.lock);
        auto cls = r.classes.find(className);
        if (cls == r.classes.end()) return std::nullopt;
        auto it = cls->second.find(selector);
        if (it == cls->second.end()) return std::nullopt;
        operation = it->second;
    }
    return operation();
}
