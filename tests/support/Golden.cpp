#include "support/Golden.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "base/FileManager.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"

namespace test {

bool rebaselining() {
    const char* value = std::getenv("DAREV_REBASELINE");
    return value && std::string(value) == "1";
}

std::string fixturePath(const char* sourceFile, const std::string& subfolder, const std::string& name) {
    // A compiler cache may hand the compiler source paths relative to the build folder, and
    // __FILE__ follows them.
    std::filesystem::path source(sourceFile);
    if (source.is_relative())
        source = std::filesystem::path(DAREV_COMPILE_DIR) / source;
    return (source.lexically_normal().parent_path() / subfolder / name).string();
}

void expectMatchesGolden(const ui::Bitmap& actual, const char* sourceFile, const std::string& name,
                         int tolerance) {
    const std::string path = fixturePath(sourceFile, "golden", name + ".png");
    if (rebaselining()) {
        auto png = ui::encodePNG(actual);
        ASSERT_TRUE(png);
        ASSERT_TRUE(base::createDirectories(base::deletingLastPathComponent(path)));
        ASSERT_TRUE(base::writeFileAtomically(path, *png));
        return;
    }
    auto stored = base::readFile(path);
    ASSERT_TRUE(stored) << "no golden " << path << " (run with DAREV_REBASELINE=1)";
    auto expected = ui::decodePNG(*stored);
    ASSERT_TRUE(expected) << path << " is not a PNG";
    ASSERT_EQ(actual.width, expected->width) << path;
    ASSERT_EQ(actual.height, expected->height) << path;
    int worst = 0;
    for (size_t i = 0; i < actual.pixels.size(); ++i)
        worst = std::max(worst, std::abs(int(actual.pixels[i]) - int(expected->pixels[i])));
    EXPECT_LE(worst, tolerance) << "differs from " << path;
}

void expectMatchesGolden(const ui::Image& actual, const char* sourceFile, const std::string& name,
                         int tolerance) {
    // Through PNG, so the comparison sees the upright, straight-alpha pixels a file holds.
    auto png = actual.pngData();
    ASSERT_TRUE(png);
    auto bitmap = ui::decodePNG(*png);
    ASSERT_TRUE(bitmap);
    expectMatchesGolden(*bitmap, sourceFile, name, tolerance);
}

ExpectedTextResult compareWithExpectedText(const std::string& actual, const std::string& path) {
    if (rebaselining()) {
        if (!base::createDirectories(base::deletingLastPathComponent(path)) ||
            !base::writeFileAtomically(path, std::string_view(actual)))
            return {false, "could not write " + path};
        return {true, ""};
    }
    auto expected = base::readTextFile(path);
    if (!expected)
        return {false, "no expected file " + path + " (run with DAREV_REBASELINE=1 to write it)"};
    if (*expected == actual)
        return {true, ""};
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    };
    auto want = lines(*expected), got = lines(actual);
    size_t i = 0;
    while (i < want.size() && i < got.size() && want[i] == got[i])
        ++i;
    std::string message = "differs from " + path + " at line " + std::to_string(i + 1) + ":\n";
    message += "  expected: " + (i < want.size() ? want[i] : std::string("(end)")) + "\n";
    message += "  actual:   " + (i < got.size() ? got[i] : std::string("(end)")) + "\n";
    message += "whole dump:\n" + actual;
    return {false, message};
}

void expectMatchesExpectedText(const std::string& actual, const char* sourceFile,
                               const std::string& name) {
    auto result = compareWithExpectedText(actual, fixturePath(sourceFile, "expected", name));
    EXPECT_TRUE(result.matched) << result.message;
}

}  // namespace test
