// Base of the marketplace data models: a reflectable object filled from a JSON dictionary.
//
// Contract:
// - Models are made with modelWithJSON<T>(json), which constructs T and runs
//   initWithDictionary(json): setup() first (defaults), then setFromDictionary(json).
//   A null json stands for "no dictionary".
// - initWithDictionary answers false when the model refuses the dictionary; modelWithJSON
//   then answers null. The base never refuses.
// - Subclasses override setup() for defaults and setFromDictionary() (or initWithDictionary)
//   to read their keys. The base's setFromDictionary reads nothing.
// - Models are plain values owned by whoever holds them; no thread affinity.
#pragma once

#include <memory>

#include "base/Json.h"
#include "base/Reflection.h"

class KVModel : public base::Object {
    DAREV_OBJECT(KVModel, base::Object);

    KVModel() = default;

    // A new T made with initWithDictionary(json); null when T refuses it.
    template <class T>
    static std::shared_ptr<T> modelWithJSON(const base::Json& json) {
        static_assert(std::is_base_of_v<KVModel, T>, "modelWithJSON makes KVModel subclasses");
        auto model = std::make_shared<T>();
        if (!model->initWithDictionary(json))
            return nullptr;
        return model;
    }

    // setup(), then setFromDictionary(dictionary); true (the model stands).
    virtual bool initWithDictionary(const base::Json& dictionary);
    // Defaults of a new model; nothing here.
    virtual void setup() {}
    // Fills the model from a dictionary; nothing here.
    virtual void setFromDictionary(const base::Json& dictionary);
};
