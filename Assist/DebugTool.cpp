#include "Assist/DebugTool.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/StringUtil.h"

void print_error(const char* path, int line, const char* format, ...) {
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    print_internal("**[Error]** ", path, line, format, args);
    va_end(args);
}

void print_internal(const char* prefix, const char* path, int line, const char* format, va_list args) {
    if (!format)
        return;
    std::string text = prefix ? prefix : "";
    char component[64];  // one per call, so threads do not share it
    if (get_last_path_component(path, component, sizeof component) > 0) {
        char location[96];
        std::snprintf(location, sizeof location, "%s:%d ", component, line);
        text += location;
    }
    if (auto message = base::formatv(format, args))
        text += *message;
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stdout);
}

std::size_t get_last_path_component(const char* path, char* buffer, std::size_t size) {
    if (!path)
        return 0;
    const char* slash = std::strrchr(path, '/');
    const char* component = slash ? slash + 1 : path;
    std::size_t length = std::strlen(component);
    if (length == 0)
        return 0;
    if (buffer && size > 0) {
        std::size_t copied = std::min(length, size - 1);
        std::memcpy(buffer, component, copied);
        buffer[copied] = '\0';
    }
    return length;
}
