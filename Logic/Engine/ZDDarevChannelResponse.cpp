#include "Logic/Engine/ZDDarevChannelResponse.h"

#include <chrono>
#include <thread>

#include "Assist/ZDProjectConfiguration.h"
#include "base/Bundle.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"

namespace {

constexpr char kChannelCacheName[] = "cacheDarevChannelCell.data";
constexpr char kChannelDefaultsName[] = "oldzundaChannelCell203";
constexpr char kChannelElementsName[] = "darevChannel203";

std::string channelText(const std::optional<std::string>& text) { return text.value_or(""); }

std::optional<base::Json> channelParsed(const std::optional<std::string>& text) {
    return text ? base::parseJson(*text) : std::nullopt;
}

void copyIfMissing(const std::string& from, const std::string& to) {
    if (from.empty() || base::fileExists(to)) return;
    base::createDirectories(base::deletingLastPathComponent(to));
    if (auto bytes = base::readFile(from)) base::writeFileAtomically(to, *bytes);
}

}  // namespace

void ZDDarevChannelStyle::initWithDictionary(const base::Json& dictionary) {
    cellId = base::jsonInt(dictionary, "cellId");
    style = base::jsonInt(dictionary, "style");
    icon = base::jsonOptionalString(dictionary, "icon");
    bgImg = base::jsonOptionalString(dictionary, "bgImg");
    action = base::jsonOptionalString(dictionary, "action");
}

base::Json ZDDarevChannelStyle::proxyForJson() const {
    return {{"cellId", cellId}, {"style", style}, {"icon", channelText(icon)}, {"bgImg", channelText(bgImg)},
            {"action", channelText(action)}};
}

void ZDDarevChannelStyle1::initWithDictionary(const base::Json& dictionary) {
    ZDDarevChannelStyle::initWithDictionary(dictionary);
    caption = base::jsonOptionalString(dictionary, "caption");
}

base::Json ZDDarevChannelStyle1::proxyForJson() const {
    base::Json json = ZDDarevChannelStyle::proxyForJson();
    json["caption"] = channelText(caption);
    return json;
}

void ZDDarevChannelStyle2::initWithDictionary(const base::Json& dictionary) {
    ZDDarevChannelStyle::initWithDictionary(dictionary);
    caption = base::jsonOptionalString(dictionary, "caption");
    memo1 = base::jsonOptionalString(dictionary, "memo1");
    memo2 = base::jsonOptionalString(dictionary, "memo2");
}

base::Json ZDDarevChannelStyle2::proxyForJson() const {
    base::Json json = ZDDarevChannelStyle::proxyForJson();
    json["caption"] = channelText(caption);
    json["memo1"] = channelText(memo1);
    json["memo2"] = channelText(memo2);
    return json;
}

void ZDDarevChannelResponse::initWithDictionary(const base::Json& configuration) {
    cells = cellsFromArray(base::jsonArray(configuration, "elements"));
}

std::vector<std::shared_ptr<ZDDarevChannelStyle>> ZDDarevChannelResponse::cellsFromArray(const base::Json& elements) {
    std::vector<std::shared_ptr<ZDDarevChannelStyle>> made;
    if (!elements.is_array()) return made;
    for (const base::Json& element : elements) {
        std::shared_ptr<ZDDarevChannelStyle> cell;
        switch (base::jsonInt(element, "style")) {
        case 1: cell = std::make_shared<ZDDarevChannelStyle1>(); break;
        case 2: cell = std::make_shared<ZDDarevChannelStyle2>(); break;
        default: continue;
        }
        cell->initWithDictionary(element);
        made.push_back(std::move(cell));
    }
    return made;
}

std::string ZDDarevChannelResponse::cachePath() {
    return base::appendPath(ZDProjectConfiguration::docDir(), kChannelCacheName);
}

bool ZDDarevChannelResponse::writeCachedResponse() const {
    base::Json list = base::Json::array();
    for (const auto& cell : cells) list.push_back(cell->proxyForJson());
    const std::string path = cachePath();
    base::createDirectories(base::deletingLastPathComponent(path));
    return base::writeFileAtomically(path, std::string_view(list.dump()));
}

std::optional<std::string> ZDDarevChannelResponse::readCacheText(const std::string& path, const TextReader& reader) {
    for (int attempt = 0; attempt < kCacheReadAttempts; ++attempt) {
        // A writer may be replacing the file this very moment; a short pause lets it finish.
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::microseconds(20));
        if (auto text = reader(path)) return text;
    }
    return std::nullopt;
}

std::shared_ptr<ZDDarevChannelResponse> ZDDarevChannelResponse::readCachedResponse() {
    auto response = std::make_shared<ZDDarevChannelResponse>();
    const std::optional<base::Json> list = channelParsed(
        readCacheText(cachePath(), [](const std::string& path) { return base::readTextFile(path); }));
    if (list) response->cells = cellsFromArray(*list);
    return response;
}

base::Json ZDDarevChannelResponse::elementsDataCopyFromBundle() {
    const std::string path = base::appendPath(ZDProjectConfiguration::docDir(), std::string(kChannelElementsName) + ".json");
    copyIfMissing(base::Bundle::pathForResource(kChannelElementsName, "json"), path);
    return channelParsed(base::readTextFile(path)).value_or(base::Json());
}

void ZDDarevChannelResponse::copyPackageDefaults() {
    const std::string defaults = base::Bundle::pathForResource(kChannelDefaultsName, "json");
    const std::string& documents = ZDProjectConfiguration::docDir();
    copyIfMissing(defaults, base::appendPath(documents, kChannelCacheName));
    copyIfMissing(defaults, base::appendPath(documents, std::string(kChannelDefaultsName) + ".json"));
}
