// A base for data objects filled from a dictionary through a map of property names to the
// dictionary's keys, with keyed archiving of the mapped properties.
//
// Contract:
// - A subclass declares its properties (base/Reflection.h) and answers attributeMapDictionary
//   with {property name: source key}; the base answers nullopt and then fills nothing.
// - setAttributes: for each mapped property the class has, the source's value at the key (null
//   when absent, which resets the property) is set on the main thread: at once when called
//   there, otherwise queued to it without waiting (the object is kept until then).
// - encodeWithCoder writes the mapped properties that are not null under their names;
//   initWithCoder reads them back the same main-thread way.
// - description: "Class:{ [name=value] ...}" (" [name=nil] " for a null), with ",custom" when
//   customDescription is a non-empty text.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/Data.h"
#include "base/Json.h"
#include "base/KeyedArchive.h"
#include "base/Reflection.h"

namespace messenger {

class QELBaseModelObject : public base::Object {
    DAREV_OBJECT(QELBaseModelObject, base::Object);

    template <class T>
    static std::shared_ptr<T> initWithDataDic(const base::Json& dataDic) {
        auto object = std::make_shared<T>();
        object->setAttributes(dataDic);
        return object;
    }

    virtual std::optional<base::Json> attributeMapDictionary() const { return std::nullopt; }
    static std::string getSetterSelWithAttibuteName(const std::string& attributeName);
    void setAttributes(const base::Json& dataDic);
    virtual std::optional<std::string> customDescription() const { return std::nullopt; }
    std::string description() const;
    void encodeWithCoder(base::Coder& coder) const override;
    bool initWithCoder(const base::Coder& coder) override;
    std::optional<base::Data> getArchivedData() const;

    QELBaseModelObject() = default;

private:
    // Sets the values {property: value} on the main thread.
    void applyOnMain(base::Json values);
};

}  // namespace messenger
