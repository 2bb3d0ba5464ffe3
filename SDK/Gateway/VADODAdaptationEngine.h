// Compatibility hook for older device-id components: when one is present in the process, its
// device-id operation is made to answer the gateway configuration's device id.
//
// Components are found by class name in this class's small registry of class operations (the
// platform has no run-time method table): an older component registers its operations there
// and its callers reach them through performClassOperation(), so an exchange takes effect for
// every caller. No such component is part of this program, so adaptation() normally changes
// nothing.
//
// Contract: any thread; the registry is guarded by one lock, and operations run outside it.
#pragma once

#include <functional>
#include <optional>
#include <string>

class VADODAdaptationEngine final {
public:
    using ClassOperation = std::function<std::optional<std::string>()>;

    // Run once when the configuration is created: redirects "getDeviceId" of the components
    // "ZOZEDeviceIdEngine" and "ZozeDeviceIdRequest", in this order, when they are present.
    static void adaptation();
    // Exchanges the two operations when both names are non-empty, both operations are given
    // and both are registered; answers whether it did.
    static bool swizzleClassMethod(const std::string& className, const std::string& selector,
                                   const std::string& swizzleClassName,
                                   const std::string& swizzleSelector);
    // The configuration's device id.
    static std::optional<std::string> ZozeDeviceIdRequest_getDeviceId_swizzle();

    // The registry of class operations.
    static void registerClassOperation(const std::string& className, const std::string& selector,
                                       ClassOperation operation);
    static bool classExists(const std::string& className);
    // Runs a registered operation; nullopt when there is none.
    static std::optional<std::string> performClassOperation(const std::string& className,
                                                            const std::string& selector);
};
