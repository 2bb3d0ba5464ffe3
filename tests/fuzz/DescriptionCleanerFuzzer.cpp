// Fuzz target for the item description's cleaner: any input is cleaned without a crash, in
// work linear in its length; the result holds no element that could run or load, and cleaning
// it again changes nothing (what the cleaner writes is what it accepts).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string cleaned = DetailWebContent::sanitizedDescriptionHtml(input);
    const std::string lower = lowered(cleaned);
    for (const char* element : {"<script", "<style", "<iframe", "<object", "<embed", "<form", "<svg", "<meta",
                                "<link", "<base", "<textarea"})
        check(lower.find(element) == std::string::npos, element, input);
    for (const char* word : {"=\"javascript:", "=\"vbscript:", "=\"data:", " on"})
        check(lower.find(word) == std::string::npos, word, input);
    check(DetailWebContent::sanitizedDescriptionHtml(cleaned) == cleaned, "cleaning twice changes the result", input);
    return 0;
}

