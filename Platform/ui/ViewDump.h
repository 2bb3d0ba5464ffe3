// Text dumps of view trees for tests: View::describe() (View.h) prints a tree; this compares a
// dump with an expected file.
//
// Contract: main thread for describe(); the comparison is plain file work.
#pragma once

#include <string>

namespace ui {

struct ExpectedTextResult {
    bool matched = false;
    // Why not: the first differing line of each side, or the file that could not be read.
    std::string message;
};

// Compares `actual` with the file at `expectedPath`. With DAREV_REBASELINE=1 in the
// environment the file is (re)written with `actual` instead, and the result matches.
ExpectedTextResult matchExpectedText(const std::string& actual, const std::string& expectedPath);

}  // namespace ui
