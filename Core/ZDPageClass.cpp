#include "Core/ZDPageClass.h"

#include <map>
#include <mutex>

namespace {

struct Entry {
    ZDPageClass::Maker maker;
    ZDPageClass::KindTest test = nullptr;
};

struct Table {
    std::mutex lock;
    // Class infos live for the process, as the platform's registry expects.
    std::map<std::string, std::unique_ptr<base::ClassInfo>, std::less<>> infos;
    std::map<const base::ClassInfo*, Entry> entries;
};

Table& table() {
    static Table* instance = new Table();
    return *instance;
}

}  // namespace

const base::ClassInfo& ZDPageObject::staticClassInfo() {
    static const base::ClassInfo info("ZDPageObject", &base::Object::staticClassInfo(), {}, nullptr);
    return info;
}

std::shared_ptr<ZDPageObject> ZDPageObject::wrap(std::shared_ptr<ui::ViewController> screen,
                                                 const base::ClassInfo& screenClass) {
    if (!screen)
        return nullptr;
    return std::shared_ptr<ZDPageObject>(new ZDPageObject(std::move(screen), screenClass));
}

namespace ZDPageClass {

const base::ClassInfo& detail::enter(std::string name, const base::ClassInfo* superclass,
                                     std::vector<base::PropertyInfo> properties, Maker maker,
                                     KindTest test) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    auto found = t.infos.find(name);
    if (found != t.infos.end())
        return *found->second;
    // The registry's factory has no room for the maker: screens are made through create().
    auto info = std::make_unique<base::ClassInfo>(
        name, superclass ? superclass : &ZDPageObject::staticClassInfo(), std::move(properties), nullptr);
    base::ClassRegistry::registerClass(*info);
    t.entries[info.get()] = Entry{std::move(maker), test};
    return *t.infos.emplace(std::move(name), std::move(info)).first->second;
}

const base::ClassInfo* classNamed(std::string_view name) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    auto found = t.infos.find(name);
    return found == t.infos.end() ? nullptr : found->second.get();
}

std::shared_ptr<ZDPageObject> create(std::string_view name) {
    const base::ClassInfo* info = classNamed(name);
    if (!info)
        return nullptr;
    Maker maker;
    {
        Table& t = table();
        std::lock_guard guard(t.lock);
        maker = t.entries[info].maker;
    }
    return maker ? ZDPageObject::wrap(maker(), *info) : nullptr;
}

bool isInstance(const ui::ViewController& screen, std::string_view className) {
    const base::ClassInfo* info = classNamed(className);
    if (!info)
        return screen.className() == className;
    KindTest test = nullptr;
    {
        Table& t = table();
        std::lock_guard guard(t.lock);
        test = t.entries[info].test;
    }
    return test && test(screen);
}

}  // namespace ZDPageClass
