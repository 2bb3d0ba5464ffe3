// The reflectable root object, the class and property descriptions, and the class registry.
//
// Contract:
// - A reflectable class derives from base::Object and declares itself with the macros of
//   base/Reflection.h; its ClassInfo is built once, on first use, and lives for the process.
// - ClassInfo and PropertyInfo are immutable after construction and may be read from any
//   thread. The registry is thread-safe: registration takes a write lock, lookups a read lock.
// - Only registered classes can be created by name (ClassRegistry::create, archives).
// - Registration runs from a static registrar in the class's .cpp and again on the first
//   classInfo() call. A class whose .cpp the linker dropped (nothing in the program uses the
//   class) is unknown to the registry: programs that create classes only by name list them
//   once with base::registerClasses<...>() (Reflection.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Json.h"

namespace base {

class ClassInfo;
class Coder;
class Object;

enum class PropertyType {
    Int32,        // int
    UInt32,       // uint32_t
    Int64,        // int64_t
    Double,       // double
    Float,        // float
    Number,       // std::optional<double>: a number that may be absent (null when absent)
    Bool,         // bool
    String,       // std::string
    Data,         // base::Data
    Date,         // base::Date
    Json,         // base::Json, any value
    Object,       // std::shared_ptr<T>, T a reflectable class
    ObjectArray,  // std::vector<std::shared_ptr<T>>
    StringArray,  // std::vector<std::string>
};

const char* propertyTypeName(PropertyType type);

namespace detail {

// Type-erased access to one member; Reflection.h provides the implementation per member type.
class PropertyAccess {
public:
    virtual ~PropertyAccess() = default;
    virtual Json get(const Object& object) const = 0;
    virtual bool set(Object& object, const Json& value) const = 0;
    virtual std::shared_ptr<Object> getObject(const Object&) const { return nullptr; }
    virtual bool setObject(Object&, const std::shared_ptr<Object>&) const { return false; }
    virtual std::vector<std::shared_ptr<Object>> getObjects(const Object&) const { return {}; }
    virtual bool setObjects(Object&, const std::vector<std::shared_ptr<Object>>&) const {
        return false;
    }
};

}  // namespace detail

// One declared property. get/set work on objects of the declaring class (or a subclass);
// another object gives null / false.
class PropertyInfo final {
public:
    using ClassGetter = const ClassInfo& (*)();

    // `elementClass` (Object / ObjectArray) answers the declared class; it is called on first
    // use, so a class may hold properties of its own type.
    PropertyInfo(std::string name, PropertyType type, std::string className,
                 std::shared_ptr<const detail::PropertyAccess> access, ClassGetter elementClass = nullptr);

    const std::string& name() const { return name_; }
    PropertyType type() const { return type_; }
    // Object / ObjectArray: the declared (element) class; empty for other types.
    const std::string& className() const { return className_; }
    // Object / ObjectArray: the declared (element) class itself; null for other types.
    const ClassInfo* elementClass() const { return elementClass_ ? &elementClass_() : nullptr; }

    // The value as Json: numbers, booleans, strings, data and dates as Json.h's binary
    // values, Json as is, string arrays as arrays. Object and ObjectArray give null.
    Json get(const Object& object) const;
    // Sets from Json with the tolerant conversions of Reflection.h. False (and the property
    // unchanged) when the value does not convert. Null clears strings, data, Json, numbers,
    // objects and arrays; scalars and dates keep their value.
    bool set(Object& object, const Json& value) const;

    // Object properties. setObject refuses (false) a value that is not of the declared class.
    std::shared_ptr<Object> getObject(const Object& object) const;
    bool setObject(Object& object, const std::shared_ptr<Object>& value) const;
    // ObjectArray properties; setObjects refuses the whole array if one element is of
    // another class.
    std::vector<std::shared_ptr<Object>> getObjects(const Object& object) const;
    bool setObjects(Object& object, const std::vector<std::shared_ptr<Object>>& values) const;

private:
    std::string name_;
    PropertyType type_;
    std::string className_;
    std::shared_ptr<const detail::PropertyAccess> access_;
    ClassGetter elementClass_;
};

class ClassInfo final {
public:
    using Factory = std::shared_ptr<Object> (*)();

    // `superclass` must outlive this (class infos live for the process). A null factory
    // makes a class that cannot be created by name (abstract, or without a default
    // constructor).
    ClassInfo(std::string name, const ClassInfo* superclass, std::vector<PropertyInfo> properties,
              Factory factory);
    ClassInfo(const ClassInfo&) = delete;
    ClassInfo& operator=(const ClassInfo&) = delete;

    const std::string& name() const { return name_; }
    const ClassInfo* superclass() const { return superclass_; }
    // Properties this class declares, in declaration order.
    const std::vector<PropertyInfo>& properties() const { return properties_; }
    // Every property: the superclass's first (recursively), then this class's.
    const std::vector<const PropertyInfo*>& allProperties() const { return all_; }
    // The property of that name, looked up from this class upwards; null when none.
    const PropertyInfo* propertyNamed(std::string_view name) const;
    // True for this class itself and for any class below `other`.
    bool isSubclassOf(const ClassInfo& other) const;

    bool canCreate() const { return factory_ != nullptr; }
    // A default instance; null when the class cannot be created.
    std::shared_ptr<Object> create() const;

private:
    std::string name_;
    const ClassInfo* superclass_;
    std::vector<PropertyInfo> properties_;
    std::vector<const PropertyInfo*> all_;
    std::unordered_map<std::string_view, const PropertyInfo*> byName_;
    Factory factory_;
};

// The root of reflectable classes. Object itself has a ClassInfo ("Object") but is not
// registered and cannot be created by name.
class Object : public std::enable_shared_from_this<Object> {
public:
    static constexpr const char* darevClassName = "Object";

    virtual ~Object() = default;

    static const ClassInfo& staticClassInfo();
    virtual const ClassInfo& classInfo() const;
    // The class's name as the app names it ("KVItem").
    std::string className() const;

    // Keyed archiving (KeyedArchive.h). The defaults write and read every declared property
    // under its own name; classes with keys of their own override both.
    virtual void encodeWithCoder(Coder& coder) const;
    // False refuses the archive (the whole unarchive then fails).
    virtual bool initWithCoder(const Coder& coder);

protected:
    Object() = default;
    Object(const Object&) = default;
    Object& operator=(const Object&) = default;
};

class ClassRegistry final {
public:
    ClassRegistry() = delete;

    // Adds a class under its name. True when registered (again); false when another class
    // already holds the name (the first one stays).
    static bool registerClass(const ClassInfo& info);
    // The registered class of that name, or null.
    static const ClassInfo* classNamed(std::string_view name);
    // A default instance of the registered class; null when unknown or not creatable.
    static std::shared_ptr<Object> create(std::string_view name);
};

}  // namespace base
