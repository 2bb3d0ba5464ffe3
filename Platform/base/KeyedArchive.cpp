#include "base/KeyedArchive.h"

#include <algorithm>

#include "base/FileManager.h"
#include "base/Plist.h"
#include "base/Reflection.h"

namespace base {

namespace {

constexpr const char* kArchiverKey = "$archiver";
constexpr const char* kArchiverName = "KeyedArchive";
constexpr const char* kVersionKey = "$version";
constexpr int kVersion = 1;
constexpr const char* kObjectRoot = "$object";
constexpr const char* kObjectsRoot = "$objects";
constexpr const char* kValueRoot = "$value";
constexpr const char* kClassKey = "$class";
// Deeper object graphs are refused both ways, so a hostile file cannot exhaust the stack.
constexpr int kMaxDepth = 200;

bool isReservedKey(const std::string& key) { return !key.empty() && key.front() == '$'; }

Json envelope(const char* rootKey, Json root) {
    Json archive = Json::object();
    archive[kArchiverKey] = kArchiverName;
    archive[kVersionKey] = kVersion;
    archive[rootKey] = std::move(root);
    return archive;
}

// The root stored under `rootKey`, when the data is an archive of that kind.
std::optional<Json> rootOf(const Data& data, const char* rootKey) {
    auto plist = Plist::read(data);
    if (!plist || !plist->is_object())
        return std::nullopt;
    auto archiver = plist->find(kArchiverKey);
    auto version = plist->find(kVersionKey);
    auto root = plist->find(rootKey);
    if (archiver == plist->end() || *archiver != kArchiverName || version == plist->end() ||
        !version->is_number_integer() || *version != kVersion || root == plist->end())
        return std::nullopt;
    return std::move(*root);
}

std::optional<Json> rootOfFile(const std::string& path, const char* rootKey) {
    auto data = readFile(path);
    return data ? rootOf(*data, rootKey) : std::nullopt;
}

std::optional<Data> writeArchive(const char* rootKey, Json root) {
    return Plist::writeBinary(envelope(rootKey, std::move(root)));
}

bool writeArchiveFile(const std::string& path, const std::optional<Data>& data) {
    return data && writeFileAtomically(path, *data);
}

}  // namespace

namespace detail {

// The state of one archiving or unarchiving run, shared by all the coders of the graph.
struct ArchiveState {
    const std::optional<ClassList>* allowedClasses = nullptr;
    bool failed = false;
    int depth = 0;
    std::vector<const Object*> encoding;  // the objects being written, outermost first

    std::optional<Json> encodeObject(const Object& object) {
        const ClassInfo& info = object.classInfo();
        // Write only what reading can revive: the class must be the registered one.
        if (failed || depth >= kMaxDepth || ClassRegistry::classNamed(info.name()) != &info ||
            std::find(encoding.begin(), encoding.end(), &object) != encoding.end()) {
            failed = true;
            return std::nullopt;
        }
        Json dictionary = Json::object();
        dictionary[kClassKey] = info.name();
        Coder coder(dictionary, *this);
        encoding.push_back(&object);
        ++depth;
        object.encodeWithCoder(coder);
        --depth;
        encoding.pop_back();
        if (failed)
            return std::nullopt;
        return dictionary;
    }

    std::shared_ptr<Object> decodeObject(const Json& dictionary) {
        const ClassInfo* info = nullptr;
        if (!failed && depth < kMaxDepth && dictionary.is_object()) {
            auto name = dictionary.find(kClassKey);
            if (name != dictionary.end() && name->is_string())
                info = ClassRegistry::classNamed(name->get_ref<const std::string&>());
        }
        if (!info || !isAllowed(*info)) {
            failed = true;
            return nullptr;
        }
        std::shared_ptr<Object> object = info->create();
        if (!object) {
            failed = true;
            return nullptr;
        }
        Coder coder(dictionary, *this);
        ++depth;
        const bool accepted = object->initWithCoder(coder);
        --depth;
        if (!accepted)
            failed = true;
        return failed ? nullptr : object;
    }

