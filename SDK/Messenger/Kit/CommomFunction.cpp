#include "SDK/Messenger/Kit/CommomFunction.h"

#include <chrono>
#include <cstdio>

#include "SDK/Messenger/Kit/Utils.h"
#include "base/Device.h"
#include "base/Random.h"

namespace messenger {

namespace {

constexpr std::string_view kTribeSitePrefix = "rorivoru";
constexpr char kOwnerWord[] = "群主";

// One recorded start of the monotonic tick clock; monotonicTicks are nanoseconds (ratio 1/1).
uint64_t g_countStart = 0;

uint64_t monotonicTicks() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

std::string withoutSitePrefix(const std::string& id) {
    return id.starts_with(kTribeSitePrefix) ? id.substr(kTribeSitePrefix.size()) : id;
}

std::string tribeField(const base::Json& data, const char* key) {
    auto found = data.find(key);
    if (found == data.end())
        return "";
    if (found->is_string())
        return found->get<std::string>();
    if (found->is_number())
        return base::dumpJson(*found);
    return "";
}

std::string withoutFirstEight(const std::string& id) { return id.size() > 8 ? id.substr(8) : id; }

std::string formatTribeText(const char* pattern, const std::string& first, const std::string& second = "") {
    std::string text = pattern;
    for (const std::string* value : {&first, &second}) {
        const size_t at = text.find("%@");
        if (at == std::string::npos)
            break;
        text.replace(at, 2, *value);
    }
    return text;
}

}  // namespace

std::string CommomFunction::generateUUID() { return base::Random::uuidString(); }

bool CommomFunction::isHighResolutionDevice() { return base::Device::systemMajorVersion() >= 4; }

std::string CommomFunction::imageName(const std::string& name) {
    return isHighResolutionDevice() ? name : name + ".png";
}

void CommomFunction::IFQCountStart() { g_countStart = monotonicTicks(); }

uint64_t CommomFunction::IFQCountEnd() { return monotonicTicks() - g_countStart; }

std::optional<base::Json> CommomFunction::StringToDict(const std::optional<std::string>& text) {
    if (!text)
        return std::nullopt;
    auto value = base::parseJson(*text);
    if (!value || !value->is_object())
        return std::nullopt;
    return value;
}

std::string CommomFunction::DictionaryToString(const std::optional<base::Json>& dictionary) {
    return dictionary ? base::dumpJson(*dictionary) : "";
}

std::optional<base::Json> CommomFunction::StringToArray(const std::optional<std::string>& text) {
    if (!text)
        return std::nullopt;
    auto value = base::parseJson(*text);
    if (!value || !value->is_array())
        return std::nullopt;
    return value;
}

std::string CommomFunction::ArrayToString(const std::optional<base::Json>& list) {
    return list ? base::dumpJson(*list) : "";
}

std::string CommomFunction::getTribeSysMsgDispText(int type, const std::string& data, const std::string& senderId) {
    const base::Json fields = StringToDict(data).value_or(base::Json::object());
    const std::string userId = tribeField(fields, "userId");
    const std::string userName = tribeField(fields, "userName");
    const std::string name = !userName.empty() ? userName : withoutFirstEight(userId);
    std::string actor = withoutSitePrefix(senderId);
    auto managerActor = [&] {
        const std::string managerId = tribeField(fields, "managerId");
        if (!managerId.empty())
            actor = withoutSitePrefix(managerId);
    };
    switch (type) {
    case 33:
        return formatTribeText("欢迎新成员\"%@\"加入群", !name.empty() ? name : actor);
    case 34: {
        std::string chosen = !name.empty() ? name : !userId.empty() ? withoutFirstEight(userId) : actor;
        return formatTribeText("\"%@\"用户退出了群", withoutSitePrefix(chosen));
    }
    case 35: {
        managerActor();
        if (actor.empty())
            return formatTribeText("\"%@\"被请出了群", name);
        const std::string own = ownUserId ? ownUserId() : "";
        if (!userId.empty() && userId == own)
            return formatTribeText("\"%@\" 将您请出了群", actor);
        return formatTribeText("\"%@\" 将\"%@\"请出了群", actor, name);
    }
    case 36:
        managerActor();
        return formatTribeText("\"%@\"停用了该群", !actor.empty() ? actor : std::string(kOwnerWord));
    default:
        return "...";
    }
}

ui::Size CommomFunction::getImageFitSize(ui::Size size) {
    if (size.width <= 0 || size.height <= 0)
        return {120, 120};
    return Utils::getImageFitsize(size, {120, 120});
}

}  // namespace messenger
