// Fonts: a family, a size in points and a weight. The system font maps to the Latin and CJK
// faces that set-up installs (fontconfig picks the CJK face for characters the Latin one
// lacks), so text measures the same on every machine.
#pragma once

#include <string>

namespace ui {

struct Font {
    std::string family;  // empty: the system font
    double pointSize = 17;
    bool bold = false;
    bool italic = false;

    bool operator==(const Font&) const = default;

    static Font systemFont(double size) { return {"", size, false, false}; }
    static Font boldSystemFont(double size) { return {"", size, true, false}; }
    static Font italicSystemFont(double size) { return {"", size, false, true}; }
    // A named family ("Helvetica" and the like fall back to the system font's faces).
    static Font named(std::string family, double size) { return {std::move(family), size, false, false}; }
    Font withSize(double size) const {
        Font f = *this;
        f.pointSize = size;
        return f;
    }

    // The platform's default sizes.
    static double systemFontSize() { return 14; }
    static double labelFontSize() { return 17; }
    static double buttonFontSize() { return 18; }
    static double smallSystemFontSize() { return 12; }

    // Metrics from the installed faces (through the text layout engine).
    double lineHeight() const;
    double ascender() const;
    double descender() const;  // negative, below the baseline
    std::string describe() const;
};

}  // namespace ui
