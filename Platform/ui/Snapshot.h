// Snapshots: a view or layer tree rendered off screen into an Image, and written as PNG.
//
// Contract: main thread. Rendering follows the layers: hidden layers are skipped; opacity
// applies to a layer with everything below it; then, in the layer's bounds: the shadow
// (from shadowPath, or else from the layer's own composited alpha, blurred and offset, an
// approximation of the platform's), the background colour with rounded corners, the contents
// image by its gravity, the owner's drawing (drawRect, cached until setNeedsDisplay), the
// sublayers in zPosition order, then the border on top; masksToBounds clips contents,
// drawing and sublayers to the rounded bounds, and a mask layer's alpha masks the whole.
#pragma once

#include <memory>
#include <string>

namespace ui {

class Image;
class Layer;
class View;

// The view's bounds at `scale` pixels per point (0: the screen's), after laying out the
// view's tree. Null for an empty view.
std::shared_ptr<Image> snapshotView(View& view, double scale = 1);
std::shared_ptr<Image> snapshotLayer(Layer& layer, double scale = 1);
// Writes the image as PNG (atomically); false when it cannot.
bool writePng(const Image& image, const std::string& path);

}  // namespace ui
