#include "Core/ZDContentFactory.h"

#include <algorithm>

#include "Core/TestingReset.h"
#include "Core/ZDPageClass.h"
#include "base/FileManager.h"
#include "base/PropertyAccess.h"
#include "base/SharedInstance.h"

namespace {

// Booleans of the registry: JSON booleans, numbers, or texts that read as true.
bool readBool(const base::Json& object, const char* key) {
    auto found = object.find(key);
    if (found == object.end())
        return false;
    return base::detail::jsonToBool(*found).value_or(false);
}

std::string readText(const base::Json& object, const char* key) {
    auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

namespace {
base::SharedInstance<ZDContentFactory>& sharedZDContentFactory() {
    static auto* slot = new base::SharedInstance<ZDContentFactory>();
    return *slot;
}
}  // namespace

std::shared_ptr<ZDContentFactory> ZDContentFactory::sharedInstance() {
    return sharedZDContentFactory().get([] {
        ZDRegisterPageClasses();
        return std::make_shared<ZDContentFactory>();
    });
}

void resetZDContentFactoryForTesting() { sharedZDContentFactory().resetForTesting(); }

void ZDContentFactory::loadConfig(const std::string& path) {
    contentMap_.clear();
    auto data = base::readFile(path);
    if (!data)
        return;
    auto parsed = base::parseJson(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    if (parsed)
        loadConfigJson(*parsed);
}

void ZDContentFactory::loadConfigJson(const base::Json& settings) {
    contentMap_.clear();
    if (!settings.is_object())
        return;
    auto root = settings.find("app-config");
    if (root == settings.end() || !root->is_object())
        return;
    auto pages = root->find("page");
    if (pages == root->end() || !pages->is_array())
        return;
    for (const auto& page : *pages) {
        if (!page.is_object())
            continue;
        auto config = std::make_shared<ZDPageConfig>();
        config->className = readText(page, "class");
        config->isSingleton = readBool(page, "singleton");
        if (auto flags = page.find("flags"); flags != page.end() && flags->is_array())
            for (const auto& flag : *flags)
                if (flag.is_string())
                    config->flags.push_back(flag.get<std::string>());
        if (auto attributes = page.find("attribute"); attributes != page.end() && attributes->is_array())
            for (const auto& attribute : *attributes) {
                if (!attribute.is_object())
                    continue;
                auto param = std::make_shared<ZDPageParamConfig>();
                param->propertyName = readText(attribute, "mapping-key");
                param->valueType = typeFromString(readText(attribute, "type"));
                param->required = readBool(attribute, "required");
                if (auto value = attribute.find("default"); value != attribute.end())
                    param->defaultValue = *value;
                if (param->required)
                    ++config->requiredPropertyNumber;
                config->attributes[readText(attribute, "name")] = std::move(param);
            }
        // A later entry of the same name replaces the earlier one.
        contentMap_[readText(page, "name")] = std::move(config);
    }
}

std::shared_ptr<ZDPageConfig> ZDContentFactory::pageConfigFor(const std::string& name) const {
    auto found = contentMap_.find(name);
    return found == contentMap_.end() ? nullptr : found->second;
}

std::shared_ptr<ZDPageObject> ZDContentFactory::getPageInstanceWithConfig(const ZDPageConfig& config) const {
    if (!config.isSingleton)
        return ZDPageClass::create(config.className);
    for (const auto& screen : singletonPages()) {
        if (!ZDPageClass::isInstance(*screen, config.className))
            continue;
        if (const base::ClassInfo* info = ZDPageClass::classNamed(config.className))
            return ZDPageObject::wrap(screen, *info);
        // A long-lived screen whose class has no entry: no properties to set.
        return ZDPageObject::wrap(screen, ZDPageObject::staticClassInfo());
    }
    return nullptr;
}

void ZDContentFactory::addSingletonPage(const std::shared_ptr<ui::ViewController>& screen) {
    if (!screen)
        return;
    std::erase_if(singletonPages_, [](const auto& page) { return page.expired(); });
    for (const auto& page : singletonPages_)
        if (page.lock() == screen)
            return;
    singletonPages_.push_back(screen);
}

std::vector<std::shared_ptr<ui::ViewController>> ZDContentFactory::singletonPages() const {
    std::vector<std::shared_ptr<ui::ViewController>> pages;
    for (const auto& page : singletonPages_)
        if (auto screen = page.lock())
            pages.push_back(std::move(screen));
    return pages;
}

std::shared_ptr<ZDPageObject> ZDContentFactory::createInstanceWith(const std::string& name) const {
    auto config = pageConfigFor(name);
    return config ? ZDPageClass::create(config->className) : nullptr;
}

int32_t ZDContentFactory::typeFromString(const std::string& text) {
    static const std::map<std::string, int32_t> types = {
        {"string", ZDPageValueTypeString}, {"int", ZDPageValueTypeInt},
        {"long", ZDPageValueTypeLong},     {"float", ZDPageValueTypeFloat},
        {"double", ZDPageValueTypeDouble}, {"JSONArray", ZDPageValueTypeJSONArray},
        {"JSONObject", ZDPageValueTypeJSONObject},
    };
    auto found = types.find(text);
    return found == types.end() ? ZDPageValueTypeUnknown : found->second;
}
