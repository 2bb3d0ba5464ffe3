// Implementation of the property declarations of Reflection.h: how each member type maps to
// a PropertyType and to Json, and the type-erased accessors. Include Reflection.h instead.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "base/Object.h"

namespace base {

namespace detail {

// The tolerant conversions listed in Reflection.h; nullopt when the kind of value does not
// convert at all (null, arrays, dictionaries, binary values).
std::optional<int64_t> jsonToInt64(const Json& value);
std::optional<int32_t> jsonToInt32(const Json& value);
// Clamped to 0 ... UINT32_MAX.
std::optional<uint32_t> jsonToUInt32(const Json& value);
std::optional<double> jsonToDouble(const Json& value);
std::optional<bool> jsonToBool(const Json& value);
std::optional<std::string> jsonToString(const Json& value);
std::optional<Date> jsonToDate(const Json& value);
std::optional<Data> jsonToData(const Json& value);

template <class M>
struct PropertyTraits {
    static_assert(sizeof(M) == 0, "unsupported property type");
};

template <PropertyType kType, class M, auto kFromJson>
struct ScalarTraits {
    static constexpr PropertyType type = kType;
    static std::string className() { return {}; }
    static constexpr PropertyInfo::ClassGetter classGetter() { return nullptr; }
    static Json toJson(const M& value) { return value; }
    static std::optional<M> fromJson(const Json& value) { return kFromJson(value); }
};

inline std::optional<float> jsonToFloat(const Json& value) {
    auto converted = jsonToDouble(value);
    return converted ? std::optional<float>(static_cast<float>(*converted)) : std::nullopt;
}

template <> struct PropertyTraits<int> : ScalarTraits<PropertyType::Int32, int, jsonToInt32> {};
template <> struct PropertyTraits<uint32_t> : ScalarTraits<PropertyType::UInt32, uint32_t, jsonToUInt32> {};
template <> struct PropertyTraits<int64_t> : ScalarTraits<PropertyType::Int64, int64_t, jsonToInt64> {};
template <> struct PropertyTraits<double> : ScalarTraits<PropertyType::Double, double, jsonToDouble> {};
template <> struct PropertyTraits<float> : ScalarTraits<PropertyType::Float, float, jsonToFloat> {};
template <> struct PropertyTraits<bool> : ScalarTraits<PropertyType::Bool, bool, jsonToBool> {};

template <>
struct PropertyTraits<std::optional<double>> : ScalarTraits<PropertyType::Number, std::optional<double>, nullptr> {
    static Json toJson(const std::optional<double>& value) { return value ? Json(*value) : Json(); }
    static std::optional<std::optional<double>> fromJson(const Json& value) {
        if (value.is_null())
            return std::optional<double>();
        auto number = jsonToDouble(value);
        return number ? std::optional<std::optional<double>>(number) : std::nullopt;
    }
};

template <>
struct PropertyTraits<std::string> : ScalarTraits<PropertyType::String, std::string, jsonToString> {
    static std::optional<std::string> fromJson(const Json& value) {
        return value.is_null() ? std::string() : jsonToString(value);
    }
};

template <>
struct PropertyTraits<Date> : ScalarTraits<PropertyType::Date, Date, jsonToDate> {
    static Json toJson(Date value) { return jsonFromDate(value); }
};

template <>
struct PropertyTraits<Data> : ScalarTraits<PropertyType::Data, Data, jsonToData> {
    static Json toJson(const Data& value) { return jsonFromData(value); }
    static std::optional<Data> fromJson(const Json& value) {
        return value.is_null() ? Data() : jsonToData(value);
    }
};

template <>
struct PropertyTraits<Json> : ScalarTraits<PropertyType::Json, Json, nullptr> {
    static std::optional<Json> fromJson(const Json& value) { return value; }
};

template <>
struct PropertyTraits<std::vector<std::string>> {
    static constexpr PropertyType type = PropertyType::StringArray;
    static std::string className() { return {}; }
    static constexpr PropertyInfo::ClassGetter classGetter() { return nullptr; }
    static Json toJson(const std::vector<std::string>& value) { return Json(value); }
    static std::optional<std::vector<std::string>> fromJson(const Json& value);
};

template <class T>
    requires std::is_base_of_v<Object, T>
struct PropertyTraits<std::shared_ptr<T>> {
    static constexpr PropertyType type = PropertyType::Object;
    static std::string className() { return T::darevClassName; }
    static constexpr PropertyInfo::ClassGetter classGetter() { return &T::staticClassInfo; }
};

template <class T>
    requires std::is_base_of_v<Object, T>
struct PropertyTraits<std::vector<std::shared_ptr<T>>> {
    static constexpr PropertyType type = PropertyType::ObjectArray;
    static std::string className() { return T::darevClassName; }
    static constexpr PropertyInfo::ClassGetter classGetter() { return &T::staticClassInfo; }
};

// Access to a plain member (every type but objects and object arrays).
template <class C, class M>
class ValueAccess final : public PropertyAccess {
public:
    explicit ValueAccess(M C::*member) : member_(member) {}

