#include "base/Plist.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include <plist/plist.h>

#include "base/FileManager.h"

namespace base {
namespace {

// Plist dates count seconds from 2001-01-01 UTC.
constexpr double kSecondsFrom1970To2001 = 978307200.0;

struct NodeDeleter {
    void operator()(void* node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

// libplist 2.2 keeps one integer type: 64 bits read as signed, unless the node was parsed
// from a value above INT64_MAX (it is then marked 128-bit and read as unsigned). The API
// has no way to make such a node or to ask for the mark, so both go through a node parsed
// from XML, and the mark is found by comparing with a plain node of the same bits.
plist_t newUnsignedAboveInt64(uint64_t value) {
    std::string xml = "<plist version=\"1.0\"><integer>" + std::to_string(value) + "</integer></plist>";
    plist_t node = nullptr;
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &node);
    return node;
}

bool isUnsignedNode(plist_t node, uint64_t value) {
    Node plain(plist_new_uint(value));
    return !plist_compare_node_value(node, plain.get());
}

// Returns nullptr for values with no plist form; `failed` tells a value to leave out (null)
// from one that makes the whole write fail.
plist_t toNode(const Json& value, bool& failed) {
    switch (value.type()) {
    case Json::value_t::null:
        return nullptr;
    case Json::value_t::boolean:
        return plist_new_bool(value.get<bool>() ? 1 : 0);
    case Json::value_t::number_integer:
        return plist_new_uint(static_cast<uint64_t>(value.get<int64_t>()));
    case Json::value_t::number_unsigned: {
        uint64_t number = value.get<uint64_t>();
        if (number <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return plist_new_uint(number);
        plist_t node = newUnsignedAboveInt64(number);
        failed = node == nullptr;
        return node;
    }
    case Json::value_t::number_float:
        return plist_new_real(value.get<double>());
    case Json::value_t::string:
        return plist_new_string(value.get_ref<const std::string&>().c_str());
    case Json::value_t::binary: {
        if (isJsonDate(value)) {
            auto date = dateFromJson(value);
            double since2001 = date ? date->seconds - kSecondsFrom1970To2001 : NAN;
            // The 2.2 API takes whole seconds as int32 (about 1933 to 2069); microseconds
            // are kept non-negative so the stored value is exactly sec + usec.
            if (!std::isfinite(since2001) || since2001 < std::numeric_limits<int32_t>::min() ||
                since2001 >= std::numeric_limits<int32_t>::max()) {
                failed = true;
                return nullptr;
            }
            double whole = std::floor(since2001);
            auto micros = static_cast<int32_t>(std::lround((since2001 - whole) * 1e6));
            if (micros >= 1000000) {
                whole += 1;
                micros -= 1000000;
            }
            return plist_new_date(static_cast<int32_t>(whole), micros);
        }
        const auto& bytes = value.get_binary();
        return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    case Json::value_t::array: {
        plist_t array = plist_new_array();
        for (const auto& item : value) {
            plist_t node = toNode(item, failed);
            if (failed) {
                plist_free(array);
                return nullptr;
            }
            if (node)
                plist_array_append_item(array, node);
        }
        return array;
    }
    case Json::value_t::object: {
        plist_t dict = plist_new_dict();
        for (const auto& [key, item] : value.items()) {
            plist_t node = toNode(item, failed);
            if (failed) {
                plist_free(dict);
                return nullptr;
            }
            if (node)
                plist_dict_set_item(dict, key.c_str(), node);
        }
        return dict;
    }
    case Json::value_t::discarded:
        break;
    }
    failed = true;
    return nullptr;
}

// Values with no Json form (UIDs of keyed archives, dates out of the reader's range) come
// back as nullopt and are left out of their container.
std::optional<Json> fromNode(plist_t node) {
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN:
        return Json(plist_bool_val_is_true(node) != 0);
    case PLIST_UINT: {
        uint64_t number = 0;
        plist_get_uint_val(node, &number);
        if (number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) &&
            isUnsignedNode(node, number))
            return Json(number);
        return Json(static_cast<int64_t>(number));
    }
    case PLIST_REAL: {
        double number = 0;
        plist_get_real_val(node, &number);
        return Json(number);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return Json(text ? std::string(text, length) : std::string());
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        const auto* begin = reinterpret_cast<const uint8_t*>(bytes);
        return jsonFromData(bytes ? Data(begin, begin + length) : Data());
    }
    case PLIST_DATE: {
        // The reader gives whole seconds toward zero and the fraction's magnitude.
        int32_t seconds = 0;
        int32_t micros = 0;
        plist_get_date_val(node, &seconds, &micros);
        // The reader cuts the stored double to 32 bits: a date it cannot hold (beyond about
        // 1933 to 2069, or not a number) comes back as INT32_MIN in either part. Such a date
        // has no value here and is left out, like the reader's other unreadable nodes.
        const int64_t microsMagnitude = micros < 0 ? -static_cast<int64_t>(micros) : micros;
        if (seconds == std::numeric_limits<int32_t>::min() || microsMagnitude >= 1000000)
            return std::nullopt;
        double fraction = static_cast<double>(microsMagnitude) / 1e6;
        double since2001 = seconds < 0 ? seconds - fraction : seconds + fraction;
        return jsonFromDate(Date(since2001 + kSecondsFrom1970To2001));
    }
    case PLIST_ARRAY: {
        Json array = Json::array();
        uint32_t count = plist_array_get_size(node);
        for (uint32_t i = 0; i < count; ++i) {
            if (auto item = fromNode(plist_array_get_item(node, i)))
                array.push_back(std::move(*item));
        }
        return array;
    }
    case PLIST_DICT: {
        Json dict = Json::object();
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        if (!iter)
            return dict;
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iter, &key, &item);
            if (!item) {
                free(key);
                break;
            }
            if (key) {
                if (auto converted = fromNode(item))
                    dict[std::string(key)] = std::move(*converted);
            }
            free(key);
        }
        free(iter);
        return dict;
    }
    case PLIST_KEY:
    case PLIST_UID:
    case PLIST_NONE:
        break;
    }
    return std::nullopt;
}

Node toRoot(const Json& value) {
    bool failed = false;
    Node root(toNode(value, failed));
    if (failed)
        return nullptr;
    return root;
}

}  // namespace

