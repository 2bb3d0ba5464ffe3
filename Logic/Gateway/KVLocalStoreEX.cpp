#include "Logic/Gateway/KVLocalStoreEX.h"

#include "Assist/ZDProjectConfiguration.h"
#include "Logic/TestingReset.h"
#include "base/FileManager.h"
#include "base/Plist.h"
#include "base/SharedInstance.h"

KVLocalStoreEX::KVLocalStoreEX()
    : queue_(base::DispatchQueue::create("KVLocalStoreEX", base::QueueKind::Serial)) {}

namespace {
base::SharedInstance<KVLocalStoreEX>& sharedKVLocalStoreEX() {
    static auto* slot = new base::SharedInstance<KVLocalStoreEX>();
    return *slot;
}
}  // namespace

std::shared_ptr<KVLocalStoreEX> KVLocalStoreEX::sharedLocalStore() {
    return sharedKVLocalStoreEX().get([] { return std::shared_ptr<KVLocalStoreEX>(new KVLocalStoreEX); });
}

void resetKVLocalStoreEXForTesting() { sharedKVLocalStoreEX().resetForTesting(); }

std::string KVLocalStoreEX::docPath() const { return ZDProjectConfiguration::docDir(); }

std::optional<std::string> KVLocalStoreEX::filePath(const std::optional<std::string>& name) const {
    if (!name)
        return std::nullopt;
    return docPath() + "/" + *name;
}

std::optional<base::Json> KVLocalStoreEX::loadDictionary(const std::optional<std::string>& name) const {
    auto path = filePath(name);
    if (!path || !base::fileExists(*path))
        return std::nullopt;
    auto dictionary = base::Plist::readFile(*path);
    if (!dictionary || !dictionary->is_object())
        return std::nullopt;
    return dictionary;
}

bool KVLocalStoreEX::storeDictionary(const base::Json& dictionary,
                                     const std::optional<std::string>& name) const {
    auto path = filePath(name);
    return path && base::Plist::writeFile(*path, dictionary);
}

bool KVLocalStoreEX::deleteFile(const std::optional<std::string>& name) const {
    auto path = filePath(name);
    if (!path)
        return false;
    if (base::fileExists(*path))
        base::removeItem(*path);
    return true;
}
