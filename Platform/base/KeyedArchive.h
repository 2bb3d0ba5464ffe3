// Keyed archives: registered object graphs (or plain plist values) stored as property lists.
//
// Format: a property list (written binary, read in either form) holding the dictionary
//     {"$archiver": "KeyedArchive", "$version": 1, <root>}
// where <root> is one of
//     "$object":  an object, i.e. a dictionary {"$class": class name, key: value, ...}
//     "$objects": an array of such object dictionaries
//     "$value":   a plain plist value (arrays and dictionaries of strings, numbers, ...).
// Values inside an object are plist values; nested objects are object dictionaries, arrays
// of objects arrays of them. An object shared by two owners is written twice and comes back
// as two objects; a cycle cannot be archived (the archive fails). Null elements of object
// arrays are left out.
//
// Reading never creates a class that is not registered (ClassRegistry): an unknown "$class"
// fails the whole unarchive. With an allowed-classes list, every object of the graph must be
// of a listed class or a subclass of one, or the whole unarchive fails. Corrupt files, other
// property lists and archives of another root kind give null / nullopt.
//
// Thread: archiving touches only the objects given; run it where those objects live.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Object.h"

namespace base {

using ClassList = std::vector<std::string>;

namespace detail {
struct ArchiveState;
}

// Handed to encodeWithCoder (writing) and initWithCoder (reading). Keys beginning with "$"
// are reserved: writing ignores them.
class Coder final {
public:
    Coder(const Coder&) = delete;
    Coder& operator=(const Coder&) = delete;

    void encodeInt(const std::string& key, int value);
    void encodeInt64(const std::string& key, int64_t value);
    void encodeDouble(const std::string& key, double value);
    void encodeBool(const std::string& key, bool value);
    void encodeString(const std::string& key, const std::string& value);
    void encodeData(const std::string& key, const Data& value);
    void encodeDate(const std::string& key, Date value);
    // Any plist value; null writes nothing.
    void encodeJson(const std::string& key, const Json& value);
    // A registered object (its own encodeWithCoder); null writes nothing.
    void encodeObject(const std::string& key, const std::shared_ptr<const Object>& object);
    template <class T>
    void encodeObjects(const std::string& key, const std::vector<std::shared_ptr<T>>& objects) {
        encodeObjectList(key, {objects.begin(), objects.end()});
    }
    // Writes one declared property under its name (the default encodeWithCoder does this
    // for every property).
    void encodeProperty(const Object& object, const PropertyInfo& property);

    bool containsValueForKey(const std::string& key) const;
    // A missing key, or a value that does not convert (Reflection.h's tolerant rules),
    // gives zero, false, empty or null.
    int decodeInt(const std::string& key) const;
    int64_t decodeInt64(const std::string& key) const;
    double decodeDouble(const std::string& key) const;
    bool decodeBool(const std::string& key) const;
    std::string decodeString(const std::string& key) const;
    Data decodeData(const std::string& key) const;
    Date decodeDate(const std::string& key) const;
    Json decodeJson(const std::string& key) const;
    // The object under the key; null when missing. An object of a class that is not
    // registered, not allowed, or not a T fails the whole unarchive.
    template <class T = Object>
    std::shared_ptr<T> decodeObject(const std::string& key) const {
        return castOrFail<T>(decodeObjectAny(key));
    }
    template <class T = Object>
    std::vector<std::shared_ptr<T>> decodeObjects(const std::string& key) const {
        std::vector<std::shared_ptr<T>> typed;
        for (auto& object : decodeObjectList(key))
            typed.push_back(castOrFail<T>(std::move(object)));
        return typed;
    }
    // Reads one declared property under its name; a missing key leaves it unchanged. False
    // when the value does not fit the property (the default initWithCoder then refuses).
    bool decodeProperty(Object& object, const PropertyInfo& property) const;

private:
    friend struct detail::ArchiveState;
    Coder(Json& output, detail::ArchiveState& state);
    Coder(const Json& input, detail::ArchiveState& state);

    void encodeObjectList(const std::string& key, const std::vector<std::shared_ptr<const Object>>& objects);
    std::shared_ptr<Object> decodeObjectAny(const std::string& key) const;
    std::vector<std::shared_ptr<Object>> decodeObjectList(const std::string& key) const;
    const Json* valueForKey(const std::string& key) const;
    void fail() const;

    template <class T>
    std::shared_ptr<T> castOrFail(std::shared_ptr<Object> object) const {
        auto typed = std::dynamic_pointer_cast<T>(object);
        if (object && !typed)
            fail();
        return typed;
    }

    Json* output_ = nullptr;
    const Json* input_ = nullptr;
    detail::ArchiveState& state_;
};

class KeyedArchive final {
public:
    KeyedArchive() = delete;

    // One object graph.
    static std::optional<Data> archivedData(const Object& root);
    static bool archiveToFile(const std::string& path, const Object& root);
    static std::shared_ptr<Object> unarchive(const Data& data,
                                             const std::optional<ClassList>& allowedClasses = std::nullopt);
    static std::shared_ptr<Object> unarchiveFromFile(
        const std::string& path, const std::optional<ClassList>& allowedClasses = std::nullopt);
    // Typed: null also when the root is not a T.
    template <class T>
    static std::shared_ptr<T> unarchiveFromFile(const std::string& path,
                                                const std::optional<ClassList>& allowedClasses = std::nullopt) {
        return std::dynamic_pointer_cast<T>(unarchiveFromFile(path, allowedClasses));
    }

    // An array of objects (null elements are left out).
    template <class T>
    static bool archiveObjectsToFile(const std::string& path, const std::vector<std::shared_ptr<T>>& objects) {
        return archiveObjectListToFile(path, {objects.begin(), objects.end()});
    }
    // nullopt when the file is not such an archive or one element is refused or not a T.
    template <class T = Object>
    static std::optional<std::vector<std::shared_ptr<T>>> unarchiveObjectsFromFile(
        const std::string& path, const std::optional<ClassList>& allowedClasses = std::nullopt) {
        auto objects = unarchiveObjectListFromFile(path, allowedClasses);
        if (!objects)
            return std::nullopt;
        std::vector<std::shared_ptr<T>> typed;
        for (auto& object : *objects) {
            typed.push_back(std::dynamic_pointer_cast<T>(object));
            if (!typed.back())
                return std::nullopt;
        }
        return typed;
    }

    // A plain plist value (not null at the top).
    static bool archiveValueToFile(const std::string& path, const Json& value);
    static std::optional<Json> unarchiveValueFromFile(const std::string& path);
    // The same as bytes (to keep in user defaults, say).
    static std::optional<Data> archivedValueData(const Json& value);
    static std::optional<Json> unarchiveValue(const Data& data);

private:
    static bool archiveObjectListToFile(const std::string& path,
                                        const std::vector<std::shared_ptr<const Object>>& objects);
    static std::optional<std::vector<std::shared_ptr<Object>>> unarchiveObjectListFromFile(
        const std::string& path, const std::optional<ClassList>& allowedClasses);
};

}  // namespace base
