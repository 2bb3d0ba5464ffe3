#include "base/Object.h"

#include <map>
#include <mutex>
#include <shared_mutex>

#include "base/KeyedArchive.h"

namespace base {

const char* propertyTypeName(PropertyType type) {
    switch (type) {
        case PropertyType::Int32: return "int32";
        case PropertyType::UInt32: return "uint32";
        case PropertyType::Int64: return "int64";
        case PropertyType::Double: return "double";
        case PropertyType::Float: return "float";
        case PropertyType::Number: return "number";
        case PropertyType::Bool: return "bool";
        case PropertyType::String: return "string";
        case PropertyType::Data: return "data";
        case PropertyType::Date: return "date";
        case PropertyType::Json: return "json";
        case PropertyType::Object: return "object";
        case PropertyType::ObjectArray: return "object array";
        case PropertyType::StringArray: return "string array";
    }
    return "unknown";
}

// --- PropertyInfo

PropertyInfo::PropertyInfo(std::string name, PropertyType type, std::string className,
                           std::shared_ptr<const detail::PropertyAccess> access, ClassGetter elementClass)
    : name_(std::move(name)),
      type_(type),
      className_(std::move(className)),
      access_(std::move(access)),
      elementClass_(elementClass) {}

Json PropertyInfo::get(const Object& object) const { return access_->get(object); }

bool PropertyInfo::set(Object& object, const Json& value) const { return access_->set(object, value); }

std::shared_ptr<Object> PropertyInfo::getObject(const Object& object) const {
    return access_->getObject(object);
}

bool PropertyInfo::setObject(Object& object, const std::shared_ptr<Object>& value) const {
    return access_->setObject(object, value);
}

std::vector<std::shared_ptr<Object>> PropertyInfo::getObjects(const Object& object) const {
    return access_->getObjects(object);
}

bool PropertyInfo::setObjects(Object& object, const std::vector<std::shared_ptr<Object>>& values) const {
    return access_->setObjects(object, values);
}

// --- ClassInfo

ClassInfo::ClassInfo(std::string name, const ClassInfo* superclass, std::vector<PropertyInfo> properties,
                     Factory factory)
    : name_(std::move(name)), superclass_(superclass), properties_(std::move(properties)), factory_(factory) {
    if (superclass_) {
        all_ = superclass_->all_;
        byName_ = superclass_->byName_;
    }
    for (const auto& property : properties_) {
        all_.push_back(&property);
        byName_[property.name()] = &property;  // a subclass's property hides the superclass's
    }
}

const PropertyInfo* ClassInfo::propertyNamed(std::string_view name) const {
    auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : found->second;
}

bool ClassInfo::isSubclassOf(const ClassInfo& other) const {
    for (const ClassInfo* info = this; info; info = info->superclass_) {
        if (info == &other)
            return true;
    }
    return false;
}

std::shared_ptr<Object> ClassInfo::create() const { return factory_ ? factory_() : nullptr; }

// --- Object

const ClassInfo& Object::staticClassInfo() {
    static const ClassInfo info(darevClassName, nullptr, {}, nullptr);
    return info;
}

const ClassInfo& Object::classInfo() const { return staticClassInfo(); }

std::string Object::className() const { return classInfo().name(); }

void Object::encodeWithCoder(Coder& coder) const {
    for (const PropertyInfo* property : classInfo().allProperties())
        coder.encodeProperty(*this, *property);
}

bool Object::initWithCoder(const Coder& coder) {
    for (const PropertyInfo* property : classInfo().allProperties()) {
        if (!coder.decodeProperty(*this, *property))
            return false;
    }
    return true;
}

// --- ClassRegistry

namespace {

struct Registry {
    std::shared_mutex mutex;
    std::map<std::string, const ClassInfo*, std::less<>> classes;
};

Registry& registry() {
    // Never destroyed: registrars of other translation units may run during static
    // initialisation and lookups may happen during static destruction.
    static auto* instance = new Registry();
    return *instance;
}

}  // namespace

bool ClassRegistry::registerClass(const ClassInfo& info) {
    Registry& r = registry();
    std::unique_lock lock(r.mutex);
    auto [it, inserted] = r.classes.try_emplace(info.name(), &info);
    return inserted || it->second == &info;
}

const ClassInfo* ClassRegistry::classNamed(std::string_view name) {
    Registry& r = registry();
    std::shared_lock lock(r.mutex);
    auto found = r.classes.find(name);
    return found == r.classes.end() ? nullptr : found->second;
}

std::shared_ptr<Object> ClassRegistry::create(std::string_view name) {
    const ClassInfo* info = classNamed(name);
    return info ? info->create() : nullptr;
}

}  // namespace base
