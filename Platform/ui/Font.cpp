#include "ui/Font.h"

#include <cstdio>

#include "ui/TextEngine.h"

namespace ui {

namespace {

textengine::FaceMetrics faceMetrics(const Font& font) {
    auto held = textengine::lock();
    return textengine::metrics(textengine::primaryFont(font));
}

}  // namespace

double Font::lineHeight() const {
    textengine::FaceMetrics m = faceMetrics(*this);
    return m.ascent + m.descent;
}

double Font::ascender() const { return faceMetrics(*this).ascent; }

double Font::descender() const { return -faceMetrics(*this).descent; }

std::string Font::describe() const {
    char size[32];
    std::snprintf(size, sizeof size, "%g", pointSize);
    std::string text = (family.empty() ? std::string("system") : family) + " " + size;
    if (bold)
        text += " bold";
    if (italic)
        text += " italic";
    return text;
}

}  // namespace ui
