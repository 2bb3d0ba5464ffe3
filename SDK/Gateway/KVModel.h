// Base of the app's data models: a reflectable object filled from a JSON dictionary by
// property name, exported with toDictionary and archived with keyed archives.
//
// Declaring a model: typed members, DAREV_OBJECT / DAREV_REGISTER (base/Reflection.h), and
// only the hooks it needs:
//   keyMapDictionary() - JSON key -> property name; base: none (the key is the name);
//   classForKey(name)  - the model class a property's JSON object, or each element of its
//                        JSON array, becomes; base: the declared class of a
//                        std::shared_ptr<T> / std::vector<std::shared_ptr<T>> member when T
//                        is a KVModel, otherwise none (JSON values are stored as they are);
//   keys()             - the property names to archive and to export; base: none;
//   setup()            - defaults of a new model (not run when read from an archive).
//
// Contract:
// - Models are made with model<T>(), modelWithJSON<T>(json) or modelArrayWithJSON<T>(array):
//   construct T, then initWithDictionary(json) = setup(), then setFromDictionary(json). A
//   null json stands for "no dictionary". initWithDictionary answers false when the model
//   refuses the dictionary; modelWithJSON then answers null. The base never refuses.
// - setFromDictionary walks the dictionary in its key order (base::Json keeps a reply's
//   order). Keys naming no property go to setValueForUndefinedKey, which ignores them.
//   Scalars convert tolerantly (base/JsonRead.h: "12abc" into an int is 12, a number into a
//   string is its text); a value that does not fit its property leaves it unchanged, and so
//   does a null for a scalar or for a property with a model class. A JSON object for a list
//   property is the wrapped-list form {"orders": {"order": [...]}}: the array under its first
//   key becomes the list when the list has a model class; anything else keeps the list.
// - toDictionary and the archive cover keys() only. The export leaves out only what is
//   absent or JSON null (a null model, an unset optional number, a null Json); empty texts
//   and empty lists are values and are exported. Nested models export as their own
//   toDictionary (a Json holds no objects).
// - initWithCoder runs neither setup nor initWithDictionary: what the archive lacks stays at
//   the member's default. Only registered classes are revived (base/KeyedArchive.h).
// - Models are plain values owned by whoever holds them; no thread affinity.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Json.h"
#include "base/KeyedArchive.h"
#include "base/Reflection.h"

class KVModel : public base::Object {
    DAREV_OBJECT(KVModel, base::Object);

    using KeyMap = std::map<std::string, std::string, std::less<>>;

    KVModel() = default;

    // +model: a T after setup, nothing filled.
    template <class T>
    static std::shared_ptr<T> model() {
        return modelWithJSON<T>(nullptr);
    }
    // A new T made with initWithDictionary(json); null when T refuses it.
    template <class T>
    static std::shared_ptr<T> modelWithJSON(const base::Json& json) {
        static_assert(std::is_base_of_v<KVModel, T>, "modelWithJSON makes KVModel subclasses");
        auto model = std::make_shared<T>();
        if (!model->initWithDictionary(json))
            return nullptr;
        return model;
    }
    // modelWithJSON of each element, in order; elements that are not JSON objects, and those
    // the class refuses, are left out. A json that is not an array gives none.
    template <class T>
    static std::vector<std::shared_ptr<T>> modelArrayWithJSON(const base::Json& json) {
        std::vector<std::shared_ptr<T>> models;
        if (!json.is_array())
            return models;
        models.reserve(json.size());
        for (const auto& element : json)
            if (element.is_object())
                if (auto made = modelWithJSON<T>(element))
                    models.push_back(std::move(made));
        return models;
    }
    // The same for a class known at run time (a KVModel subclass that can be created);
    // null / none otherwise.
    static std::shared_ptr<KVModel> modelWithJSON(const base::ClassInfo& modelClass, const base::Json& json);
    static std::vector<std::shared_ptr<KVModel>> modelArrayWithJSON(const base::ClassInfo& modelClass,
                                                                    const base::Json& json);

    // -init: initWithDictionary with no dictionary.
    bool init() { return initWithDictionary(nullptr); }
    // setup(), then setFromDictionary(dictionary); true (the model stands).
    virtual bool initWithDictionary(const base::Json& dictionary);
    // Defaults of a new model; nothing here.
    virtual void setup() {}
    // JSON key -> property name; null for none.
    virtual const KeyMap* keyMapDictionary() const { return nullptr; }
    // Fills properties by name (see the contract); null or a non-object does nothing.
    virtual void setFromDictionary(const base::Json& dictionary);
    // The model class for a property (see the header comment).
    virtual const base::ClassInfo* classForKey(std::string_view key) const;
    // The property names to archive and export, in order.
    virtual std::vector<std::string> keys() const { return {}; }
    // One entry per name of keys() whose value is present (see the contract).
    virtual base::Json toDictionary() const;

    void encodeWithCoder(base::Coder& coder) const override;
    bool initWithCoder(const base::Coder& coder) override;

    // Key-value access by property name. Models read as null here (use the typed members).
    void setValue(const base::Json& value, std::string_view key);
    base::Json valueForKey(std::string_view key) const;
    // Names no property has: writing is ignored, reading gives null.
    virtual void setValueForUndefinedKey(const base::Json& value, std::string_view key);
    virtual base::Json valueForUndefinedKey(std::string_view key) const;

private:
    void fillProperty(const base::PropertyInfo& property, const base::Json& value);
};
