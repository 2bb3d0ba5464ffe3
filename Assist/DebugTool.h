// Debug printing to standard output, with the source file and line of the caller:
//   print_error(__FILE__, __LINE__, "bad value %d", v);  →  "**[Error]** File.cpp:12 bad value 3"
//
// Contract: any thread may print; each message is written with one call, so lines of
// different threads do not mix. Messages are diagnostics: never pass secrets or tokens.
#pragma once

#include <cstdarg>
#include <cstddef>

// Prints "**[Error]** " and then as print_internal. A null format prints nothing.
void print_error(const char* path, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Prints the prefix; then, when the path has a last component, that component (at most 63
// characters) and the line as "%s:%d "; then the formatted message and a line feed.
void print_internal(const char* prefix, const char* path, int line, const char* format, va_list args)
    __attribute__((format(printf, 4, 0)));

// Copies the text after the last "/" of the path (all of it when it has none) into the
// buffer, cut to size - 1 characters and terminated, and answers the component's full
// length; 0, with nothing written, for a null path or an empty component.
std::size_t get_last_path_component(const char* path, char* buffer, std::size_t size);
