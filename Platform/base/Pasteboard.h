// Pasteboards shared by every app on the device. Each one is a property-list file in
// Sandbox::device()/pasteboards/, named by the SHA-256 of the pasteboard's name (never the
// name itself), holding one item: a value under a type.
//
// Contract:
// - A Pasteboard object is a handle: it caches nothing, so every handle on a name (in this
//   process or another) sees the latest write. Any thread may use it; writes replace the
//   file atomically under a process-wide mutex.
// - A named pasteboard is made non-persistent; one that is still non-persistent when the
//   process that made it (or last cleared its persistent flag) exits is removed then.
//   The general pasteboard is always persistent.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/Data.h"

namespace base {

class Pasteboard final {
public:
    // Item type of text put by setString.
    static constexpr const char* kTextType = "text/plain";

    static std::shared_ptr<Pasteboard> general();
    // The pasteboard with this name; when it does not exist it is made if `create`, else
    // nullptr is answered. An empty name answers nullptr.
    static std::shared_ptr<Pasteboard> withName(const std::string& name, bool create);

    const std::string& name() const { return name_; }

    // Each setter replaces the pasteboard's contents with the one item.
    void setString(const std::string& text);
    // The text item (or a data item under the text type, read as UTF-8).
    std::optional<std::string> string() const;
    void setData(const std::string& type, const Data& data);
    // The item's bytes when it has this type (text items answer their UTF-8 bytes).
    std::optional<Data> dataForType(const std::string& type) const;

    void setPersistent(bool persistent);
    bool persistent() const;

    std::string filePath() const { return path_; }

private:
    Pasteboard(std::string name, std::string path, bool isGeneral);

    const std::string name_;
    const std::string path_;
    const bool general_;
};

}  // namespace base