std::optional<Json> Plist::read(const Data& data) {
    if (data.empty() || data.size() > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    plist_t raw = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(data.data()), static_cast<uint32_t>(data.size()), &raw);
    Node root(raw);
    if (!root)
        return std::nullopt;
    return fromNode(root.get());
}

std::optional<Data> Plist::writeXml(const Json& value) {
    Node root = toRoot(value);
    if (!root)
        return std::nullopt;
    char* text = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &text, &length);
    if (!text)
        return std::nullopt;
    std::string xml(text, length);
    plist_to_xml_free(text);
    // The document type line is optional for every reader; we write lists without it.
    if (auto start = xml.find("<!DOCTYPE"); start != std::string::npos) {
        auto end = xml.find('>', start);
        if (end != std::string::npos)
            xml.erase(start, end + 1 - start + (end + 1 < xml.size() && xml[end + 1] == '\n'));
    }
    return Data(xml.begin(), xml.end());
}

std::optional<Data> Plist::writeBinary(const Json& value) {
    Node root = toRoot(value);
    if (!root)
        return std::nullopt;
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &bytes, &length);
    if (!bytes)
        return std::nullopt;
    Data out(bytes, bytes + length);
    plist_to_bin_free(bytes);
    return out;
}

std::optional<Json> Plist::readFile(const std::string& path) {
    auto data = base::readFile(path);
    if (!data)
        return std::nullopt;
    return read(*data);
}

bool Plist::writeFile(const std::string& path, const Json& value) {
    auto data = writeXml(value);
    return data && writeFileAtomically(path, *data);
}

}  // namespace base
