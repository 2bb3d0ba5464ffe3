// Watches the texts drawn through a graphics context: a benchmark copies a screen's texts
// with it, to lay them out again with the plain libraries and compare.
#pragma once

#include <functional>

#include "ui/Geometry.h"

namespace ui {

class GraphicsContext;
class TextLayout;

// Called for each text layout drawn through a context, before it is drawn; a watcher that
// answers true leaves the text undrawn. None (the default) outside such a copy; main thread
// only.
using TextDrawWatcher = std::function<bool(const TextLayout& layout, GraphicsContext& context, Point origin)>;
void setTextDrawWatcher(TextDrawWatcher watcher);

}  // namespace ui
