#include "UI/Chat/ZDPZMessageModels.h"

#include <algorithm>

namespace {

void zdpzTakeOut(std::vector<std::shared_ptr<ZDPlugin>>& list, const std::shared_ptr<ZDPlugin>& plugin) {
    list.erase(std::remove(list.begin(), list.end(), plugin), list.end());
}

}  // namespace

void ZDPluginsManager::installPlugin(const std::shared_ptr<ZDPlugin>& plugin) {
    if (!plugin) return;
    plugin->installed = true;
    zdpzTakeOut(uninstalledPlugins, plugin);
    zdpzTakeOut(installedPlugins, plugin);
    installedPlugins.push_back(plugin);
    plugin->postInstalled();
}

void ZDPluginsManager::removePlugin(const std::shared_ptr<ZDPlugin>& plugin) {
    if (!plugin) return;
    plugin->installed = false;
    zdpzTakeOut(installedPlugins, plugin);
    zdpzTakeOut(uninstalledPlugins, plugin);
    uninstalledPlugins.push_back(plugin);
}