    Json get(const Object& object) const override {
        const C* owner = dynamic_cast<const C*>(&object);
        return owner ? PropertyTraits<M>::toJson(owner->*member_) : Json();
    }
    bool set(Object& object, const Json& value) const override {
        C* owner = dynamic_cast<C*>(&object);
        if (!owner)
            return false;
        auto converted = PropertyTraits<M>::fromJson(value);
        if (!converted)
            return false;
        owner->*member_ = std::move(*converted);
        return true;
    }

private:
    M C::*member_;
};

// Access to a std::shared_ptr<T> member.
template <class C, class T>
class ObjectAccess final : public PropertyAccess {
public:
    explicit ObjectAccess(std::shared_ptr<T> C::*member) : member_(member) {}

    Json get(const Object&) const override { return nullptr; }
    // No object comes from plain Json: null only clears.
    bool set(Object& object, const Json& value) const override {
        return value.is_null() && setObject(object, nullptr);
    }
    std::shared_ptr<Object> getObject(const Object& object) const override {
        const C* owner = dynamic_cast<const C*>(&object);
        return owner ? std::shared_ptr<Object>(owner->*member_) : nullptr;
    }
    bool setObject(Object& object, const std::shared_ptr<Object>& value) const override {
        C* owner = dynamic_cast<C*>(&object);
        auto typed = std::dynamic_pointer_cast<T>(value);
        if (!owner || (value && !typed))
            return false;
        owner->*member_ = std::move(typed);
        return true;
    }

private:
    std::shared_ptr<T> C::*member_;
};

// Access to a std::vector<std::shared_ptr<T>> member.
template <class C, class T>
class ObjectArrayAccess final : public PropertyAccess {
public:
    using Member = std::vector<std::shared_ptr<T>>;
    explicit ObjectArrayAccess(Member C::*member) : member_(member) {}

    Json get(const Object&) const override { return nullptr; }
    // No object comes from plain Json: null or an empty array only clears.
    bool set(Object& object, const Json& value) const override {
        if (!value.is_null() && !(value.is_array() && value.empty()))
            return false;
        return setObjects(object, {});
    }
    std::vector<std::shared_ptr<Object>> getObjects(const Object& object) const override {
        const C* owner = dynamic_cast<const C*>(&object);
        if (!owner)
            return {};
        return {(owner->*member_).begin(), (owner->*member_).end()};
    }
    bool setObjects(Object& object, const std::vector<std::shared_ptr<Object>>& values) const override {
        C* owner = dynamic_cast<C*>(&object);
        if (!owner)
            return false;
        Member typed;
        typed.reserve(values.size());
        for (const auto& value : values) {
            auto element = std::dynamic_pointer_cast<T>(value);
            if (value && !element)
                return false;
            typed.push_back(std::move(element));
        }
        owner->*member_ = std::move(typed);
        return true;
    }

private:
    Member C::*member_;
};

template <class C, class M>
std::shared_ptr<const PropertyAccess> makeAccess(M C::*member) {
    return std::make_shared<ValueAccess<C, M>>(member);
}
template <class C, class T>
    requires std::is_base_of_v<Object, T>
std::shared_ptr<const PropertyAccess> makeAccess(std::shared_ptr<T> C::*member) {
    return std::make_shared<ObjectAccess<C, T>>(member);
}
template <class C, class T>
    requires std::is_base_of_v<Object, T>
std::shared_ptr<const PropertyAccess> makeAccess(std::vector<std::shared_ptr<T>> C::*member) {
    return std::make_shared<ObjectArrayAccess<C, T>>(member);
}

template <class Owner, class C, class M>
PropertyInfo makeProperty(const char* name, M C::*member) {
    static_assert(std::is_same_v<Owner, C>,
                  "DAREV_PROPERTY names a member of a superclass: register it with that class");
    return PropertyInfo(name, PropertyTraits<M>::type, PropertyTraits<M>::className(),
                        makeAccess(member), PropertyTraits<M>::classGetter());
}

// Befriended by every reflectable class, so the factory may use a private constructor.
struct ClassAccess {
    template <class C>
    static std::shared_ptr<Object> create() {
        return std::shared_ptr<C>(new C());
    }
    template <class C>
    static ClassInfo::Factory factory() {
        if constexpr (requires { new C(); })
            return &create<C>;
        else
            return nullptr;
    }
};

}  // namespace detail

}  // namespace base
