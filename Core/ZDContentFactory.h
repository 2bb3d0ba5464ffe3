// The page registry: for every page name of an internal URL, the screen class to make, whether
// the page is a registered long-lived screen, its navigation flags and its parameters. Read
// once at start-up from "app_config.json" in the app package ("app-config" / "page").
//
// Contract: main thread only; one instance for the process. Screen classes are found by name
// in the platform's class registry (Core/ZDPageClass.h); the app's own page classes are
// entered when the factory is first asked for.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/ZDPageConfig.h"
#include "base/Json.h"
#include "ui/ViewController.h"

class ZDPageObject;

class ZDContentFactory {
public:
    static std::shared_ptr<ZDContentFactory> sharedInstance();

    // Replaces the registry with the one of the file; a missing or unreadable file, or one
    // that is not JSON, leaves it empty.
    void loadConfig(const std::string& path);
    // The same from the settings object itself (its "app-config" member).
    void loadConfigJson(const base::Json& settings);

    std::shared_ptr<ZDPageConfig> pageConfigFor(const std::string& name) const;
    // A singleton entry: the first registered long-lived screen of the entry's class (or a
    // subclass); any other entry: a new screen of the class. Null when there is none.
    std::shared_ptr<ZDPageObject> getPageInstanceWithConfig(const ZDPageConfig& config) const;
    // Registers a long-lived screen once. It is held weakly: its owner (the UI layer) keeps it,
    // and a screen that has gone is forgotten.
    void addSingletonPage(const std::shared_ptr<ui::ViewController>& screen);
    // A new screen of the page's class; null for an unknown name or class.
    std::shared_ptr<ZDPageObject> createInstanceWith(const std::string& name) const;
    static int32_t typeFromString(const std::string& text);

    const std::map<std::string, std::shared_ptr<ZDPageConfig>>& contentMap() const { return contentMap_; }
    // The registered long-lived screens still alive, in registration order.
    std::vector<std::shared_ptr<ui::ViewController>> singletonPages() const;

private:
    std::map<std::string, std::shared_ptr<ZDPageConfig>> contentMap_;
    std::vector<std::weak_ptr<ui::ViewController>> singletonPages_;
};

// Enters the app's page screen classes in the class registry (ZDContentFactoryPages.cpp).
void ZDRegisterPageClasses();
