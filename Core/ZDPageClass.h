// Screens that the page registry makes by class name. A screen class is entered in the
// platform's class registry (base::ClassRegistry) under the screen's own name, with the
// properties a link may set. What the registry creates for such a class is a ZDPageObject
// holding a new screen; its properties read and write the screen's members through the
// platform's tolerant conversions (base/Reflection.h).
//
// Screens are ui::ViewControllers, not base::Objects, so the page object stands in for the
// screen towards the registry: classInfo() answers the screen class, and a screen made
// elsewhere (a registered long-lived screen) is wrapped with wrap().
//
// Contract: main thread only (screens are); registration as for any reflectable class, once,
// from ZDContentFactory's page list. A screen class registered here answers isInstance() for
// its own instances and those of its subclasses.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Reflection.h"
#include "ui/ViewController.h"

class ZDPageObject final : public base::Object {
public:
    // The abstract root of every screen class entered here.
    static const base::ClassInfo& staticClassInfo();
    const base::ClassInfo& classInfo() const override { return *class_; }

    // A screen made elsewhere, seen as an object of `screenClass` (its registered class).
    static std::shared_ptr<ZDPageObject> wrap(std::shared_ptr<ui::ViewController> screen,
                                              const base::ClassInfo& screenClass);

    const std::shared_ptr<ui::ViewController>& screen() const { return screen_; }

private:
    ZDPageObject(std::shared_ptr<ui::ViewController> screen, const base::ClassInfo& screenClass)
        : screen_(std::move(screen)), class_(&screenClass) {}

    std::shared_ptr<ui::ViewController> screen_;
    const base::ClassInfo* class_;
};

namespace ZDPageClass {

using Maker = std::function<std::shared_ptr<ui::ViewController>()>;
using KindTest = bool (*)(const ui::ViewController&);

namespace detail {
// Registers (once per name) the class and what makes and recognises its screens.
const base::ClassInfo& enter(std::string name, const base::ClassInfo* superclass,
                             std::vector<base::PropertyInfo> properties, Maker maker, KindTest test);

template <class T>
bool isKind(const ui::ViewController& screen) {
    return dynamic_cast<const T*>(&screen) != nullptr;
}

template <class T>
T* screenOf(const base::Object& object) {
    auto* page = dynamic_cast<const ZDPageObject*>(&object);
    return page ? dynamic_cast<T*>(page->screen().get()) : nullptr;
}

// A property read and written through two functions of the screen.
template <class T, class M>
class Access final : public base::detail::PropertyAccess {
public:
    using Getter = std::function<M(const T&)>;
    using Setter = std::function<void(T&, M)>;
    Access(Getter get, Setter set) : get_(std::move(get)), set_(std::move(set)) {}

    base::Json get(const base::Object& object) const override {
        const T* screen = screenOf<T>(object);
        return screen ? base::detail::PropertyTraits<M>::toJson(get_(*screen)) : base::Json();
    }
    bool set(base::Object& object, const base::Json& value) const override {
        T* screen = screenOf<T>(object);
        if (!screen)
            return false;
        auto converted = base::detail::PropertyTraits<M>::fromJson(value);
        if (!converted)
            return false;
        set_(*screen, std::move(*converted));
        return true;
    }

private:
    Getter get_;
    Setter set_;
};
}  // namespace detail

// A property kept in a plain member of the screen.
template <class T, class M>
base::PropertyInfo property(const char* name, M T::*member) {
    return base::PropertyInfo(
        name, base::detail::PropertyTraits<M>::type, {},
        std::make_shared<detail::Access<T, M>>([member](const T& s) { return s.*member; },
                                               [member](T& s, M v) { s.*member = std::move(v); }));
}

// A property whose setter does work.
template <class T, class M>
base::PropertyInfo property(const char* name, std::function<M(const T&)> get,
                            std::function<void(T&, M)> set) {
    return base::PropertyInfo(name, base::detail::PropertyTraits<M>::type, {},
                              std::make_shared<detail::Access<T, M>>(std::move(get), std::move(set)));
}

// Enters screen class T under `name` below `superclass` (another entered class, or null for
// the root), made by `maker`.
template <class T>
const base::ClassInfo& registerScreen(std::string name, const base::ClassInfo* superclass, Maker maker,
                                      std::vector<base::PropertyInfo> properties = {}) {
    return detail::enter(std::move(name), superclass, std::move(properties), std::move(maker),
                         &detail::isKind<T>);
}

// The entered screen class of that name, or null.
const base::ClassInfo* classNamed(std::string_view name);
// A new screen of the entered class of that name (null when unknown).
std::shared_ptr<ZDPageObject> create(std::string_view name);
// Whether the screen is of the named class or below it. A name that is not entered here
// matches a screen whose className() is that name exactly.
bool isInstance(const ui::ViewController& screen, std::string_view className);

}  // namespace ZDPageClass
