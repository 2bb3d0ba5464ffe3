// Which sanitizers this build runs under, and a skip for tests that cannot run under one.
//
// A test that installs real signal handlers, or forks a child that crashes on purpose, fights
// the sanitizer's own handlers and its checks of the child; it begins with
//     DAREV_SKIP_UNDER_SANITIZER("it installs its own SIGSEGV handler");
// and is reported as skipped, with that reason, in a sanitizer build. Elsewhere it runs.
#pragma once

#include <string_view>

#include <gtest/gtest.h>

namespace test {

// "address,undefined", "thread", ... as configured; empty in a build without sanitizers.
constexpr const char* sanitizers() {
#ifdef DAREV_SANITIZERS
    return DAREV_SANITIZERS;
#else
    return "";
#endif
}

constexpr bool underSanitizer() { return sanitizers()[0] != '\0'; }

constexpr bool underThreadSanitizer() { return std::string_view(sanitizers()) == "thread"; }

}  // namespace test

#define DAREV_SKIP_UNDER_SANITIZER(why)                                                   \
    do {                                                                                 \
        if (::test::underSanitizer())                                                    \
            GTEST_SKIP() << "cannot run under -fsanitize=" << ::test::sanitizers() << ": " \
                         << (why);                                                       \
    } while (false)

// The same for a test that only the thread checker cannot run: one whose forked child of a
// process with threads starts threads of its own, which the checker does not support.
#define DAREV_SKIP_UNDER_THREAD_SANITIZER(why)                                             \
    do {                                                                                 \
        if (::test::underThreadSanitizer())                                              \
            GTEST_SKIP() << "cannot run under -fsanitize=thread: " << (why);             \
    } while (false)
