// Fuzz target for the item description's cleaner: any input is cleaned without a crash, in
// work linear in its length; the result holds no element that could run or load, and cleaning
// it again changes nothing (what the cleaner writes is what it accepts). Its tags carry no
// event handler attribute and no script or data address, while its text may say anything.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "UI/Detail/DetailWebContent.h"

namespace {

std::string lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

void check(bool holds, const char* what, const std::string& input) {
    if (holds)
        return;
    std::fprintf(stderr, "description cleaner: %s\ninput (%zu bytes): %.300s\n", what, input.size(), input.c_str());
    std::abort();
}

struct Attribute {
    std::string name, value;
};

// The attributes of the tags in `html` (lower case), as a browser would read them.
std::vector<Attribute> attributes(const std::string& html) {
    std::vector<Attribute> found;
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
    const size_t n = html.size();
    for (size_t i = 0; i < n; ++i) {
        if (html.compare(i, 4, "<!--") == 0) {
            const size_t end = html.find("-->", i + 4);
            if (end == std::string::npos) break;
            i = end + 2;
            continue;
        }
        if (html[i] != '<' || i + 1 >= n || !std::isalpha(static_cast<unsigned char>(html[i + 1]))) continue;
        size_t j = i + 1;
        while (j < n && !space(html[j]) && html[j] != '>' && html[j] != '/') ++j;
        for (;;) {
            while (j < n && (space(html[j]) || html[j] == '/')) ++j;
            if (j >= n || html[j] == '>') break;
            const size_t start = j;
            while (j < n && !space(html[j]) && html[j] != '/' && html[j] != '>' && (html[j] != '=' || j == start)) ++j;
            Attribute attribute{html.substr(start, j - start), {}};
            while (j < n && space(html[j])) ++j;
            if (j < n && html[j] == '=') {
                ++j;
                while (j < n && space(html[j])) ++j;
                if (j < n && (html[j] == '"' || html[j] == '\'')) {
                    const size_t close = html.find(html[j], j + 1);
                    attribute.value = html.substr(j + 1, close == std::string::npos ? std::string::npos : close - j - 1);
                    j = close == std::string::npos ? n : close + 1;
                } else {
                    const size_t from = j;
                    while (j < n && !space(html[j]) && html[j] != '>') ++j;
                    attribute.value = html.substr(from, j - from);
                }
            }
            found.push_back(std::move(attribute));
        }
        i = j;
    }
    return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string cleaned = DetailWebContent::sanitizedDescriptionHtml(input);
    const std::string lower = lowered(cleaned);
    for (const char* element : {"<script", "<style", "<iframe", "<object", "<embed", "<form", "<svg", "<meta",
                                "<link", "<base", "<textarea"})
        check(lower.find(element) == std::string::npos, element, input);
    // Ordinary text may say anything ("put on a hat", "data:"); a tag may not carry an event
    // handler, nor an address that runs or embeds.
    for (const auto& attribute : attributes(lower)) {
        check(!attribute.name.starts_with("on"), "an event handler attribute", input);
        // Addresses only: a title may well begin with "data:".
        static const std::set<std::string> addresses = {"href", "src", "srcset", "action", "formaction", "background",
                                                        "poster", "cite", "data", "lowsrc", "dynsrc", "longdesc",
                                                        "xlink:href", "usemap", "codebase", "manifest"};
        if (!addresses.contains(attribute.name)) continue;
        const size_t start = attribute.value.find_first_not_of(" \t\n\r\f");
        const std::string value = start == std::string::npos ? "" : attribute.value.substr(start);
        for (const char* scheme : {"javascript:", "vbscript:", "data:"})
            check(!value.starts_with(scheme), scheme, input);
    }
    check(DetailWebContent::sanitizedDescriptionHtml(cleaned) == cleaned, "cleaning twice changes the result", input);
    return 0;
}

