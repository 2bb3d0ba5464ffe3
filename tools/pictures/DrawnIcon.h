// A picture of the app package drawn by code: its file name, its size in points and the
// function that draws it, and the writer that snapshots it at the phone's scale 2 into
// "<folder>/<file>@2x.png".
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "base/FileManager.h"
#include "ui/Color.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Snapshot.h"
#include "ui/View.h"

namespace drawn {

struct Icon {
    const char* file;  // without "@2x.png"
    ui::Size size;     // points
    std::function<void(ui::GraphicsContext&, ui::Size)> draw;
};

// Draws by the icon's own function.
class IconView : public ui::View {
public:
    explicit IconView(const Icon& icon) : icon_(icon) {}
    std::string className() const override { return "IconView"; }
    void drawRect(ui::GraphicsContext& context, const ui::Rect&) override { icon_.draw(context, bounds().size); }

private:
    const Icon& icon_;
};

// Writes the icon on a clear ground; false (with a message naming `tool`) when it cannot.
inline bool writeIcon(const Icon& icon, const std::string& folder, const char* tool) {
    auto view = std::make_shared<IconView>(icon);
    view->initWithFrame({0, 0, icon.size.width, icon.size.height});
    view->setBackgroundColor(ui::Color::clear());
    auto image = ui::snapshotView(*view, 2);
    auto png = image ? image->pngData() : std::nullopt;
    const std::string path = base::appendPath(folder, std::string(icon.file) + "@2x.png");
    if (!png || !base::writeFileAtomically(path, *png)) {
        std::fprintf(stderr, "%s: cannot write %s\n", tool, path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

}  // namespace drawn
