#include "UI/Cart/BagText.h"

#include <cstdio>
#include <vector>

#include "base/Bundle.h"

namespace bag_text {

std::string localized(const std::string& key) { return base::Bundle::localizedString(key); }

std::string coin() { return localized("common_coin_type"); }

std::string format(const std::string& format, std::initializer_list<Arg> args) {
    std::vector<Arg> list(args);
    size_t next = 0;
    std::string out;
    for (size_t at = 0; at < format.size(); ++at) {
        if (format[at] != '%' || at + 1 >= format.size()) {
            out += format[at];
            continue;
        }
        size_t end = at + 1;
        while (end < format.size() && std::string_view("0123456789.-+ #l").find(format[end]) != std::string_view::npos)
            ++end;
        if (end >= format.size()) break;
        const char conversion = format[end];
        const std::string spec = format.substr(at, end - at);
        const Arg* arg = next < list.size() ? &list[next] : nullptr;
        char buffer[128];
        switch (conversion) {
        case '%': out += '%'; break;
        case '@':
            if (arg && std::holds_alternative<std::string>(*arg)) out += std::get<std::string>(*arg);
            ++next;
            break;
        case 'd':
        case 'i':
        case 'u':
            if (arg && std::holds_alternative<int64_t>(*arg)) {
                std::string plain;
                for (char c : spec)
                    if (c != 'l') plain += c;
                std::snprintf(buffer, sizeof buffer, (plain + "lld").c_str(), static_cast<long long>(std::get<int64_t>(*arg)));
                out += buffer;
            }
            ++next;
            break;
        case 'f':
            if (arg && std::holds_alternative<double>(*arg)) {
                std::snprintf(buffer, sizeof buffer, (spec + "f").c_str(), std::get<double>(*arg));
                out += buffer;
            }
            ++next;
            break;
        default: out += format.substr(at, end - at + 1); break;
        }
        at = end;
    }
    return out;
}

}  // namespace bag_text
