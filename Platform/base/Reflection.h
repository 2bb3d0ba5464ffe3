// Declaring reflectable classes and their properties.
//
// In the header, first thing in the class body (leaves the access at public):
//
//     class KVItem : public KVModel {
//         DAREV_OBJECT(KVItem, KVModel);
//         std::string itemId;
//         int64_t price = 0;
//         std::shared_ptr<KVShop> shop;
//         std::vector<std::shared_ptr<KVSku>> skus;
//     };
//
// In the class's .cpp (include the headers of the classes that properties name):
//
//     DAREV_REGISTER(KVItem, DAREV_PROPERTY(itemId), DAREV_PROPERTY(price),
//                    DAREV_PROPERTY(shop), DAREV_PROPERTY(skus));
//
// The property type comes from the member's type: int, uint32_t, int64_t, double, float,
// bool, std::optional<double> (a number that may be absent), std::string, base::Data,
// base::Date, base::Json, std::shared_ptr<T>,
// std::vector<std::shared_ptr<T>> (T a reflectable class) and std::vector<std::string>.
// A property belongs to the class that declares the member; subclasses inherit it.
//
// Registration: DAREV_REGISTER defines classInfo() and a static registrar in the class's
// .cpp, so any use of the class links that file and registers the class. A class that the
// program only ever creates by name must be listed once, e.g. at start-up:
//     base::registerClasses<KVItem, KVShop, KVSku>();
//
// PropertyInfo::set and Coder's decoders convert with JsonRead.h's tolerant readers
// (numbers from strings by their leading number, strings from numbers, booleans from numbers
// and "YES"/"true"-like strings, integers truncated and clamped). Null, arrays and
// dictionaries do not convert to scalars. Dates take Json.h dates or numbers (seconds since
// 1970); data takes Json.h data only.
#pragma once

#include <type_traits>
#include <vector>

#include "base/Object.h"
#include "base/PropertyAccess.h"

namespace base {

// Registers each listed class (see the header comment).
template <class... Classes>
void registerClasses() {
    (static_cast<void>(Classes::staticClassInfo()), ...);
}

}  // namespace base

#define DAREV_OBJECT(Class, Super)                                      \
public:                                                                 \
    using DarevSelf = Class;                                            \
    using DarevSuper = Super;                                           \
    static constexpr const char* darevClassName = #Class;               \
    static const ::base::ClassInfo& staticClassInfo();                  \
    const ::base::ClassInfo& classInfo() const override;                \
    friend struct ::base::detail::ClassAccess

#define DAREV_PROPERTY(member) ::base::detail::makeProperty<DarevSelf>(#member, &DarevSelf::member)

#define DAREV_CONCAT_INNER(a, b) a##b
#define DAREV_CONCAT(a, b) DAREV_CONCAT_INNER(a, b)

#define DAREV_REGISTER(Class, ...)                                                          \
    const ::base::ClassInfo& Class::staticClassInfo() {                                    \
        static_assert(std::is_base_of_v<DarevSuper, DarevSelf>,                            \
                      "DAREV_OBJECT names a superclass the class does not derive from");   \
        static const ::base::ClassInfo info(                                               \
            DarevSelf::darevClassName, &DarevSuper::staticClassInfo(),                     \
            std::vector<::base::PropertyInfo>{__VA_ARGS__},                                \
            ::base::detail::ClassAccess::factory<DarevSelf>());                            \
        static const bool registered = ::base::ClassRegistry::registerClass(info);         \
        static_cast<void>(registered);                                                     \
        return info;                                                                       \
    }                                                                                      \
    const ::base::ClassInfo& Class::classInfo() const { return staticClassInfo(); }        \
    [[maybe_unused]] static const ::base::ClassInfo& DAREV_CONCAT(darevRegistrar, __COUNTER__) = \
        Class::staticClassInfo()
