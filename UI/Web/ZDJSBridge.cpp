#include "UI/Web/ZDJSBridge.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "base/StringUtil.h"
#include "base/TextEncoding.h"

namespace {

constexpr std::array<std::string_view, 18> kApiNames = {
    "Lottery.draw",        "Application.update",    "Application.getVersion", "Application.login",
    "Stats.trace",         "Notification.vibrate",  "Logic.triggerAction",    "Page.screenShot",
    "Search.itemSearch",   "Share.share",           "Banner.getBannerDetail", "Window.setTitle",
    "Window.showProgress", "Window.hideProgress",   "Page.getStatisticData",  "Page.setStatisticData",
    "KVSExt.commitEvent",  "KVSPage.ctrlClicked"};

bool isNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$';
}

}  // namespace

std::optional<base::Json> ZDJSBridge::argument(size_t index) const {
    if (!params.is_array() || index >= params.size() || params[index].is_null()) return std::nullopt;
    return params[index];
}

std::optional<std::string> ZDJSBridge::textArgument(size_t index) const {
    auto value = argument(index);
    if (!value) return std::nullopt;
    if (value->is_string()) return value->get<std::string>();
    return base::dumpJson(*value);
}

std::optional<int64_t> ZDJSBridge::integerArgument(size_t index) const {
    auto value = argument(index);
    if (!value) return std::nullopt;
    // A number the 64-bit integer cannot hold is no integer value at all (converting it would
    // be undefined): it reads as absent.
    if (value->is_number_unsigned()) {
        const uint64_t number = value->get<uint64_t>();
        if (number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(number);
    }
    if (value->is_number_integer()) return value->get<int64_t>();
    if (value->is_number()) {
        const double number = std::trunc(value->get<double>());
        constexpr double kLimit = 9223372036854775808.0;  // 2^63, exact as a double
        if (!std::isfinite(number) || number >= kLimit || number < -kLimit) return std::nullopt;
        return static_cast<int64_t>(number);
    }
    if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
    if (!value->is_string()) return 0;
    const std::string text = value->get<std::string>();
    size_t at = text.find_first_not_of(" \t\n");
    if (at == std::string::npos) return 0;
    if (text[at] == '+') ++at;
    int64_t number = 0;
    std::from_chars(text.data() + at, text.data() + text.size(), number);
    return number;
}

bool ZDJSBridge::isTrue(size_t index) const {
    auto value = argument(index);
    if (!value) return false;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number()) return value->get<double>() != 0;
    if (value->is_string()) return value->get<std::string>() == "true" || value->get<std::string>() == "1";
    return false;
}

std::optional<base::Json> ZDJSBridge::dictionaryArgument(size_t index) const {
    auto value = argument(index);
    if (!value) return std::nullopt;
    if (value->is_object()) return value;
    if (value->is_string()) {
        auto parsed = base::parseJson(value->get<std::string>());
        if (parsed && parsed->is_object()) return parsed;
    }
    return std::nullopt;
}

std::shared_ptr<ZDJSBridge> ZDJSBridgeService::parseRequest(const std::string& url) {
    auto call = std::make_shared<ZDJSBridge>();
    const size_t mark = url.find('?');
    if (mark == std::string::npos) return call;
    const std::vector<std::string> parts = base::split(url.substr(mark + 1), ":");
    if (parts.size() != 4) return call;
    call->publicCMD = apiName2CMD(parts[0]);
    if (auto text = base::percentDecode(parts[1])) {
        auto arguments = base::parseJson(*text);
        if (arguments && arguments->is_array()) call->params = std::move(*arguments);
    }
    call->success = parts[2];
    call->fail = parts[3];
    return call;
}

int32_t ZDJSBridgeService::apiName2CMD(const std::string& apiName) {
    for (size_t at = 0; at < kApiNames.size(); ++at)
        if (kApiNames[at] == apiName) return static_cast<int32_t>(at + 1);
    return 0;
}

bool ZDJSBridgeService::isCallableName(const std::string& name) {
    if (name.empty() || !isNameStart(name.front())) return false;
    for (char c : name)
        if (!isNameStart(c) && !(c >= '0' && c <= '9') && c != '.') return false;
    return true;
}

std::optional<std::string> ZDJSBridgeService::replyScript(const std::string& function,
                                                          const std::optional<std::string>& argument) {
    if (!isCallableName(function)) return std::nullopt;
    return function + "(" + argument.value_or("") + ");";
}

std::string ZDJSBridgeService::jsonText(const base::Json& value) {
    // U+2028 and U+2029 end a line in older script engines.
    return base::replaceAll(base::replaceAll(base::dumpJson(value), "\xE2\x80\xA8", "\\u2028"), "\xE2\x80\xA9",
                            "\\u2029");
}
