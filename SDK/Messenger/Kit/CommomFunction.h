// The messenger kit's common helpers: JSON text conversion, UUIDs, image names and sizes, a
// nanosecond timing pair, and the display texts of group system messages.
//
// Contract: any thread. IFQCountStart/IFQCountEnd share one start value (one timing at a
// time). The own user id that group texts compare with comes from `ownUserId`, which the
// messenger core sets when it logs in.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/Json.h"
#include "ui/Geometry.h"

namespace messenger {

class CommomFunction final {
public:
    CommomFunction() = delete;

    static std::string generateUUID();
    static bool isHighResolutionDevice();
    static std::string imageName(const std::string& name);

    static void IFQCountStart();
    static uint64_t IFQCountEnd();

    static std::optional<base::Json> StringToDict(const std::optional<std::string>& text);
    static std::string DictionaryToString(const std::optional<base::Json>& dictionary);
    static std::optional<base::Json> StringToArray(const std::optional<std::string>& text);
    static std::string ArrayToString(const std::optional<base::Json>& list);

    static std::string getTribeSysMsgDispText(int type, const std::string& data, const std::string& senderId);
    static ui::Size getImageFitSize(ui::Size size);

    // The logged-in user's id (with its site prefix), for the group texts; "" when unknown.
    static inline std::function<std::string()> ownUserId;
};

}  // namespace messenger