    bool isAllowed(const ClassInfo& info) const {
        if (!allowedClasses || !*allowedClasses)
            return true;
        for (const ClassInfo* c = &info; c; c = c->superclass()) {
            const ClassList& list = **allowedClasses;
            if (std::find(list.begin(), list.end(), c->name()) != list.end())
                return true;
        }
        return false;
    }
};

}  // namespace detail

// --- Coder

Coder::Coder(Json& output, detail::ArchiveState& state) : output_(&output), state_(state) {}

Coder::Coder(const Json& input, detail::ArchiveState& state) : input_(&input), state_(state) {}

void Coder::fail() const { state_.failed = true; }

void Coder::encodeInt(const std::string& key, int value) { encodeJson(key, value); }
void Coder::encodeInt64(const std::string& key, int64_t value) { encodeJson(key, value); }
void Coder::encodeDouble(const std::string& key, double value) { encodeJson(key, value); }
void Coder::encodeBool(const std::string& key, bool value) { encodeJson(key, value); }
void Coder::encodeString(const std::string& key, const std::string& value) { encodeJson(key, value); }
void Coder::encodeData(const std::string& key, const Data& value) { encodeJson(key, jsonFromData(value)); }
void Coder::encodeDate(const std::string& key, Date value) { encodeJson(key, jsonFromDate(value)); }

void Coder::encodeJson(const std::string& key, const Json& value) {
    if (!output_ || isReservedKey(key) || value.is_null())
        return;
    (*output_)[key] = value;
}

void Coder::encodeObject(const std::string& key, const std::shared_ptr<const Object>& object) {
    if (!output_ || isReservedKey(key) || !object)
        return;
    if (auto dictionary = state_.encodeObject(*object))
        (*output_)[key] = std::move(*dictionary);
}

void Coder::encodeObjectList(const std::string& key,
                             const std::vector<std::shared_ptr<const Object>>& objects) {
    if (!output_ || isReservedKey(key))
        return;
    Json array = Json::array();
    for (const auto& object : objects) {
        if (!object)
            continue;
        auto dictionary = state_.encodeObject(*object);
        if (!dictionary)
            return;
        array.push_back(std::move(*dictionary));
    }
    (*output_)[key] = std::move(array);
}

void Coder::encodeProperty(const Object& object, const PropertyInfo& property) {
    switch (property.type()) {
        case PropertyType::Object:
            encodeObject(property.name(), property.getObject(object));
            break;
        case PropertyType::ObjectArray: {
            auto objects = property.getObjects(object);
            encodeObjectList(property.name(), {objects.begin(), objects.end()});
            break;
        }
        default:
            encodeJson(property.name(), property.get(object));
            break;
    }
}

const Json* Coder::valueForKey(const std::string& key) const {
    if (!input_ || isReservedKey(key))
        return nullptr;
    auto found = input_->find(key);
    return found == input_->end() ? nullptr : &*found;
}

bool Coder::containsValueForKey(const std::string& key) const { return valueForKey(key) != nullptr; }

namespace {

template <class T>
T decoded(const Json* value, std::optional<T> (*convert)(const Json&)) {
    return value ? convert(*value).value_or(T()) : T();
}

}  // namespace

int Coder::decodeInt(const std::string& key) const {
    return decoded(valueForKey(key), detail::jsonToInt32);
}
int64_t Coder::decodeInt64(const std::string& key) const {
    return decoded(valueForKey(key), detail::jsonToInt64);
}
double Coder::decodeDouble(const std::string& key) const {
    return decoded(valueForKey(key), detail::jsonToDouble);
}
bool Coder::decodeBool(const std::string& key) const {
    return decoded(valueForKey(key), detail::jsonToBool);
}
std::string Coder::decodeString(const std::string& key) const {
    return decoded(valueForKey(key), detail::jsonToString);
}
Data Coder::decodeData(const std::string& key) const {
    return decoded(valueForKey(key), detail::jsonToData);
}
Date Coder::decodeDate(const std::string& key) const {
    return decoded(valueForKey(key), detail::jsonToDate);
}

Json Coder::decodeJson(const std::string& key) const {
    const Json* value = valueForKey(key);
    return value ? *value : Json();
}

std::shared_ptr<Object> Coder::decodeObjectAny(const std::string& key) const {
    const Json* value = valueForKey(key);
    return value ? state_.decodeObject(*value) : nullptr;
}

std::vector<std::shared_ptr<Object>> Coder::decodeObjectList(const std::string& key) const {
    const Json* value = valueForKey(key);
    if (!value)
        return {};
    if (!value->is_array()) {
        fail();
        return {};
    }
    std::vector<std::shared_ptr<Object>> objects;
    objects.reserve(value->size());
    for (const auto& element : *value) {
        auto object = state_.decodeObject(element);
        if (!object)
            return {};
        objects.push_back(std::move(object));
    }
    return objects;
}

bool Coder::decodeProperty(Object& object, const PropertyInfo& property) const {
    const Json* value = valueForKey(property.name());
    if (!value)
        return true;
    switch (property.type()) {
        case PropertyType::Object: {
            auto decodedObject = decodeObjectAny(property.name());
            return !state_.failed && property.setObject(object, decodedObject);
        }
        case PropertyType::ObjectArray: {
            auto objects = decodeObjectList(property.name());
            return !state_.failed && property.setObjects(object, objects);
        }
        default:
            return property.set(object, *value);
    }
}

// --- KeyedArchive

std::optional<Data> KeyedArchive::archivedData(const Object& root) {
    detail::ArchiveState state;
    auto dictionary = state.encodeObject(root);
    if (!dictionary)
        return std::nullopt;
    return writeArchive(kObjectRoot, std::move(*dictionary));
}

bool KeyedArchive::archiveToFile(const std::string& path, const Object& root) {
    return writeArchiveFile(path, archivedData(root));
}

std::shared_ptr<Object> KeyedArchive::unarchive(const Data& data,
                                                const std::optional<ClassList>& allowedClasses) {
    auto root = rootOf(data, kObjectRoot);
    if (!root)
        return nullptr;
    detail::ArchiveState state;
    state.allowedClasses = &allowedClasses;
    auto object = state.decodeObject(*root);
    return state.failed ? nullptr : object;
}

std::shared_ptr<Object> KeyedArchive::unarchiveFromFile(const std::string& path,
                                                         const std::optional<ClassList>& allowedClasses) {
    auto data = readFile(path);
    return data ? unarchive(*data, allowedClasses) : nullptr;
}

bool KeyedArchive::archiveObjectListToFile(const std::string& path,
                                           const std::vector<std::shared_ptr<const Object>>& objects) {
    detail::ArchiveState state;
    Json array = Json::array();
    for (const auto& object : objects) {
        if (!object)
            continue;
        auto dictionary = state.encodeObject(*object);
        if (!dictionary)
            return false;
        array.push_back(std::move(*dictionary));
    }
    return writeArchiveFile(path, writeArchive(kObjectsRoot, std::move(array)));
}

std::optional<std::vector<std::shared_ptr<Object>>> KeyedArchive::unarchiveObjectListFromFile(
    const std::string& path, const std::optional<ClassList>& allowedClasses) {
    auto root = rootOfFile(path, kObjectsRoot);
    if (!root || !root->is_array())
        return std::nullopt;
    detail::ArchiveState state;
    state.allowedClasses = &allowedClasses;
    std::vector<std::shared_ptr<Object>> objects;
    objects.reserve(root->size());
    for (const auto& element : *root) {
        auto object = state.decodeObject(element);
        if (!object)
            return std::nullopt;
        objects.push_back(std::move(object));
    }
    return objects;
}

bool KeyedArchive::archiveValueToFile(const std::string& path, const Json& value) {
    if (value.is_null())
        return false;
    return writeArchiveFile(path, writeArchive(kValueRoot, value));
}

std::optional<Json> KeyedArchive::unarchiveValueFromFile(const std::string& path) {
    return rootOfFile(path, kValueRoot);
}

std::optional<Data> KeyedArchive::archivedValueData(const Json& value) {
    if (value.is_null())
        return std::nullopt;
    return writeArchive(kValueRoot, value);
}

std::optional<Json> KeyedArchive::unarchiveValue(const Data& data) { return rootOf(data, kValueRoot); }

}  // namespace base
