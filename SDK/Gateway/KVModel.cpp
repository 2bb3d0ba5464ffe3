#include "SDK/Gateway/KVModel.h"

DAREV_REGISTER(KVModel);

namespace {

using base::PropertyType;

bool isList(PropertyType type) { return type == PropertyType::ObjectArray || type == PropertyType::StringArray; }

// What toDictionary leaves out: a value that is absent (a null model, an unset number) or
// JSON null. Empty texts, data and lists are values and stay.
bool isAbsent(const base::Json& value) { return value.is_null(); }

}  // namespace

std::shared_ptr<KVModel> KVModel::modelWithJSON(const base::ClassInfo& modelClass, const base::Json& json) {
    if (!modelClass.isSubclassOf(staticClassInfo()))
        return nullptr;
    auto model = std::dynamic_pointer_cast<KVModel>(modelClass.create());
    if (!model || !model->initWithDictionary(json))
        return nullptr;
    return model;
}

std::vector<std::shared_ptr<KVModel>> KVModel::modelArrayWithJSON(const base::ClassInfo& modelClass,
                                                                 const base::Json& json) {
    std::vector<std::shared_ptr<KVModel>> models;
    if (!json.is_array())
        return models;
    models.reserve(json.size());
    for (const auto& element : json)
        if (element.is_object())
            if (auto made = modelWithJSON(modelClass, element))
                models.push_back(std::move(made));
    return models;
}

bool KVModel::initWithDictionary(const base::Json& dictionary) {
    setup();
    setFromDictionary(dictionary);
    return true;
}

void KVModel::setFromDictionary(const base::Json& dictionary) {
    if (!dictionary.is_object())
        return;
    const KeyMap* keyMap = keyMapDictionary();
    const base::ClassInfo& info = classInfo();
    for (const auto& [key, value] : dictionary.items()) {
        std::string_view name = key;
        if (keyMap) {
            auto mapped = keyMap->find(name);
            if (mapped != keyMap->end())
                name = mapped->second;
        }
        if (const base::PropertyInfo* property = info.propertyNamed(name))
            fillProperty(*property, value);
        else
            setValueForUndefinedKey(value, name);
    }
}

void KVModel::fillProperty(const base::PropertyInfo& property, const base::Json& value) {
    if (value.is_array()) {
        if (const base::ClassInfo* modelClass = classForKey(property.name())) {
            auto models = modelArrayWithJSON(*modelClass, value);
            property.setObjects(*this, {models.begin(), models.end()});
        } else {
            property.set(*this, value);
        }
        return;
    }
    if (!value.is_object() && !value.is_null()) {
        property.set(*this, value);
        return;
    }
    // A JSON object or null.
    const bool holdsList =
        isList(property.type()) || (property.type() == PropertyType::Json && property.get(*this).is_array());
    if (holdsList) {
        // The wrapped-list form: the list is the array under the object's first key.
        if (!value.is_object() || value.empty())
            return;
        const base::Json& wrapped = value.begin().value();
        const base::ClassInfo* modelClass = classForKey(property.name());
        if (modelClass && wrapped.is_array()) {
            auto models = modelArrayWithJSON(*modelClass, wrapped);
            property.setObjects(*this, {models.begin(), models.end()});
        }
        return;
    }
    if (const base::ClassInfo* modelClass = classForKey(property.name())) {
        if (value.is_object())
            if (auto model = modelWithJSON(*modelClass, value))
                property.setObject(*this, model);
        return;
    }
    property.set(*this, value);
}

const base::ClassInfo* KVModel::classForKey(std::string_view key) const {
    const base::PropertyInfo* property = classInfo().propertyNamed(key);
    if (!property)
        return nullptr;
    const base::ClassInfo* declared = property->elementClass();
    return declared && declared->isSubclassOf(staticClassInfo()) ? declared : nullptr;
}

base::Json KVModel::toDictionary() const {
    base::Json dictionary = base::Json::object();
    const base::ClassInfo& info = classInfo();
    for (const std::string& name : keys()) {
        const base::PropertyInfo* property = info.propertyNamed(name);
        if (!property) {
            base::Json value = valueForUndefinedKey(name);
            if (!isAbsent(value))
                dictionary[name] = std::move(value);
            continue;
        }
        switch (property->type()) {
            case PropertyType::Object:
                if (auto model = std::dynamic_pointer_cast<const KVModel>(property->getObject(*this)))
                    dictionary[name] = model->toDictionary();
                break;
            case PropertyType::ObjectArray: {
                base::Json list = base::Json::array();
                for (const auto& object : property->getObjects(*this))
                    if (auto model = std::dynamic_pointer_cast<const KVModel>(object))
                        list.push_back(model->toDictionary());
                dictionary[name] = std::move(list);
                break;
            }
            default: {
                base::Json value = property->get(*this);
                if (!isAbsent(value))
                    dictionary[name] = std::move(value);
                break;
            }
        }
    }
    return dictionary;
}

void KVModel::encodeWithCoder(base::Coder& coder) const {
    const base::ClassInfo& info = classInfo();
    for (const std::string& name : keys()) {
        if (const base::PropertyInfo* property = info.propertyNamed(name))
            coder.encodeProperty(*this, *property);
        else
            coder.encodeJson(name, valueForUndefinedKey(name));
    }
}

bool KVModel::initWithCoder(const base::Coder& coder) {
    const base::ClassInfo& info = classInfo();
    for (const std::string& name : keys()) {
        if (const base::PropertyInfo* property = info.propertyNamed(name)) {
            if (!coder.decodeProperty(*this, *property))
                return false;
        } else if (coder.containsValueForKey(name)) {
            setValueForUndefinedKey(coder.decodeJson(name), name);
        }
    }
    return true;
}

void KVModel::setValue(const base::Json& value, std::string_view key) {
    if (const base::PropertyInfo* property = classInfo().propertyNamed(key))
        property->set(*this, value);
    else
        setValueForUndefinedKey(value, key);
}

base::Json KVModel::valueForKey(std::string_view key) const {
    const base::PropertyInfo* property = classInfo().propertyNamed(key);
    return property ? property->get(*this) : valueForUndefinedKey(key);
}

void KVModel::setValueForUndefinedKey(const base::Json&, std::string_view) {}

base::Json KVModel::valueForUndefinedKey(std::string_view) const { return nullptr; }
