#include "ui/ViewDump.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#include "base/FileManager.h"
#include "ui/View.h"

namespace ui {

namespace {

std::string formatNumber(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string quotedText(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

}  // namespace

std::string View::describe() const {
    std::string out;
    describeInto(out, 0);
    return out;
}

void View::describeInto(std::string& out, int depth) const {
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += className();
    out += ' ';
    out += ui::describe(frame());
    if (isHidden())
        out += " hidden";
    if (alpha() != 1)
        out += " alpha=" + formatNumber(alpha());
    if (auto text = dumpText())
        out += ' ' + quotedText(*text);
    out += '\n';
    for (const auto& subview : subviews_)
        subview->describeInto(out, depth + 1);
}

ExpectedTextResult matchExpectedText(const std::string& actual, const std::string& expectedPath) {
    const char* rebaseline = std::getenv("DAREV_REBASELINE");
    if (rebaseline && std::string(rebaseline) == "1") {
        if (!base::writeFileAtomically(expectedPath, actual))
            return {false, "could not write " + expectedPath};
        return {true, ""};
    }
    auto expected = base::readTextFile(expectedPath);
    if (!expected)
        return {false, "no expected file " + expectedPath + " (run with DAREV_REBASELINE=1 to write it)"};
    if (*expected == actual)
        return {true, ""};
    auto want = lines(*expected), got = lines(actual);
    size_t i = 0;
    while (i < want.size() && i < got.size() && want[i] == got[i])
        ++i;
    std::string message = "differs from " + expectedPath + " at line " + std::to_string(i + 1) + ":\n";
    message += "  expected: " + (i < want.size() ? want[i] : std::string("(end)")) + "\n";
    message += "  actual:   " + (i < got.size() ? got[i] : std::string("(end)")) + "\n";
    message += "whole dump:\n" + actual;
    return {false, message};
}

}  // namespace ui
