#include "Core/ZDProjectConfiguration.h"

#include "base/Sandbox.h"

const std::string& ZDProjectConfiguration::docDir() {
    static const std::string path = base::Sandbox::documents();
    return path;
}

const std::string& ZDProjectConfiguration::libDir() {
    static const std::string path = base::Sandbox::library();
    return path;
}
