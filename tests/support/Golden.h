// Comparisons with checked-in expected files: golden PNGs (each channel within a tolerance)
// and expected text dumps. With DAREV_REBASELINE=1 in the environment the expected file is
// (re)written from the actual result instead, and the comparison passes.
#pragma once

#include <string>

namespace ui {
struct Bitmap;
class Image;
}  // namespace ui

namespace test {

bool rebaselining();

// <folder of `sourceFile`>/<subfolder>/<name>: pass __FILE__ to keep fixtures beside the test.
std::string fixturePath(const char* sourceFile, const std::string& subfolder, const std::string& name);

// Golden PNGs live in golden/<name>.png beside the test source.
void expectMatchesGolden(const ui::Bitmap& actual, const char* sourceFile, const std::string& name,
                         int tolerance);
void expectMatchesGolden(const ui::Image& actual, const char* sourceFile, const std::string& name,
                         int tolerance);

struct ExpectedTextResult {
    bool matched = false;
    std::string message;  // the first differing line of each side, or what could not be read
};
// Compares `actual` with the file at `path` (or rewrites it when rebaselining).
ExpectedTextResult compareWithExpectedText(const std::string& actual, const std::string& path);

// Expected text lives in expected/<name> beside the test source.
void expectMatchesExpectedText(const std::string& actual, const char* sourceFile,
                               const std::string& name);

}  // namespace test
