#include "SDK/Messenger/Kit/QELBaseModelObject.h"

#include <utility>

#include "base/RunLoop.h"

namespace messenger {

DAREV_REGISTER(QELBaseModelObject);

std::string QELBaseModelObject::getSetterSelWithAttibuteName(const std::string& attributeName) {
    if (attributeName.empty()) return "set:";
    std::string name = attributeName;
    if (name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return "set" + name + ":";
}

void QELBaseModelObject::applyOnMain(base::Json values) {
    auto apply = [](QELBaseModelObject& object, const base::Json& pending) {
        std::shared_ptr<base::Object> fresh;
        for (const auto& [name, value] : pending.items()) {
            const auto* property = object.classInfo().propertyNamed(name);
            if (!property) continue;
            if (property->set(object, value)) continue;
            // A null (or a value that does not fit) resets the property.
            if (!fresh) fresh = object.classInfo().create();
            if (fresh) property->set(object, property->get(*fresh));
        }
    };
    if (base::RunLoop::isMainThread()) {
        apply(*this, values);
        return;
    }
    auto self = std::static_pointer_cast<QELBaseModelObject>(shared_from_this());
    base::dispatchMain([self, values = std::move(values), apply] { apply(*self, values); });
}

void QELBaseModelObject::setAttributes(const base::Json& dataDic) {
    const auto map = attributeMapDictionary();
    if (!map || !map->is_object()) return;
    base::Json values = base::Json::object();
    for (const auto& [name, sourceKey] : map->items()) {
        if (!classInfo().propertyNamed(name) || !sourceKey.is_string()) continue;
        const auto found = dataDic.is_object() ? dataDic.find(sourceKey.get<std::string>()) : dataDic.end();
        values[name] = dataDic.is_object() && found != dataDic.end() ? *found : base::Json(nullptr);
    }
    applyOnMain(std::move(values));
}

std::string QELBaseModelObject::description() const {
    std::string pairs;
    if (const auto map = attributeMapDictionary(); map && map->is_object())
        for (const auto& [name, sourceKey] : map->items()) {
            const auto* property = classInfo().propertyNamed(name);
            if (!property) continue;
            const auto value = property->get(*this);
            pairs += " [" + name + "=" + (value.is_null() ? "nil" : value.is_string() ? value.get<std::string>()
                                                                                        : value.dump()) + "] ";
        }
    const auto custom = customDescription();
    if (custom && !custom->empty()) return className() + ":{" + pairs + "," + *custom + "}";
    return className() + ":{" + pairs + "}";
}

void QELBaseModelObject::encodeWithCoder(base::Coder& coder) const {
    const auto map = attributeMapDictionary();
    if (!map || !map->is_object()) return;
    for (const auto& [name, sourceKey] : map->items()) {
        const auto* property = classInfo().propertyNamed(name);
        if (property && !property->get(*this).is_null()) coder.encodeProperty(*this, *property);
    }
}

bool QELBaseModelObject::initWithCoder(const base::Coder& coder) {
    const auto map = attributeMapDictionary();
    if (!map || !map->is_object()) return true;
    base::Json values = base::Json::object();
    for (const auto& [name, sourceKey] : map->items())
        if (classInfo().propertyNamed(name) && coder.containsValueForKey(name)) values[name] = coder.decodeJson(name);
    applyOnMain(std::move(values));
    return true;
}

std::optional<base::Data> QELBaseModelObject::getArchivedData() const {
    return base::KeyedArchive::archivedData(*this);
}

}  // namespace messenger
