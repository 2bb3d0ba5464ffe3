#include "Assist/UIViewEX.h"

#include "Assist/UIDeviceEX.h"
#include "Assist/UIImageEX.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Snapshot.h"
#include "ui/StatusBar.h"
#include "ui/ViewController.h"

namespace UIViewEX {

std::shared_ptr<ui::Image> captureImageInRect(const std::shared_ptr<ui::View>& view, const ui::Rect& rect) {
    if (!view) return nullptr;
    std::shared_ptr<ui::Image> layer = ui::snapshotView(*view, 1);
    if (!layer) return nullptr;
    // The layer is drawn in its own space: its bounds at the origin of a frame-sized image.
    auto context = ui::GraphicsContext::imageContext(view->frame().size, ui::Opacity::Transparent, 1);
    if (!context) return nullptr;
    context->drawImage(*layer, ui::Point{});
    std::shared_ptr<ui::Image> image = context->makeImage();
    if (!image || rect == ui::Rect{{}, image->size()}) return image;
    return UIImageEX::croppedPixels(*image, rect);
}

std::shared_ptr<ui::NavigationController> nearestNavController(const std::shared_ptr<ui::View>& view) {
    if (!view) return nullptr;
    for (auto up = view->superview(); up; up = up->superview())
        if (auto controller = std::dynamic_pointer_cast<ui::NavigationController>(up->nextResponder()))
            return controller;
    return nullptr;
}

double topBarsInset(unsigned edgesForExtendedLayout, const std::shared_ptr<ui::NavigationController>& navigation) {
    if (!navigation || !(edgesForExtendedLayout & ui::RectEdgeTop) || !navigation->navigationBar() ||
        !navigation->navigationBar()->isTranslucent())
        return 0;
    return ui::kStatusBarHeight + navigation->navigationBar()->frame().size.height;
}

ui::Color stackedBackgroundColor(const std::shared_ptr<ui::View>& view) {
    // Front to back: each colour shows through what the ones in front leave uncovered.
    double alpha = 0, red = 0, green = 0, blue = 0;
    for (auto v = view; v && alpha < 1; v = v->superview()) {
        const ui::Color& color = v->backgroundColor();
        const double c = color.alpha;
        if (color.pattern || !(c > 0)) continue;
        const double share = c * (1 - alpha);
        red += share * color.red;
        green += share * color.green;
        blue += share * color.blue;
        alpha = c >= 1 ? 1 : alpha + share;
    }
    if (alpha == 0) return ui::Color::whiteColor();
    return ui::Color::rgba(red, green, blue, 1);
}

std::shared_ptr<ui::View> addOnePixelLine(const std::shared_ptr<ui::View>& view, const ui::Rect& rect,
                                          const ui::Color& color) {
    const ui::Rect frame = UIDeviceEX::isRetinaScreen()
                               ? ui::Rect{rect.x(), rect.y() - 0.5, rect.width(), 0.5}
                               : ui::Rect{rect.x(), rect.y() - 1, ui::Screen::mainScreen()->bounds().width(), 1};
    auto line = ui::View::create(frame);
    line->setBackgroundColor(color);
    if (view) view->addSubview(line);
    return line;
}

double getOnePixelLineHeight() { return UIDeviceEX::isRetinaScreen() ? 0.5 : 1.0; }

}  // namespace UIViewEX
